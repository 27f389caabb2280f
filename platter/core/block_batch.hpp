#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platter/core/track_sector.hpp"

namespace platter {

class Disk;

// Reads a disk's blocks in the order they are added, many at a time, each of the disk's block
// size. Blocks of a small image are read where its provider holds them, the image read whole
// once; those of a larger one are copied into a buffer of the batch's own, blocks that lie one
// after another in the image in one piece, and the image's provider keeps nothing of them, so a
// walk of every block of an image of any size costs this buffer alone. Bytes are those
// `Disk::blockPointer` gives (with `readable`, those of `Disk::readableBlock`); a block asked for
// one at a time is read as those read it.
class BlockBatch {
public:
    // What a batch holds by default: 1 MiB of blocks.
    static constexpr std::size_t kDefaultBytes = std::size_t{1} << 20;
    // An image of at most this size is read in place, whole.
    static constexpr std::uint64_t kWholeImageBytes = std::uint64_t{4} << 20;

    // `capacity` blocks at a time; 0 for kDefaultBytes of them.
    explicit BlockBatch(Disk& disk, bool readable, std::size_t capacity = 0);

    // Adds a block; false once the batch is full, and then `read` is due.
    bool add(const track_sector_t& block);
    // Adds sectors first.. of `track`, `count` of them or as many as there is room for; gives
    // how many it added.
    std::uint64_t addTrack(std::uint64_t track, std::uint64_t first, std::uint64_t count);
    bool full() const { return count_ >= capacity_; }
    // Reads every block added since the last `clear`.
    void read();
    // Forgets the blocks read, to add more.
    void clear();

    std::size_t count() const { return count_; }
    track_sector_t block(std::size_t index) const {
        // Blocks are mostly asked for in order: the run of the last one holds it.
        if (seen_ >= runs_.size() || index < runs_[seen_].index || index >= runs_[seen_].index + runs_[seen_].count)
            seekRun(index);
        const run_t& run = runs_[seen_];
        return makeBlock(run.track, run.sector + (index - run.index));
    }
    // The blockSize() bytes of the block added index-th, or null for one without them, until the
    // next `read` or `clear`. Blocks added one after another that lie so in the image lie so in
    // memory.
    const std::uint8_t* bytes(std::size_t index) const {
        if (seenPiece_ >= pieces_.size() || index < pieces_[seenPiece_].first ||
            index >= pieces_[seenPiece_].first + pieces_[seenPiece_].count) {
            if (!seekPiece(index)) return nullptr;
        }
        const piece_t& piece = pieces_[seenPiece_];
        return piece.bytes + (index - piece.first) * blockSize_;
    }
    std::size_t blockSize() const { return blockSize_; }

    // Blocks read whose bytes lie one after another in memory, in the order they were added:
    // `count` of them from the block added `first`-th, at `bytes`. Blocks without bytes are in none.
    struct piece_t {
        std::size_t first;
        std::size_t count;
        const std::uint8_t* bytes;
    };
    const std::vector<piece_t>& pieces() const { return pieces_; }

private:
    // Blocks added one after another that are sectors of one track in a row and lie one after
    // another in the image: a whole track added is one run.
    struct run_t {
        std::uint64_t track;
        std::uint64_t sector;  // the first
        std::uint64_t offset;  // of the first, in the image
        std::size_t index;     // of the first, in the batch
        std::size_t count;
    };

    // Sets seen_ to the run of the block added index-th.
    void seekRun(std::size_t index) const;
    // Sets seenPiece_ to the piece of the block read index-th; false for a block in none.
    bool seekPiece(std::size_t index) const;
    // Adds `count` sectors of `track` from `sector` on, which lie one after another from `offset`.
    void addRun(std::uint64_t track, std::uint64_t sector, std::uint64_t offset, std::size_t count);
    // Points blocks first..end-1, which lie one after another from `offset`, into the provider's
    // bytes; false when it does not hold them so.
    bool pointPiece(std::size_t first, std::size_t end, std::uint64_t offset);
    // Copies blocks first..end-1, which lie one after another from `offset`, in one piece, or one
    // at a time.
    void copyPiece(std::size_t first, std::size_t end, std::uint64_t offset);
    // Adds blocks first..first+count-1, read to `bytes`, to the pieces.
    void addPiece(std::size_t first, std::size_t count, const std::uint8_t* bytes);

    Disk& disk_;
    bool readable_;
    bool inPlace_;
    std::size_t blockSize_;
    std::size_t capacity_;
    std::vector<run_t> runs_;
    std::size_t count_ = 0;
    mutable std::size_t seen_ = 0;  // the run of the block asked for last
    // As many blocks as the largest batch read, never zeroed: every block read is written.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t held_ = 0;
    std::vector<piece_t> pieces_;
    mutable std::size_t seenPiece_ = 0;  // the piece of the block asked for last
};

}  // namespace platter
