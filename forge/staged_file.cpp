#include "forge/staged_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "forge/edit_lock.hpp"
#include "forge/hidden_name.hpp"

namespace forge {

namespace {

std::string reason() { return std::strerror(errno); }

void discard(staged_file_t& staged, TemporaryFileGuard& guard) {
    if (staged.unnamed >= 0) ::close(staged.unnamed);
    staged.unnamed = -1;
    if (staged.temporary.empty()) return;
    ::unlink(staged.temporary.c_str());
    guard.forget(staged.temporary);
    staged.temporary.clear();
}

// Gives an unnamed temporary file a name beside its target. Through /proc any user may link
// a file it opened; without /proc only with the capability AT_EMPTY_PATH needs.
bool nameTemporary(staged_file_t& staged) {
    if (staged.unnamed < 0) return true;
    const std::string opened = "/proc/self/fd/" + std::to_string(staged.unnamed);
    staged.temporary = claimHiddenName(staged.directory, [&](const std::string& name) {
        return ::linkat(AT_FDCWD, opened.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
               (errno == ENOENT && ::linkat(staged.unnamed, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0);
    });
    if (staged.temporary.empty()) return false;
    const bool closed = ::close(staged.unnamed) == 0;
    staged.unnamed = -1;
    return closed;
}

// Keeps a set's old file under a hidden name until the new one is in place: a second link to
// it, so that the name never goes missing, or where the file system has no hard links the
// old file itself moved aside.
bool keepOld(staged_file_t& file) {
    if (!file.oldFile) return true;
    file.kept = claimHiddenName(file.directory, [&file](const std::string& name) {
        if (::link(file.file.c_str(), name.c_str()) == 0) return true;
        if (errno == EEXIST) return false;
        file.movedAside = renameWithoutReplacing(file.file.string(), name);
        return file.movedAside;
    });
    return !file.kept.empty();
}

bool place(staged_file_t& file) {
    file.placed = file.replaces ? ::rename(file.temporary.c_str(), file.file.c_str()) == 0
                                : renameWithoutReplacing(file.temporary, file.file.string());
    return file.placed;
}

// Why the file could not be put in place; errno is the cause.
std::string placeFailure(const staged_file_t& file) {
    const std::string quoted = "'" + file.file.string() + "'";
    if (file.replaces) return "could not replace " + quoted + ": " + reason();
    return errno == EEXIST ? "not overwriting " + quoted : "could not create " + quoted + ": " + reason();
}

// Puts the old files of a set back where the new ones went; says which stayed hidden.
std::string putBack(std::vector<staged_file_t>& staged) {
    std::string hidden;
    for (staged_file_t& file : staged) {
        if (file.kept.empty()) {
            if (file.placed) ::unlink(file.file.c_str());
            continue;
        }
        // A link beside an old file still in place is only removed.
        const bool back = file.placed || file.movedAside ? ::rename(file.kept.c_str(), file.file.c_str()) == 0
                                                         : ::unlink(file.kept.c_str()) == 0;
        if (!back) hidden += "; the old '" + file.file.string() + "' is kept as '" + file.kept + "'";
    }
    return hidden;
}

}  // namespace

// Test hook: with ZT_SAVE_KILL_AT=POINT#N in the environment, the process kills itself with
// SIGKILL the Nth time a save reaches POINT ("staged": a temporary file written and flushed,
// "named": one given its name, "renamed": one renamed over its target), so that a test can
// see what a SIGKILL there leaves. Without the variable it does nothing.
void killPoint(const char* point) {
    const char* wanted = std::getenv("ZT_SAVE_KILL_AT");
    if (wanted == nullptr) return;
    const std::string_view spec(wanted);
    const std::size_t hash = spec.find('#');
    if (spec.substr(0, hash) != point) return;
    static int reached = 0;
    if (hash != std::string_view::npos && std::to_string(++reached) == spec.substr(hash + 1)) std::raise(SIGKILL);
}

void discardAll(std::vector<staged_file_t>& staged, TemporaryFileGuard& guard) {
    for (staged_file_t& file : staged) discard(file, guard);
}

std::optional<save_failure_t> placeAll(std::vector<staged_file_t>& staged, TemporaryFileGuard& guard) {
    const HeldSignals held;
    for (staged_file_t& file : staged) {
        if (nameTemporary(file)) {
            killPoint("named");
            continue;
        }
        const std::string failure = "could not name a temporary file in '" + file.directory.string() + "': " + reason();
        discardAll(staged, guard);
        return save_failure_t{true, failure};
    }
    for (const staged_file_t& file : staged) {
        if (!changedSinceHeld(file.file)) continue;
        const std::string failure = "'" + file.target.string() + "' changed while it was being edited; nothing was saved";
        discardAll(staged, guard);
        return save_failure_t{true, failure};
    }
    const bool set = staged.size() > 1;
    for (staged_file_t& file : staged) {
        std::string failure;
        if (set && !keepOld(file))
            failure = "could not keep the old '" + file.file.string() + "' until the set is written: " + reason();
        else if (!place(file))
            failure = placeFailure(file);
        if (!failure.empty()) {
            failure += putBack(staged);
            discardAll(staged, guard);
            return save_failure_t{true, failure};
        }
        guard.forget(file.temporary);
        file.temporary.clear();
        killPoint("renamed");
    }
    for (const staged_file_t& file : staged) {
        if (!file.kept.empty()) ::unlink(file.kept.c_str());
    }
    return std::nullopt;
}

}  // namespace forge
