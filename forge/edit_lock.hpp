#pragma once
// An edit holds the file it changes, from before it is read until after the new content is
// renamed over it: an advisory lock (flock) on the file, which the system drops when the process
// ends however it ends. A second edit of the file waits for the first, for as long as it takes,
// and then reads what the first saved. The image is read through the held file, which records
// what is read (forge/read_record.hpp); the save routine, given the lock, refuses to rename over
// a file that is not the one held or no longer holds the bytes that were read, so that a change
// another program made meanwhile, without the lock, is refused rather than lost.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "forge/host_file.hpp"
#include "forge/read_record.hpp"

namespace forge {

class EditLock {
public:
    EditLock() = default;
    ~EditLock();
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;

    // Waits for the lock on the regular file the path names, through symbolic links; a file
    // renamed over it meanwhile is locked in its place. `waiting` is called once, when the wait
    // has lasted about a second. Nothing is held where there is no regular file to open (a
    // device, a pipe, a missing or unreadable file).
    void hold(const std::string& path, const std::function<void()>& waiting = {});
    bool holds() const { return fd_ >= 0; }
    // The held file, to read the image from; what is read of it is recorded. Not open when
    // nothing is held.
    HostFile file();
    // `file`, as the save routine names the file it renames over, is the held file, as it was
    // found, with the bytes that were read of it. False when nothing is held.
    bool unchangedAt(const std::filesystem::path& file) const;

private:
    int fd_ = -1;
    ReadRecord record_;
    std::uint64_t size_ = 0;
};

}  // namespace forge
