#pragma once
// What a block is to the container a walk along linked blocks runs in: the one answer every
// walk asks before it enters a block.

#include <array>
#include <cstdint>
#include <optional>

#include "platter/core/track_sector.hpp"

namespace platter {

// What a block is to a walk of the container.
enum class block_role : std::uint8_t {
    data,        // a block the walk may read
    outside,     // past the image, past its track, or outside the area entered
    header,      // the header of the image, the partition or the directory entered
    bam,         // a block of the block availability map
    directory,   // a block of a directory (a file chain must not enter it, nor another directory's walk)
    partition,   // a block of a partition's area, which a file chain outside the partition must not enter
    info,        // a GEOS file's info block
    index,       // a GEOS VLIR file's index block
    sideSector,  // a side sector of a REL file
    blockList,   // a block-list sector of a file of a CFS partition
    fileData,    // another file's data where a file's structure starts (a sequential file's first block as an index)
    lacking,     // a block of the container that its file ends before or its provider lacks
    noData,      // a block of the container that holds no data (not decoded)
};

// Structure a walk of that kind must not enter.
constexpr bool isStructure(block_role role) {
    return role != block_role::data && role != block_role::outside && role != block_role::lacking &&
           role != block_role::noData;
}

// What keeps the structure a block is: a subdirectory, a partition, or a file.
enum class owner_kind : std::uint8_t { subdirectory, partition, file };

// Whose structure a block is, when an entry names it: its entry's name.
struct structure_owner_t {
    std::array<std::uint8_t, 16> name{};
    owner_kind kind = owner_kind::subdirectory;
    friend bool operator==(const structure_owner_t&, const structure_owner_t&) = default;
};

// Which walk asks: a directory (or partition table) may run through no header or BAM block, nor
// through the structure of another directory of the tree; a file's chain through none of the
// structure of the tree that is not its own (every directory's header, blocks and area, every
// other file's info, index, side-sector and block-list blocks); a chain named by its first block
// alone (the header's, one a command names) through any block of the container.
enum class walk_kind : std::uint8_t { directory, file, raw };

// The container's answer for a block; a lookup, never a walk.
class BlockRoles {
public:
    virtual block_role blockRole(const track_sector_t& block, walk_kind kind) const = 0;
    // Whose structure a block is that blockRole calls structure for a walk of `kind`, when an
    // entry names it.
    virtual std::optional<structure_owner_t> structureOwner(const track_sector_t& /*block*/, walk_kind /*kind*/) const {
        return std::nullopt;
    }

protected:
    ~BlockRoles() = default;
};

}  // namespace platter
