#include "forge/staged_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "forge/edit_lock.hpp"
#include "forge/hidden_name.hpp"

namespace forge {

namespace {

constexpr std::size_t kCopyPiece = 64 * 1024;

std::string reason() { return std::strerror(errno); }

std::filesystem::path directoryOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

void discard(temporary_file_t& temporary, TemporaryFileGuard& guard) {
    if (temporary.fd >= 0) ::close(temporary.fd);
    temporary.fd = -1;
    if (temporary.name.empty()) return;
    ::unlink(temporary.name.c_str());
    guard.forget(temporary.name);
    temporary.name.clear();
}

// Gives an unnamed temporary file its hidden name beside `file`, and closes it. Through /proc
// any user may link a file it opened; without /proc only with the capability AT_EMPTY_PATH
// needs.
bool nameTemporary(const std::filesystem::path& file, temporary_file_t& temporary) {
    if (temporary.unnamed) {
        const std::string opened = "/proc/self/fd/" + std::to_string(temporary.fd);
        temporary.name = claimHiddenName(file, [&](const std::string& name) {
            return ::linkat(AT_FDCWD, opened.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                   (errno == ENOENT && ::linkat(temporary.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0);
        });
        if (temporary.name.empty()) return false;
        temporary.unnamed = false;
    }
    const bool closed = temporary.fd < 0 || ::close(temporary.fd) == 0;
    temporary.fd = -1;
    return closed;
}

bool copyBytes(int from, int to) {
    std::vector<std::uint8_t> piece(kCopyPiece);
    for (;;) {
        const ssize_t got = ::read(from, piece.data(), piece.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = ::write(to, piece.data() + done, static_cast<std::size_t>(got - done));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            done += written;
        }
    }
}

// A copy of a set's old file, under a hidden name.
bool copyOld(staged_file_t& file, TemporaryFileGuard& guard) {
    const int from = ::open(file.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    struct stat old {};
    temporary_file_t copy;
    const bool kept = ::fstat(from, &old) == 0 && openTemporary(file.file, copy, guard) &&
                      takeOwnerAndMode(copy.fd, old) && copyBytes(from, copy.fd) && nameTemporary(file.file, copy);
    const int cause = errno;
    ::close(from);
    if (!kept) {
        discard(copy, guard);
        errno = cause;
        return false;
    }
    guard.forget(copy.name);
    file.kept = copy.name;
    return true;
}

// Keeps a set's old file under a hidden name until every new file is in place, so that the new
// one is renamed straight over the old (the name is never missing) and the old one can be put
// back where a later file fails: a second link to it where the saver may remove that link again
// in any folder (its own file, or root's saving), else, and where the file system has no hard
// links, a copy (parts are small), which is the saver's own to remove.
bool keepOld(staged_file_t& file, TemporaryFileGuard& guard) {
    if (!file.oldFile) return true;
    if (file.ownsOld) {
        file.kept = claimHiddenName(file.file, [&file](const std::string& name) {
            return ::link(file.file.c_str(), name.c_str()) == 0;
        });
        if (file.kept.empty() && errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return false;
    }
    if (file.kept.empty() && !copyOld(file, guard)) return false;
    killPoint("kept");
    return true;
}

// A new name is taken by a rename that replaces nothing. Where the file system has none (exFAT,
// FUSE), the name is claimed by creating it exclusively, and the new file renamed over the claim.
bool placeNew(const std::string& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;
    const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0) return false;
    ::close(claim);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    const int cause = errno;
    ::unlink(to.c_str());
    errno = cause;
    return false;
}

bool place(staged_file_t& file) {
    file.placed = file.replaces ? ::rename(file.fresh.name.c_str(), file.file.c_str()) == 0
                                : placeNew(file.fresh.name, file.file);
    return file.placed;
}

// Why the file could not be put in place; errno is the cause.
std::string placeFailure(const staged_file_t& file) {
    const std::string quoted = "'" + file.file.string() + "'";
    if (file.replaces) return "could not replace " + quoted + ": " + reason();
    return errno == EEXIST ? "not overwriting " + quoted : "could not create " + quoted + ": " + reason();
}

// Puts the old files of a set back where new ones went, and says whether the old set is whole.
std::string putBack(std::vector<staged_file_t>& staged) {
    std::string left;
    for (staged_file_t& file : staged) {
        // A file the set added is removed again.
        if (file.kept.empty()) {
            if (file.placed) ::unlink(file.file.c_str());
            continue;
        }
        if (!file.placed) {
            if (::unlink(file.kept.c_str()) != 0)
                left += "; the old '" + file.file.string() + "' is also kept as '" + file.kept + "'";
        } else if (::rename(file.kept.c_str(), file.file.c_str()) != 0) {
            left += "; the old '" + file.file.string() + "' is kept as '" + file.kept + "'";
        }
        file.kept.clear();
    }
    return left.empty() ? "; the old set is whole" : left;
}

}  // namespace

// Test hook: with ZT_SAVE_KILL_AT=POINT#N in the environment, the process kills itself with
// SIGKILL the Nth time a save reaches POINT ("staged": a temporary file written and flushed,
// "named": one given its name, "kept": a set's old file copied beside it, "renamed": a file
// renamed over its target), so that a test can see what a SIGKILL there leaves. Without the
// variable it does nothing.
void killPoint(const char* point) {
    const char* wanted = std::getenv("ZT_SAVE_KILL_AT");
    if (wanted == nullptr) return;
    const std::string_view spec(wanted);
    const std::size_t hash = spec.find('#');
    if (spec.substr(0, hash) != point) return;
    static int reached = 0;
    if (hash != std::string_view::npos && std::to_string(++reached) == spec.substr(hash + 1)) std::raise(SIGKILL);
}

bool openTemporary(const std::filesystem::path& file, temporary_file_t& temporary, TemporaryFileGuard& guard) {
    const int unnamed = ::open(directoryOf(file).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        temporary.fd = unnamed;
        temporary.unnamed = true;
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    const HeldSignals held;
    int fd = -1;
    temporary.name = claimHiddenName(file, [&fd](const std::string& name) {
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    if (temporary.name.empty()) return false;
    temporary.fd = fd;
    guard.add(temporary.name);
    return true;
}

bool takeOwnerAndMode(int fd, const std::optional<struct stat>& existing) {
    if (existing && ::fchown(fd, existing->st_uid, existing->st_gid) != 0 && errno != EPERM) return false;
    if (existing) return ::fchmod(fd, existing->st_mode & 07777) == 0;  // chown may have cleared set-id bits
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0;
}

void discardAll(std::vector<staged_file_t>& staged, TemporaryFileGuard& guard) {
    for (staged_file_t& file : staged) discard(file.fresh, guard);
}

std::optional<save_failure_t> placeAll(std::vector<staged_file_t>& staged, TemporaryFileGuard& guard) {
    const HeldSignals held;
    for (staged_file_t& file : staged) {
        if (nameTemporary(file.file, file.fresh)) {
            killPoint("named");
            continue;
        }
        const std::string failure = "could not name a temporary file in '" + file.directory.string() + "': " + reason();
        discardAll(staged, guard);
        return save_failure_t{true, failure};
    }
    for (const staged_file_t& file : staged) {
        if (file.held == nullptr || file.held->unchangedAt(file.file)) continue;
        const std::string failure = "'" + file.target.string() + "' changed while it was being edited; nothing was saved";
        discardAll(staged, guard);
        return save_failure_t{true, failure};
    }
    const bool set = staged.size() > 1;
    for (staged_file_t& file : staged) {
        std::string failure;
        if (set && !keepOld(file, guard))
            failure = "could not keep the old '" + file.file.string() + "' until the set is written: " + reason();
        else if (!place(file))
            failure = placeFailure(file);
        if (!failure.empty()) {
            if (set) failure += putBack(staged);
            discardAll(staged, guard);
            return save_failure_t{true, failure};
        }
        guard.forget(file.fresh.name);
        file.fresh.name.clear();
        killPoint("renamed");
    }
    for (const staged_file_t& file : staged) {
        if (!file.kept.empty()) ::unlink(file.kept.c_str());
    }
    return std::nullopt;
}

}  // namespace forge
