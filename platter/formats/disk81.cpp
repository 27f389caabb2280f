/*
 * Implements the 1581 image (D81). Every track has kSectors sectors, one track holds the header,
 * two BAM blocks and the directory, and partitions are runs of whole tracks listed as CBM-type
 * entries. A partition whose first block carries 'D' at byte 2 is treated as a subdirectory. Once
 * entered, currentTrack() names its first track, and the BAM, directory, allocation and free-count
 * methods read the blocks there. areaFault, headerReadFault and claimDirectory check partition
 * entries against whole-track, size and overlap rules. createSubdirectory finds a free run with
 * findRuns, marks it used in the outer BAM, and writes a new header and BAM into it.
 */
#include "platter/formats/disk81.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "platter/formats/bam_snapshot.hpp"
#include "platter/core/library_options.hpp"
#include "platter/formats/d81_header.hpp"
#include "platter/formats/header_link_note.hpp"
#include "platter/formats/track_search.hpp"

namespace platter {

namespace {

constexpr std::uint64_t kInterleave = 1;
constexpr std::size_t kEntryBytes = 6;
// Entries start at byte 16 of each BAM block. Each entry is a count byte followed by five map
// bytes.
constexpr std::size_t kFirstEntryAt = 16;
constexpr std::size_t kNameAt = 0x04;
constexpr std::size_t kIdAt = 0x16;
constexpr std::size_t kBamIdAt = 4;
constexpr std::size_t kBamHeadBytes = 8;
constexpr std::uint8_t kPartitionType = 0x85;
// The DOS version a subdirectory's header keeps at byte 2.
constexpr std::uint8_t kSubdirectoryDosVersion = 'D';

// A block's number in track order; an entry's run of blocks starts there.
std::uint64_t blockNumber(const track_sector_t& block) {
    // Example: 1/3 is block 3, and 2/0 is block kSectors.
    return (block.track - std::uint64_t{1}) * Disk81::kSectors + block.sector;
}

// Gives initD81Header a fixed-size view of a whole block.
std::span<std::uint8_t, Disk::kBlockSize> whole(std::uint8_t* block) {
    return std::span<std::uint8_t, Disk::kBlockSize>(block, Disk::kBlockSize);
}

}  // namespace

Disk81::Disk81() : Disk81(format_id::d81) {}

Disk81::Disk81(format_id id) : BamDisk(id) {
    setHighestFileType(kTypeCbm);
    setHeaderBlock(makeBlock(kDirectoryTrack, 0));
    setDirectoryStart(makeBlock(kDirectoryTrack, 3));
    setDefaultImageSize(kSize);
    setGeometry({kTracks, kSectors, kBlocks});
}

bool Disk81::isFirstBam(std::span<const std::uint8_t> block) {
    // The first BAM block carries 'D' at byte 2 and a fixed marker at byte 3.
    return block.size() >= kBlockSize && block[2] == 'D' && block[3] == 0xbb;
}

std::uint64_t Disk81::blockOffset(const track_sector_t& block) const {
    // This equals blockNumber * kBlockSize: blocks are stored in track order with no zones.
    return (block.sector + block.track * kSectors - kSectors) * kBlockSize;
}

block_role Disk81::structureRole(const directory_handle_t& directory, const track_sector_t& block) const {
    if (directory.atTop()) return Disk::structureRole(directory, block);
    // Inside a partition, its own header and the header of any directory entered from it count as
    // header blocks. The partition's BAM blocks count as bam, and everything else as data.
    if (block == headerBlock() || directory.headsEntered(block)) return block_role::header;
    return isBamBlockOf(directory, block) ? block_role::bam : block_role::data;
}

std::vector<std::string> Disk81::directoryNotes(const directory_handle_t& directory) const {
    if (directory.atTop()) return {};
    return headerLinkNotes(directory.header, blockBytes(directory.header));
}

// A directory keeps to one track: the disk's to the track of its header (40), a partition's to
// its own first track. A directory chain that leaves it leaves the directory.
block_role Disk81::layoutRole(const directory_handle_t& directory, const track_sector_t& block, walk_kind kind) const {
    const block_role role = Disk::layoutRole(directory, block, kind);
    // The disk's directory is bound to the header track, and a partition's to its own header's
    // track.
    const std::uint64_t track = directory.atTop() ? headerBlock().track : directory.header.track;
    // Only directory walks are narrowed. A block the base class already puts outside stays
    // outside.
    if (kind == walk_kind::directory && role != block_role::outside && block.track != track)
        return block_role::outside;
    return role;
}

bool Disk81::holdsBlock(const directory_handle_t& directory, const track_sector_t& block) const {
    if (!isValidBlock(block)) return false;
    if (directory.atTop() || directory.entryType != kTypeCbm) return true;
    const std::uint64_t first = directory.header.track;
    // Example: a partition headed on track 10 with 3 * kSectors blocks holds tracks 10-12. At the
    // top, or for a non-CBM directory, every valid block counts.
    return block.track >= first && block.track - first < directory.areaBlocks / kSectors;
}

bool Disk81::holdsDirectory(const dir_entry_t& entry) const {
    if (!Disk::holdsDirectory(entry)) return false;
    const std::uint8_t* first = blockData(entry.firstBlock());
    // A CBM entry is a subdirectory only when its first block carries the subdirectory format
    // byte. Otherwise it is a plain partition.
    return first && first[2] == kSubdirectoryDosVersion;
}

block_range_fault Disk81::areaFault(const directory_handle_t& directory, const dir_entry_t& entry) const {
    if (entry.fileType() != kTypeCbm) return Disk::areaFault(directory, entry);
    const bool subdirectory = holdsDirectory(entry);
    // A subdirectory's range gets the base check. A plain partition's run is checked from entry
    // bytes 3 and 4 (start track and sector) and its block count.
    const block_range_fault area = subdirectory
                                       ? Disk::areaFault(directory, entry)
                                       : blockRangeFault(directory, entry.bytes[3], entry.bytes[4], entry.blockCount());
    if (area != block_range_fault::none) return area;
    // Once its range is valid, a plain partition only has to avoid sharing blocks with other
    // partitions.
    if (!subdirectory)
        return overlapsPartition(directory, entry) ? block_range_fault::overlapsPartition : block_range_fault::none;
    // A subdirectory must have at least kSmallestPartition blocks, start at sector 0, span whole
    // tracks, and not run over another subdirectory's header.
    if (entry.blockCount() < kSmallestPartition) return block_range_fault::smallerThanKind;
    if (entry.bytes[4] != 0 || entry.blockCount() % kSectors != 0) return block_range_fault::notWholeTracks;
    if (runsOverPartition(directory, entry)) return block_range_fault::runsOverPartition;
    return block_range_fault::none;
}

block_range_fault Disk81::headerReadFault(const dir_entry_t& entry, const directory_place_t& place) const {
    if (const block_range_fault header = Disk::headerReadFault(entry, place); header != block_range_fault::none)
        return header;
    // Sectors 1 through bamBlocks_ of the header track must read as data in a raw walk, or the
    // partition's BAM counts as unread.
    for (std::uint64_t s = 1; s <= bamBlocks_; ++s)
        if (storageRole(makeBlock(place.header.track, s), walk_kind::raw) != block_role::data)
            return block_range_fault::unreadPartitionBam;
    return block_range_fault::none;
}

// A partition listed beside it starts inside its run with a header of its own: this entry's
// size or start is the one that is wrong.
bool Disk81::runsOverPartition(const directory_handle_t& directory, const dir_entry_t& entry) const {
    const std::uint64_t first = blockNumber(entry.firstBlock());
    for (const directory_slot_t& slot : entries(directory).slots()) {
        const dir_entry_t& other = slot.entry;
        if (!slot.inUse || other.fileType() != kTypeCbm || !isValidBlock(other.firstBlock())) continue;
        const std::uint64_t start = blockNumber(other.firstBlock());
        // Example: an entry at block 100 with 80 blocks is run over by a subdirectory starting at
        // block 150, since 50 < 80. A subdirectory starting at block 100 itself is not, because
        // start must exceed first.
        if (start > first && start - first < entry.blockCount() && holdsDirectory(other)) return true;
    }
    return false;
}

// Every partition entry of the directory against the entry's run, the entry itself among them.
bool Disk81::overlapsPartition(const directory_handle_t& directory, const dir_entry_t& entry) const {
    const auto runOf = [](const dir_entry_t& e) {
        const std::uint64_t first = blockNumber(e.firstBlock());
        return std::pair{first, first + e.blockCount()};
    };
    const std::pair<std::uint64_t, std::uint64_t> run = runOf(entry);
    std::size_t sharing = 0;
    for (const directory_slot_t& slot : entries(directory).slots()) {
        if (slot.entry.fileType() != kTypeCbm) continue;
        const auto [otherFirst, otherEnd] = runOf(slot.entry);
        // Half-open runs [first, first + count) overlap when each one starts before the other
        // ends.
        if (otherFirst < run.second && run.first < otherEnd) ++sharing;
    }
    // The entry always matches itself once, so a second match is needed.
    return sharing > 1;
}

void Disk81::claimDirectory(const DirectoryTree& tree, std::size_t node, const dir_entry_t* entry,
                            std::vector<structure_claim_t>& claims) const {
    Disk::claimDirectory(tree, node, entry, claims);
    if (!entry || entry->fileType() != kTypeCbm) return;
    const track_sector_t header = entry->firstBlock();
    const std::uint64_t sectors = sectorsPerTrack();
    const std::uint64_t tracks = entry->blockCount() / sectors;
    // Claims are made only for a well-shaped partition: header at sector 0, at least
    // kSmallestPartition blocks, whole tracks, and first and last tracks inside the image.
    if (header.sector != 0 || entry->blockCount() < kSmallestPartition || entry->blockCount() % sectors != 0 ||
        !isValidBlock(header) || !isValidBlock(makeBlock(header.track + tracks - 1, 0)))
        return;
    // Its directory starts on its first track, behind its header and BAM.
    const std::uint8_t* bytes = blockData(header);
    // The header must link to its own track, at a sector past the BAM blocks.
    if (!bytes || bytes[0] != header.track || bytes[1] <= bamBlocks_) return;
    const std::optional<structure_owner_t>& owner = tree.nodes()[node].owner;
    // Example: a two-track partition at track 10 claims 10/1 through 10/bamBlocks_ as bam, and the
    // blocks after that through 11/(kSectors - 1) as partition.
    claims.push_back(
        {makeBlock(header.track, 1), makeBlock(header.track, bamBlocks_), block_role::bam, node, noBlock(), owner});
    claims.push_back({makeBlock(header.track, bamBlocks_ + 1), makeBlock(header.track + tracks - 1, sectors - 1),
                      block_role::partition, node, noBlock(), owner});
}

std::optional<BamTrack> Disk81::bamEntryOn(std::uint64_t bamTrack, std::uint64_t track) const {
    if (track == 0 || track > kTracks) return std::nullopt;
    // Tracks 1-40 use sector 1 of the given BAM track, and tracks 41-80 use sector 2.
    const track_sector_t block = makeBlock(bamTrack, track <= 40 ? 1 : 2);
    const std::uint8_t* bam = blockData(block);
    if (!bam) return std::nullopt;
    // Example: tracks 1 and 41 both sit at byte 16 of their block. Track 40 sits at byte 250, with
    // its map in bytes 251-255.
    const std::size_t at = 10 + kEntryBytes * ((track - 1) % 40 + 1);
    return BamTrack(bam, {block, at}, std::span<const std::uint8_t>(bam + at + 1, kEntryBytes - 1));
}

// Entering a partition moves currentTrack(), so every BAM lookup then reads that partition's BAM.
std::optional<BamTrack> Disk81::bamEntry(std::uint64_t track) const { return bamEntryOn(currentTrack(), track); }

// A partition keeps its BAM on its first track, wherever its header links.
std::uint64_t Disk81::directoryBlocksFree(const directory_handle_t& directory) const {
    // At the top, the BAM track comes from the directory's start block. Inside a partition, it
    // comes from the partition's header block.
    const std::uint64_t track = directory.atTop() ? directory.start.track : directory.header.track;
    return keptFreeCount(makeBlock(track, 1), [this, track] {
        const std::uint8_t* low = blockData(makeBlock(track, 1));
        if (!low) return std::uint64_t{0};
        const std::uint8_t* high = blockData(makeBlock(track, 2));
        std::uint64_t free = 0;
        for (std::uint64_t t = 1; t <= 40; ++t) {
            const std::size_t at = 10 + kEntryBytes * t;
            // The low block's directory-track count is skipped. All forty counts of the high block
            // are added when that block is present.
            if (t != kDirectoryTrack) free += low[at];
            if (high) free += high[at];
        }
        return free;
    });
}

bool Disk81::nextDirectorySector(track_sector_t& block) {
    const bool first = block.isNone();
    block.track = currentTrack();
    if (first) {
        block.sector = directoryStart().sector;
        return true;
    }
    // The directory is every sector of the current track from the start sector on. After the last
    // sector, the call sets kNoSector and returns false.
    if (block.sector + 1 < sectorsPerTrack()) {
        ++block.sector;
        return true;
    }
    block.sector = track_sector_t::kNoSector;
    return false;
}

std::uint8_t* Disk81::allocateBlock(track_sector_t& block, bool markUsed) {
    const bool first = block.track == 0;
    const bool entered = !currentDirectory().atTop();
    const std::uint64_t last = trackCount();
    TrackSearch search(*this, allocationInterleave(kInterleave), first ? 0 : block.sector);
    auto upwardSkipping40 = [&](std::uint64_t from) {
        for (std::uint64_t t = from; t <= last && !search.found(); ++t)
            if (t != kDirectoryTrack) search.tryTrack(t);
    };
    // Inside a partition, or in linear mode, the search runs upward and skips the directory track.
    // It starts from the given track, or for a first block from track 1 or from the track after
    // the partition's header track. A second pass from track 1 then covers the lower tracks.
    if (entered || libraryOptions().linearAllocation) {
        upwardSkipping40(first ? (entered ? currentTrack() + 1 : 1) : block.track);
        // Tracks below the given one, the partition's first track among them,
        // before the image counts as full.
        upwardSkipping40(1);
        return takeFoundBlock(*this, search, block, markUsed);
    }
    if (!first && block.track < kDirectoryTrack) {
        search.tryRange(block.track, 1);
        search.tryRange(kDirectoryTrack + 1, last);
    } else if (!first && block.track > kDirectoryTrack) {
        search.tryRange(block.track, last);
    }
    // The pairs mirror around the directory track, nearest first. The loop stops before t = 0, so
    // 2 * kDirectoryTrack, the partner of t = 0, is tried after the loop.
    for (std::uint64_t t = kDirectoryTrack - 1; t >= 1 && !search.found(); --t) {
        search.tryTrack(t);
        search.tryTrack(2 * kDirectoryTrack - t);
    }
    search.tryTrack(2 * kDirectoryTrack);
    return takeFoundBlock(*this, search, block, markUsed);
}

const std::uint8_t* Disk81::directoryName(const directory_handle_t& directory) const {
    const std::uint8_t* header = blockData(directory.atTop() ? headerBlock() : directory.header);
    return header ? header + kNameAt : nullptr;
}

const std::uint8_t* Disk81::directoryId(const directory_handle_t& directory) const {
    const std::uint8_t* header = blockData(directory.atTop() ? headerBlock() : directory.header);
    return header ? header + kIdAt : nullptr;
}

void Disk81::setDiskId(std::span<const std::uint8_t, 5> id) {
    Disk::setDiskId(id);
    // The first two ID bytes are also copied into bytes 4-5 of each BAM block on the header track.
    for (std::uint64_t s = 1; s <= bamBlocks_; ++s) {
        if (std::uint8_t* bam = sectorPointer(headerBlock().track, s)) {
            bam[kBamIdAt] = id[0];
            bam[kBamIdAt + 1] = id[1];
        }
    }
}

void Disk81::snapshotBam() {
    const std::uint64_t t = currentTrack();
    // The snapshot covers the header and both BAM blocks of the current track.
    const track_sector_t blocks[] = {makeBlock(t, 0), makeBlock(t, 1), makeBlock(t, 2)};
    snapshotBamBlocks(*this, blocks);
}

void Disk81::writeEmptyBam(std::uint64_t bamTrack, std::uint64_t firstFree, std::uint64_t lastFree) {
    for (std::uint64_t s = 1; s <= 2; ++s) {
        // Bytes from 16 on are zeroed, so tracks outside firstFree..lastFree keep no free blocks.
        if (std::uint8_t* bam = sectorPointer(bamTrack, s)) std::fill(bam + kFirstEntryAt, bam + kBlockSize, 0);
    }
    for (std::uint64_t track = firstFree; track <= lastFree; ++track) {
        if (std::optional<BamTrack> entry = bamEntryOn(bamTrack, track)) entry->setAllFree(kSectors);
    }
    UndoSuspension quiet(undoJournal());
    for (std::uint64_t s = 0; s <= 2; ++s) {
        // With undo paused, sectors 0-2 of the BAM track (the header and both BAM blocks) are
        // toggled from free to used.
        if (std::optional<BamTrack> entry = bamEntryOn(bamTrack, bamTrack))
            entry->toggle(*this, makeBlock(bamTrack, s), kSectors);
    }
}

void Disk81::initBam() {
    snapshotBam();
    // At the top level every track is free; inside a partition only its own.
    const directory_handle_t& partition = currentDirectory();
    const std::uint64_t t = currentTrack();
    // A partition of areaBlocks blocks spans areaBlocks / kSectors tracks, starting at its own
    // first track.
    if (!partition.atTop())
        writeEmptyBam(t, t, t + partition.areaBlocks / kSectors - 1);
    else
        writeEmptyBam(t, 1, kTracks);
}

bool Disk81::formatImage(std::uint32_t) {
    UndoSuspension quiet(undoJournal());
    setModified(true);
    resize(kSize);
    std::array<std::uint8_t*, 4> blocks{};
    for (std::uint64_t s = 0; s < blocks.size(); ++s) {
        // Sectors 0-3 of the directory track receive the header, both BAM blocks and the first
        // directory block.
        blocks[s] = sectorPointer(kDirectoryTrack, s);
        if (!blocks[s]) return false;
    }
    initD81Header(whole(blocks[0]), whole(blocks[1]), whole(blocks[2]), whole(blocks[3]));
    initBam();
    // The first directory block is marked in the BAM that initBam has just built.
    toggleBlock(directoryStart());
    setModified(false);
    return true;
}

void Disk81::findRuns(std::uint64_t wanted, run_t& longest, std::optional<run_t>& best) const {
    longest = {};
    best.reset();
    std::uint64_t track = 1;
    while (track <= trackCount()) {
        // Runs start only at sector 0 of a track, so a partition found this way begins on a track
        // boundary.
        if (!isBlockFree(makeBlock(track, 0))) {
            ++track;
            continue;
        }
        run_t run{track, 0};
        track_sector_t at = makeBlock(track, 0);
        // A run carries on across track boundaries until it meets a used block or the end of the
        // image, so it need not end on a whole track.
        while (at.track <= trackCount() && isBlockFree(at)) {
            ++run.blocks;
            at = at.sector + 1 < kSectors ? makeBlock(at.track, at.sector + 1) : makeBlock(at.track + 1, 0);
        }
        if (run.blocks > longest.blocks) longest = run;
        // best keeps the run with the smallest surplus over wanted, and the earlier run on a tie.
        // With wanted 0, best stays empty.
        if (wanted != 0 && run.blocks >= wanted && (!best || run.blocks - wanted < best->blocks - wanted)) best = run;
        // The track where the run stopped is skipped: either its sector 0 was used, or that sector
        // is already part of this run.
        track = at.track + 1;
    }
}

std::uint64_t Disk81::longestRun() const {
    run_t longest;
    std::optional<run_t> best;
    findRuns(0, longest, best);
    return longest.blocks;
}

std::uint64_t Disk81::defaultSubdirectorySize() const {
    const std::uint64_t run = longestRun();
    // A run shorter than kSmallestPartition holds no partition, so 0 is returned.
    return run >= kSmallestPartition ? run : 0;
}

bool Disk81::sizeRange(std::uint64_t& min, std::uint64_t& max, std::uint64_t& current) {
    min = kSmallestPartition;
    current = 0;
    max = longestRun();
    // Returns whether the longest free run can hold a partition. current is 0.
    return max >= kSmallestPartition;
}

bool Disk81::createSubdirectory(std::uint64_t index, std::uint64_t blocks) {
    setLastError(kErrNone);
    // The request is rounded down to whole tracks: 3 * kSectors + 5 blocks gives 3 * kSectors.
    const std::uint64_t wanted = blocks / kSectors * kSectors;
    if (wanted < kSmallestPartition) {
        setLastError(kErrBadSize);
        return false;
    }
    run_t longest;
    std::optional<run_t> run;
    findRuns(wanted, longest, run);
    // No free run starting at sector 0 of a track is long enough.
    if (!run) {
        setLastError(kErrPastImage);
        return false;
    }
    const std::uint64_t p = run->firstTrack;
    std::array<std::uint8_t*, 4> head{};
    for (std::uint64_t s = 0; s < head.size(); ++s) {
        head[s] = sectorPointer(p, s);
        if (!head[s]) {
            setLastError(kErrPastImage);
            return false;
        }
    }

    UndoGroup group(*this);
    dir_entry_t entry;
    // The entry gets the partition type, the start track p in byte 3, and a name made only of 0xa0
    // padding.
    entry.bytes[2] = kPartitionType;
    entry.bytes[3] = static_cast<std::uint8_t>(p);
    std::fill(entry.bytes.begin() + dir_entry_t::kNameOffset,
              entry.bytes.begin() + dir_entry_t::kNameOffset + dir_entry_t::kNameLength, std::uint8_t{0xa0});
    // The block count is narrowed to 16 bits.
    entry.setBlockCount(static_cast<std::uint16_t>(wanted));

    // The run's blocks are marked used in the current directory's BAM. The snapshot taken first
    // covers these changes, so the per-block toggles run with undo paused.
    snapshotBam();
    {
        UndoSuspension quiet(undoJournal());
        for (std::uint64_t k = 0; k < wanted; ++k) toggleBlockAt(p + k / kSectors, k % kSectors);
    }
    // The old bytes of the four head blocks are pushed to the undo journal before initD81Header
    // overwrites them.
    for (std::uint64_t s = 0; s < head.size(); ++s)
        pushUndoRecord(kUndoBytes, makeBlock(p, s), 0, std::span<const std::uint8_t>(head[s], kBlockSize));
    initD81Header(whole(head[0]), whole(head[1]), whole(head[2]), whole(head[3]));
    // The partition's own header links to its own directory, its first BAM
    // block to its second.
    head[0][0] = static_cast<std::uint8_t>(p);
    head[1][0] = static_cast<std::uint8_t>(p);
    // Everything past the 8-byte BAM head is cleared, then writeEmptyBam fills in the partition's
    // tracks.
    std::fill(head[1] + kBamHeadBytes, head[1] + kBlockSize, std::uint8_t{0});
    std::fill(head[2] + kBamHeadBytes, head[2] + kBlockSize, std::uint8_t{0});
    // The partition's own BAM: its tracks free but for its header, BAM and first directory block.
    writeEmptyBam(p, p, p + wanted / kSectors - 1);
    {
        UndoSuspension quiet(undoJournal());
        // The partition's first directory block, p/3, is marked used in the partition's own BAM.
        if (std::optional<BamTrack> own = bamEntryOn(p, p)) own->toggle(*this, makeBlock(p, 3), kSectors);
    }

    // If the entry cannot be inserted, the group is left uncommitted and the call fails with
    // kErrNoPartitionRoom.
    if (!insertEntry(static_cast<std::int64_t>(index), entry)) {
        setLastError(kErrNoPartitionRoom);
        return false;
    }
    // Committing gathers the BAM changes, header writes and entry into one undo step under this
    // label.
    group.commit("Create Sub Directory");
    return true;
}

}  // namespace platter
