#pragma once
// An edit holds the file it changes, from before it is read until after the new content is
// renamed over it: an advisory lock (flock) on the file, which the system drops when the process
// ends however it ends. A second edit of the file waits for the first and then reads what the
// first saved. While a file is held, the save routine checks before its rename that the file is
// still the one the edit read (the same file, size, modification and change time), so that a
// change another program made meanwhile, without the lock, is refused rather than lost.

#include <filesystem>
#include <string>

namespace forge {

class EditLock {
public:
    EditLock() = default;
    ~EditLock();
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;

    // Waits for the lock on the regular file the path names, through symbolic links; a file
    // renamed over it meanwhile is locked in its place. Nothing is held where there is no
    // regular file to open (a device, a pipe, a missing or unreadable file).
    void hold(const std::string& path);

private:
    int fd_ = -1;
};

// The file, named as the save routine renames over it, is held by an edit of this process and
// is no longer what that edit read.
bool changedSinceHeld(const std::filesystem::path& file);

}  // namespace forge
