#include "platter/core/structure_map.hpp"

#include <algorithm>

namespace platter {

void StructureMap::add(const structure_claim_t& claim) {
    claims_.push_back(claim);
    sorted_ = false;
}

void StructureMap::sort() const {
    if (sorted_) return;
    byFirst_.resize(claims_.size());
    for (std::size_t i = 0; i < claims_.size(); ++i) byFirst_[i] = i;
    std::stable_sort(byFirst_.begin(), byFirst_.end(),
                     [&](std::size_t a, std::size_t b) { return claims_[a].first < claims_[b].first; });
    reach_.clear();
    for (const std::size_t at : byFirst_)
        reach_.push_back(reach_.empty() ? claims_[at].last : std::max(reach_.back(), claims_[at].last));
    sorted_ = true;
}

}  // namespace platter
