#pragma once
// What an edit read of the file it holds: the file as it was found (which file, its size and
// times), the ranges read in the order they were read, and a hash of their bytes taken as they
// were read. A later look compares all of it: the same ranges read again must give the same
// bytes, so that a change of the same size within one tick of a coarse clock (FAT, exFAT) is
// seen as well as any other.

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct XXH3_state_s;

namespace forge {

class ReadRecord {
public:
    ReadRecord();
    ~ReadRecord();
    ReadRecord(const ReadRecord&) = delete;
    ReadRecord& operator=(const ReadRecord&) = delete;

    // Starts over for the file `found` describes, nothing of it read yet.
    void start(const struct stat& found);
    void add(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // `now` (a stat of the file's name) is still the file found, with its size and times, and
    // the ranges read again from `fd` (open on that file) give the bytes they gave then.
    bool matches(const struct stat& now, int fd) const;

private:
    struct range_t {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };
    struct hash_release_t {
        void operator()(XXH3_state_s* state) const;
    };
    using hash_t = std::unique_ptr<XXH3_state_s, hash_release_t>;

    bool sameBytesIn(int fd) const;

    struct stat found_ {};
    std::vector<range_t> ranges_;
    hash_t hash_;
};

}  // namespace forge
