#include "forge/save_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "forge/file_node.hpp"
#include "forge/files.hpp"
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
    const save_terms_t& terms;
    std::optional<struct stat> existing;

    // There is no file to replace in a device or pipe: it is written into.
    bool intoNode() const { return existing && isNode(existing->st_mode); }
};

// Why the target must not be written. A name zt picked is never followed through a link, and
// a dangling link the user named is refused, as cp refuses it; a new file's name is claimed by
// the rename itself, which takes nothing that is there. The caller keeps a file of another
// kind. A writer reading standard input would lose the file it reads. The rename would go round
// a write protection the user set; access decides as an open would, so root keeps its rights.
std::optional<save_failure_t> refusal(const save_job_t& job) {
    const std::string quoted = "'" + job.target.string() + "'";
    struct stat own {};
    const bool link = ::lstat(job.target.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    const save_name name = job.terms.name;
    if (link && name == save_name::picked)
        return save_failure_t{false, "not overwriting " + quoted + "; it is a symbolic link"};
    if (link && !job.existing && name == save_name::given)
        return save_failure_t{false, "not writing through the dangling symbolic link " + quoted};
    if (!job.existing || job.intoNode() || name == save_name::pickedNew) return std::nullopt;
    if (job.terms.keep && S_ISREG(job.existing->st_mode)) {
        if (std::optional<std::string> kept = job.terms.keep(job.target.string()))
            return save_failure_t{false, std::move(*kept)};
    }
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

// Writes straight into a device or pipe; its refusal (a full device) is the failure.
std::optional<save_failure_t> writeInto(const std::filesystem::path& file, const SaveWriter& writer) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return save_failure_t{false, "could not open '" + file.string() + "': " + reason()};
    SaveSink sink(fd);
    errno = 0;
    std::string failure;
    if (!writer(sink) || !sink.flush())
        failure = "could not write '" + file.string() + "'" + (errno != 0 ? ": " + reason() : "");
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

std::optional<save_failure_t> stage(const save_job_t& job, staged_file_t& staged, TemporaryFileGuard& guard) {
    staged.target = job.target;
    staged.file = job.terms.name == save_name::given ? finalTarget(job.target) : job.target;
    staged.replaces = job.terms.name != save_name::pickedNew;
    staged.held = job.terms.held;
    staged.oldFile = job.existing && S_ISREG(job.existing->st_mode);
    staged.ownsOld = staged.oldFile && (job.existing->st_uid == ::geteuid() || ::geteuid() == 0);
    staged.directory = staged.file.has_parent_path() ? staged.file.parent_path() : std::filesystem::path(".");
    if (!openTemporary(staged.file, staged.fresh, guard))
        return save_failure_t{false,
                              "could not create a temporary file in '" + staged.directory.string() + "': " + reason()};

    const std::string quoted = "'" + job.target.string() + "'";
    const int fd = staged.fresh.fd;
    std::string failure;
    if (!takeOwnerAndMode(fd, job.existing))
        failure = "could not set the owner and mode of " + quoted + ": " + reason();
    SaveSink sink(fd);
    errno = 0;
    if (failure.empty() && !(job.writer(sink) && sink.flush()))
        failure = "could not write " + quoted + (errno != 0 ? ": " + reason() : std::string());
    if (failure.empty() && ::fsync(fd) != 0) failure = "could not flush " + quoted + ": " + reason();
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
        if (pending_.empty() && bytes.size() >= kSavePiece) return writeOut(bytes);
        if (pending_.empty()) pending_.reserve(kSavePiece);
        const std::size_t taken = std::min(bytes.size(), kSavePiece - pending_.size());
        pending_.insert(pending_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        bytes = bytes.subspan(taken);
        if (pending_.size() == kSavePiece && !flush()) return false;
    }
    return true;
}

bool SaveSink::flush() {
    const bool written = writeOut(pending_);
    pending_.clear();
    return written;
}

bool SaveSink::writeOut(std::span<const std::uint8_t> bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<save_failure_t> saveFile(const std::filesystem::path& target, const SaveWriter& writer,
                                       const save_terms_t& terms) {
    const save_job_t job{target, writer, terms, existingFile(target)};
    return saveAll({&job, 1});
}

std::optional<save_failure_t> saveFiles(std::span<const file_to_save_t> files) {
    std::vector<SaveWriter> writers;
    std::vector<save_job_t> jobs;
    writers.reserve(files.size());
    jobs.reserve(files.size());
    for (const file_to_save_t& file : files) {
        writers.emplace_back([bytes = file.bytes](SaveSink& sink) { return sink.write(bytes); });
        jobs.push_back({file.target, writers.back(), file.terms, existingFile(file.target)});
    }
    return saveAll(jobs);
}

std::optional<save_failure_t> saveFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                       const save_terms_t& terms) {
    return saveFile(target, [bytes](SaveSink& sink) { return sink.write(bytes); }, terms);
}

}  // namespace forge
