#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace platter {

// Which 256-byte blocks of a file a provider holds: a bit a block, kept in pieces that are made
// when a block of theirs is first marked, so that a file of any size costs the pieces it touched
// and a pointer for each of the others.
class LoadedBlocks {
public:
    // `blocks` blocks, every one held or none.
    void reset(std::uint64_t blocks, bool held);
    bool has(std::uint64_t block) const {
        if (missing_ == 0) return true;
        const std::uint64_t* piece = pieces_[static_cast<std::size_t>(block >> kPieceShift)].get();
        return piece != nullptr && ((piece[(block & kPieceMask) >> 6] >> (block & 63)) & 1) != 0;
    }
    // Whether every block of first..end-1 is held, asked a word at a time.
    bool holds(std::uint64_t first, std::uint64_t end) const {
        if (missing_ == 0) return true;
        if (end - first > 64 - (first & 63)) return holdsWords(first, end);
        const std::uint64_t* piece = pieces_[static_cast<std::size_t>(first >> kPieceShift)].get();
        const std::uint64_t mask = wordMask(first, end);
        return piece != nullptr && (piece[(first & kPieceMask) >> 6] & mask) == mask;
    }
    // Blocks first..end-1 are held.
    void mark(std::uint64_t first, std::uint64_t end);
    bool all() const { return missing_ == 0; }
    bool none() const { return missing_ == blocks_; }
    std::uint64_t count() const { return blocks_ - missing_; }

private:
    // 32768 blocks a piece: 8 MiB of the file, a 4 KiB piece; 1 MiB of pointers for a 1 TiB file.
    static constexpr unsigned kPieceShift = 15;
    static constexpr std::uint64_t kPieceMask = (std::uint64_t{1} << kPieceShift) - 1;

    // The bits of the word holding `block`, from it up to the word's end or `end`.
    static std::uint64_t wordMask(std::uint64_t block, std::uint64_t end) {
        const std::uint64_t bits = std::min<std::uint64_t>(64 - (block & 63), end - block);
        return (bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1) << (block & 63);
    }
    bool holdsWords(std::uint64_t first, std::uint64_t end) const;
    std::uint64_t* piece(std::uint64_t block);

    std::vector<std::unique_ptr<std::uint64_t[]>> pieces_;
    std::uint64_t blocks_ = 0;
    std::uint64_t missing_ = 0;
};

}  // namespace platter
