#include "forge/edit_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace forge {

namespace {

constexpr std::chrono::seconds kQuietWait{1};

bool sameNode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Says once, from a thread of its own, that a wait has lasted kQuietWait. Its end waits for
// the saying to finish, so that nothing the waiter prints next comes before it.
class WaitNotice {
public:
    explicit WaitNotice(const std::function<void()>& say)
        : thread_([this, say] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, kQuietWait, [this] { return over_; })) say();
          }) {}
    ~WaitNotice() {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    std::thread thread_;  // last: it starts once the others are ready
};

// The lock of `fd`, waited for; the notice starts with the first wait of a hold.
void lockWaiting(int fd, const std::function<void()>& waiting, std::optional<WaitNotice>& notice) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (waiting && !notice) notice.emplace(waiting);
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

}  // namespace

EditLock::~EditLock() {
    if (fd_ >= 0) ::close(fd_);
}

void EditLock::hold(const std::string& path, const std::function<void()>& waiting) {
    std::optional<WaitNotice> notice;
    // Each turn waits for an edit that holds the file; one that renamed a new file over it
    // leaves that one to lock next. The turns end when no edit is left to rename.
    while (fd_ < 0) {
        // Only a regular file is opened: opening a pipe would count as its reader.
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return;
        lockWaiting(fd, waiting, notice);
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || ::stat(path.c_str(), &named) != 0 || !sameNode(locked, named)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        size_ = locked.st_size > 0 ? static_cast<std::uint64_t>(locked.st_size) : 0;
        record_.start(locked);
    }
}

HostFile EditLock::file() {
    HostFile held;
    if (fd_ >= 0) held.openRecorded(fd_, size_, record_);
    return held;
}

bool EditLock::unchangedAt(const std::filesystem::path& file) const {
    struct stat now {};
    return fd_ >= 0 && ::stat(file.c_str(), &now) == 0 && record_.matches(now, fd_);
}

}  // namespace forge
