#pragma once
// Search of a fixed pattern in a disk's blocks, with the rule fgrep reports by.
// Blocks whose first two bytes link them to the next are searched each on its
// own: the matches that do not overlap, each search resuming past the match
// before, then at most one partial match whose rest would lie in the block the
// link names. Blocks without link bytes (IDE64 sectors) are one stream in the
// order they lie: a match may run from one into the next, and a run of them
// ends in at most one partial match, whose rest would lie in the block after
// the run. Blocks that lie one after another in memory are searched in one
// pass, with every match mapped back to its block, so a whole image costs one
// scan and no allocation.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace app {

struct block_hit_t {
    std::size_t block = 0;   // index in the run
    std::size_t offset = 0;  // of the first byte, in that block
    // The block's bytes from offset on are the pattern's start: the leftmost such start, which
    // `continuedStart` goes on from.
    bool partial = false;
};

class BlockPatternSearch {
public:
    // A block that carries links: a CBM drive's.
    static constexpr std::size_t kLinkedBlockSize = 256;

    // The pattern holds 1 to 256 bytes; blocks hold `blockSize` bytes, kLinkedBlockSize when
    // `linked`, at least that many otherwise.
    BlockPatternSearch(std::span<const std::uint8_t> pattern, std::size_t blockSize, bool linked);

    // Reports the hits of a run of whole blocks from its byte `from` on, in order: linked,
    // each block's whole matches by offset and its partial match last; unlinked, the run's
    // matches (one whose offset leaves too few bytes in its block runs on into the next) and
    // the partial match of its last block. Stops, returning false, when `found` returns false.
    bool scan(std::span<const std::uint8_t> run, const std::function<bool(const block_hit_t&)>& found,
              std::size_t from = 0) const;

    // Of the partial matches at the end of `block` from offset `first` on, the leftmost whose
    // rest begins `next` (the data that follows the block), or none: every partial match is
    // tried, not only the longest, so a block ending in "AA" followed by "AB" holds "AAB".
    std::optional<std::size_t> continuedStart(std::span<const std::uint8_t> block, std::size_t first,
                                              std::span<const std::uint8_t> next) const;

    std::span<const std::uint8_t> pattern() const { return pattern_; }
    // Whether it searches for `pattern` in blocks of `blockSize` bytes, linked or not.
    bool searches(std::span<const std::uint8_t> pattern, std::size_t blockSize, bool linked) const {
        return blockSize == blockSize_ && linked == linked_ &&
               std::equal(pattern.begin(), pattern.end(), pattern_.begin(), pattern_.end());
    }

private:
    // The first place from `from` on where the whole pattern lies in the run, or the run's length.
    std::size_t find(std::span<const std::uint8_t> run, std::size_t from, std::size_t& misses) const;
    // The first offset from `from` on where the end of the block of `size` bytes equals the
    // pattern's start, or `size`.
    std::size_t partialStart(const std::uint8_t* block, std::size_t size, std::size_t from) const;
    bool scanLinked(std::span<const std::uint8_t> run, const std::function<bool(const block_hit_t&)>& found,
                    std::size_t from) const;
    bool scanStream(std::span<const std::uint8_t> run, const std::function<bool(const block_hit_t&)>& found,
                    std::size_t from) const;

    // The pattern's state after `byte` in state `state` (the length of the pattern's start that
    // the bytes read so far end in), by the failure links of a Knuth-Morris-Pratt automaton.
    std::size_t advance(std::size_t state, std::uint8_t byte) const;

    std::vector<std::uint8_t> pattern_;
    // For each length of the pattern's start, the longest shorter start it ends in.
    std::vector<std::uint16_t> failure_;
    std::size_t blockSize_;
    bool linked_;
    // The pattern position of its rarest byte, looked for with memchr.
    std::size_t rare_ = 0;
    // For each byte value, the pattern positions before its last that hold it,
    // highest first: a partial match needs one under the block's last byte.
    std::array<std::uint16_t, 257> positionsStart_{};
    std::vector<std::uint16_t> positions_;
};

}  // namespace app
