#include "platter/core/structure_map.hpp"

#include <algorithm>

namespace platter {

void StructureMap::add(const structure_area_t& area) {
    areas_.push_back(area);
    sorted_ = false;
}

void StructureMap::sort() const {
    if (sorted_) return;
    std::sort(areas_.begin(), areas_.end(),
              [](const structure_area_t& a, const structure_area_t& b) { return a.first < b.first; });
    reach_.clear();
    for (const structure_area_t& area : areas_)
        reach_.push_back(reach_.empty() ? area.last : std::max(reach_.back(), area.last));
    sorted_ = true;
}

// Areas of a sound directory do not overlap; those of a damaged one may, so the lookup goes back
// over every area that reaches the block.
const structure_area_t* StructureMap::find(const track_sector_t& block, const track_sector_t& inside) const {
    sort();
    auto at = std::upper_bound(areas_.begin(), areas_.end(), block,
                               [](const track_sector_t& b, const structure_area_t& area) { return b < area.first; });
    for (auto index = static_cast<std::size_t>(at - areas_.begin()); index > 0 && !(reach_[index - 1] < block);
         --index) {
        const structure_area_t& area = areas_[index - 1];
        if (!(area.last < block) && (inside.isNone() || area.enters != inside)) return &area;
    }
    return nullptr;
}

}  // namespace platter
