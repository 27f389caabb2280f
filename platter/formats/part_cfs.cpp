#include "platter/formats/part_cfs.hpp"

#include <algorithm>

#include "platter/core/block_set.hpp"
#include "platter/core/data_provider.hpp"
#include "platter/core/directory_roles.hpp"
#include "platter/formats/cfs_entry.hpp"

namespace platter {

namespace {

constexpr std::uint64_t kDirectoryBlockBytes = 576;
constexpr std::uint64_t kCfsEntryBytes = 36;
constexpr std::uint64_t kCfsEntriesPerBlock = 16;
constexpr std::uint64_t kListRecords = 128;
constexpr std::uint64_t kRecordBytes = 4;
// Fields of a directory entry.
constexpr std::size_t kSizeAt = 16;   // 8 bytes, little-endian
constexpr std::size_t kLinkAt = 24;   // bit 7: unused; bits 4-5: two bits of the next block's link
constexpr std::size_t kFirstAt = 25;  // 3 bytes, big-endian: the first block-list (or directory) sector
constexpr std::size_t kFlagsAt = 28;
constexpr std::size_t kLettersAt = 29;
// Where the synthesized CBM entry keeps the type letters of a kind without a CBM name.
constexpr std::size_t kEntryLettersAt = 21;

bool inUse(std::span<const std::uint8_t> raw) { return (raw[kFlagsAt] & 0xe1) != 0 && (raw[kLinkAt] & 0x80) == 0; }

// An entry that is not in use but still has a name shows as a scratched one; a slot that was
// never used is no entry at all.
bool isListed(std::span<const std::uint8_t> raw, bool includeEmpty) {
    return inUse(raw) || (includeEmpty && raw[0] != 0);
}

bool isRel(std::span<const std::uint8_t> raw) { return cfsFileType(raw) == kTypeRel; }

// A 32-bit link spread over bits 4-5 of one byte of each of the first 16 records, as a sector
// number: its top byte is the sector's lowest.
std::uint64_t linkedSector(std::span<const std::uint8_t> block, std::size_t at, std::size_t stride) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 16; ++i) value |= ((block[i * stride + at] >> 4) & 3u) << (30 - 2 * i);
    return std::uint64_t{(value >> 8) & 0xff} << 16 | std::uint64_t{(value >> 16) & 0xff} << 8 | (value >> 24);
}

std::uint64_t sectorAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint64_t{bytes[at]} << 16 | std::uint64_t{bytes[at + 1]} << 8 | bytes[at + 2];
}

// A directory block takes its sector and the first bytes of the next: a walk enters no block
// either of whose sectors is a sector of a block it read, nor one whose second sector is
// structure (another directory's block, the free map) it may not enter.
class TwoSectorBlocks final : public BlockRoles {
public:
    explicit TwoSectorBlocks(const BlockRoles& roles) : roles_(roles) {}

    // A block the walk read.
    void read(const track_sector_t& block) { read_.insert(block); }

    block_role blockRole(const track_sector_t& block, walk_kind kind) const override {
        const block_role role = roles_.blockRole(block, kind);
        if (role != block_role::data) return role;
        if (read_.contains(blockBefore(block)) || read_.contains(secondSector(block))) return block_role::directory;
        const block_role second = roles_.blockRole(secondSector(block), kind);
        return isStructure(second) ? second : role;
    }
    std::optional<structure_owner_t> structureOwner(const track_sector_t& block, walk_kind kind) const override {
        return roles_.structureOwner(structureSector(block, kind), kind);
    }
    // The walk's stop, at the sector of structure that the block it could not enter runs into.
    chain_stop_t stop(const ChainWalk& walk) const {
        chain_stop_t stop = walk.stop();
        if (stop.end == chain_end::structure) stop.to = structureSector(stop.to, walk_kind::directory);
        return stop;
    }

private:
    static track_sector_t secondSector(const track_sector_t& block) {
        return DiskIDE64::blockOfSector(DiskIDE64::sectorOfBlock(block) + 1);
    }
    static track_sector_t blockBefore(const track_sector_t& block) {
        const std::uint64_t sector = DiskIDE64::sectorOfBlock(block);
        return sector == 0 ? noBlock() : DiskIDE64::blockOfSector(sector - 1);
    }
    // Of a block the walk may not enter, the sector that is structure: its own where the
    // container says so or it is the second sector of a block read, else its second.
    track_sector_t structureSector(const track_sector_t& block, walk_kind kind) const {
        if (roles_.blockRole(block, kind) != block_role::data || read_.contains(blockBefore(block))) return block;
        return secondSector(block);
    }

    const BlockRoles& roles_;
    BlockSet read_;
};

// A data sector is stored with file byte 128 j + k at offset 4 k + j.
void appendDeinterleaved(std::span<const std::uint8_t> sector, Disk::bytes_t& out) {
    for (std::size_t j = 0; j < 4; ++j) {
        for (std::size_t k = 0; k < DiskIDE64::kSectorBytes / 4; ++k) out.push_back(sector[4 * k + j]);
    }
}

}  // namespace

// Every CBM type stands in its listings: those above 5 show the entry's own type letters.
PartCFS::PartCFS() {
    setHighestFileType(7);
    setPartitionOfTable();
}

void PartCFS::attach(DataProvider& image, std::uint64_t start, std::uint64_t end, std::uint64_t rootSector,
                     const path& where) {
    start_ = start;
    end_ = end;
    setDataProvider(&image);
    setHeaderBlock(blockOfSector(start / kSectorBytes));
    setDirectoryStart(blockOfSector(rootSector));
    open(where, false, false);
    setPathForFormat(where);
}

void PartCFS::parseImage() {
    setLastError(kErrNone);
    setGeometry({(end_ / kSectorBytes + 255) / 256, 256, 0});
    const std::uint64_t root = sectorOfBlock(directoryStart());
    setName(holdsSector(root) ? bytesAt(root * kSectorBytes, 16) : std::span<const std::uint8_t>());
}

bool PartCFS::inArea(std::uint64_t sector) const {
    return sector < end_ / kSectorBytes && sector * kSectorBytes >= start_;
}

bool PartCFS::holdsSector(std::uint64_t sector) const {
    return inArea(sector) && (sector + 1) * kSectorBytes <= providerSize();
}

bool PartCFS::isValidBlock(const track_sector_t& block) const {
    return block.sector < 256 && block.track <= trackCount() && holdsSector(sectorOfBlock(block));
}

// The free map starts at the partition's first sector: one bit a sector, set = free.
bool PartCFS::isBlockFree(const track_sector_t& block) const {
    if (!isValidBlock(block)) return false;
    const std::uint64_t index = sectorOfBlock(block) - start_ / kSectorBytes;
    const std::span<const std::uint8_t> map = bytesAt(start_ + index / 8, 1);
    return !map.empty() && (map[0] & (0x80u >> (index % 8))) != 0;
}

track_sector_t PartCFS::firstBlock(const dir_entry_t& entry) const {
    return blockOfSector(std::uint64_t{entry.bytes[1]} << 16 | std::uint64_t{entry.bytes[3]} << 8 | entry.bytes[4]);
}

block_range_fault PartCFS::areaFault(const directory_handle_t& directory, const dir_entry_t& entry) const {
    if (!holdsDirectory(entry)) return block_range_fault::none;
    const track_sector_t first = firstBlock(entry);
    if (!holdsSector(sectorOfBlock(first))) return block_range_fault::directoryOutside;
    return directory.startsEnclosing(first) ? block_range_fault::enclosingStart : block_range_fault::none;
}

// A CFS directory has no header: its first block stands for one.
std::optional<directory_place_t> PartCFS::directoryOf(const dir_entry_t& entry) const {
    const track_sector_t first = firstBlock(entry);
    return directory_place_t{first, first};
}

std::string PartCFS::typeWord(const dir_entry_t& entry) const {
    const std::uint8_t type = entry.typeByte() & 7;
    if (type <= kTypeRel) return fileTypeName1541(type);
    if (type == kTypeCbm) return "DIR";
    return std::string(entry.bytes.begin() + kEntryLettersAt, entry.bytes.begin() + kEntryLettersAt + 3);
}

// Sixteen raw entries a 576-byte block, linked by a sector number spread over the entries; the
// chain ends at sector 0 and leaves the partition at a block not wholly inside its area. A
// block of the area that the image file ends before holds no data.
struct PartCFS::directory_chain_t {
    const PartCFS& part;

    // Whether a directory block at `at` lies wholly inside the partition's area.
    bool holds(const track_sector_t& at) const {
        const std::uint64_t sector = sectorOfBlock(at);
        return sector != 0 && part.inArea(sector) && sector * kSectorBytes + kDirectoryBlockBytes <= part.end_;
    }
    const std::uint8_t* block(const track_sector_t& at) const {
        if (!holds(at)) return nullptr;
        const std::span<const std::uint8_t> bytes =
            part.bytesAt(sectorOfBlock(at) * kSectorBytes, kDirectoryBlockBytes);
        return bytes.empty() ? nullptr : bytes.data();
    }
    // Sector 0 ends the chain.
    static track_sector_t next(const std::uint8_t* data) {
        const std::uint64_t sector = linkedSector({data, kDirectoryBlockBytes}, kLinkAt, kCfsEntryBytes);
        return sector == 0 ? noBlock() : blockOfSector(sector);
    }
};

block_role PartCFS::structureRole(const directory_handle_t& /*directory*/, const track_sector_t& block) const {
    // One bit a sector of the area.
    const std::uint64_t mapSectors = ((end_ - start_) / kSectorBytes + 8 * kSectorBytes - 1) / (8 * kSectorBytes);
    const std::uint64_t sector = sectorOfBlock(block);
    return inArea(sector) && sector < start_ / kSectorBytes + mapSectors ? block_role::bam : block_role::data;
}

block_role PartCFS::layoutRole(const directory_handle_t& directory, const track_sector_t& block, walk_kind kind) const {
    if (kind == walk_kind::directory && !directory_chain_t{*this}.holds(block)) return block_role::outside;
    if (!inArea(sectorOfBlock(block))) return block_role::outside;
    return kind == walk_kind::raw ? block_role::data : structureRole(directory, block);
}

block_role PartCFS::storageRole(const track_sector_t& block, walk_kind kind) const {
    if (kind == walk_kind::directory)
        return directory_chain_t{*this}.block(block) ? block_role::data : block_role::lacking;
    return bytesAt(sectorOfBlock(block) * kSectorBytes, kSectorBytes).empty() ? block_role::lacking : block_role::data;
}

// Each directory block's entries, those in use and the ones not in use that keep a name (shown
// as scratched entries), each as a CBM entry.
DirectoryListing PartCFS::readDirectory(const directory_handle_t& directory, const BlockRoles& roles) const {
    DirectoryListing listing;
    const directory_chain_t chain{*this};
    std::vector<track_sector_t> blocks;
    TwoSectorBlocks twoSectors(roles);
    ChainWalk walk(twoSectors, walk_kind::directory, directory.start);
    while (walk.going()) {
        if (!walk.read()) break;
        const track_sector_t at = walk.block();
        const std::uint8_t* block = chain.block(at);
        blocks.push_back(at);
        twoSectors.read(at);
        for (std::uint64_t k = 0; k < kCfsEntriesPerBlock; ++k) {
            const std::span<const std::uint8_t> raw(block + k * kCfsEntryBytes, kCfsEntryBytes);
            listing.add(
                {cbmEntryOf(raw), entry_slot_t{at, k * kCfsEntryBytes}, isListed(raw, false), isListed(raw, true)});
        }
        walk.follow(chain.next(block));
    }
    listing.setChain(std::move(blocks), twoSectors.stop(walk));
    return listing;
}

// A directory's blocks take the sector after each, too.
void PartCFS::claimDirectory(const DirectoryTree& tree, std::size_t node, const dir_entry_t* /*entry*/,
                             std::vector<structure_claim_t>& claims) const {
    const directory_node_t& directory = tree.nodes()[node];
    for (const track_sector_t& block : directory.listing->blocks()) {
        for (const track_sector_t& sector : {block, blockOfSector(sectorOfBlock(block) + 1)})
            claims.push_back({sector, sector, block_role::directory, node, noBlock(), directory.owner});
    }
}

// A file's block lists, walked by the chain rule.
void PartCFS::claimFile(const DirectoryTree& tree, std::size_t node, const dir_entry_t& entry,
                        std::vector<structure_claim_t>& claims) const {
    const std::span<const std::uint8_t> raw = rawEntryOf(tree.nodes()[node].handle, entry);
    if (raw.empty() || sizeField(raw) == 0 || sectorAt(raw, kFirstAt) == 0) return;
    const track_sector_t first = blockOfSector(sectorAt(raw, kFirstAt));
    structure_owner_t owner;
    std::copy(entry.name().begin(), entry.name().end(), owner.name.begin());
    owner.kind = owner_kind::file;
    const DirectoryRoles roles(*this, tree.nodes()[node].handle, first);
    ChainWalk walk(roles, walk_kind::file, first);
    while (walk.going() && walk.read()) {
        claims.push_back({walk.block(), walk.block(), block_role::blockList, node, first, owner});
        const std::span<const std::uint8_t> records = bytesAt(sectorOfBlock(walk.block()) * kSectorBytes, kSectorBytes);
        const std::uint64_t next = linkedSector(records, 0, kRecordBytes);
        walk.follow(next == 0 ? noBlock() : blockOfSector(next));
    }
    // A block of structure the list runs into is claimed too: whose it is, the tree's crossings tell.
    if (walk.stop().end == chain_end::structure)
        claims.push_back({walk.stop().to, walk.stop().to, block_role::blockList, node, first, owner});
}

dir_entry_t PartCFS::cbmEntryOf(std::span<const std::uint8_t> found) const {
    dir_entry_t cbm;
    std::array<std::uint8_t, dir_entry_t::kSize>& entry = cbm.bytes;
    entry[0] = found[kLinkAt];
    entry[1] = found[kFirstAt];
    entry[3] = found[kFirstAt + 1];
    entry[4] = found[kFirstAt + 2];
    const std::uint8_t flags = found[kFlagsAt];
    if (inUse(found)) {
        entry[2] = static_cast<std::uint8_t>(cfsFileType(found) | ((flags & 0x01) != 0 ? 0x80 : 0) |
                                             ((flags & 0x08) == 0 ? 0x40 : 0));
    }
    const std::array<std::uint8_t, 16> name = paddedName(found.first(16));
    std::copy(name.begin(), name.end(), entry.begin() + dir_entry_t::kNameOffset);
    std::copy_n(found.begin() + kLettersAt, 3, entry.begin() + kEntryLettersAt);
    if (isRel(found)) entry[23] = found[kSizeAt];
    cfs_date_t date;
    if (unpackCfsDate(found, date)) {
        const std::array<std::uint8_t, 5> stamp = {date.year, date.month, date.day, date.hour, date.minute};
        std::copy(stamp.begin(), stamp.end(), entry.begin() + 25);
    }
    const std::uint64_t blocks = std::min<std::uint64_t>((sizeOf(found) + 253) / 254, 0xffff);
    entry[30] = static_cast<std::uint8_t>(blocks);
    entry[31] = static_cast<std::uint8_t>(blocks >> 8);
    return cbm;
}

std::uint64_t PartCFS::sizeField(std::span<const std::uint8_t> raw) {
    std::uint64_t size = 0;
    for (std::size_t i = 8; i > 0; --i) size = size << 8 | raw[kSizeAt + i - 1];
    return isRel(raw) ? size >> 8 : size;
}

std::uint64_t PartCFS::sizeOf(std::span<const std::uint8_t> raw) const {
    return std::min(sizeField(raw), end_ - start_);
}

// The raw entry of a slot of the directory's listing with the synthesized entry: the first that
// is in use; none when the first is not.
std::span<const std::uint8_t> PartCFS::rawEntryOf(const directory_handle_t& directory, const dir_entry_t& entry) const {
    const directory_slot_t* slot = entries(directory).slotHolding(entry);
    if (!slot || !slot->inUse) return {};
    return bytesAt(sectorOfBlock(slot->place.block) * kSectorBytes + slot->place.offset, kCfsEntryBytes);
}

std::uint64_t PartCFS::fileSize(std::uint64_t index) {
    const directory_slot_t* slot = entries(currentDirectory()).entry(index, includeEmpty());
    if (!slot) return 0;
    const std::span<const std::uint8_t> raw = rawEntryOf(currentDirectory(), slot->entry);
    return raw.empty() ? 0 : sizeOf(raw);
}

// The bytes the block lists give, up to the size field. A size the partition cannot hold is
// no size at all: such an entry gives nothing. A subdirectory holds entries, no data of its own.
entry_read_t PartCFS::readEntryData(const directory_handle_t& directory, const dir_entry_t& entry,
                                    std::vector<track_sector_t>* /*blocks*/, const entry_sink_t* /*sink*/) const {
    entry_read_t read;
    if (entry.fileType() == kTypeCbm) return read;
    read.outcome = read_outcome::unreadable;
    const std::span<const std::uint8_t> raw = rawEntryOf(directory, entry);
    if (raw.empty()) return read;
    const std::uint64_t size = sizeField(raw);
    if (size > end_ - start_) return read;
    return readBlockLists(directory, sectorAt(raw, kFirstAt), size);
}

// Lists are followed by the chain rule; every data sector must lie inside the partition. A
// record of 0 before the wanted size is a hole in the list, not data: the file stops there.
entry_read_t PartCFS::readBlockLists(const directory_handle_t& directory, std::uint64_t firstList,
                                     std::uint64_t wanted) const {
    entry_read_t read;
    bytes_t& out = read.bytes;
    const track_sector_t first = firstList == 0 || wanted == 0 ? noBlock() : blockOfSector(firstList);
    const DirectoryRoles roles(*this, directory, first);
    ChainWalk walk(roles, walk_kind::file, first);
    bool hole = false;
    while (walk.going()) {
        const track_sector_t list = walk.block();
        if (!walk.read()) break;
        const std::span<const std::uint8_t> records = bytesAt(sectorOfBlock(list) * kSectorBytes, kSectorBytes);
        for (std::uint64_t r = 0; r < kListRecords && out.size() < wanted && !hole && read.stop.whole(); ++r) {
            const std::uint64_t sector = sectorAt(records, r * kRecordBytes + 1);
            if (sector == 0) {
                hole = true;
                continue;
            }
            // A data sector goes by the rule of the list's own blocks.
            ChainWalk data(roles, walk_kind::file, blockOfSector(sector), 1);
            if (data.read()) {
                appendDeinterleaved(bytesAt(sector * kSectorBytes, kSectorBytes), out);
            } else {
                read.stop = data.stop();
                read.stop.from = list;
            }
        }
        if (out.size() >= wanted || hole || !read.stop.whole()) break;
        const std::uint64_t next = linkedSector(records, 0, kRecordBytes);
        walk.follow(next == 0 ? noBlock() : blockOfSector(next));
    }
    if (read.stop.whole()) read.stop = walk.stop();
    if (out.size() >= wanted) {
        out.resize(wanted);
    } else if (!read.stop.whole()) {
        read.outcome = outcomeOf(read.stop, !out.empty());
    } else if (out.empty()) {
        read.outcome = read_outcome::unreadable;
    } else {
        read.outcome = read_outcome::cutShort;
        read.expected = wanted;
    }
    return read;
}

}  // namespace platter
