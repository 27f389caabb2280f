#pragma once
// The structure an entry names, which no chain but its own may enter: the header of the
// directory it holds and that directory's chain, a GEOS file's info and index block, a REL file's
// side sectors. The tree claims it, and a listing of the top asks whether it meets the top's
// chain: both read it from Disk::structureOf.

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "platter/core/block_role.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

// A block of structure taken as it stands.
struct structure_block_t {
    track_sector_t block;
    block_role role = block_role::header;
};

// Structure walked as a chain from its first block; a directory's from the block its header
// (`start`) links to.
struct structure_chain_t {
    track_sector_t start;
    walk_kind kind = walk_kind::file;
    block_role role = block_role::sideSector;
};

struct entry_structure_t {
    std::array<structure_block_t, 2> blocks{};
    std::size_t blockCount = 0;
    std::optional<structure_chain_t> chain;

    void add(const track_sector_t& block, block_role role) { blocks[blockCount++] = {block, role}; }
    std::span<const structure_block_t> fixed() const { return {blocks.data(), blockCount}; }
    bool empty() const { return blockCount == 0 && !chain; }
};

}  // namespace platter
