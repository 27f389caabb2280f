#include "platter/core/directory_tree.hpp"

#include <algorithm>

namespace platter {

std::size_t DirectoryTree::add(directory_node_t node) {
    const std::size_t index = nodes_.size();
    byHandle_.emplace(std::tuple{node.handle.start, node.handle.header, node.handle.depth}, index);
    nodes_.push_back(std::move(node));
    return index;
}

std::optional<std::size_t> DirectoryTree::indexOf(const directory_handle_t& handle) const {
    const auto found = byHandle_.find(std::tuple{handle.start, handle.header, handle.depth});
    if (found == byHandle_.end() || !(nodes_[found->second].handle == handle)) return std::nullopt;
    return found->second;
}

const directory_node_t* DirectoryTree::find(const directory_handle_t& handle) const {
    const std::optional<std::size_t> index = indexOf(handle);
    return index ? &nodes_[*index] : nullptr;
}

const entry_outcome_t* DirectoryTree::outcome(std::size_t node, std::size_t slot) const {
    const std::vector<entry_outcome_t>& outcomes = nodes_[node].outcomes;
    const auto found = std::lower_bound(outcomes.begin(), outcomes.end(), slot,
                                        [](const entry_outcome_t& o, std::size_t s) { return o.slot < s; });
    return found != outcomes.end() && found->slot == slot ? &*found : nullptr;
}

bool DirectoryTree::liesIn(std::size_t inner, std::size_t outer) const {
    for (std::optional<std::size_t> at = inner; at; at = nodes_[*at].parent)
        if (*at == outer) return true;
    return false;
}

structure_hit_t DirectoryTree::lookup(std::size_t node, const track_sector_t& block, walk_kind kind,
                                      const track_sector_t& file, std::optional<std::size_t> inner) const {
    // The area of a partition the chain lies in is the chain's to use; of the other claims of the
    // block the first made holds, and a chain's own claim is no stop.
    const structure_claim_t* claim = map_.findFirst(block, [&](const structure_claim_t& made) {
        return made.role != block_role::partition || !liesIn(node, made.directory);
    });
    if (!claim) return {};
    const bool own = !claim->file.isNone() ? kind == walk_kind::file && claim->file == file
                                           : (inner && claim->directory == *inner) ||
                                                 (kind == walk_kind::directory && claim->directory == node);
    if (own) return {};
    structure_hit_t hit{claim->role, claim->owner};
    // The structure of the chain's own directory, or of one it lies in, needs no name.
    if (claim->file.isNone() && liesIn(node, claim->directory)) hit.owner.reset();
    return hit;
}

const structure_claim_t* DirectoryTree::directoryClaim(const track_sector_t& block) const {
    return map_.findFirst(block, [](const structure_claim_t& claim) { return claim.file.isNone(); });
}

}  // namespace platter
