// Partitions of a CMD image: opening them as views, finding room, and adding new ones.

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platter/core/data_provider.hpp"
#include "platter/core/error_byte.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/formats/disk_cmd.hpp"
#include "platter/formats/part_view.hpp"
#include "platter/petscii/petscii_text.hpp"

namespace platter {

namespace {

// Types 1-4 open as native (DNP), 1541, 1571 and 1581 views in attachPartition. The switches below
// write types 2-4 as plain literals.
constexpr std::uint8_t kNativeType = 1;
constexpr std::uint8_t kLastImageType = 4;  // 1581: types 1-4 hold images of their kind

// A half-open run of units [first, end). A run with first == end is empty, and two runs that only
// touch do not overlap.
struct extent_t {
    std::uint64_t first;
    std::uint64_t end;
};

// Attaches a view of exactly the partition's byte range through the host. If a format is asked for
// and fails, null is returned instead of the unformatted view.
template <class View>
std::shared_ptr<Disk> openView(PartitionHost& host, DataProvider& bytes, const cmd_partition_t& partition,
                               const std::filesystem::path& path, const RecordedReads* reads, bool format,
                               std::uint32_t formatArg) {
    std::shared_ptr<View> view = attachView<View>(host, bytes, partition.startByte(), partition.bytes(), path, reads);
    if (format && !view->formatInPlace(formatArg)) return nullptr;
    return view;
}

// The DNP tracks a new native partition of `formatArg` tracks gets.
std::uint64_t nativeTracks(std::uint32_t formatArg) {
    // Requests out of range are pulled into range rather than refused: 0 gives DiskNP::kMinTracks,
    // and anything above DiskNP::kMaxTracks gives the maximum.
    return std::clamp<std::uint64_t>(formatArg, DiskNP::kMinTracks, DiskNP::kMaxTracks);
}

// The header and BAM blocks of a partition of `type` and `bytes`, by their byte offset in it.
// A native partition's BAM has a block for every eight tracks it holds.
std::vector<std::pair<std::uint64_t, block_range_fault>> headerBlocksOf(std::uint8_t type, std::uint64_t bytes) {
    constexpr block_range_fault header = block_range_fault::unreadPartitionHeader;
    constexpr block_range_fault bam = block_range_fault::unreadPartitionBam;
    // Offsets here are bytes within the partition. The 1541 header is the first block of its
    // directory track, and the 1581 header is the first block of its own directory track, with its
    // two BAM blocks right behind it.
    const std::uint64_t header1541 = Disk41::firstBlockOfTrack(Disk41::kDirectoryTrack) * Disk::kBlockSize;
    constexpr std::uint64_t header1581 = (Disk81::kDirectoryTrack - 1) * Disk81::kSectors * Disk::kBlockSize;
    switch (type) {
        case kNativeType: {
            std::vector<std::pair<std::uint64_t, block_range_fault>> blocks{{Disk::kBlockSize, header}};
            // The track count comes from the partition's size, capped at the native maximum. The
            // loop then lists tracks / 8 + 1 BAM blocks from kBamHeadAt on; for example, 20 tracks
            // give BAM blocks 0, 1 and 2.
            const std::uint64_t tracks = std::min(bytes / DiskNP::kTrackBytes, DiskNP::kMaxTracks);
            for (std::uint64_t block = 0; block <= tracks / 8; ++block)
                blocks.push_back({DiskNP::kBamHeadAt + block * Disk::kBlockSize, bam});
            return blocks;
        }
        case 2: return {{header1541, header}};
        // A 1571 holds a 35-track 1541 side first, so its second BAM sits at the same place in the
        // second side, kSize35 bytes further on.
        case 3: return {{header1541, header}, {Disk41::kSize35 + header1541, bam}};
        case 4:
            return {{header1581, header},
                    {header1581 + Disk::kBlockSize, bam},
                    {header1581 + 2 * Disk::kBlockSize, bam}};
        // Other types list no blocks, so unreadHeaderFault finds nothing for them.
        default: return {};
    }
}

}  // namespace

// Removes the floppy's drive track from the end of the image before converting to units. Integer
// division drops a trailing part of a unit, and an image no larger than that track gives 0. A hard
// disk has driveSectors 0, so all of its units count.
std::uint64_t DiskD2M::usableEndUnit() const {
    const std::uint64_t blocks = imageBytes() / kBlockSize;
    const std::uint64_t end = blocks > layout_.driveSectors ? blocks - layout_.driveSectors : 0;
    return end / cmd_partition_t::kBlocksPerUnit;
}

// Tracks number from 1 and each holds kTrackBytes. So offset 65536 plus three blocks maps to track
// 2, sector 3.
std::span<const std::uint8_t> DiskD2M::blockAtByte(std::uint64_t offset) const {
    return blockBytes(makeBlock(offset / kTrackBytes + 1, offset % kTrackBytes / kBlockSize));
}

std::uint64_t DiskD2M::bytesNeeded(std::uint8_t type, std::uint64_t startByte) const {
    switch (type) {
        case kNativeType: {
            // A native partition needs the track count its BAM head block records, read at the
            // partition's start plus kBamHeadAt; a recorded 0 still needs one track. The other
            // kinds need their fixed image size.
            const std::uint64_t tracks = DiskNP::tracksRecorded(blockAtByte(startByte + DiskNP::kBamHeadAt));
            return std::max<std::uint64_t>(tracks, 1) * DiskNP::kTrackBytes;
        }
        case 2: return Disk41::kSize35;
        case 3: return Disk71::kSize;
        case 4: return Disk81::kSize;
        default: return 0;
    }
}

bool DiskD2M::startsWithHeader(std::uint8_t type, std::uint64_t startByte) const {
    // Unlike in headerBlocksOf, these two are block numbers, and they are multiplied by kBlockSize
    // when read.
    const std::uint64_t header1541 = Disk41::firstBlockOfTrack(Disk41::kDirectoryTrack);
    constexpr std::uint64_t k1581Bam = (Disk81::kDirectoryTrack - 1) * Disk81::kSectors + 1;
    switch (type) {
        case kNativeType: return DiskNP::isBamHead(blockAtByte(startByte + DiskNP::kBamHeadAt));
        case 2:
        // A 1571 is checked only for the header of its first side.
        case 3: return Disk41::isHeaderBlock(blockAtByte(startByte + header1541 * kBlockSize));
        // For a 1581 the test is on the first BAM block, one past the directory track's first
        // block, not on the header.
        case 4: return Disk81::isFirstBam(blockAtByte(startByte + k1581Bam * kBlockSize));
        default: return true;
    }
}

block_range_fault DiskD2M::unreadHeaderFault(const cmd_partition_t& partition) const {
    // A hard disk, and a floppy without error bytes, records no read.
    if (!errorBytesLoaded()) return block_range_fault::none;
    // Blocks are tested in headerBlocksOf order, so an unread header is reported before an unread
    // BAM block.
    for (const auto& [offset, fault] : headerBlocksOf(partition.type, partition.bytes()))
        if (errorByteMarksUnread(errorByteAt(partition.startByte() + offset))) return fault;
    return block_range_fault::none;
}

std::vector<dir_entry_t> DiskD2M::tableSlots() const {
    std::vector<dir_entry_t> slots;
    for (const track_sector_t& block : directoryChain()) {
        const std::span<const std::uint8_t> data = blockBytes(block);
        // Each chain block is cut into kSize-byte slots; a tail shorter than a slot is skipped.
        for (std::size_t at = 0; at + dir_entry_t::kSize <= data.size(); at += dir_entry_t::kSize)
            slots.push_back(dir_entry_t::fromBytes(data.subspan(at, dir_entry_t::kSize)));
    }
    return slots;
}

block_range_fault DiskD2M::overlapFault(const dir_entry_t& entry, const cmd_partition_t& partition) const {
    bool passedItself = false;
    for (const dir_entry_t& slot : tableSlots()) {
        // The entry's own slot is found by comparing from byte 2 on, and it is skipped only once.
        // A second slot with the same bytes therefore counts as another entry and is reported as
        // overlapping.
        if (!passedItself && std::equal(slot.bytes.begin() + 2, slot.bytes.end(), entry.bytes.begin() + 2)) {
            passedItself = true;
            continue;
        }
        const cmd_partition_t other = cmd_partition_t::of(slot);
        // Empty slots and entries of zero units are ignored. Ranges are half-open, so [10,20) and
        // [20,30) do not overlap.
        if (other.type == 0 || other.units == 0 || other.startUnit >= partition.endUnit() ||
            partition.startUnit >= other.endUnit())
            continue;
        // The first overlapping slot in chain order decides the result: the system entry gives
        // systemArea, and any other entry gives overlapsPartition.
        return other.type == cmd_partition_t::kSystemType ? block_range_fault::systemArea
                                                          : block_range_fault::overlapsPartition;
    }
    return block_range_fault::none;
}

block_range_fault DiskD2M::areaFault(const directory_handle_t& /*directory*/, const dir_entry_t& entry) const {
    const cmd_partition_t partition = cmd_partition_t::of(entry);
    // Empty slots and the system entry itself never fault.
    if (partition.type == 0 || partition.type == cmd_partition_t::kSystemType) return block_range_fault::none;
    const bool holdsImage = partition.type >= kNativeType && partition.type <= kLastImageType;
    // A zero-unit partition of an image kind cannot hold its image, while one of another type is
    // simply empty.
    if (partition.units == 0) return holdsImage ? block_range_fault::smallerThanKind : block_range_fault::none;
    // A cut file ends the image where it ends.
    const std::uint64_t end = std::min(imageBytes(), providerSize());
    // Checks run in this order: bounds, system area, size, overlap, header, then unread blocks.
    // The first one that fails is the fault reported.
    if (partition.startByte() >= end) return block_range_fault::outsideImage;
    if (partition.startByte() + partition.bytes() > end) return block_range_fault::pastEnd;
    // The area reaches into units kept for the system: those before layout_.firstUnit, or those
    // from usableEndUnit on.
    if (partition.startUnit < layout_.firstUnit || partition.endUnit() > usableEndUnit())
        return block_range_fault::systemArea;
    // A native partition is measured against the track count its own BAM records.
    if (holdsImage && partition.bytes() < bytesNeeded(partition.type, partition.startByte()))
        return block_range_fault::smallerThanKind;
    if (const block_range_fault overlap = overlapFault(entry, partition); overlap != block_range_fault::none)
        return overlap;
    if (holdsImage && !startsWithHeader(partition.type, partition.startByte())) return block_range_fault::noHeader;
    return holdsImage ? unreadHeaderFault(partition) : block_range_fault::none;
}

// Only an area the partition's kind can use opens: the view never shows a part of an image as
// a whole one.
std::shared_ptr<Disk> DiskD2M::openPartition(const dir_entry_t& entry) const {
    const cmd_partition_t partition = cmd_partition_t::of(entry);
    // System entries and any entry with a fault give null, so no view is made of a faulty area.
    if (partition.type == cmd_partition_t::kSystemType || partitionFault(entry) != block_range_fault::none)
        return nullptr;
    // An open view at the same start byte is returned instead of attaching a second one.
    if (std::shared_ptr<Disk> open = partitions_.find(partition.startByte())) return open;
    return attachPartition(partition, entry.name(), false, 0);
}

// Its kind decides the view.
std::shared_ptr<Disk> DiskD2M::attachPartition(const cmd_partition_t& partition, std::span<const std::uint8_t, 16> name,
                                               bool format, std::uint32_t formatArg) const {
    DataProvider* bytes = dataProvider();
    if (!bytes) return nullptr;
    // The view's path is the image path with the partition's name, converted from PETSCII, as its
    // last part.
    const path where = imagePath() / petsciiNameToString(name, true);
    // A hard disk keeps no error bytes.
    const RecordedReads* reads = layout_.imageBytes != 0 ? this : nullptr;
    // Types 1-4 select the view class; any other type gives null.
    switch (partition.type) {
        case kNativeType: return openView<PartNP>(partitions_, *bytes, partition, where, reads, format, formatArg);
        case 2: return openView<Part41>(partitions_, *bytes, partition, where, reads, format, formatArg);
        case 3: return openView<Part71>(partitions_, *bytes, partition, where, reads, format, formatArg);
        case 4: return openView<Part81>(partitions_, *bytes, partition, where, reads, format, formatArg);
        default: return nullptr;
    }
}

bool DiskD2M::findPartitionSpace(std::uint64_t units, std::uint64_t& largest, std::uint64_t& startUnit) {
    // Free space starts as one run over every usable unit. Each stored entry that occupies space
    // is cut out, which splits a run in two where the entry falls inside it; for example,
    // [64,1000) minus [100,200) leaves [64,100) and [200,1000).
    std::vector<extent_t> free = {{layout_.firstUnit, usableEndUnit()}};
    for (std::uint64_t index = 0;; ++index) {
        // Entries are walked by index until locateEntry returns null.
        const std::uint8_t* stored = locateEntry(index, false);
        if (!stored) break;
        const cmd_partition_t taken = cmd_partition_t::of(std::span<const std::uint8_t>(stored, dir_entry_t::kSize));
        if (!taken.occupiesSpace()) continue;
        std::vector<extent_t> rest;
        for (const extent_t& e : free) {
            if (taken.endUnit() <= e.first || taken.startUnit >= e.end) {
                rest.push_back(e);
                continue;
            }
            if (taken.startUnit > e.first) rest.push_back({e.first, taken.startUnit});
            if (taken.endUnit() < e.end) rest.push_back({taken.endUnit(), e.end});
        }
        free.swap(rest);
    }
    largest = 0;
    const extent_t* best = nullptr;
    for (const extent_t& e : free) {
        const std::uint64_t length = e.end - e.first;
        largest = std::max(largest, length);
        // The strict < keeps the first of equal runs. With runs of 36 and 800 units and 30 units
        // needed, the 36-unit run is chosen. largest counts every run, whether it fits or not.
        if (length >= units && (!best || length < best->end - best->first)) best = &e;
    }
    // A request for zero units fails even when room exists, though largest is still set.
    if (!best || units == 0) return false;
    startUnit = best->first;
    return true;
}

bool DiskD2M::addPartition(std::uint8_t type, std::span<const std::uint8_t, 16> name, std::uint64_t units,
                           std::int64_t index, std::uint32_t noRoom, cmd_partition_t& added) {
    std::uint64_t largest = 0;
    std::uint64_t start = 0;
    // The caller's noRoom code sets the error when there is no room. A failed insertEntry keeps
    // whatever error it set itself.
    if (!findPartitionSpace(units, largest, start)) {
        setLastError(noRoom);
        return false;
    }
    const std::array<std::uint8_t, 32> entry = cmdPartitionEntry(type, name, start, units);
    if (!insertEntry(index, dir_entry_t::fromBytes(entry))) return false;
    // Parsed back from the bytes just built, so the caller gets the start that best-fit chose.
    added = cmd_partition_t::of(entry);
    return true;
}

bool DiskD2M::writeArea(const cmd_partition_t& partition, std::span<const std::uint8_t> data, bool journal) {
    std::array<std::uint8_t, kBlockSize> bytes{};
    // Walks the whole partition block by block, addressing each block the same way blockAtByte
    // does.
    for (std::uint64_t done = 0; done < partition.bytes(); done += kBlockSize) {
        const std::uint64_t offset = partition.startByte() + done;
        const track_sector_t block = makeBlock(offset / kTrackBytes + 1, offset % kTrackBytes / kBlockSize);
        std::uint8_t* target = blockPointer(block);
        // A block the image cannot supply stops the write with kErrPastImage; blocks before it
        // stay written.
        if (!target) {
            setLastError(kErrPastImage);
            return false;
        }
        bytes.fill(0);
        // Data shorter than the area leaves the rest as zeros, and data past the area's end is
        // never copied.
        if (done < data.size()) {
            const std::uint64_t length = std::min<std::uint64_t>(kBlockSize, data.size() - done);
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(done), length, bytes.begin());
        }
        // Blocks that already hold the new bytes are neither journalled nor written.
        if (std::equal(bytes.begin(), bytes.end(), target)) continue;
        // The old bytes are recorded before being overwritten, so they are in the undo group.
        if (journal) pushUndoRecord(kUndoBytes, block, 0, std::span<const std::uint8_t>(target, kBlockSize));
        std::copy(bytes.begin(), bytes.end(), target);
    }
    return true;
}

bool DiskD2M::createPartition(format_id id, std::int64_t index, std::uint32_t formatArg) {
    setLastError(kErrNone);
    // Kinds that have no partition type give 0 and are refused.
    const auto type = static_cast<std::uint8_t>(cmdPartitionTypeOf(id));
    if (type == 0) {
        setLastError(kErrNotPartition);
        return false;
    }
    // A native partition gets the clamped track count times DiskNP::kSectors blocks. Other kinds
    // take their fixed size from partitionSizeBlocks with no data.
    const std::uint64_t blocks =
        type == kNativeType ? nativeTracks(formatArg) * DiskNP::kSectors : partitionSizeBlocks(id, 0);
    std::array<std::uint8_t, 16> name;
    name.fill(0xa0);
    // The group spans the table insert and the formatting, and it is committed only after both
    // succeed.
    UndoGroup group(*this);
    cmd_partition_t added;
    // Any failure in this function is reported as kErrPastImage, replacing the error set by the
    // failed step.
    if (!addPartition(type, name, unitsForBlocks(blocks), index, kErrPastImage, added)) {
        setLastError(kErrPastImage);
        return false;
    }
    // The new partition's bytes were free space: they are not journalled.
    if (!writeArea(added, {}, false) || !attachPartition(added, name, true, formatArg)) {
        setLastError(kErrPastImage);
        return false;
    }
    group.commit("Create Partition");
    setModified(true);
    return true;
}

// Every block of the image in its order, the missing ones as zeros, so that each block keeps
// its place in the partition.
bool DiskD2M::insertImage(const Disk& image, std::span<const std::uint8_t, 16> name, std::int64_t index) {
    setLastError(kErrNone);
    format_id id = image.formatId();
    // Raw-track images open as the 1541 disk their tracks hold.
    if (id == format_id::g64 || id == format_id::nib || id == format_id::nbz) id = format_id::d64;
    bytes_t data;
    for (std::uint64_t track = 1; track <= image.trackCount(); ++track) {
        // Sectors run from 0 for as long as the image accepts the block, so tracks with fewer
        // sectors contribute fewer blocks.
        for (std::uint64_t sector = 0; image.isValidBlock(makeBlock(track, sector)); ++sector) {
            const std::span<const std::uint8_t> block = image.blockBytes(makeBlock(track, sector));
            // A block the image cannot return adds kBlockSize zeros, so later blocks keep their
            // offsets.
            if (block.empty())
                data.resize(data.size() + kBlockSize, 0);
            else
                data.insert(data.end(), block.begin(), block.end());
        }
    }
    // Here a lack of room is reported as kErrNoPartitionSpace, while importFile reports it as
    // kErrDiskFull.
    return addImagePartition(id, name, data, index, kErrNoPartitionSpace);
}

bool DiskD2M::importFile(std::span<const std::uint8_t, 16> name, std::int64_t position,
                         std::span<const std::uint8_t> data, std::uint8_t /*recordLength*/,
                         const container_format_t* row) {
    setLastError(kErrNone);
    return addImagePartition(row ? row->id : format_id::none, name, data, position, kErrDiskFull);
}

// An image larger than a partition of its kind is refused rather than cut.
bool DiskD2M::addImagePartition(format_id id, std::span<const std::uint8_t, 16> name,
                                std::span<const std::uint8_t> data, std::int64_t index, std::uint32_t noRoom) {
    const auto type = static_cast<std::uint8_t>(cmdPartitionTypeOf(id));
    if (type == 0) {
        setLastError(kErrNotPartition);
        return false;
    }
    // The partition's size comes from its kind and the data's length; a size of 0 is reported as
    // no partition space.
    const std::uint64_t blocks = partitionSizeBlocks(id, data.size());
    if (blocks == 0) {
        setLastError(kErrNoPartitionSpace);
        return false;
    }
    // Data longer than the chosen size is refused with kErrNotPartition. Shorter data is padded
    // with zeros by writeArea.
    if (data.size() > blocks * kBlockSize) {
        setLastError(kErrNotPartition);
        return false;
    }
    UndoGroup group(*this);
    cmd_partition_t added;
    // Unlike in createPartition, the area's former bytes are journalled here. A failure in either
    // step leaves the group uncommitted.
    if (!addPartition(type, name, unitsForBlocks(blocks), index, noRoom, added) || !writeArea(added, data, true))
        return false;
    group.commit("Insert File");
    setModified(true);
    return true;
}

}  // namespace platter
