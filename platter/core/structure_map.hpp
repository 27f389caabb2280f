#pragma once
// The structure of the subdirectories and partitions a directory's entries name: the blocks a
// file's chain in that directory, or in one entered from it, must not enter. A lookup, filled
// once from the entries and sorted.

#include <optional>
#include <vector>

#include "platter/core/block_role.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

// A run of blocks, in block order, that one entry's subdirectory or partition keeps (or, with no
// owner, a block the directory itself takes beside those its chain lists).
struct structure_area_t {
    track_sector_t first;
    track_sector_t last;  // inclusive
    block_role role = block_role::header;
    // The directory the entry leads to, which is no structure to a walk inside it.
    track_sector_t enters = noBlock();
    std::optional<structure_owner_t> owner = std::nullopt;  // none for a directory's own blocks
};

class StructureMap {
public:
    void add(const structure_area_t& area);
    bool empty() const { return areas_.empty(); }
    // The area holding `block`, but one that leads to `inside` (the directory entered from the
    // entry, whose own blocks these are); null when none does.
    const structure_area_t* find(const track_sector_t& block, const track_sector_t& inside = noBlock()) const;

private:
    // Sorts the areas when one was added since the last lookup.
    void sort() const;

    mutable std::vector<structure_area_t> areas_;
    // Per area, the last block of it and of every area before it: how far back a lookup looks.
    mutable std::vector<track_sector_t> reach_;
    mutable bool sorted_ = true;
};

}  // namespace platter
