/*
 * Reads whole files into memory and answers stat- and link-based questions about paths, returning
 * failures instead of throwing. readFile and readFileUpTo open a HostFile and pass it to
 * readHostFile, which reads a file of known size with one readAt and otherwise falls back to
 * readToEnd. readStdin uses readToEnd on standard input directly. resizeFor turns allocation
 * exceptions into a failed read, and the link walks in namesOpenDescriptor and finalTarget stop
 * after kMostLinks hops.
 */
#include "forge/files.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace forge {

namespace {

// 1 MiB per read of a stream: after three full reads total is 3 MiB and the buffer grows to 4 MiB
// before the fourth.
constexpr std::size_t kChunkSize = 1048576;

ErrorCli errorMessage(std::string message) {
    // The message is moved into the lambda, so it outlives the caller's string and reaches
    // standard error only when that callable runs.
    return ErrorCli{0, [message = std::move(message)] { std::cerr << message; }};
}

ErrorCli cannotRead(const std::string& path) { return errorMessage("could not read from '" + path + "'"); }

bool statPath(const std::string& path, struct stat& status) { return ::stat(path.c_str(), &status) == 0; }

bool isSameNode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// As many links as the kernel follows in one lookup.
constexpr int kMostLinks = 40;

// "/proc/<process>/fd", where the links to a process's descriptors are.
bool isDescriptorDirectory(std::string_view directory) {
    constexpr std::string_view kProc = "/proc/";
    constexpr std::string_view kDescriptors = "/fd";
    if (!directory.starts_with(kProc) || !directory.ends_with(kDescriptors)) return false;
    // For "/proc/self/fd" the middle part is "self" and passes; "/proc//fd" gives an empty part
    // and "/proc/1/task/1/fd" one with a slash, and both fail.
    const std::string_view process =
        directory.substr(kProc.size(), directory.size() - kProc.size() - kDescriptors.size());
    return !process.empty() && process.find('/') == std::string_view::npos;
}

// A size the memory cannot hold (a sparse file, an endless device) is a read
// failure, not an exception.
bool resizeFor(std::vector<std::uint8_t>& data, std::uint64_t size) {
    try {
        data.resize(static_cast<std::size_t>(size));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// Reads to the end of input in chunks, for streams whose size is unknown.
read_status readToEnd(int fd, std::vector<std::uint8_t>& data) {
    std::size_t total = 0;
    for (;;) {
        // The buffer grows before each read, so data() + total always has a whole chunk of room.
        if (!resizeFor(data, total + kChunkSize)) return read_status::failed;
        const ssize_t got = ::read(fd, data.data() + total, kChunkSize);
        // An interrupted read is retried with total unchanged.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Trims the unused room of the last chunk; on a read error the bytes so far stay but
            // the status is failed.
            data.resize(total);
            return got == 0 ? read_status::read : read_status::failed;
        }
        total += static_cast<std::size_t>(got);
        // Checked after the read, so exactly 64 MiB passes, and up to one chunk more is buffered
        // before the data is dropped.
        if (total > kLargestWholeRead) {
            data.clear();
            return read_status::tooLarge;
        }
    }
}

}  // namespace

bool readFile(const std::string& path, file_t& file) {
    // UINT64_MAX leaves regular files unlimited; tooLarge from a stream and failed both become
    // false.
    return readFileUpTo(path, UINT64_MAX, file) == read_status::read;
}

read_status readFileUpTo(const std::string& path, std::uint64_t largest, file_t& file) {
    HostFile host;
    if (!host.open(path)) return read_status::failed;
    std::vector<std::uint8_t> data;
    const read_status status = readHostFile(host, largest, data);
    // file is assigned only after a whole read, so any failure leaves it as it was.
    if (status != read_status::read) return status;
    file.directory = dirName(path);
    file.name = fileName(path);
    file.data = std::move(data);
    return read_status::read;
}

read_status readHostFile(const HostFile& file, std::uint64_t largest, std::vector<std::uint8_t>& data) {
    // Checked before any allocation, so an oversized file is refused without reading it.
    if (file.size() > largest) return read_status::tooLarge;
    // Regular files are read by size; others, and files that report size 0
    // (procfs and the like), until their end.
    if (file.size() > 0) {
        if (!resizeFor(data, file.size())) return read_status::failed;
        const std::int64_t got = file.readAt(0, data);
        // A read that returns fewer bytes than the size counts as failed.
        return got >= 0 && static_cast<std::uint64_t>(got) == file.size() ? read_status::read : read_status::failed;
    }
    return readToEnd(file.descriptor(), data);
}

std::string tooLargeText(std::string_view name) {
    return "'" + std::string(name) + "' is larger than 64 MiB, more than any image or archive this reads";
}

std::optional<ErrorCli> readStdin(file_t& file) {
    std::vector<std::uint8_t> data;
    const read_status status = readToEnd(STDIN_FILENO, data);
    if (status == read_status::tooLarge) return errorMessage(tooLargeText(kStdinName));
    if (status != read_status::read) return cannotRead(std::string(kStdinName));
    // Cleared so that no directory from an earlier read stays with the stdin data.
    file.directory.clear();
    file.name = kStdinName;
    file.data = std::move(data);
    return std::nullopt;
}

bool exists(const std::string& path) {
    struct stat status;
    return statPath(path, status);
}

bool isDirectory(const std::string& path) {
    struct stat status;
    return statPath(path, status) && S_ISDIR(status.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat status;
    return statPath(path, status) && S_ISREG(status.st_mode);
}

bool isSameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return statPath(a, first) && statPath(b, second) && isSameNode(first, second);
}

bool isStandardOutput(const std::string& path) {
    struct stat file;
    struct stat output;
    return statPath(path, file) && ::fstat(STDOUT_FILENO, &output) == 0 && isSameNode(file, output);
}

bool namesOpenDescriptor(const std::string& path) {
    std::filesystem::path at(path);
    for (int link = 0; link < kMostLinks; ++link) {
        struct stat status;
        // Only symbolic links are followed; the first path that is not one ends the walk with
        // false, so a descriptor link is recognised by the directory holding it.
        if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return false;
        const std::filesystem::path directory = at.parent_path();
        // realpath resolves the directory, so both /dev/fd and /proc/self/fd compare in their
        // /proc/<number>/fd form.
        if (isDescriptorDirectory(absolutePath(directory.empty() ? "." : directory.string()))) return true;
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(at, error);
        if (error) return false;
        at = directory / next;  // an absolute link replaces the directory
    }
    return false;
}

std::filesystem::path finalTarget(const std::filesystem::path& path) {
    std::filesystem::path resolved = path;
    std::error_code error;
    // is_symlink is false for a missing path, so a dangling last link is returned as it stands.
    for (int hop = 0; hop < kMostLinks && std::filesystem::is_symlink(resolved, error); ++hop) {
        const std::filesystem::path link = std::filesystem::read_symlink(resolved, error);
        if (error) break;
        // A relative link is taken from the directory that holds the link.
        resolved = link.is_absolute() ? link : resolved.parent_path() / link;
    }
    return resolved;
}

std::string absolutePath(const std::string& path) {
    // realpath with a null buffer allocates its result, which the unique_ptr frees; a failure
    // gives null and so an empty string.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool isResolvable(const std::string& path) { return !absolutePath(path).empty(); }

}  // namespace forge
