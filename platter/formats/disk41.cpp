/*
 * Reads and edits 1541 disk images of 35, 40 or 42 tracks. A per-track sector table and its
 * running sums turn a track and sector into a file offset. parseImage picks the geometry and the
 * error bytes from the file size and from the BAM in 18/0, and it records the extended-BAM layout
 * for tracks 36-40 in extendedBam_, which later header, BAM and extend calls read. BAM entries are
 * reached as BamTrack views from bamEntry, while blocksFree sums the stored counts. Allocation
 * searches tracks outward from the directory track through findOnTrack. formatImage, makeGeosDisk
 * and extendDisk rewrite the header block and either journal their changes as one undo step or
 * suspend journalling.
 */
#include "platter/formats/disk41.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "forge/bits.hpp"
#include "platter/core/library_options.hpp"
#include "platter/fileid/bam_entries.hpp"
#include "platter/formats/bam_track.hpp"
#include "platter/formats/track_search.hpp"

namespace platter {

namespace {

constexpr std::uint64_t kMaxTracks = 42;
// Sector step handed to allocationInterleave when a track is searched for a free sector.
constexpr std::uint64_t kInterleave = 10;
constexpr std::size_t kNameAt = 0x90;
constexpr std::size_t kIdAt = 0xa2;
constexpr std::size_t kPrologicNameAt = 0xa4;
constexpr std::size_t kPrologicIdAt = 0xb6;
constexpr std::size_t kGeosBorderAt = 0xab;
constexpr std::size_t kGeosSignatureAt = 0xad;
// isGeosDisk compares only its first 11 bytes; makeGeosDisk writes all 16 from 0xAD, ending at
// 0xBC, before the SpeedDOS entries at 0xC0.
constexpr char kGeosSignature[] = "GEOS format V1.0";
constexpr std::size_t kSpeedDosAt = 0xc0;
constexpr std::size_t kDolphinDosAt = 0xac;
constexpr std::size_t kPrologicDosAt = 0x90;
// Five 4-byte entries, one for each of tracks 36-40.
constexpr std::size_t kExtendedBytes = 5 * 4;
constexpr disk_geometry_t kGeometry35{35, 21, Disk41::kBlocks35};
constexpr disk_geometry_t kGeometry40{40, 21, Disk41::kBlocks40};
constexpr disk_geometry_t kGeometry42{42, 21, Disk41::kBlocks42};

// Sectors of each track (index = track; 0 and anything past 40 have none).
constexpr std::array<std::uint8_t, kMaxTracks + 1> kSectorsPerTrack = {
    0,  21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 19, 19, 19, 19,
    19, 19, 19, 18, 18, 18, 18, 18, 18, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17};

// Block index of sector 0 of each track.
constexpr std::array<std::uint16_t, kMaxTracks + 2> kFirstBlock = [] {
    // Running sum of the sectors of earlier tracks, with first[1] = 0: first[19] = 17 * 21 + 19 =
    // 376, first[36] = 683 (kBlocks35), and first[43] = 802, the end of track 42.
    std::array<std::uint16_t, kMaxTracks + 2> first{};
    for (std::uint64_t t = 2; t <= kMaxTracks + 1; ++t)
        first[t] = static_cast<std::uint16_t>(first[t - 1] + (t - 1 <= kMaxTracks ? kSectorsPerTrack[t - 1] : 17));
    return first;
}();

// Gives 0 for kExtendedNone, so callers check for a layout first.
std::size_t extendedOffset(int type) {
    switch (type) {
        case Disk41::kExtendedSpeed: return kSpeedDosAt;
        case Disk41::kExtendedDolphin: return kDolphinDosAt;
        case Disk41::kExtendedPrologic: return kPrologicDosAt;
        default: return 0;
    }
}

bool allZero(const std::uint8_t* from, std::size_t count) {
    return std::all_of(from, from + count, [](std::uint8_t b) { return b == 0; });
}

// The entries of tracks 36-40 at `at` as a 40-track DOS writes them: each free count that of
// its map, no map naming a sector past the 17 of those tracks, and some track with a free block.
bool writtenForFortyTracks(std::span<const std::uint8_t> bam, std::size_t at) {
    // Each entry is a count byte followed by a 24-bit map, low byte first. Bits 17 and up would
    // name sectors those tracks lack. Tracks 36-40 that are all in use leave no free track, so
    // such entries are not taken as written.
    bool anyFree = false;
    for (std::size_t k = 0; k < 5; ++k) {
        const std::uint8_t* entry = bam.data() + at + 4 * k;
        const unsigned map = unsigned{entry[1]} | unsigned{entry[2]} << 8 | unsigned{entry[3]} << 16;
        if ((map >> 17) != 0 || forge::bitCount(map) != entry[0]) return false;
        anyFree = anyFree || entry[0] != 0;
    }
    return anyFree;
}

// A BAM block that names 40 tracks: tracks 1-35 as a drive keeps them and one of the three
// extended layouts written whole. Garbage or zeros past track 35's entry name nothing.
bool namesFortyTracks(std::span<const std::uint8_t> bam) {
    // The few bytes of the extended layouts first: most BAMs hold none, and tracks 1-35 are
    // not asked.
    if (bam.size() < Disk::kBlockSize) return false;
    // bamEntriesConsistent(bam, 4, 35) checks the 35 standard entries that start at offset 4.
    return (writtenForFortyTracks(bam, kSpeedDosAt) || writtenForFortyTracks(bam, kDolphinDosAt) ||
            writtenForFortyTracks(bam, kPrologicDosAt)) &&
           bamEntriesConsistent(bam, 4, 35);
}

}  // namespace

Disk41::Disk41() : Disk41(format_id::d64) {}

// Only the D64 id lets the BAM add tracks to a 35-track file; other ids keep the tracks their size
// gives.
Disk41::Disk41(format_id id) : BamDisk(id), tracksFromBam_(id == format_id::d64) {
    setHighestFileType(kTypeRel);
    // Header at 18/0 and first directory block at 18/1. The 35-track geometry stays unless
    // parseImage finds more tracks.
    setHeaderBlock(makeBlock(kDirectoryTrack, 0));
    setDirectoryStart(makeBlock(kDirectoryTrack, 1));
    setDefaultImageSize(kSize35);
    setGeometry(kGeometry35);
}

bool Disk41::isHeaderBlock(std::span<const std::uint8_t> block) {
    if (block.size() < kBlockSize) return false;
    // The second test still accepts a header whose entries disagree, as long as byte 0 links to
    // track 18 and byte 2 holds 'A'.
    return bamEntriesConsistent(block, 4, 35) || (block[0] == kDirectoryTrack && block[2] == 'A');
}

// Gives 0 for track 0 and for tracks past 42.
std::uint64_t Disk41::sectorsOnTrack(std::uint64_t track) { return track <= kMaxTracks ? kSectorsPerTrack[track] : 0; }

std::uint64_t Disk41::firstBlockOfTrack(std::uint64_t track) {
    return track >= 1 && track <= kMaxTracks ? kFirstBlock[track] : 0;
}

// The size names the tracks (35, 40 or 42, each with or without error bytes), unless the BAM
// names more: a 40-track BAM in a file of 35 tracks that has blocks of tracks 36-40 in use is a
// 40-track image cut short. Where it marks those tracks wholly free, the file holds all of the
// disk and is the 35 tracks it holds. An odd size keeps the tracks the file holds.
void Disk41::parseImage() {
    setLastError(kErrNone);
    const std::uint64_t size = providerSize();
    const std::span<const std::uint8_t> bam = blockBytes(headerBlock());
    // namesForty is taken whatever tracksFromBam_ says, because it also picks the header layout at
    // the end.
    const bool namesForty = namesFortyTracks(bam);
    const bool fortyTrackBam = tracksFromBam_ && namesForty;
    const bool cutFortyTracks = fortyTrackBam && extendedBamUsesBlocks(bam);
    switch (size) {
        case kSize35:
            if (cutFortyTracks) setGeometry(kGeometry40);
            break;
        // A 35-track file plus 683 bytes is one of two things. When the BAM shows tracks 36-40 in
        // use, those bytes are the start of track 36 of a cut 40-track image. Otherwise they are
        // 683 error bytes.
        case kSize35 + kBlocks35:
            if (cutFortyTracks)
                setGeometry(kGeometry40);
            else
                loadErrorBytes(kBlocks35);
            break;
        case kSize40: setGeometry(kGeometry40); break;
        case kSize40 + kBlocks40:
            setGeometry(kGeometry40);
            loadErrorBytes(kBlocks40);
            break;
        case kSize42: setGeometry(kGeometry42); break;
        case kSize42 + kBlocks42:
            setGeometry(kGeometry42);
            loadErrorBytes(kBlocks42);
            break;
        default:
            markSizeUnknown();
            // On a D64, an odd size larger than a 40-track file is read as 42 tracks. Otherwise a
            // 40-track BAM gives 40 tracks, and failing that the 35 tracks the constructor set
            // stay.
            if (tracksFromBam_ && size > kSize40)
                setGeometry(kGeometry42);
            else if (fortyTrackBam)
                setGeometry(kGeometry40);
            break;
    }
    // Of fewer tracks, the layout a 40-track disk's header keeps where its file holds 35.
    extendedBam_ = fortyTracks() ? detectExtendedBam() : namesForty ? extendedBamLayoutOf(bam) : kExtendedNone;
}

std::uint64_t Disk41::maxSector(std::uint64_t track) const {
    const std::uint64_t sectors = sectorsOf(track);
    // Track 18 has 19 sectors, so its highest is 18. A track with no sectors gives 0 instead of
    // wrapping.
    return sectors == 0 ? 0 : sectors - 1;
}

std::uint64_t Disk41::blockOffset(const track_sector_t& block) const {
    if (block.track >= 1 && block.track <= trackCount() && block.track <= kMaxTracks)
        return (kFirstBlock[block.track] + block.sector) * kBlockSize;
    // Tracks past the image's count, or past 42, continue at 17 sectors each. The formula meets
    // the table: track 36 gives 36 * 17 + 71 = 683 = kFirstBlock[36], and track 41 gives 768.
    return (block.track * 17 + block.sector + 71) * kBlockSize;
}

bool Disk41::isBamBlock(const track_sector_t& block) const { return block == headerBlock(); }

int Disk41::detectExtendedBam() const {
    if (!fortyTracks()) return kExtendedNone;
    return extendedBamLayoutOf(blockBytes(headerBlock()));
}

int Disk41::extendedBamLayoutOf(std::span<const std::uint8_t> bam) {
    if (bam.size() < kBlockSize) return kExtendedNone;
    // The order matters where the areas overlap: SpeedDOS at 0xC0 is tried first, then DolphinDOS
    // at 0xAC, then PrologicDOS at 0x90, which lies over the standard name.
    if (bamEntriesConsistent(bam, kSpeedDosAt, 5)) return kExtendedSpeed;
    if (bamEntriesConsistent(bam, kDolphinDosAt, 5)) return kExtendedDolphin;
    if (bamEntriesConsistent(bam, kPrologicDosAt, 5)) return kExtendedPrologic;
    // Tracks 36-40 all used leave PrologicDOS entries of zeros where other disks keep the name.
    if (allZero(bam.data() + kPrologicDosAt, kExtendedBytes) && !allZero(bam.data() + kPrologicNameAt, 16))
        return kExtendedPrologic;
    return kExtendedNone;
}

bool Disk41::extendedBamUsesBlocks(std::span<const std::uint8_t> bam) {
    const int layout = extendedBamLayoutOf(bam);
    if (layout == kExtendedNone) return false;
    for (std::uint64_t track = 36; track <= 40; ++track) {
        // A count below the track's 17 sectors means some block is in use. A freshly extended disk
        // stores 17 (0x11) in every entry.
        if (bam[extendedOffset(layout) + (track - 36) * 4] < sectorsOnTrack(track)) return true;
    }
    return false;
}

int Disk41::extendedBamType() const {
    if (!fortyTracks()) return kExtendedNone;
    // Only kExtendedNone is looked for again. The field is mutable so that this const query can
    // keep what it finds.
    if (extendedBam_ == kExtendedNone) extendedBam_ = detectExtendedBam();
    return extendedBam_;
}

std::optional<BamTrack> Disk41::bamEntry(std::uint64_t track) const {
    if (track == 0 || track > 40) return std::nullopt;
    const std::uint8_t* bam = blockData(headerBlock());
    if (!bam) return std::nullopt;
    // Track 1 lies at offset 4 and track 35 at 140. An extended track lies at its layout's offset,
    // e.g. SpeedDOS track 38 at 0xC0 + 8 = 0xC8. The map is the three bytes after the count.
    std::size_t at = 4 * track;
    if (track > 35) {
        const int type = extendedBamType();
        if (type == kExtendedNone) return std::nullopt;
        at = extendedOffset(type) + (track - 36) * 4;
    }
    return BamTrack(bam, {headerBlock(), at}, std::span<const std::uint8_t>(bam + at + 1, 3));
}

std::uint64_t Disk41::blocksFree() const {
    // Sums the stored counts, not the maps, and leaves out track 18. The extended tracks count
    // only on a 40-track image with a known layout.
    return keptFreeCount(headerBlock(), [this] {
        const std::uint8_t* bam = blockData(headerBlock());
        if (!bam) return std::uint64_t{0};
        std::uint64_t free = 0;
        for (std::uint64_t t = 1; t <= 35; ++t) {
            if (t != kDirectoryTrack) free += bam[4 * t];
        }
        if (const int type = extendedBamType(); type != kExtendedNone) {
            const std::size_t at = extendedOffset(type);
            for (std::size_t k = 0; k < 5; ++k) free += bam[at + 4 * k];
        }
        return free;
    });
}

bool Disk41::nextDirectorySector(track_sector_t& block) {
    const std::uint64_t track = kDirectoryTrack;
    if (block.isNone()) {
        block = makeBlock(track, 1);
        return true;
    }
    // Steps by 3 and wraps by 17 past sector 18: 1, 4, …, 16, then 19→2, 5, …, 17, then 20→3, …,
    // 18, and then 21 ends the chain with kNoSector. Sectors 1-18 each come once. The end of the
    // chain is told by the sector, since the return is always true.
    std::uint64_t sector = block.sector + 3;
    if (sector == 21)
        sector = track_sector_t::kNoSector;
    else if (sector > 18)
        sector -= 17;
    block = makeBlock(track, sector);
    return true;
}

bool Disk41::findOnTrack(std::uint64_t track, std::uint64_t sector, track_sector_t& block) {
    if (track == 0 || track > trackCount()) return false;
    // A track its map shows full is passed over without asking each of its sectors.
    if (const std::optional<BamTrack> entry = bamEntry(track); entry && !entry->hasFree(sectorsOnTrack(track)))
        return false;
    track_sector_t candidate = makeBlock(track, sector);
    if (!findFreeSector(track, candidate, allocationInterleave(kInterleave), sectorsOnTrack(track))) return false;
    block = candidate;
    return true;
}

std::uint8_t* Disk41::allocateBlock(track_sector_t& block, bool markUsed) {
    track_sector_t found;
    bool ok = false;
    const std::uint64_t last = trackCount();
    if (libraryOptions().linearAllocation) {
        // Linear allocation walks upward from the requested track, or from track 1, passing over
        // track 18.
        for (std::uint64_t t = block.track == 0 ? 1 : block.track; !ok && t < last; ++t) {
            if (t != kDirectoryTrack) ok = findOnTrack(t, 0, found);
        }
    } else if (block.track == 0) {
        // With no start track, the search alternates around track 18: 17 and 19, then 16 and 20,
        // down to 1 and 35. Tracks 36-40 are not reached this way.
        for (std::uint64_t t = 17; !ok && t >= 1; --t) ok = findOnTrack(t, 0, found) || findOnTrack(36 - t, 0, found);
    } else if (block.track == kDirectoryTrack) {
        // From the directory track the search goes downward first, then upward.
        for (std::uint64_t t = kDirectoryTrack - 1; !ok && t >= 1; --t) ok = findOnTrack(t, 0, found);
        for (std::uint64_t t = kDirectoryTrack + 1; !ok && t <= last; ++t) ok = findOnTrack(t, 0, found);
    } else if (block.track > kDirectoryTrack) {
        // Above track 18 the search tries the requested track from its sector, then higher tracks,
        // then 17 down to 1.
        ok = findOnTrack(block.track, block.sector, found);
        for (std::uint64_t t = block.track + 1; !ok && t <= last; ++t) ok = findOnTrack(t, 0, found);
        for (std::uint64_t t = kDirectoryTrack - 1; !ok && t >= 1; --t) ok = findOnTrack(t, 0, found);
    } else {
        // Below track 18 the search tries the requested track from its sector, then lower tracks,
        // then 19 upward.
        ok = findOnTrack(block.track, block.sector, found);
        for (std::uint64_t t = block.track - 1; !ok && t >= 1; --t) ok = findOnTrack(t, 0, found);
        for (std::uint64_t t = kDirectoryTrack + 1; !ok && t <= last; ++t) ok = findOnTrack(t, 0, found);
    }
    return ok ? takeBlock(*this, found, block, markUsed) : nullptr;
}

int Disk41::headerLayout() const { return fortyTracks() ? extendedBamType() : extendedBam_; }

const std::uint8_t* Disk41::diskName() const {
    const std::uint8_t* bam = blockData(headerBlock());
    if (!bam) return nullptr;
    // PrologicDOS keeps its entries at 0x90, so its name moves to 0xA4 and its ID to 0xB6.
    return bam + (headerLayout() == kExtendedPrologic ? kPrologicNameAt : kNameAt);
}

const std::uint8_t* Disk41::diskId() const {
    const std::uint8_t* bam = blockData(headerBlock());
    if (!bam) return nullptr;
    return bam + (headerLayout() == kExtendedPrologic ? kPrologicIdAt : kIdAt);
}

void Disk41::snapshotBam() {
    // The whole header block is journalled before a BAM change, so one undo record restores counts
    // and maps together.
    if (const std::uint8_t* bam = blockPointer(headerBlock()))
        pushUndoRecord(kUndoBamSnapshot, headerBlock(), 0, std::span<const std::uint8_t>(bam, kBlockSize), "BAM");
}

void Disk41::initBam() {
    snapshotBam();
    std::uint8_t* bam = blockPointer(headerBlock());
    if (!bam) return;
    for (std::uint64_t t = 1; t <= 35; ++t) {
        const std::uint64_t sectors = sectorsOnTrack(t);
        // Each entry marks every sector free: the count is the sector count, the first two map
        // bytes are full, and the third holds the low sectors % 8 bits, e.g. 21 sectors → 0x1F and
        // 17 → 0x01. Track 18 starts free too.
        std::uint8_t* entry = bam + 4 * t;
        entry[0] = static_cast<std::uint8_t>(sectors);
        entry[1] = 0xff;
        entry[2] = 0xff;
        entry[3] = static_cast<std::uint8_t>((1u << (sectors % 8)) - 1);
    }
    // The BAM was snapshotted above, so marking 18/0 used is kept out of the journal.
    UndoSuspension quiet(undoJournal());
    toggleBlock(headerBlock());
}

bool Disk41::fillTracks(std::uint64_t firstTrack, bool useFillByte) {
    const std::uint8_t fill = libraryOptions().fillByte;
    // Tracks run until one has no sector 0, and sectors run until sectorPointer gives null, so the
    // image's current size bounds the fill.
    for (std::uint64_t t = firstTrack; sectorPointer(t, 0) != nullptr; ++t) {
        for (std::uint64_t s = 0;; ++s) {
            std::uint8_t* block = sectorPointer(t, s);
            if (!block) break;
            if (useFillByte) {
                std::memset(block, fill, kBlockSize);
            } else {
                block[0] = 0x4b;
                std::memset(block + 1, 0x01, kBlockSize - 1);
            }
        }
    }
    return true;
}

bool Disk41::formatImage(std::uint32_t) {
    // Journalling is off for the whole format, and the modified flag is cleared at its end.
    UndoSuspension quiet(undoJournal());
    setModified(true);
    // Geometry and layout are reset before the resize, so the image is laid out as 35 tracks.
    setGeometry(kGeometry35);
    extendedBam_ = kExtendedNone;
    resize(kSize35);
    fillTracks(1, libraryOptions().fillNewSpace != 0);
    // initBam must follow writeNewHeader, which clears the entry bytes. The directory block is
    // marked used last.
    writeNewHeader();
    initBam();
    toggleBlock(directoryStart());
    setModified(false);
    return true;
}

void Disk41::writeNewHeader() {
    if (std::uint8_t* bam = blockPointer(headerBlock())) {
        // Everything after the link is cleared, BAM entries included.
        std::memset(bam + 2, 0, kBlockSize - 2);
        bam[0] = static_cast<std::uint8_t>(directoryStart().track);
        bam[1] = static_cast<std::uint8_t>(directoryStart().sector);
        bam[2] = 'A';
        // 0xA0 padding fills 0x90-0xAA, covering the name, the ID and the bytes around them.
        // 0xA5-0xA6 then get "2A".
        std::memset(bam + kNameAt, 0xa0, 0xab - kNameAt);
        bam[0xa5] = '2';
        bam[0xa6] = 'A';
    }
    if (std::uint8_t* dir = blockPointer(directoryStart())) {
        std::memset(dir + 2, 0, kBlockSize - 2);
        // Link track 0 ends the directory chain at this block.
        dir[0] = 0;
        dir[1] = 0xff;
    }
}

bool Disk41::isGeosDisk() const {
    const std::uint8_t* bam = blockData(headerBlock());
    // A missing header block reads as not GEOS.
    return bam && std::memcmp(bam + kGeosSignatureAt, kGeosSignature, 11) == 0;
}

bool Disk41::makeGeosDisk() {
    // With no header block there is nothing to mark, and the call reports success.
    if (!blockPointer(headerBlock())) return true;
    // The GEOS signature would overwrite a DolphinDOS or PrologicDOS extended BAM.
    const int type = extendedBamType();
    if (type == kExtendedDolphin || type == kExtendedPrologic) return false;
    UndoGroup group(*this);
    track_sector_t border{};
    // The border block is sought as for track 0, alternating outward from track 18, and is marked
    // used.
    std::uint8_t* data = allocateBlock(border, true);
    if (!data) return false;
    // The block's old bytes are journalled before it is cleared to a chain end (link 0/0xFF).
    pushUndoRecord(kUndoBytes, border, 0, std::span<const std::uint8_t>(data, kBlockSize));
    std::memset(data, 0, kBlockSize);
    data[1] = 0xff;
    std::array<std::uint8_t, 18> mark{};
    mark[0] = static_cast<std::uint8_t>(border.track);
    mark[1] = static_cast<std::uint8_t>(border.sector);
    std::memcpy(mark.data() + 2, kGeosSignature, 16);
    // Writes 18 bytes at 0xAB: the border block's track and sector, then the signature at 0xAD.
    setBlockBytes(headerBlock(), kGeosBorderAt, mark, "");
    group.commit("Mark as GEOS");
    return true;
}

bool Disk41::extendDisk(bool toForty) {
    // Refuses a change to the tracks the image already has, and refuses any image of more than 40
    // tracks.
    if (fortyTracks() == toForty || trackCount() > 40) return false;
    const std::uint8_t* bam = blockData(headerBlock());
    if (!bam) return false;
    // DolphinDOS at 0xAC is the default place for the new entries.
    int layout = kExtendedDolphin;
    if (!toForty) {
        // Refuse to cut tracks 36-40 unless the extended BAM shows all of them free.
        const int type = extendedBamType();
        if (type == kExtendedNone) return false;
        const std::uint8_t* entries = bam + extendedOffset(type);
        for (std::uint64_t t = 36; t <= 40; ++t) {
            const std::uint8_t* entry = entries + (t - 36) * 4;
            const auto freeBits = static_cast<std::uint64_t>(
                forge::bitCount(static_cast<unsigned>(entry[1] | (entry[2] << 8) | (entry[3] << 16))));
            // Both the count and the map bits must show all 17 sectors free.
            if (freeBits < sectorsOnTrack(t) || entry[0] != sectorsOnTrack(t)) return false;
        }
    } else if (isGeosDisk() || !allZero(bam + kDolphinDosAt, kExtendedBytes)) {
        // Keep a GEOS signature or other data at 0xAC intact: fall back to the SpeedDOS place,
        // or refuse when both are taken.
        if (!allZero(bam + kSpeedDosAt, kExtendedBytes)) return false;
        layout = kExtendedSpeed;
    }
    UndoGroup group(*this);
    // The BAM is snapshotted before the resize, so undo brings back the old entries with the old
    // size.
    snapshotBam();
    resizeImage(toForty ? kGeometry40 : kGeometry35, toForty ? kSize40 : kSize35);
    if (toForty) {
        extendedBam_ = layout;
        fillTracks(36, libraryOptions().fillNewSpace != 0);
        if (std::uint8_t* header = blockPointer(headerBlock())) {
            for (std::size_t k = 0; k < 5; ++k) {
                std::uint8_t* entry = header + extendedOffset(layout) + 4 * k;
                // Marks 17 sectors free: count 0x11 and a map of 8 + 8 + 1 bits.
                entry[0] = 0x11;
                entry[1] = 0xff;
                entry[2] = 0xff;
                entry[3] = 0x01;
            }
        }
    }
    if (hasErrorBytes()) {
        // Resized in place: undoing the size change restores the table's length and codes.
        UndoSuspension quiet(undoJournal());
        setErrorBytes(true, 1);
    }
    group.commit("Extend Disk");
    return fortyTracks();
}

}  // namespace platter
