#pragma once
// Reading FILE arguments and standard input for identification, for the commands that draw or
// describe files rather than open them as containers (those go through ArgumentLoop).

#include "app/reporter.hpp"
#include "forge/files.hpp"
#include "forge/getopt.hpp"
#include "platter/open/argument_file.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Gets a file (read on demand, or whole for a stream) and the name to show; 0 means success.
using FileBytesCallback = std::function<int(platter::ArgumentFile& file, const std::string& name)>;

// True for an existing path that is not a directory. Unless silent, a
// directory gets "error: \"<p>\" is a directory" and a missing path
// "error: '<p>': No such file or directory.".
bool checkExists(const std::string& path, bool silent, Reporter& reporter);

// Opens a FILE argument as ls does: a regular file to be read as far as it is asked, a pipe or
// device read whole, up to forge::kLargestWholeRead. False after ls's message for one that
// cannot be read ("'<name>' could not be read", or that it is too large) unless -qqq.
bool openFileArgument(const std::string& path, platter::ArgumentFile& file, Reporter& reporter);

// Opens the file and hands it to the callback; true when the callback returned
// 0. A file that cannot be read gets "error: '<name>' could not be read" unless
// -qqq, a stream larger than any whole read the message that says so.
bool checkReadable(const std::string& path, const FileBytesCallback& callback, Reporter& reporter);

// Standard input read to its end in place of the missing `argument` ("at least one FILE",
// "ARCHIVE"); nothing after the read's own error, or after a usage error naming the argument when
// standard input holds no byte (a script's /dev/null, where the argument was forgotten).
std::optional<std::vector<std::uint8_t>> readStandardInputFor(const forge::getopt::Getopt& getopt,
                                                              std::string_view argument, Reporter& reporter);

// Reads standard input so, as the file "{data from stdin}"; true when the callback returned 0.
bool readStandardInput(const forge::getopt::Getopt& getopt, std::string_view argument,
                       const FileBytesCallback& callback, Reporter& reporter);

// "'<name>' could not be read", or for tooLarge that it is larger than any whole read, of the
// file name of `path`.
std::string notReadText(forge::read_status status, const std::string& path);

}  // namespace app
