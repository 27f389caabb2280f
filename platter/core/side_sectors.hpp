#pragma once
// A REL file's data chain held against its side sectors.

#include <vector>

#include "platter/core/block_role.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

class Disk;
struct dir_entry_t;
struct entry_read_t;

// Reads the side sectors of the REL file `entry` (its side-sector link is set), walked with
// `roles`, and holds
// `chain`, the blocks of its data chain that `read` read, against the data blocks they list:
// the read keeps its bytes up to the first block that is not where they say and no further
// than they list. The first disagreement is `read.sideSectors`, and makes the read not whole.
void holdAgainstSideSectors(const Disk& disk, const BlockRoles& roles, const dir_entry_t& entry,
                            const std::vector<track_sector_t>& chain, entry_read_t& read);

}  // namespace platter
