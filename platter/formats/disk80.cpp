/*
 * Implements the 8050 layout and, through Disk82, the 8250 layout, which repeats the 8050's 77
 * tracks on a second side. Block offsets come from a compile-time running sum of the zone sector
 * counts. The BAM is a chain of blocks on track 38, one in every third sector, each covering 50
 * tracks. Each block holds a 5-byte entry per track and names its track range in bytes 4-5, and
 * the chain ends by linking to the first directory block. formatImage writes header 39/0 and an
 * empty directory block, then initBam builds the chain and marks the system blocks used.
 */
#include "platter/formats/disk80.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "platter/formats/bam_snapshot.hpp"
#include "platter/core/library_options.hpp"
#include "platter/formats/track_search.hpp"

namespace platter {

namespace {

constexpr std::uint64_t kMaxTracks = 154;
constexpr std::uint64_t kSideTracks = 77;
constexpr std::uint64_t kInterleave = 10;
constexpr std::uint64_t kTracksPerBamBlock = 50;
constexpr std::uint64_t kLastDirectorySector = 28;
// Each BAM entry is a free-count byte followed by four map bytes, enough for 32 sectors.
constexpr std::size_t kEntryBytes = 5;
// Entries start after the link bytes, the format byte and the track-range bytes 4 and 5.
constexpr std::size_t kFirstEntryAt = 6;
constexpr std::size_t kNameAt = 0x06;
constexpr std::size_t kIdAt = 0x18;

// Tracks 78-154 of an 8250 repeat the zones of tracks 1-77.
constexpr std::uint64_t zoneSectors(std::uint64_t track) {
    if (track == 0 || track > kMaxTracks) return 0;
    const std::uint64_t t = (track - 1) % kSideTracks + 1;
    // Tracks 1-39 have 29 sectors, 40-53 have 27, 54-64 have 25 and 65-77 have 23, which totals
    // 2083 blocks, the 8050's kBlocks. Example: track 80 folds to 3 and gets 29.
    return t <= 39 ? 29 : t <= 53 ? 27 : t <= 64 ? 25 : 23;
}

// Blocks on the tracks before each track (index = track, 1-155).
constexpr std::array<std::uint16_t, kMaxTracks + 2> kFirstBlock = [] {
    std::array<std::uint16_t, kMaxTracks + 2> first{};
    // first[1] stays 0, and first[t] adds the sectors of track t-1: first[2] is 29 and first[40]
    // is 39 * 29 = 1131. Entry 155 lets offsetOf clamp larger tracks to a valid index.
    for (std::uint64_t t = 2; t <= kMaxTracks + 1; ++t)
        first[t] = static_cast<std::uint16_t>(first[t - 1] + zoneSectors(t - 1));
    return first;
}();

// BAM block k is 38/(3k): 38/0, 38/3, 38/6 and 38/9.
track_sector_t bamBlock(std::uint64_t index) { return makeBlock(Disk80::kBamTrack, 3 * index); }

// Whether a BAM block covers tracks [low, end), as its head bytes say.
bool coversTracks(std::span<const std::uint8_t> bam, std::uint64_t low, std::uint64_t end) {
    constexpr std::size_t kLowTrackAt = 4;
    constexpr std::size_t kEndTrackAt = 5;
    // end is exclusive, so an 8050's second block holds 51 and 78 and an 8250's holds 51 and 101.
    return bam.size() >= Disk::kBlockSize && bam[kLowTrackAt] == low && bam[kEndTrackAt] == end;
}

}  // namespace

Disk80::Disk80() : Disk80(format_id::d80, kTracks, kSize, kBlocks) {}

Disk80::Disk80(format_id id, std::uint64_t tracks, std::uint64_t size, std::uint64_t blocks) : BamDisk(id) {
    setHeaderBlock(makeBlock(kDirectoryTrack, 0));
    setDirectoryStart(makeBlock(kDirectoryTrack, 1));
    // 29 is the largest zone sector count.
    setGeometry({tracks, 29, blocks});
    setDefaultImageSize(size);
}

Disk82::Disk82() : Disk80(format_id::d82, kTracks, kSize, kBlocks) {}

std::uint64_t Disk80::sectorsOnTrack(std::uint64_t track) { return zoneSectors(track); }

std::uint64_t Disk80::maxSector(std::uint64_t track) const {
    const std::uint64_t sectors = track <= trackCount() ? sectorsOnTrack(track) : 0;
    // Track 0 and tracks past trackCount yield 0, the same value a one-sector track would give.
    return sectors == 0 ? 0 : sectors - 1;
}

std::uint64_t Disk80::blockOffset(const track_sector_t& block) const { return offsetOf(block); }

std::uint64_t Disk80::offsetOf(const track_sector_t& block) {
    // Example: 40/2 is at (1131 + 2) * 256. Tracks past 155 clamp to 155 so the table index stays
    // in range.
    const std::uint64_t track = std::min(block.track, kMaxTracks + 1);
    return (kFirstBlock[track] + block.sector) * kBlockSize;
}

bool Disk80::namesDoubleSidedTracks(std::span<const std::uint8_t> secondBam) {
    return coversTracks(secondBam, kTracksPerBamBlock + 1, 2 * kTracksPerBamBlock + 1);
}

bool Disk80::namesFirstTracks(std::span<const std::uint8_t> firstBam) {
    return coversTracks(firstBam, 1, kTracksPerBamBlock + 1);
}

bool Disk80::usesSecondSide(const std::function<std::span<const std::uint8_t>(std::uint64_t)>& bamBlock) {
    // index runs from 1 to 3, covering tracks 51-100, 101-150 and 151-154 (end 155).
    for (std::uint64_t index = 1; index * kTracksPerBamBlock < kMaxTracks; ++index) {
        const std::uint64_t low = index * kTracksPerBamBlock + 1;
        const std::uint64_t end = std::min(low + kTracksPerBamBlock, kMaxTracks + 1);
        const std::span<const std::uint8_t> bam = bamBlock(index);
        // A block that is absent or names other tracks is taken to mean the second side is in use.
        if (!coversTracks(bam, low, end)) return true;
        // Only tracks 78 and up are checked, since tracks 51-77 of block 1 are on the first side.
        for (std::uint64_t track = std::max(low, kSideTracks + 1); track < end; ++track) {
            const std::size_t at = kFirstEntryAt + kEntryBytes * (track - low);
            const std::uint64_t sectors = zoneSectors(track);
            // A set bit means free. Sector s is bit s % 8 of map byte s / 8, so sector 28 is bit 4
            // of the fourth map byte.
            for (std::uint64_t sector = 0; sector < sectors; ++sector)
                if ((bam[at + 1 + sector / 8] & (1u << (sector % 8))) == 0) return true;
            // The count must also equal the track's sectors, so a count that disagrees with a
            // fully free map still reports use.
            if (bam[at] != sectors) return true;
        }
    }
    return false;
}

bool Disk80::isBamBlock(const track_sector_t& block) const {
    // An 8050 has two BAM blocks (38/0 and 38/3) and an 8250 has four. No other sector of track 38
    // is BAM.
    return block.track == kBamTrack && block.sector % 3 == 0 && block.sector / 3 < bamBlocks();
}

std::optional<BamTrack> Disk80::bamEntry(std::uint64_t track) const {
    if (track == 0 || track > trackCount()) return std::nullopt;
    const track_sector_t block = bamBlock((track - 1) / kTracksPerBamBlock);
    const std::uint8_t* bam = blockData(block);
    if (!bam) return std::nullopt;
    // Example: track 77 is in block 1 (38/3) as entry 26, so its count is at byte 6 + 5 * 26 =
    // 136.
    const std::size_t at = kFirstEntryAt + kEntryBytes * ((track - 1) % kTracksPerBamBlock);
    return BamTrack(bam, {block, at}, std::span<const std::uint8_t>(bam + at + 1, kEntryBytes - 1));
}

std::uint64_t Disk80::blocksFree() const {
    // The total is kept under the first BAM block's key. Missing BAM blocks add nothing, and the
    // directory track's count is left out.
    return keptFreeCount(bamBlock(0), [this] {
        std::uint64_t free = 0;
        for (std::uint64_t k = 0; k < bamBlocks(); ++k) {
            const std::uint8_t* bam = blockData(bamBlock(k));
            if (!bam) continue;
            const std::uint64_t first = k * kTracksPerBamBlock + 1;
            const std::uint64_t last = std::min(first + kTracksPerBamBlock - 1, trackCount());
            for (std::uint64_t t = first; t <= last; ++t)
                if (t != kDirectoryTrack) free += bam[kFirstEntryAt + kEntryBytes * (t - first)];
        }
        return free;
    });
}

bool Disk80::nextDirectorySector(track_sector_t& block) {
    // The directory is read as sectors 39/1 through 39/28 in order, whatever the link bytes say.
    // After sector 28 the block becomes kNoSector, and every call returns true.
    const bool first = block.isNone();
    block.track = kDirectoryTrack;
    if (first)
        block.sector = directoryStart().sector;
    else if (block.sector < kLastDirectorySector)
        ++block.sector;
    else
        block.sector = track_sector_t::kNoSector;
    return true;
}

std::uint8_t* Disk80::allocateBlock(track_sector_t& block, bool markUsed) {
    const std::uint64_t last = trackCount();
    // The given sector seeds the interleave, except for a first block (track 0).
    TrackSearch search(*this, allocationInterleave(kInterleave), block.track == 0 ? 0 : block.sector);
    if (libraryOptions().linearAllocation) {
        for (std::uint64_t t = block.track == 0 ? 1 : block.track; t <= last; ++t)
            if (t != kDirectoryTrack) search.tryTrack(t);
        return takeFoundBlock(*this, search, block, markUsed);
    }
    // Below the directory track, the search runs down to 1 and then goes on above 39. Above it,
    // the search runs up to the last track. A first block, or one on track 39, goes straight to
    // the fallback order.
    if (block.track != 0 && block.track < kDirectoryTrack) {
        search.tryRange(block.track, 1);
        search.tryRange(kDirectoryTrack + 1, last);
    } else if (block.track > kDirectoryTrack) {
        search.tryRange(block.track, last);
    }
    // The first-block order, also once the tracks after the given one are
    // full: the disk is full only when no track has a free block.
    for (std::uint64_t k = kDirectoryTrack - 1; k >= 1 && !search.found(); --k) {
        search.tryTrack(k);
        search.tryTrack(2 * kDirectoryTrack - k);
    }
    // The second side, tracks 78 and up, comes last in the order.
    if (last > kSideTracks) search.tryRange(kSideTracks + 1, last);
    return takeFoundBlock(*this, search, block, markUsed);
}

const std::uint8_t* Disk80::diskName() const {
    const std::uint8_t* header = blockData(makeBlock(kDirectoryTrack, 0));
    return header ? header + kNameAt : nullptr;
}

const std::uint8_t* Disk80::diskId() const {
    const std::uint8_t* header = blockData(makeBlock(kDirectoryTrack, 0));
    return header ? header + kIdAt : nullptr;
}

void Disk80::snapshotBam() {
    // The array is sized for the 8250's four BAM blocks. Only the first bamBlocks() entries are
    // passed on.
    std::array<track_sector_t, (kMaxTracks + kTracksPerBamBlock - 1) / kTracksPerBamBlock> blocks{};
    for (std::uint64_t k = 0; k < bamBlocks(); ++k) blocks[k] = bamBlock(k);
    snapshotBamBlocks(*this, std::span<const track_sector_t>(blocks.data(), bamBlocks()));
}

void Disk80::initBam() {
    snapshotBam();
    for (std::uint64_t k = 0; k < bamBlocks(); ++k) {
        std::uint8_t* bam = blockPointer(bamBlock(k));
        if (!bam) continue;
        const std::uint64_t first = k * kTracksPerBamBlock + 1;
        const std::uint64_t end = std::min(first + kTracksPerBamBlock, trackCount() + 1);
        // Each BAM block links to the next, and the last links to the first directory block. On an
        // 8050 the chain is 38/0 -> 38/3 -> 39/1.
        const track_sector_t next = k + 1 < bamBlocks() ? bamBlock(k + 1) : directoryStart();
        std::fill(bam + 2, bam + kBlockSize, std::uint8_t{0});
        bam[0] = static_cast<std::uint8_t>(next.track);
        bam[1] = static_cast<std::uint8_t>(next.sector);
        bam[2] = 'C';
        // Example: on an 8050, block 0 holds 1 and 51, and block 1 holds 51 and 78.
        bam[4] = static_cast<std::uint8_t>(first);
        bam[5] = static_cast<std::uint8_t>(end);
        for (std::uint64_t t = first; t < end; ++t) {
            const std::size_t at = kFirstEntryAt + kEntryBytes * (t - first);
            BamTrack(bam, {bamBlock(k), at}, std::span<std::uint8_t>(bam + at + 1, kEntryBytes - 1))
                .setAllFree(sectorsOnTrack(t));
        }
    }
    UndoSuspension quiet(undoJournal());
    // With undo paused, each BAM block, the header 39/0 and the first directory block are toggled
    // from free to used.
    for (std::uint64_t k = 0; k < bamBlocks(); ++k) toggleBlock(bamBlock(k));
    toggleBlockAt(kDirectoryTrack, 0);
    toggleBlock(directoryStart());
}

bool Disk80::formatImage(std::uint32_t) {
    UndoSuspension quiet(undoJournal());
    setModified(true);
    // defaultImageSize is the 8050 or 8250 size that the constructor set.
    resize(defaultImageSize());
    std::uint8_t* header = sectorPointer(kDirectoryTrack, 0);
    std::uint8_t* directory = blockPointer(directoryStart());
    if (!header || !directory) return false;
    // The header links to the first BAM block, 38/0.
    header[0] = kBamTrack;
    header[1] = 0;
    header[2] = 'C';
    header[3] = 0;
    // Bytes 4 to 0x1c are padded with 0xa0, then the two format bytes at 0x1b and 0x1c are set.
    // The name at byte 6 is left as padding.
    std::fill(header + 0x04, header + 0x1d, std::uint8_t{0xa0});
    header[0x1b] = '2';
    header[0x1c] = 'C';
    // An empty directory block, as the other formats write it.
    std::fill(directory, directory + kBlockSize, std::uint8_t{0});
    // A link of track 0 and sector 0xff marks this directory block as the last in the chain.
    directory[1] = 0xff;
    initBam();
    setModified(false);
    return true;
}

}  // namespace platter
