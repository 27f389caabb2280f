/*
 * Prints one identification line per host file, or per standard input when no FILE is given and
 * input is not a terminal. nameWidth_ is the shared state: it is set before anything is printed,
 * and printPrefix pads each name to it so the descriptions line up. With arguments there are two
 * passes. The first measures the existing paths, and the second lets ArgumentLoop dispatch each
 * argument to the selector, file and directory handlers.
 */
#include "app/command_file.hpp"

#include "app/argument_loop.hpp"
#include "app/argument_texts.hpp"
#include "app/container_arguments.hpp"
#include "forge/strings.hpp"
#include "forge/terminal.hpp"
#include "platter/fileid/describe.hpp"

#include <algorithm>
#include <vector>

namespace app {

int CommandFile::run(forge::getopt::Getopt& getopt) {
    const std::vector<std::string>& arguments = getopt.positionalArguments();
    if (arguments.empty()) {
        if (forge::isTerminal(std::cin)) {
            return reportMissingFile(getopt);
        }
        // processFile pads to nameWidth_, so the width has to be set before standard input is
        // read.
        nameWidth_ = forge::kStdinName.size();
        const bool described = readStandardInput(
            getopt, "at least one FILE",
            [this](platter::ArgumentFile& file, const std::string& name) { return processFile(file, name); },
            reporter_);
        return described ? 0 : 1;
    }

    // Only paths that get a line count; the others are reported in the second pass.
    nameWidth_ = 0;
    // Missing paths are left out of the width, so their error messages cannot push the column
    // right. The selector is cut off first. With "a.d64" (5 columns) and "longer.d64" (10),
    // "a.d64; " gets 5 spaces of padding.
    for (const std::string& argument : arguments) {
        const std::string path = splitPathSelector(argument).first;
        if (forge::isDirectory(path) || forge::isRegularFile(path)) widen(path);
    }

    const FileBytesCallback onBytes = [this](platter::ArgumentFile& file, const std::string& name) {
        return processFile(file, name);
    };
    ArgumentLoop loop(reporter_);
    loop.onSelector = [this](const std::string&, const std::string& selector) {
        // It returns true, so the container is still described whole.
        if (!selector.empty()) reporter_.warning("cbm file selectors are not (yet) supported", Reporter::kNever);
        return true;
    };
    loop.onFile = [&](const std::string& path) {
        // A failure marks the run as failed but does not stop the loop.
        if (!checkReadable(path, onBytes, reporter_)) reporter_.fail();
    };
    loop.onDirectory = [this](const std::string& path, const FileHandler&) {
        printPrefix(path);
        out_ << "directory\n";
    };
    return loop.run(arguments);
}

int CommandFile::processFile(platter::ArgumentFile& file, const std::string& name) {
    const std::string description = platter::fileid::describe(file.bytes());
    // This is checked only after describe, because identification is what reads the bytes.
    if (file.readFailed()) {
        reporter_.error(notReadText(forge::read_status::failed, name), Reporter::kQuietErrors);
        return 1;
    }
    printPrefix(name);
    out_ << description << '\n';
    return 0;
}

void CommandFile::printPrefix(const std::string& path) {
    const std::uint64_t width = forge::displayWidth(path);
    // The padding is clamped at zero for a name wider than nameWidth_.
    out_ << path << "; " << std::string(width < nameWidth_ ? nameWidth_ - width : 0, ' ');
}

void CommandFile::widen(const std::string& path) {
    nameWidth_ = std::max<std::uint64_t>(nameWidth_, forge::displayWidth(path));
}

}  // namespace app
