/*
 * Runs each FILE argument of a command through three steps: selector handling, walking the path,
 * and opening containers. Every message goes to the shared reporter, whose status becomes the exit
 * code. run uses the caller's file and directory handlers, or falls back to openFile and walk.
 * walk raises walking_ while the walker calls back into openFile, so a file with nothing to open
 * found by a walk only warns. Both open paths report damage before handing the container to
 * onContainer, and openFile also reports damage found while reading afterwards.
 */
#include "app/argument_loop.hpp"

#include "app/damage_report.hpp"
#include "forge/files.hpp"
#include "forge/paths.hpp"
#include "platter/core/disk.hpp"
#include "platter/open/open_argument.hpp"

namespace app {

int ArgumentLoop::run(const std::vector<std::string>& arguments) {
    // The default handlers capture this, so the loop must outlive the run that uses them.
    const FileHandler file = onFile ? onFile : [this](const std::string& path) { openFile(path); };
    const DirectoryHandler directory =
        onDirectory ? onDirectory : [this](const std::string& path, const FileHandler&) { walk(path); };
    for (const std::string& argument : arguments) {
        const auto [path, selector] = splitPathSelector(argument);
        // A refused selector ends the run at once with 1, and the remaining arguments are never
        // looked at.
        if (onSelector && !onSelector(argument, selector)) return 1;
        if (!forEachPath(path, file, directory))
            reporter_.error("'" + path + "': Invalid path or file.", Reporter::kNever);
        if (afterArgument) afterArgument();
        // This is checked after afterArgument, so that hook still runs for the argument that stops
        // the loop.
        if (stopped && stopped()) return 1;
    }
    return reporter_.status();
}

void ArgumentLoop::openFile(const std::string& path, forge::EditLock* held) {
    const std::string name = messageName ? messageName(path) : forge::fileName(path);
    platter::open_request_t request;
    request.name = name;
    request.held = held;
    platter::opened_container_t opened = platter::openContainerArgument(path, request);
    // nothingToOpen is only demoted while a walk is active; when an argument names the file
    // directly, its messages keep their own level.
    if (opened.nothingToOpen && walking_) {
        for (const forge::message_t& message : opened.messages) reporter_.warning(message.text);
    } else {
        reporter_.report(opened.messages);
    }
    // Without a container or a consumer, neither damage report is made.
    if (!opened.disk || !onContainer) return;
    reportDamage(reporter_, *opened.disk, name, directoryDamage);
    onContainer(*opened.disk, path);
    // This runs after onContainer, so it can include damage that the handler's own reads turned
    // up.
    reportDamageFoundWhileReading(reporter_, *opened.disk, name);
}

int ArgumentLoop::openStandardInput(std::vector<std::uint8_t> bytes) {
    platter::opened_container_t opened = platter::openStdinArgument(std::move(bytes));
    reporter_.report(opened.messages);
    if (opened.disk && onContainer) {
        const std::string name(forge::kStdinName);
        reportDamage(reporter_, *opened.disk, name, directoryDamage);
        onContainer(*opened.disk, name);
    }
    return reporter_.status();
}

void ArgumentLoop::walk(const std::string& directory) {
    const FileHandler file = onFile ? onFile : [this](const std::string& path) { openFile(path); };
    walking_ = true;
    walkDirectory(directory, file, [this](const std::string& unreadable) {
        reporter_.warning("'" + unreadable + "': Cannot open directory; skipping.");
    });
    // The flag is cleared so that files named directly by later arguments are again reported at
    // full level.
    walking_ = false;
}

}  // namespace app
