/*
 * Keeps the held-blocks bitmap of LoadedBlocks. reset sizes it, and piece allocates a piece of
 * bits the first time a block in it is marked. mark sets bits a 64-bit word at a time while
 * counting missing_ down. When missing_ reaches zero the pieces are freed, because has and holds
 * then answer true without them.
 */
#include "platter/core/loaded_blocks.hpp"

#include "forge/bits.hpp"

#include <algorithm>

namespace platter {

void LoadedBlocks::reset(std::uint64_t blocks, bool held) {
    pieces_.clear();
    // With held true no pieces are kept and missing_ is zero, so every query answers from the
    // count. The piece count rounds up: 32769 blocks give two pieces.
    if (!held) pieces_.resize(static_cast<std::size_t>((blocks + kPieceMask) >> kPieceShift));
    blocks_ = blocks;
    missing_ = held ? 0 : blocks;
}

std::uint64_t* LoadedBlocks::piece(std::uint64_t block) {
    std::unique_ptr<std::uint64_t[]>& piece = pieces_[static_cast<std::size_t>(block >> kPieceShift)];
    if (!piece) {
        // The last piece covers only the blocks the file has.
        const std::uint64_t first = block & ~kPieceMask;
        // Example: with 40000 blocks, block 35000 lies in piece 1, whose first block is 32768, so
        // that piece gets 7232 bits in 113 words.
        const std::uint64_t blocks = std::min(kPieceMask + 1, blocks_ - first);
        piece = std::make_unique<std::uint64_t[]>(static_cast<std::size_t>((blocks + 63) / 64));
    }
    return piece.get();
}

bool LoadedBlocks::holdsWords(std::uint64_t first, std::uint64_t end) const {
    for (std::uint64_t block = first; block < end;) {
        const std::uint64_t* piece = pieces_[static_cast<std::size_t>(block >> kPieceShift)].get();
        const std::uint64_t mask = wordMask(block, end);
        if (!piece || (piece[(block & kPieceMask) >> 6] & mask) != mask) return false;
        // (block | 63) + 1 jumps to the first block of the next word: block 70 goes to 128.
        block = (block | 63) + 1;
    }
    return true;
}

void LoadedBlocks::mark(std::uint64_t first, std::uint64_t end) {
    // The loop ends once nothing is missing, so marking blocks of a fully held file touches no
    // piece; after clear there are none.
    for (std::uint64_t block = first; block < end && missing_ != 0;) {
        const std::uint64_t next = std::min((block | 63) + 1, end);
        const std::uint64_t mask = wordMask(block, end);
        std::uint64_t& word = piece(block)[(block & kPieceMask) >> 6];
        // Mostly none of them was held before.
        const std::uint64_t fresh = mask & ~word;
        // When every bit of the mask is new, the count is next - block and no popcount is needed.
        // Otherwise only the new bits are counted, so marking a block twice lowers missing_ once.
        missing_ -= fresh == mask ? next - block : static_cast<std::uint64_t>(forge::bitCount64(fresh));
        word |= mask;
        block = next;
    }
    if (missing_ == 0) pieces_.clear();
}

}  // namespace platter
