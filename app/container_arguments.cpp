/*
 * Gives the commands that draw or describe files their common steps for FILE arguments:
 * checkExists and openFileArgument check and open a path, checkReadable chains them before handing
 * the file to a callback, and readStandardInput does the same for standard input read whole.
 * notReadText gives the wording for a failed read.
 */
#include "app/container_arguments.hpp"

#include "app/argument_texts.hpp"
#include "forge/log.hpp"
#include "forge/paths.hpp"

namespace app {

bool checkExists(const std::string& path, bool silent, Reporter& reporter) {
    // A directory is tested first, since a directory path also exists.
    if (forge::isDirectory(path)) {
        if (!silent) reporter.error("\"" + path + "\" is a directory", Reporter::kNever);
        return false;
    }
    if (forge::exists(path)) return true;
    if (!silent) reporter.error("'" + path + "': No such file or directory.", Reporter::kNever);
    return false;
}

bool checkReadable(const std::string& path, const FileBytesCallback& callback, Reporter& reporter) {
    // The existence check is never silent here, so a missing path is always reported.
    if (!checkExists(path, false, reporter)) return false;
    platter::ArgumentFile file;
    return openFileArgument(path, file, reporter) && callback(file, path) == 0;
}

bool openFileArgument(const std::string& path, platter::ArgumentFile& file, Reporter& reporter) {
    const forge::read_status status = file.open(path);
    if (status == forge::read_status::read) return true;
    reporter.error(notReadText(status, path), Reporter::kQuietErrors);
    return false;
}

std::optional<std::vector<std::uint8_t>> readStandardInputFor(const forge::getopt::Getopt& getopt,
                                                              std::string_view argument, Reporter& reporter) {
    forge::file_t file;
    if (std::optional<forge::ErrorCli> error = forge::readStdin(file)) {
        forge::logError(error->printer);
        // fail() marks the run as failed after the read's own error has been logged.
        reporter.fail();
        return std::nullopt;
    }
    // No byte at all is taken as a forgotten argument, not as an empty file, so it is a usage
    // error.
    if (file.data.empty()) {
        reportUsageError(getopt, "missing " + std::string(argument) + ": standard input, read in its place, is empty.");
        reporter.fail();
        return std::nullopt;
    }
    return std::move(file.data);
}

bool readStandardInput(const forge::getopt::Getopt& getopt, std::string_view argument,
                       const FileBytesCallback& callback, Reporter& reporter) {
    std::optional<std::vector<std::uint8_t>> bytes = readStandardInputFor(getopt, argument, reporter);
    if (!bytes) return false;
    platter::ArgumentFile file(std::move(*bytes));
    return callback(file, std::string(forge::kStdinName)) == 0;
}

std::string notReadText(forge::read_status status, const std::string& path) {
    const std::string name = forge::fileName(path);
    // Only tooLarge gets its own wording; every other status reads as "could not be read".
    return status == forge::read_status::tooLarge ? forge::tooLargeText(name) : "'" + name + "' could not be read";
}

}  // namespace app
