/*
 * Files each claim as a single-block point or as a run, and keeps the sort state that findFirst
 * relies on: points are merged into order only once enough have piled up, and runs are sorted
 * again after any add.
 */
#include "platter/core/structure_map.hpp"

namespace platter {

void StructureMap::add(const structure_claim_t& claim) {
    const std::size_t index = claims_.size();
    claims_.push_back(claim);
    if (claim.first == claim.last) {
        points_.emplace_back(claim.first, index);
        return;
    }
    runs_.push_back(index);
    runsSorted_ = false;
}

void StructureMap::sortPoints() const {
    constexpr std::size_t kSearchedInOrder = 16;
    const std::size_t unsorted = points_.size() - sortedPoints_;
    // With 10000 points and 120 unsorted, 14400 is over 10000, so they are sorted; with 90
    // unsorted, 8100 is not, so they stay searched in order.
    if (unsorted <= kSearchedInOrder || unsorted * unsorted <= points_.size()) return;
    const auto sorted = points_.begin() + static_cast<std::ptrdiff_t>(sortedPoints_);
    std::sort(sorted, points_.end());
    std::inplace_merge(points_.begin(), sorted, points_.end());
    sortedPoints_ = points_.size();
}

void StructureMap::sortRuns() const {
    if (runsSorted_) return;
    std::stable_sort(runs_.begin(), runs_.end(),
                     [&](std::size_t a, std::size_t b) { return claims_[a].first < claims_[b].first; });
    reach_.clear();
    for (const std::size_t at : runs_)
        reach_.push_back(reach_.empty() ? claims_[at].last : std::max(reach_.back(), claims_[at].last));
    runsSorted_ = true;
}

}  // namespace platter
