// The structure of the directories around the current one, which a file's chain must not enter,
// and the check of the subdirectories and partitions below it before a save.

#include <algorithm>

#include "platter/core/disk.hpp"

namespace platter {

// Checks the current directory's nested structure first, then each enclosing level from the
// innermost outward. A block in a level's own directory blocks is reported as directory, and
// anything found nowhere is data. `owner` is written only when an area matches.
block_role Disk::structureBeyond(const track_sector_t& block, std::optional<structure_owner_t>* owner) const {
    const auto named = [&](const structure_area_t& area) {
        if (owner) *owner = area.owner;
        return area.role;
    };
    if (const structure_area_t* area = nestedStructure(directoryBlocks()).find(block)) return named(*area);
    // This countdown form stops cleanly at zero and skips the loop when `enclosing_` is empty.
    for (std::size_t i = enclosing_.size(); i-- > 0;) {
        enclosing_level_t& level = enclosing_[i];
        if (std::binary_search(level.blocks.begin(), level.blocks.end(), block)) return block_role::directory;
        if (!level.nested) {
            // A level's nested map is built on first use and then cached in the level, so later
            // lookups reuse it.
            level.nested.emplace();
            collectNestedStructure(level.blocks, *level.nested);
        }
        // The entry this level was left through leads to the directory entered from it.
        const track_sector_t& inside = i + 1 < enclosing_.size() ? enclosing_[i + 1].start : dirStart_;
        if (const structure_area_t* area = level.nested->find(block, inside)) return named(*area);
    }
    return block_role::data;
}

// Only a file walk over a block the layout calls data gets an owner. Any other combination returns
// an empty optional.
std::optional<structure_owner_t> Disk::structureOwner(const track_sector_t& block, walk_kind kind) const {
    std::optional<structure_owner_t> owner;
    if (kind == walk_kind::file && structureRole(block) == block_role::data) structureAround(block, &owner);
    return owner;
}

void Disk::gatherNestedStructure(std::span<const track_sector_t> blocks) const {
    directoryWalk_.nested.emplace();
    collectNestedStructure(blocks, *directoryWalk_.nested);
}

void Disk::collectNestedStructure(std::span<const track_sector_t> directoryBlocks, StructureMap& map) const {
    // An image with neither CBM partitions nor native subdirectories adds nothing, so the map
    // stays empty.
    if (!hasCbmPartitions() && !hasNativeSubdirectories()) return;
    for (const track_sector_t& block : directoryBlocks) {
        const std::uint8_t* data = blockData(block);
        // A block with no data skips its entries rather than failing the whole scan.
        for (std::uint64_t k = 0; data && k < kEntriesPerBlock; ++k) {
            const dir_entry_t entry = dir_entry_t::fromBytes(
                std::span<const std::uint8_t>(data + k * dir_entry_t::kSize, dir_entry_t::kSize));
            if (holdsDirectory(entry)) addEntryStructure(entry, map);
        }
    }
}

void Disk::addEntryStructure(const dir_entry_t& entry, StructureMap& map) const {
    const track_sector_t header = entry.firstBlock();
    if (entry.fileType() != kTypeDir || !isValidBlock(header)) return;
    const std::uint8_t* bytes = blockData(header);
    // The header's first two bytes give the first directory block. A zero track there means there
    // is no chain, so `noBlock()` is used and only the header is added.
    const track_sector_t first = bytes && bytes[0] != 0 ? makeBlock(bytes[0], bytes[1]) : noBlock();
    structure_owner_t owner;
    std::copy(entry.name().begin(), entry.name().end(), owner.name.begin());
    map.add({header, header, block_role::header, first, owner});
    if (!first.isNone() && isValidBlock(first)) map.add({first, first, block_role::directory, first, owner});
}

// Returns the first damage found, searching depth first and recursing through subdirectories up to
// `kMaxDirectoryDepth`.
nested_damage Disk::nestedDamage(std::size_t depth) {
    const bool table = hasPartitionTable();
    for (std::uint64_t index = 0;; ++index) {
        dir_entry_t entry;
        if (!getEntry(index, true, entry)) break;
        // A CBM directory ends at its first empty slot; a partition table has them anywhere.
        if (isEmptyEntry(entry)) {
            if (table) continue;
            break;
        }
        if (!table && !holdsDirectory(entry)) continue;
        const nested_damage kind =
            table || entry.fileType() == kTypeCbm ? nested_damage::partition : nested_damage::subdirectory;
        if (partitionFault(entry) != block_range_fault::none) return kind;
        if (table) {
            const std::shared_ptr<Disk> partition = openPartition(entry);
            // A partition is opened as its own image and judged by its own pre-save check.
            if (partition && !partition->damageBeforeSave().maySave()) return kind;
            continue;
        }
        track_sector_t first;
        if (!openDirectory(entry, first, false)) continue;
        // At the depth limit, for example `depth == kMaxDirectoryDepth - 1`, the entry itself is
        // reported without descending into it.
        nested_damage found = depth + 1 >= kMaxDirectoryDepth || !damage().maySave() ? kind : nested_damage::none;
        if (found == nested_damage::none) found = nestedDamage(depth + 1);
        // Closed before any return, so the caller's current directory is restored.
        closeDirectory(false);
        if (found != nested_damage::none) return found;
    }
    return nested_damage::none;
}

}  // namespace platter
