#pragma once
// Blocks that directories, partitions and files keep as their structure, looked up by block: each
// claim a block or a run of blocks, kept in the order they were made. Claims and lookups alternate
// while a tree is gathered: the claims of one block made since the last sort are searched in
// order until they are as many as the square root of all, and runs, which only 1581 partitions
// make, are sorted at the first lookup after one is added.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "platter/core/block_role.hpp"
#include "platter/core/file_key.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

// A run of blocks that a directory, a partition or a file keeps as its structure.
struct structure_claim_t {
    track_sector_t first;
    track_sector_t last;  // inclusive, in block order
    block_role role = block_role::directory;
    std::size_t directory = 0;        // the directory whose structure it is, or that lists the file
    file_key_t file{};  // the file, for a file's own structure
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
    using point_t = std::pair<track_sector_t, std::size_t>;  // a claim of one block, by its index

    void sortPoints() const;
    void sortRuns() const;

    std::vector<structure_claim_t> claims_;
    mutable std::vector<point_t> points_;  // sorted up to `sortedPoints_`, then in the order made
    mutable std::size_t sortedPoints_ = 0;
    mutable std::vector<std::size_t> runs_;      // the claims of a run, sorted by their first block
    mutable std::vector<track_sector_t> reach_;  // per sorted run, the last block of it and all before
    mutable bool runsSorted_ = true;
};

// Runs of a sound container do not overlap; those of a damaged one may, so the lookup goes back
// over every run that reaches the block.
template <class Take>
const structure_claim_t* StructureMap::findFirst(const track_sector_t& block, Take&& take) const {
    sortPoints();
    const structure_claim_t* found = nullptr;
    const auto sorted = points_.begin() + static_cast<std::ptrdiff_t>(sortedPoints_);
    for (auto at = std::lower_bound(points_.begin(), sorted, point_t{block, 0}); at != sorted && at->first == block;
         ++at)
        if (take(claims_[at->second])) {
            found = &claims_[at->second];
            break;
        }
    // Those made since the sort come after every sorted one.
    for (auto at = sorted; !found && at != points_.end(); ++at)
        if (at->first == block && take(claims_[at->second])) found = &claims_[at->second];
    if (runs_.empty()) return found;
    sortRuns();
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), block,
                                        [&](const track_sector_t& b, std::size_t c) { return b < claims_[c].first; });
    for (auto index = static_cast<std::size_t>(after - runs_.begin()); index > 0 && !(reach_[index - 1] < block);
         --index) {
        const structure_claim_t& claim = claims_[runs_[index - 1]];
        if (!(claim.last < block) && (!found || &claim < found) && take(claim)) found = &claim;
    }
    return found;
}

}  // namespace platter
