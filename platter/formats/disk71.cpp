/*
 * Lays out a 1571 double-sided image on top of the 1541 code. Tracks 36-70 repeat the sector
 * counts of tracks 1-35 and are stored after every first-side block. The second side's free counts
 * sit from byte 0xdd of the header block, and its sector maps sit three bytes per track in 53/0,
 * so bamEntry, blocksFree, initBam and snapshotBam all touch both blocks. Allocation first walks
 * four zones that lead away from tracks 18 and 53, then falls back to an order that spreads
 * outward from them. formatImage writes the header, sets the double-sided flag and then builds the
 * BAM.
 */
#include "platter/formats/disk71.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "platter/formats/bam_snapshot.hpp"
#include "platter/core/library_options.hpp"
#include "platter/formats/track_search.hpp"

namespace platter {

namespace {

constexpr std::uint64_t kSideTracks = 35;
constexpr std::uint64_t kInterleave = 10;
// The second side's free counts start here in the header block, one byte per track: track 36 is at
// 0xdd and track 70 at 0xff, the block's last byte.
constexpr std::size_t kSecondCountsAt = 0xdd;
// Bit of header byte 3 that formatImage sets and that isDoubleSidedHeader and usesSecondSide test.
constexpr std::uint8_t kDoubleSided = 0x80;

// The tracks searched for a following block, each zone in its own direction.
struct zone_t {
    std::uint64_t first;
    std::uint64_t last;
};
// Each zone runs from first to last, so zones 1 and 3 count down and zones 2 and 4 count up.
// Tracks 18 and 53 lie in no zone.
constexpr std::array<zone_t, 4> kZones = {{{17, 1}, {19, 35}, {52, 36}, {54, 70}}};

bool inZone(const zone_t& zone, std::uint64_t track) {
    // Comparing against min and max lets a descending zone such as 17..1 test as a range. Track 0
    // lies in no zone.
    return track >= std::min(zone.first, zone.last) && track <= std::max(zone.first, zone.last);
}

}  // namespace

Disk71::Disk71() : Disk41(format_id::d71) {
    setDefaultImageSize(kSize);
    setGeometry({kTracks, 21, kBlocks});
}

std::uint64_t Disk71::sectorsOnSide(std::uint64_t track) {
    if (track == 0 || track > kTracks) return 0;
    // A second-side track takes the count of the matching first-side track, so track 53 gets track
    // 18's count.
    return sectorsOnTrack(track > kSideTracks ? track - kSideTracks : track);
}

bool Disk71::isDoubleSidedHeader(std::span<const std::uint8_t> block) {
    return isHeaderBlock(block) && (block[3] & kDoubleSided) != 0;
}

bool Disk71::usesSecondSide(std::span<const std::uint8_t> header) {
    if (header.size() < kBlockSize || (header[3] & kDoubleSided) == 0) return false;
    bool used = false;
    for (std::uint64_t k = 0; k < kSideTracks; ++k) {
        const std::uint64_t count = header[kSecondCountsAt + k];
        // A count above the track's sectors means these bytes are not a second-side BAM, so the
        // side is reported unused.
        if (count > sectorsOnTrack(k + 1)) return false;
        // k = 17 is track 53, which holds the maps, so it is left out of the test.
        used = used || (k + 1 + kSideTracks != kBamTrack && count < sectorsOnTrack(k + 1));
    }
    return used;
}

std::uint64_t Disk71::blockOffset(const track_sector_t& block) const {
    // Second-side blocks follow all first-side blocks: 36/0 is at kBlocks35 * kBlockSize, and 36/s
    // is s blocks further on.
    if (block.track > kSideTracks && block.track <= kTracks)
        return (kBlocks35 + firstBlockOfTrack(block.track - kSideTracks) + block.sector) * kBlockSize;
    return (firstBlockOfTrack(block.track) + block.sector) * kBlockSize;
}

bool Disk71::isBamBlock(const track_sector_t& block) const {
    return block == headerBlock() || block == makeBlock(kBamTrack, 0);
}

std::optional<BamTrack> Disk71::bamEntry(std::uint64_t track) const {
    if (track <= kSideTracks) return Disk41::bamEntry(track);
    if (track > kTracks) return std::nullopt;
    const std::uint8_t* counts = blockData(headerBlock());
    const std::uint8_t* maps = blockData(makeBlock(kBamTrack, 0));
    if (!counts || !maps) return std::nullopt;
    // Example: track 36 has k = 0, its count at 0xdd and its map in bytes 0-2 of 53/0. Track 70
    // has k = 34, its count at 0xff and its map in bytes 102-104.
    const std::uint64_t k = track - kSideTracks - 1;
    return BamTrack(counts, {headerBlock(), kSecondCountsAt + k}, std::span<const std::uint8_t>(maps + 3 * k, 3));
}

std::uint64_t Disk71::blocksFree() const {
    // The total is kept under the header block's key. The lambda adds the free counts of both
    // sides but leaves out the directory track and track 53.
    return keptFreeCount(headerBlock(), [this] {
        const std::uint8_t* bam = blockData(headerBlock());
        if (!bam) return std::uint64_t{0};
        std::uint64_t free = 0;
        for (std::uint64_t t = 1; t <= kSideTracks; ++t) {
            if (t != kDirectoryTrack) free += bam[4 * t];
            if (t + kSideTracks != kBamTrack) free += bam[kSecondCountsAt + t - 1];
        }
        return free;
    });
}

std::uint8_t* Disk71::allocateBlock(track_sector_t& block, bool markUsed) {
    const std::uint64_t interleave = allocationInterleave(kInterleave);
    if (libraryOptions().linearAllocation) {
        TrackSearch search(*this, interleave, 0);
        // Linear mode tries tracks upward from the given track, or from track 1 for a first block,
        // skipping the directory and BAM tracks.
        for (std::uint64_t t = block.track == 0 ? 1 : block.track; t < kTracks; ++t)
            if (t != kDirectoryTrack && t != kBamTrack) search.tryTrack(t);
        return takeFoundBlock(*this, search, block, markUsed);
    }
    // A following block: from the given track through the end of zone 4
    // (18 and 53 lead into the zone after them, from sector 0).
    std::uint64_t track = block.track == kDirectoryTrack ? 19 : block.track == kBamTrack ? 54 : block.track;
    // The given sector seeds the interleave only when the search starts on the given track. A
    // moved start begins at sector 0.
    TrackSearch search(*this, interleave, track == block.track ? block.sector : 0);
    // For a first block (track 0) no zone matches, so zone ends at 4 and only the fallback order
    // below runs.
    std::size_t zone = 0;
    while (zone < kZones.size() && !inZone(kZones[zone], track)) ++zone;
    for (; zone < kZones.size(); ++zone) {
        // Example: from track 20 this covers 20-35, then 52 down to 36, then 54-70. Zone 1 is left
        // to the fallback order.
        search.tryRange(track, kZones[zone].last);
        if (zone + 1 < kZones.size()) track = kZones[zone + 1].first;
    }
    // The first-block order, also once the zones after the given track are
    // full: the disk is full only when no track has a free block.
    for (std::uint64_t k = 17; k >= 1 && !search.found(); --k) {
        search.tryTrack(k);
        search.tryTrack(36 - k);
        search.tryTrack(k + 35);
        search.tryTrack(71 - k);
    }
    return takeFoundBlock(*this, search, block, markUsed);
}

void Disk71::snapshotBam() {
    const track_sector_t blocks[] = {headerBlock(), makeBlock(kBamTrack, 0)};
    snapshotBamBlocks(*this, blocks);
}

void Disk71::initBam() {
    snapshotBam();
    std::uint8_t* bam = blockPointer(headerBlock());
    std::uint8_t* maps = sectorPointer(kBamTrack, 0);
    if (!bam || !maps) return;
    for (std::uint64_t t = 1; t <= kSideTracks; ++t) {
        const std::uint64_t sectors = sectorsOnTrack(t);
        // First-side entries sit at byte 4 * t: a count byte, then three map bytes.
        BamTrack(bam, {headerBlock(), 4 * t}, std::span<std::uint8_t>(bam + 4 * t + 1, 3)).setAllFree(sectors);
        BamTrack(bam, {headerBlock(), kSecondCountsAt + t - 1}, std::span<std::uint8_t>(maps + 3 * (t - 1), 3))
            .setAllFree(sectors);
    }
    UndoSuspension quiet(undoJournal());
    // With undo paused, the header block and every sector of track 53 are toggled from the free
    // state just written, so the BAM's own blocks read as used.
    toggleBlock(headerBlock());
    for (std::uint64_t s = 0; s < sectorsOnSide(kBamTrack); ++s) toggleBlockAt(kBamTrack, s);
}

bool Disk71::formatImage(std::uint32_t) {
    UndoSuspension quiet(undoJournal());
    setModified(true);
    resize(kSize);
    fillTracks(1, libraryOptions().fillNewSpace != 0);
    writeNewHeader();
    // Without this flag, isDoubleSidedHeader and usesSecondSide reject the header.
    if (std::uint8_t* bam = blockPointer(headerBlock())) bam[3] = kDoubleSided;
    initBam();
    // The first directory block is toggled after initBam has built the BAM.
    toggleBlock(directoryStart());
    setModified(false);
    return true;
}

}  // namespace platter
