#pragma once
// The save routine's own names beside a target NAME: ".NAME.zt-" and six letters or digits, so
// that a file a SIGKILL leaves behind says whose copy it is; where the directory would not take
// a name that long, ".zt-XXXXXX" alone, so that every name the directory takes can be written.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace forge {

// A hidden name beside `file` that `take` made its own; `take` fails with EEXIST where the name
// is in use, and another is tried. Empty when none was taken (errno says why).
std::string claimHiddenName(const std::filesystem::path& file, const std::function<bool(const std::string&)>& take);

// A file name (without its folder) of the form the save routine gives its files.
bool isHiddenName(std::string_view name);

}  // namespace forge
