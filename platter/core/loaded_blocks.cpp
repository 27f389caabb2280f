#include "platter/core/loaded_blocks.hpp"

#include <algorithm>
#include <bit>

namespace platter {

void LoadedBlocks::reset(std::uint64_t blocks, bool held) {
    pieces_.clear();
    if (!held) pieces_.resize(static_cast<std::size_t>((blocks + kPieceMask) >> kPieceShift));
    blocks_ = blocks;
    missing_ = held ? 0 : blocks;
}

std::uint64_t* LoadedBlocks::piece(std::uint64_t block) {
    std::unique_ptr<std::uint64_t[]>& piece = pieces_[static_cast<std::size_t>(block >> kPieceShift)];
    if (!piece) {
        // The last piece covers only the blocks the file has.
        const std::uint64_t first = block & ~kPieceMask;
        const std::uint64_t blocks = std::min(kPieceMask + 1, blocks_ - first);
        piece = std::make_unique<std::uint64_t[]>(static_cast<std::size_t>((blocks + 63) / 64));
    }
    return piece.get();
}

void LoadedBlocks::mark(std::uint64_t first, std::uint64_t end) {
    // A word's bits at a time: those from `block` up to the word's end or `end`.
    for (std::uint64_t block = first; block < end && missing_ != 0;) {
        const std::uint64_t bits = std::min<std::uint64_t>(64 - (block & 63), end - block);
        const std::uint64_t mask = (bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1) << (block & 63);
        std::uint64_t& word = piece(block)[(block & kPieceMask) >> 6];
        missing_ -= static_cast<std::uint64_t>(std::popcount(mask & ~word));
        word |= mask;
        block += bits;
    }
    if (missing_ == 0) pieces_.clear();
}

}  // namespace platter
