#include "forge/edit_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "forge/files.hpp"

namespace forge {

namespace {

// Enough for a file renamed over again and again while the lock is awaited.
constexpr int kLockAttempts = 100;

// A held file, found by its directory and name: the save routine renames over that name.
struct held_file_t {
    int fd = -1;
    dev_t directoryDevice = 0;
    ino_t directoryInode = 0;
    std::string name;
    struct stat read {};
};

std::mutex g_heldMutex;
std::vector<held_file_t> g_held;

bool sameNode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool unchanged(const struct stat& read, const struct stat& now) {
    return sameNode(read, now) && read.st_size == now.st_size && sameTime(read.st_mtim, now.st_mtim) &&
           sameTime(read.st_ctim, now.st_ctim);
}

// The directory and name of the file itself, past every symbolic link.
bool placeOf(const std::filesystem::path& path, held_file_t& held) {
    const std::filesystem::path file = finalTarget(path);
    const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : ".";
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0) return false;
    held.directoryDevice = status.st_dev;
    held.directoryInode = status.st_ino;
    held.name = file.filename().string();
    return true;
}

}  // namespace

EditLock::~EditLock() {
    if (fd_ < 0) return;
    {
        const std::lock_guard lock(g_heldMutex);
        std::erase_if(g_held, [this](const held_file_t& held) { return held.fd == fd_; });
    }
    ::close(fd_);
}

void EditLock::hold(const std::string& path) {
    for (int attempt = 0; attempt < kLockAttempts && fd_ < 0; ++attempt) {
        // Only a regular file is opened: opening a pipe would count as its reader.
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        held_file_t held;
        held.fd = fd;
        // A file another edit renamed over this one while it was awaited is the one to lock.
        if (::fstat(fd, &held.read) != 0 || ::stat(path.c_str(), &named) != 0 || !sameNode(held.read, named) ||
            !placeOf(path, held)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        const std::lock_guard lock(g_heldMutex);
        g_held.push_back(std::move(held));
    }
}

bool changedSinceHeld(const std::filesystem::path& file) {
    const std::lock_guard lock(g_heldMutex);
    if (g_held.empty()) return false;
    held_file_t place;
    if (!placeOf(file, place)) return false;
    const auto held = std::ranges::find_if(g_held, [&place](const held_file_t& candidate) {
        return candidate.directoryDevice == place.directoryDevice &&
               candidate.directoryInode == place.directoryInode && candidate.name == place.name;
    });
    if (held == g_held.end()) return false;
    struct stat now {};
    return ::stat(file.c_str(), &now) != 0 || !unchanged(held->read, now);
}

}  // namespace forge
