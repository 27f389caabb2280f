#pragma once
// The save routine's files beside its targets (forge/save_file.hpp): the temporary file each new
// content is written to, and the last steps, which put files written in full and flushed in
// place, one file or a set of them, all or none.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "forge/save_failure.hpp"
#include "forge/temporary_file_guard.hpp"

namespace forge {

class EditLock;

// A file beside its target, written before it takes a name of its own. Where the file system
// allows, it has no name until just before the rename, so that nothing stays behind whatever
// ends the process; elsewhere it is created under its hidden name (forge/hidden_name.hpp).
struct temporary_file_t {
    int fd = -1;           // open until it is named
    bool unnamed = false;  // O_TMPFILE: no name yet
    std::string name;      // its hidden name, once it has one
};

// A target's new content, written in full and flushed, not yet in its place.
struct staged_file_t {
    std::filesystem::path target;     // as it was named, for messages
    std::filesystem::path file;       // the name it takes: past symbolic links where the user named it
    std::filesystem::path directory;  // the folder of `file`
    bool replaces = true;             // false: a name zt picked for a new file, which nothing may hold
    const EditLock* held = nullptr;   // the edit that read the target and holds it
    bool oldFile = false;             // a regular file has the name: a set keeps it until it is placed
    bool ownsOld = false;             // the saver may remove a second link to that file in any folder
    temporary_file_t fresh;           // the new content
    std::string kept;                 // a set's old file (a link or a copy), until the set is in place
    bool placed = false;              // renamed into its place
};

// Test hook of the save routine (forge/staged_file.cpp); without ZT_SAVE_KILL_AT it does nothing.
void killPoint(const char* point);

// Opens the temporary file for a new content of `file`. A named one is added to `guard`, which
// removes it on the signals that end a process. False, with errno, when none could be made.
bool openTemporary(const std::filesystem::path& file, temporary_file_t& temporary, TemporaryFileGuard& guard);

// The file takes an existing file's owner, group and mode; a new file the mode the umask
// allows. Only root may give a file away: anyone else keeps what they write, as a new file.
bool takeOwnerAndMode(int fd, const std::optional<struct stat>& existing);

// Removes what a save that failed made of the files.
void discardAll(std::vector<staged_file_t>& staged, TemporaryFileGuard& guard);

// With SIGINT, SIGTERM, SIGHUP and SIGPIPE held: names every staged file, refuses the lot when a
// target an edit holds is no longer what it read, then renames each into its place. A set keeps
// each old file under a hidden name until every new one is in place, and puts the old ones back
// when one cannot be placed. SIGKILL alone stops it halfway.
std::optional<save_failure_t> placeAll(std::vector<staged_file_t>& staged, TemporaryFileGuard& guard);

}  // namespace forge
