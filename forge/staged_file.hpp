#pragma once
// The last steps of the save routine (forge/save_file.hpp): files written in full beside their
// targets and flushed are put in place, one file or a set of them, all or none.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "forge/save_file.hpp"
#include "forge/temporary_file_guard.hpp"

namespace forge {

// A file written in full beside its target and flushed, not yet in its place. Where the file
// system allows, it has no name until just before the rename, so that nothing stays behind
// whatever ends the process; elsewhere mkstemp names it and the guard removes it.
struct staged_file_t {
    std::filesystem::path target;     // as it was named, for messages
    std::filesystem::path file;       // the name it takes: past symbolic links where the user named it
    std::filesystem::path directory;  // where its hidden names go
    bool replaces = true;             // false: a name zt picked for a new file, which nothing may hold
    bool oldFile = false;             // a regular file has the name: a set keeps it until it is placed
    int unnamed = -1;                 // the descriptor of a temporary file without a name yet
    std::string temporary;            // the temporary file's name, once it has one
    std::string kept;                 // a set's old file, under a hidden name until the set is in place
    bool movedAside = false;          // the old file itself moved to `kept`, not linked there
    bool placed = false;              // renamed into its place
};

// Test hook of the save routine (forge/staged_file.cpp); without ZT_SAVE_KILL_AT it does nothing.
void killPoint(const char* point);

// Removes what a save that failed made of the files.
void discardAll(std::vector<staged_file_t>& staged, TemporaryFileGuard& guard);

// With SIGINT, SIGTERM, SIGHUP and SIGPIPE held: names every staged file, refuses the lot when a
// target an edit holds changed since it was read, then renames each into its place. The old files
// of a set are kept under hidden names until every new one is in place, and put back when one
// cannot be placed. SIGKILL alone stops it halfway.
std::optional<save_failure_t> placeAll(std::vector<staged_file_t>& staged, TemporaryFileGuard& guard);

}  // namespace forge
