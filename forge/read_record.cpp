/*
 * Keeps what an edit read of a file, meaning the stat it was found with, the ranges read and an
 * XXH3 hash of their bytes, so that a later check can tell whether the file is unchanged. start
 * resets it, add takes each read, and matches first compares stat fields and then reads every
 * range again into a second hash.
 */
#include "forge/read_record.hpp"

#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>

namespace forge {

namespace {

constexpr std::size_t kReadPiece = 256 * 1024;

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameLook(const struct stat& a, const struct stat& b) {
    // Device and inode say it is the same file; size and both times catch most changes without
    // reading anything.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && sameTime(a.st_mtim, b.st_mtim) &&
           sameTime(a.st_ctim, b.st_ctim);
}

XXH3_state_t* freshHash() {
    XXH3_state_t* state = XXH3_createState();
    // XXH3_createState can return null; with no hash, matches always returns false.
    if (state != nullptr) XXH3_64bits_reset(state);
    return state;
}

}  // namespace

void ReadRecord::hash_release_t::operator()(XXH3_state_s* state) const { XXH3_freeState(state); }

ReadRecord::ReadRecord() : hash_(freshHash()) {}

ReadRecord::~ReadRecord() = default;

void ReadRecord::start(const struct stat& found) {
    found_ = found;
    ranges_.clear();
    if (hash_) XXH3_64bits_reset(hash_.get());
}

void ReadRecord::add(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (hash_) XXH3_64bits_update(hash_.get(), bytes.data(), bytes.size());
    // A read that goes on where the last one ended is the same stream of bytes: one range.
    if (!ranges_.empty() && ranges_.back().offset + ranges_.back().length == offset)
        ranges_.back().length += bytes.size();
    else
        ranges_.push_back({offset, bytes.size()});
}

bool ReadRecord::matches(const struct stat& now, int fd) const { return sameLook(found_, now) && sameBytesIn(fd); }

bool ReadRecord::sameBytesIn(int fd) const {
    if (!hash_) return false;
    const hash_t again(freshHash());
    if (!again) return false;
    const std::unique_ptr<std::uint8_t[]> piece(new std::uint8_t[kReadPiece]);  // each byte read in first
    for (const range_t& range : ranges_) {
        // Ranges are read again in recorded order, so the new hash sees the same byte stream;
        // reads of 0..100 and 100..200 were merged into one range and come back as one 200-byte
        // read.
        for (std::uint64_t done = 0; done < range.length;) {
            const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kReadPiece, range.length - done));
            const ssize_t got = ::pread(fd, piece.get(), length, static_cast<off_t>(range.offset + done));
            if (got < 0 && errno == EINTR) continue;
            // A file now shorter than a recorded range ends the check with false.
            if (got <= 0) return false;
            XXH3_64bits_update(again.get(), piece.get(), static_cast<std::size_t>(got));
            done += static_cast<std::uint64_t>(got);
        }
    }
    return XXH3_64bits_digest(again.get()) == XXH3_64bits_digest(hash_.get());
}

}  // namespace forge
