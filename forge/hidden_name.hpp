#pragma once
// The save routine's own names beside a target: ".zt-" and six letters or digits, the same few
// bytes whatever the target is called, so that every name the directory takes can be written.

#include <filesystem>
#include <functional>
#include <string>

namespace forge {

inline constexpr char kHiddenNameStart[] = ".zt-";

// DIRECTORY/.zt-XXXXXX, the pattern mkstemp fills in.
std::string hiddenNamePattern(const std::filesystem::path& directory);

// A hidden name in the directory that `take` made its own; `take` fails with EEXIST where the
// name is in use, and another is tried. Empty when none was taken (errno says why).
std::string claimHiddenName(const std::filesystem::path& directory, const std::function<bool(const std::string&)>& take);

// A rename that never replaces: it fails with EEXIST where anything has the name `to`, a
// dangling symbolic link included. A file system without such a rename links and unlinks.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace forge
