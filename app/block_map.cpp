/*
 * Builds a per-block status grid for a disk image. measure sizes the grid from the disk's track
 * and sector counts. scan then reads every block in batches, marking each cell as blank or not,
 * used or free in the BAM, and with its error code, and finally marks the directory and header
 * chains. measure must run before scan, because cell, contains and sectorCount rely on
 * firstTrack_, columns_ and sectorCounts_, which measure sets. Cells are row-major with columns_
 * cells per track, so shorter tracks leave unused cells at the ends of their rows.
 */
#include "app/block_map.hpp"

#include "platter/core/block_batch.hpp"
#include "platter/core/disk.hpp"

#include <algorithm>
#include <cstring>

namespace app {

bool isBlankBlock(std::span<const std::uint8_t> block) {
    // The block needs at least three bytes. The memcmp compares bytes 2..n-2 with 3..n-1, which
    // are equal only when every byte from 2 on equals its neighbour; with block[2] == fill, all
    // bytes from 1 on are fill.
    const std::uint8_t fill = block[1];
    // Bytes 2 on are the fill when the first is and each equals the one before it: one memcmp.
    if (block[2] != fill || std::memcmp(block.data() + 2, block.data() + 3, block.size() - 3) != 0) return false;
    const std::uint8_t first = block[0];
    // A zero fill counts as blank only when the first byte is zero as well.
    if (fill == 0x00) return first == 0x00;
    return fill == 0x01 && (first == 0x00 || first == 0x41 || first == 0x4B);
}

void BlockMap::measure() {
    // Track 0 gets a row only when the disk reports sectors on it. For example, with trackCount 35
    // and no sectors on track 0, firstTrack_ is 1 and there are 35 rows.
    firstTrack_ = disk_.sectorCount(0) != 0 ? 0 : 1;
    tracks_ = disk_.trackCount();
    const std::uint64_t rows = tracks_ + 1 - firstTrack_;
    sectorCounts_.assign(rows, 0);
    std::uint64_t longest = 0;
    for (std::uint64_t t = firstTrack_; t <= tracks_; ++t) {
        sectorCounts_[t - firstTrack_] = disk_.sectorCount(t);
        longest = std::max(longest, sectorCounts_[t - firstTrack_]);
    }
    // The grid keeps at least one column even if every track reports zero sectors.
    columns_ = std::max<std::uint64_t>(longest, 1);
    cells_.assign(rows * columns_, block_cell_t{});
}

// A batch of blocks at a time: the image keeps none of them.
void BlockMap::scan() {
    platter::BlockBatch batch(disk_, false);
    const auto classifyBatch = [&] {
        batch.read();
        for (std::size_t i = 0; i < batch.count(); ++i) classify(batch.block(i), batch.bytes(i));
        batch.clear();
    };
    for (std::uint64_t t = firstTrack_; t <= tracks_; ++t) {
        for (std::uint64_t s = 0; s < sectorCount(t);) {
            // addTrack returns how many sectors it took, and the inner loop adds the rest after
            // each full batch is classified.
            s += batch.addTrack(t, s, sectorCount(t) - s);
            if (batch.full()) classifyBatch();
        }
    }
    // This flushes the last, partly filled batch. Chains are marked only after that, because
    // classify resets inChain to 0.
    classifyBatch();
    markSystemChains();
}

void BlockMap::classify(const platter::track_sector_t& block, const std::uint8_t* bytes) {
    block_cell_t& result = cell(block.track, block.sector);
    // A block whose bytes could not be read never counts as blank.
    result.blank = bytes != nullptr && isBlankBlock({bytes, disk_.blockSize()}) ? 1 : 0;
    result.used = disk_.isBlockFree(block) ? 0 : 1;
    const std::uint8_t code = disk_.errorCode(block);
    // Codes 0 and 1 are both stored as 0.
    result.errorCode = code >= 2 ? code : 0;
    result.inChain = 0;
}

void BlockMap::markSystemChains() {
    const platter::track_sector_t& directory = disk_.directoryStart();
    markChain(directory.track, directory.sector);
    const platter::track_sector_t& header = disk_.headerBlock();
    markChain(header.track, header.sector);
}

// A chain that breaks off (a loop, a link past the image) still marks the
// blocks read before the break. Blocks without link bytes make no chain.
void BlockMap::markChain(std::uint64_t track, std::uint64_t sector) {
    // A start on track 0 is not followed.
    if (track == 0 || !disk_.hasLinkBytes()) return;
    std::vector<platter::track_sector_t> blocks;
    disk_.readChain(track, sector, 0, nullptr, nullptr, nullptr, &blocks, false, nullptr, platter::walk_kind::raw);
    for (const platter::track_sector_t& block : blocks) {
        // Blocks outside the grid are skipped, so cell never indexes past cells_.
        if (contains(block.track, block.sector)) cell(block.track, block.sector).inChain = 1;
    }
}

block_cell_t& BlockMap::cell(std::uint64_t track, std::uint64_t sector) {
    // There is no bounds check here; callers use contains first. Example: with firstTrack_ 1 and
    // columns_ 21, block 18.4 is index 17*21+4 = 361.
    return cells_[(track - firstTrack_) * columns_ + sector];
}

const block_cell_t& BlockMap::cell(std::uint64_t track, std::uint64_t sector) const {
    return cells_[(track - firstTrack_) * columns_ + sector];
}

bool BlockMap::contains(std::uint64_t track, std::uint64_t sector) const {
    return track >= firstTrack_ && track <= tracks_ && sector < sectorCount(track);
}

std::uint64_t BlockMap::sectorCount(std::uint64_t track) const {
    // Tracks outside the grid report 0 sectors, which makes contains false for them.
    return track >= firstTrack_ && track <= tracks_ ? sectorCounts_[track - firstTrack_] : 0;
}

}  // namespace app
