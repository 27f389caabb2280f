#pragma once
// Blocks that directories, partitions and files keep as their structure, looked up by block: each
// claim a run of blocks, kept in the order they were made. Filled once, sorted at the first lookup.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "platter/core/block_role.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

// A run of blocks that a directory, a partition or a file keeps as its structure.
struct structure_claim_t {
    track_sector_t first;
    track_sector_t last;  // inclusive, in block order
    block_role role = block_role::directory;
    std::size_t directory = 0;        // the directory whose structure it is, or that lists the file
    track_sector_t file = noBlock();  // a file's first block, for a file's own structure
    std::optional<structure_owner_t> owner = std::nullopt;
    std::size_t slot = 0;  // the file's entry in the directory's listing
};

class StructureMap {
public:
    void add(const structure_claim_t& claim);
    bool empty() const { return claims_.empty(); }
    // Every claim, in the order made.
    const std::vector<structure_claim_t>& claims() const { return claims_; }
    // The first claim made of those that hold `block` and that `take` (a predicate) takes, or null.
    template <class Take>
    const structure_claim_t* findFirst(const track_sector_t& block, Take&& take) const;

private:
    void sort() const;

    std::vector<structure_claim_t> claims_;
    mutable std::vector<std::size_t> byFirst_;   // claims sorted by their first block
    mutable std::vector<track_sector_t> reach_;  // per sorted claim, the last block of it and all before
    mutable bool sorted_ = true;
};

// Claims of a sound container do not overlap; those of a damaged one may, so the lookup goes
// back over every claim that reaches the block.
template <class Take>
const structure_claim_t* StructureMap::findFirst(const track_sector_t& block, Take&& take) const {
    if (claims_.empty()) return nullptr;
    sort();
    const auto after = std::upper_bound(byFirst_.begin(), byFirst_.end(), block,
                                        [&](const track_sector_t& b, std::size_t c) { return b < claims_[c].first; });
    const structure_claim_t* found = nullptr;
    for (auto index = static_cast<std::size_t>(after - byFirst_.begin()); index > 0 && !(reach_[index - 1] < block);
         --index) {
        const structure_claim_t& claim = claims_[byFirst_[index - 1]];
        if (!(claim.last < block) && (!found || &claim < found) && take(claim)) found = &claim;
    }
    return found;
}

}  // namespace platter
