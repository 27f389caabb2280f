#pragma once
// Why a save did not happen, as the save routine (forge/save_file.hpp) and its last steps
// (forge/staged_file.hpp) hand it back.

#include <string>

namespace forge {

struct save_failure_t {
    bool created = false;  // the temporary file could be created: the failure came later
    std::string text;      // one line, for "error: " + text
};

}  // namespace forge
