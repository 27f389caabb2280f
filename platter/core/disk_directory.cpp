/*
 * Builds the listing of each directory of a Disk from its chain of blocks, caches those listings,
 * hands out entries for reading and in-place writing, moves into and out of subdirectories, and
 * reads and writes fields of a GEOS info block. readDirectory gets the chain from chainStop and
 * cuts it where a block heads a directory, and entries() keeps the result: the top in walks_.top,
 * tree-held directories in their nodes, and others in walks_.detached. locateEntry snapshots each
 * block it hands out in walks_.handedOut, and the next lookup calls forgetWalks if that block has
 * changed. Entry counts are kept in walks_.entryCount, and holdCountedListing later attaches the
 * listing they were taken from.
 */
#include <algorithm>

#include "platter/core/disk.hpp"
#include "platter/core/directory_roles.hpp"
#include "platter/core/format_registry.hpp"

namespace platter {

namespace {

// An entry that has ever been used: type set, or a deleted entry whose bytes
// 16-31 still hold something. Slots of 32 zero bytes never count.
bool slotCounts(const std::uint8_t* entry, bool includeEmpty) {
    // Both flags go to listing.add, so a listing can later count either way; a slot with type 0
    // and a nonzero byte in 16-31 counts only when empty entries are included.
    if (entry[2] != 0) return true;
    return includeEmpty && std::any_of(entry + 16, entry + 32, [](std::uint8_t b) { return b != 0; });
}

// Where a field sits in the GEOS info block, and the name setBlockBytes is given when it is
// written.
struct geos_field_info_t {
    std::size_t offset;
    std::size_t length;
    const char* setterName;
};

// A length of 2 marks a little-endian word and any other length marks text; the word and text
// accessors test exactly that to refuse the wrong kind of field.
constexpr geos_field_info_t geosFieldInfo(geos_info_field field) {
    switch (field) {
        case geos_info_field::LoadAddress: return {71, 2, "GEOS Load Address"};
        case geos_info_field::EndAddress: return {73, 2, "GEOS End Address"};
        case geos_info_field::StartAddress: return {75, 2, "GEOS Start Address"};
        case geos_info_field::Class: return {77, 20, "GEOS Class"};
        case geos_info_field::Author: return {97, 20, "GEOS Author"};
        case geos_info_field::Creator: return {117, 20, "GEOS Creator"};
        case geos_info_field::Description: break;
    }
    // Description is 96 bytes from offset 160, and any value the switch does not return for also
    // ends here.
    return {160, 96, "GEOS Description"};
}

}  // namespace

// A CBM directory: a chain of blocks of eight entries, linked by their first two bytes. It ends at
// a block whose bytes show it the header of a directory of the kind's (headsDirectory).
DirectoryListing Disk::readDirectory(const directory_handle_t& directory, const BlockRoles& roles) const {
    DirectoryListing listing;
    std::vector<track_sector_t>& blocks = listing.chainBlocks();
    // chainStop fills listing.chainBlocks() with the blocks it walked; the loop below may shorten
    // that vector and replace the stop.
    chain_stop_t stop = chainStop(roles, walk_kind::directory, directory.start, &blocks);
    // Sized on the assumption that every block gives kEntriesPerBlock slots, which the first block
    // that heads a directory makes too many.
    listing.reserve(blocks.size() * kEntriesPerBlock);
    for (std::size_t at = 0; at < blocks.size(); ++at) {
        const track_sector_t block = blocks[at];
        const std::uint8_t* data = blockData(block);
        if (data && headsDirectory(std::span<const std::uint8_t, kBlockSize>(data, kBlockSize), block)) {
            // The walk is retold as ending at a header: from the block before it, or from noBlock
            // when the very first block is a header, so that nothing is listed from it.
            stop = {chain_end::structure, at == 0 ? noBlock() : blocks[at - 1], block, block_role::header};
            // Drops the header block and every block after it, so blocks() holds only blocks whose
            // entries were listed.
            blocks.resize(at);
            break;
        }
        // A block with no data stays in the chain but adds no slots.
        for (std::uint64_t k = 0; data && k < kEntriesPerBlock; ++k) {
            const std::uint8_t* entry = data + k * dir_entry_t::kSize;
            // The slot records its block and its byte offset there, e.g. k = 3 gives 3 *
            // dir_entry_t::kSize.
            listing.add(std::span<const std::uint8_t, dir_entry_t::kSize>(entry, dir_entry_t::kSize),
                        entry_slot_t{block, k * dir_entry_t::kSize}, slotCounts(entry, false), slotCounts(entry, true));
        }
    }
    listing.setStop(stop);
    return listing;
}

DirectoryListing Disk::walkOneDirectory(const DirectoryTree* tree, const directory_handle_t& directory) const {
    // Roles are built for each walk; the top is walked with no tree, a subdirectory with the tree
    // that holds or finds it.
    const DirectoryRoles roles(*this, directory, tree);
    return readDirectory(directory, roles);
}

const DirectoryListing& Disk::entries(const directory_handle_t& directory) const {
    // The top is walked once and kept until the walks are forgotten.
    if (directory == top_) {
        if (!walks_.top) {
            walks_.top = std::make_shared<const DirectoryListing>(walkOneDirectory(nullptr, top_));
            // Where the structure its entries name meets its chain, the tree's second walk may end
            // the chain earlier: gathered before the listing goes out.
            if (!treeSoFar() && namedStructureMeetsChain(*walks_.top)) tree();
        }
        return *walks_.top;
    }
    const DirectoryTree& tree = this->tree();
    // A directory the tree holds is answered from its node; any other is walked once and kept
    // under its start, header and depth.
    if (const directory_node_t* node = tree.find(directory)) return *node->listing;
    const auto key = std::tuple{directory.start, directory.header, directory.depth};
    auto found = walks_.detached.find(key);
    if (found == walks_.detached.end()) found = walks_.detached.emplace(key, walkOneDirectory(&tree, directory)).first;
    return found->second;
}

std::uint64_t Disk::entryCount(const directory_handle_t& directory, bool withEmpty) const {
    const DirectoryListing& listing = entries(directory);
    // withEmpty counts every slot the walk produced; otherwise only slots whose type byte is set.
    return withEmpty ? listing.slots().size() : listing.count(false);
}

// Counts afresh: what was written into the directory since, journalled or not, is seen.
std::uint64_t Disk::countDirectoryEntries() {
    // Forgetting first makes entries() walk again instead of answering from a listing taken before
    // the writes.
    forgetWalks();
    return keepEntryCount();
}

// Counts only when no count is kept yet.
std::uint64_t Disk::keptEntryCount() { return walks_.entryCount ? walks_.entryCount->count : keepEntryCount(); }

std::uint64_t Disk::keepEntryCount() const {
    // Keeps the number alone; the listing behind it and the blocks added since start empty and are
    // filled later.
    walks_.entryCount = entry_count_t{entryCount(current_, includeEmpty_), nullptr, {}};
    return walks_.entryCount->count;
}

// The listing the count was made from is taken when an edit first asks, while the walks still
// hold it: the top's and the tree's are shared, a directory the tree does not hold is copied.
bool Disk::holdCountedListing() const {
    if (!walks_.entryCount) return false;
    entry_count_t& counted = *walks_.entryCount;
    if (counted.listing) return true;
    // Taken from wherever the current directory's walk is kept, in the same order entries() looks:
    // top, then tree node, then detached walk, which is copied into a shared listing.
    if (current_ == top_)
        counted.listing = walks_.top;
    else if (const directory_node_t* node = walks_.tree ? walks_.tree->find(current_) : nullptr)
        counted.listing = node->listing;
    else if (const auto found = walks_.detached.find(std::tuple{current_.start, current_.header, current_.depth});
             found != walks_.detached.end())
        counted.listing = std::make_shared<const DirectoryListing>(found->second);
    return counted.listing != nullptr;
}

// No walk holding the listing, whatever an edit writes may be its.
bool Disk::countedChainHolds(const track_sector_t& block) const {
    // Without a listing to compare against, every block is treated as possibly the counted
    // directory's.
    if (!holdCountedListing()) return true;
    const entry_count_t& counted = *walks_.entryCount;
    const std::vector<track_sector_t>& blocks = counted.listing->blocks();
    // A block counts if the counted walk read it or it was added to the chain since the count.
    return std::find(blocks.begin(), blocks.end(), block) != blocks.end() ||
           std::find(counted.added.begin(), counted.added.end(), block) != counted.added.end();
}

chain_stop_t Disk::directoryStop(const directory_handle_t& directory) const {
    chain_stop_t stop = entries(directory).stop;
    // Below the top, a stop that names no block it came from is told as coming from the
    // directory's header.
    if (!stop.whole() && stop.from.isNone() && !directory.atTop()) stop.from = directory.header;
    return stop;
}

std::vector<entry_slot_t> Disk::directorySlots() const {
    std::vector<entry_slot_t> slots;
    for (const directory_slot_t& slot : entries(current_).slots()) slots.push_back(slot.place);
    return slots;
}

// A position in the listing of the current directory; the entry is the one stored in its block,
// which the caller may write: the next lookup walks the directory afresh.
std::uint8_t* Disk::locateEntry(std::uint64_t index, bool includeEmpty, track_sector_t* outBlock,
                                std::uint64_t* outSlot) {
    // Tried first from the kept listing, without checking the disk.
    const directory_slot_t* slot = entries(current_).entry(index, includeEmpty);
    std::uint8_t* block = slot ? blockPointer(slot->place.block) : nullptr;
    // Its block is the one that went out last, read again: unchanged, the slot holds.
    if (walks_.handedOut && (!block || walks_.handedOut->first != slot->place.block || !sameAsHandedOut(block))) {
        slot = currentSlot(index, includeEmpty);
        block = slot ? blockPointer(slot->place.block) : nullptr;
    }
    if (!block) return nullptr;
    if (outBlock) *outBlock = slot->place.block;
    if (outSlot) *outSlot = entries(current_).slotNumber(*slot);
    // The whole block is snapshotted, replacing any earlier one, so the next lookup can tell
    // whether the caller wrote into it.
    walks_.handedOut.emplace(slot->place.block, std::array<std::uint8_t, kBlockSize>{});
    std::copy_n(block, kBlockSize, walks_.handedOut->second.begin());
    return block + slot->place.offset;
}

bool Disk::sameAsHandedOut(const std::uint8_t* block) const {
    return block && std::equal(walks_.handedOut->second.begin(), walks_.handedOut->second.end(), block);
}

const directory_slot_t* Disk::currentSlot(std::uint64_t index, bool includeEmpty) {
    if (walks_.handedOut) {
        // A write into the handed-out block makes every kept walk stale; an unchanged one keeps
        // them.
        if (!sameAsHandedOut(blockData(walks_.handedOut->first))) forgetWalks();
        walks_.handedOut.reset();
    }
    return entries(current_).entry(index, includeEmpty);
}

bool Disk::getEntry(std::uint64_t index, bool includeEmpty, dir_entry_t& out) {
    const directory_slot_t* slot = currentSlot(index, includeEmpty);
    if (!slot) return false;
    out = slot->entry;
    return true;
}

bool Disk::getEntryAndLocation(std::uint64_t index, bool includeEmpty, dir_entry_t& out, track_sector_t& block,
                               std::uint64_t& slot) {
    const directory_slot_t* found = currentSlot(index, includeEmpty);
    if (!found) return false;
    out = found->entry;
    block = found->place.block;
    slot = entries(current_).slotNumber(*found);
    return true;
}

bool Disk::openDirectory(const dir_entry_t& entry, track_sector_t& first, bool recordUndo) {
    // enter resolves the entry to the handle of a subdirectory; an entry that is not one leaves
    // the current directory unchanged.
    entered_directory_t entered = enter(current_, entry);
    if (!entered.directory) return false;
    first = entered.directory->start;
    current_ = std::move(*entered.directory);
    // Recounted for the directory just entered.
    countDirectoryEntries();
    if (recordUndo) pushUndoRecord(kUndoOpenDir, track_sector_t{}, 0, {}, "Open Dir");
    return true;
}

bool Disk::closeDirectory(bool recordUndo) {
    if (current_.atTop()) return false;
    const directory_handle_t left = current_;
    // The handle kept on entry gives the parent, so no walk is needed to go back.
    current_ = *left.parent;
    countDirectoryEntries();
    if (recordUndo) {
        // Remember which entry was entered, so that undo re-enters it.
        std::uint64_t entered = 0;
        // Finds the parent's entry whose bytes 3-4 name the left directory's header and whose low
        // three type bits match it; with no match the record holds 0.
        for (std::uint64_t i = 0;; ++i) {
            const std::uint8_t* e = locateEntry(i, includeEmpty_);
            if (!e) break;
            if (makeBlock(e[3], e[4]) == left.header && (e[2] & 7) == left.entryType) {
                entered = i;
                break;
            }
        }
        pushUndoRecord(kUndoCloseDir, track_sector_t{}, entered, {}, "Open Dir");
    }
    return true;
}

std::uint16_t Disk::loadAddress(std::uint64_t index) {
    const std::uint8_t* stored = entryAt(index);
    // Only PRG files have a load address; any other type or a missing entry gives 0.
    if (!stored || (stored[2] & 7) != kTypePrg) return 0;
    const track_sector_t first = makeBlock(stored[3], stored[4]);
    if (!isBlockReadable(first)) return 0;
    const std::uint8_t* data = blockPointer(first);
    if (!data) return 0;
    // The word after the two link bytes, low byte first: data[2] = 0x01 and data[3] = 0x08 give
    // 0x0801.
    return static_cast<std::uint16_t>(data[2] | (data[3] << 8));
}

const container_format_t* Disk::fileTypeInfo(const dir_entry_t& entry) const {
    return formatByCbmType(entry.fileType());
}

bool Disk::isGeosFile(const dir_entry_t& entry) const {
    // An entry whose bytes 21 and 22 are both zero is refused, as is one whose side block cannot
    // be read.
    if (!entry.saysGeos() || (entry.bytes[21] == 0 && entry.bytes[22] == 0)) return false;
    return blockData(entry.sideBlock()) != nullptr;
}

const std::uint8_t* Disk::geosInfoBlock(const dir_entry_t& entry) const { return blockData(entry.sideBlock()); }

std::uint16_t Disk::geosInfoWord(const dir_entry_t& entry, geos_info_field field) {
    const std::uint8_t* info = geosInfoBlock(entry);
    const geos_field_info_t f = geosFieldInfo(field);
    if (!info || f.length != 2) return 0;
    return static_cast<std::uint16_t>(info[f.offset] | (info[f.offset + 1] << 8));
}

std::string Disk::geosInfoText(const dir_entry_t& entry, geos_info_field field) {
    const std::uint8_t* info = geosInfoBlock(entry);
    const geos_field_info_t f = geosFieldInfo(field);
    if (!info || f.length == 2) return {};
    const std::uint8_t* begin = info + f.offset;
    // Text ends at the first zero byte or at the field's length, whichever comes first.
    const std::uint8_t* end = std::find(begin, begin + f.length, std::uint8_t{0});
    return std::string(begin, end);
}

bool Disk::setGeosInfoWord(const dir_entry_t& entry, geos_info_field field, std::uint16_t value) {
    const geos_field_info_t f = geosFieldInfo(field);
    if (f.length != 2) return false;
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xff), static_cast<std::uint8_t>(value >> 8)};
    return setBlockBytes(entry.sideBlock(), f.offset, bytes, f.setterName);
}

bool Disk::setGeosInfoText(const dir_entry_t& entry, geos_info_field field, const std::string& text) {
    const geos_field_info_t f = geosFieldInfo(field);
    if (f.length == 2) return false;
    // The text is cut to the field's length and padded with zeros, so "ABC" in Class writes 3
    // bytes and 17 zeros.
    bytes_t bytes(f.length, 0);
    std::copy_n(text.begin(), std::min(text.size(), f.length), bytes.begin());
    return setBlockBytes(entry.sideBlock(), f.offset, bytes, f.setterName);
}

}  // namespace platter
