#include "forge/save_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "forge/file_node.hpp"
#include "forge/files.hpp"
#include "forge/hidden_name.hpp"
#include "forge/staged_file.hpp"
#include "forge/temporary_file_guard.hpp"

namespace forge {

namespace {

std::string reason() { return std::strerror(errno); }

// The status of the existing file a path names (every link followed, /proc/self/fd ones
// included), or nothing for a new file.
std::optional<struct stat> existingFile(const std::filesystem::path& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) return std::nullopt;
    return status;
}

struct save_job_t {
    const std::filesystem::path& target;
    const SaveWriter& writer;
    save_name name;
    std::optional<struct stat> existing;

    // There is no file to replace in a device or pipe: it is written into.
    bool intoNode() const { return existing && isNode(existing->st_mode); }
};

// Why the target must not be written. A name zt picked is never followed through a link, and a
// new file's name must be free; a dangling link the user named is refused, as cp refuses it. A
// writer reading standard input would lose the file it reads. The rename would go round a write
// protection the user set; access decides as an open would, so root keeps its rights.
std::optional<save_failure_t> refusal(const save_job_t& job) {
    const std::string quoted = "'" + job.target.string() + "'";
    struct stat own {};
    const bool named = ::lstat(job.target.c_str(), &own) == 0;
    const bool link = named && S_ISLNK(own.st_mode);
    if (named && job.name == save_name::pickedNew) return save_failure_t{false, "not overwriting " + quoted};
    if (link && job.name == save_name::picked)
        return save_failure_t{false, "not overwriting " + quoted + "; it is a symbolic link"};
    if (link && !job.existing)
        return save_failure_t{false, "not writing through the dangling symbolic link " + quoted};
    if (!job.existing || job.intoNode()) return std::nullopt;
    struct stat input {};
    if (::fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode) && input.st_dev == job.existing->st_dev &&
        input.st_ino == job.existing->st_ino) {
        return save_failure_t{false,
                              "cannot write to \"" + job.target.string() + "\"; it is the file standard input reads"};
    }
    if (::faccessat(AT_FDCWD, job.target.c_str(), W_OK, AT_EACCESS) != 0)
        return save_failure_t{false, "could not open \"" + job.target.string() + "\" for writing: " + reason()};
    return std::nullopt;
}

// The new file takes an existing target's owner, group and mode; a new file the mode the umask
// allows. Only root may give a file away: anyone else keeps what they write, as a new file.
bool takeOwnerAndMode(int fd, const std::optional<struct stat>& existing) {
    if (existing && ::fchown(fd, existing->st_uid, existing->st_gid) != 0 && errno != EPERM) return false;
    if (existing) return ::fchmod(fd, existing->st_mode & 07777) == 0;  // chown may have cleared set-id bits
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0;
}

// Writes straight into a device or pipe; its refusal (a full device) is the failure.
std::optional<save_failure_t> writeInto(const std::filesystem::path& file, const SaveWriter& writer) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return save_failure_t{false, "could not open '" + file.string() + "': " + reason()};
    SaveSink sink(fd);
    errno = 0;
    std::string failure;
    if (!writer(sink)) failure = "could not write '" + file.string() + "'" + (errno != 0 ? ": " + reason() : "");
    if (::close(fd) != 0 && failure.empty()) failure = "could not close '" + file.string() + "': " + reason();
    if (!failure.empty()) return save_failure_t{true, failure};
    return std::nullopt;
}

bool syncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a directory
    ::close(fd);
    return synced;
}

// Opens the temporary file: unnamed where the file system supports it, else named and guarded.
// Returns its descriptor, or -1.
int createTemporary(staged_file_t& staged, TemporaryFileGuard& guard) {
    const int unnamed = ::open(staged.directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        staged.unnamed = unnamed;
        return unnamed;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
    std::string temporary = hiddenNamePattern(staged.directory);
    const HeldSignals held;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    staged.temporary = temporary;
    guard.add(temporary);
    return fd;
}

std::optional<save_failure_t> stage(const save_job_t& job, staged_file_t& staged, TemporaryFileGuard& guard) {
    staged.target = job.target;
    staged.file = job.name == save_name::given ? finalTarget(job.target) : job.target;
    staged.replaces = job.name != save_name::pickedNew;
    staged.oldFile = job.existing && S_ISREG(job.existing->st_mode);
    staged.directory = staged.file.parent_path();
    if (staged.directory.empty()) staged.directory = ".";
    const int fd = createTemporary(staged, guard);
    if (fd < 0)
        return save_failure_t{false,
                              "could not create a temporary file in '" + staged.directory.string() + "': " + reason()};

    const std::string quoted = "'" + job.target.string() + "'";
    std::string failure;
    if (!takeOwnerAndMode(fd, job.existing))
        failure = "could not set the owner and mode of " + quoted + ": " + reason();
    SaveSink sink(fd);
    errno = 0;
    if (failure.empty() && !job.writer(sink))
        failure = "could not write " + quoted + (errno != 0 ? ": " + reason() : std::string());
    if (failure.empty() && ::fsync(fd) != 0) failure = "could not flush " + quoted + ": " + reason();
    // An unnamed file stays open until it gets its name.
    if (staged.unnamed < 0 && ::close(fd) != 0 && failure.empty())
        failure = "could not close " + quoted + ": " + reason();
    if (failure.empty()) {
        killPoint("staged");
        return std::nullopt;
    }
    return save_failure_t{true, failure};
}

std::optional<save_failure_t> flushDirectory(const std::filesystem::path& directory) {
    if (syncDirectory(directory)) return std::nullopt;
    return save_failure_t{true, "could not flush the directory '" + directory.string() + "': " + reason()};
}

// One file or a set, all or none: every file to its temporary file first, then every node
// written into, then the files renamed over their targets. What a node took cannot be taken
// back, so nodes come only once every file is ready, and a node that fails leaves every file
// as it was.
std::optional<save_failure_t> saveAll(std::span<const save_job_t> jobs) {
    for (const save_job_t& job : jobs) {
        if (auto failure = refusal(job)) return failure;
    }
    TemporaryFileGuard guard;
    std::vector<staged_file_t> staged;
    staged.reserve(jobs.size());
    for (const save_job_t& job : jobs) {
        if (job.intoNode()) continue;
        if (auto failure = stage(job, staged.emplace_back(), guard)) {
            discardAll(staged, guard);
            return failure;
        }
    }
    for (const save_job_t& job : jobs) {
        if (!job.intoNode()) continue;
        if (auto failure = writeInto(job.target, job.writer)) {
            discardAll(staged, guard);
            return failure;
        }
    }
    if (auto failure = placeAll(staged, guard)) return failure;
    std::set<std::filesystem::path> directories;
    for (const staged_file_t& file : staged) directories.insert(file.directory);
    for (const std::filesystem::path& directory : directories) {
        if (auto failure = flushDirectory(directory)) return failure;
    }
    return std::nullopt;
}

}  // namespace

bool SaveSink::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<save_failure_t> saveFile(const std::filesystem::path& target, const SaveWriter& writer, save_name name) {
    const save_job_t job{target, writer, name, existingFile(target)};
    return saveAll({&job, 1});
}

std::optional<save_failure_t> saveFiles(std::span<const file_to_save_t> files) {
    std::vector<SaveWriter> writers;
    std::vector<save_job_t> jobs;
    writers.reserve(files.size());
    jobs.reserve(files.size());
    for (const file_to_save_t& file : files) {
        writers.emplace_back([bytes = file.bytes](SaveSink& sink) { return sink.write(bytes); });
        jobs.push_back({file.target, writers.back(), file.name, existingFile(file.target)});
    }
    return saveAll(jobs);
}

std::optional<save_failure_t> saveFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                       save_name name) {
    return saveFile(target, [bytes](SaveSink& sink) { return sink.write(bytes); }, name);
}

}  // namespace forge
