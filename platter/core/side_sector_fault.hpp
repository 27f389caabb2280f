#pragma once
// Where a REL file's side sectors and its data chain first disagree. The side sectors list the
// data blocks in order, 120 a side sector, six side sectors a group (a super side sector, 254 at
// its byte 2, names the first side sector of each group); each names its number in its group,
// the record length and the side sectors of its group.

#include <cstdint>

#include "platter/core/chain_walk.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

enum class side_sector_problem : std::uint8_t {
    chainStops,      // the side sectors' own chain stops early (`stop`)
    number,          // side sector `block` gives its number as `value`; its place in its group is `expected`
    recordLength,    // side sector `block` gives the record length `value`, the entry `expected`
    groupList,       // side sector `block` names `listed` as side sector `index` of its group, the chain has `found`
    superGroup,      // the super side sector `block` names `listed` as group `index`'s first, the chain has `found`
    chainEndsEarly,  // the data chain ends after `value` of the `expected` blocks listed
    chainRunsOn,     // the data chain goes on past the `expected` blocks listed: from `block` to `found`
    blockDiffers,    // block `index` of the data chain is `found`, the side sectors list `listed`
};

// One disagreement; a block no slot or chain holds is noBlock().
struct side_sector_fault_t {
    side_sector_problem problem = side_sector_problem::chainStops;
    chain_stop_t stop{};
    track_sector_t block = noBlock();
    track_sector_t listed = noBlock();
    track_sector_t found = noBlock();
    std::uint64_t index = 0;
    std::uint64_t value = 0;
    std::uint64_t expected = 0;

    friend bool operator==(const side_sector_fault_t&, const side_sector_fault_t&) = default;
};

}  // namespace platter
