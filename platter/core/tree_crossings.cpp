// What the first walk of a tree found that two owners reached: the chains of both end there in
// the second walk, since either link may be the damaged one.

#include <algorithm>

#include "platter/core/directory_tree.hpp"

namespace platter {

bool DirectoryTree::reachedThrough(std::size_t node, std::size_t slot, std::size_t ancestor,
                                   const track_sector_t& block) const {
    for (std::optional<std::size_t> at = node; at; at = nodes_[*at].parent) {
        const directory_node_t& directory = nodes_[*at];
        if (*at == ancestor) {
            const std::optional<std::size_t> crossed = directory.listing->position(block);
            return !crossed || directory.listing->position(directory.listing->slots()[slot].place.block) >= crossed;
        }
        slot = directory.slot;
    }
    return false;
}

tree_crossings_t DirectoryTree::crossings() const {
    tree_crossings_t found{atIndexes_, {}};
    const auto cross = [&](bool file, const file_key_t& key, const track_sector_t& block, structure_hit_t other,
                           const chain_owner_t& by) { found.stops.push_back({file, key, block, std::move(other), by}); };
    const auto directoryOwner = [&](std::size_t node) { return chain_owner_t{false, nodes_[node].handle.header}; };
    for (std::size_t at = 0; at < nodes_.size(); ++at) {
        const directory_node_t& directory = nodes_[at];
        // A subdirectory's chain that ran into the structure of a directory walked before it.
        const chain_stop_t& stop = directory.listing->stop;
        if (directory.parent && stop.end == chain_end::structure) {
            const structure_claim_t* other = otherDirectoryClaim(stop.to, at);
            if (other && !reachedThrough(*directory.parent, directory.slot, other->directory, stop.to)) {
                cross(false, directory.handle.header, stop.to, {other->role, ownerSeenFrom(at, other->directory)},
                      directoryOwner(other->directory));
                if (other->role == block_role::header)
                    found.sharedHeaders.push_back({stop.to, directoryOwner(at)});
                else
                    cross(false, nodes_[other->directory].handle.header, stop.to,
                          {block_role::directory, directory.owner}, directoryOwner(at));
            }
        }
        // A subdirectory header that a directory walked before holds: a header of its own, or a
        // block of its chain.
        for (const entry_outcome_t& outcome : directory.outcomes) {
            if (outcome.fault != block_range_fault::sharedHeader) continue;
            const track_sector_t header = directory.listing->slots()[outcome.slot].entry.firstBlock();
            const structure_claim_t* other = otherDirectoryClaim(header, std::nullopt);
            if (!other || reachedThrough(at, outcome.slot, other->directory, header)) continue;
            found.sharedHeaders.push_back({header, directoryOwner(other->directory)});
            if (other->role == block_role::header) continue;
            structure_owner_t owner;
            const std::span<const std::uint8_t> name = directory.listing->slots()[outcome.slot].entry.name();
            std::copy(name.begin(), name.end(), owner.name.begin());
            cross(false, nodes_[other->directory].handle.header, header, {block_role::header, owner},
                  chain_owner_t{false, header});
        }
    }
    // A file's own structure that is a block of a directory.
    for (const structure_claim_t& claim : map_.claims()) {
        if (claim.file.isNone()) continue;
        const structure_claim_t* other = otherDirectoryClaim(claim.first, std::nullopt);
        if (!other) continue;
        if (reachedThrough(claim.directory, claim.slot, other->directory, claim.first)) continue;
        cross(true, claim.file, claim.first, {other->role, ownerSeenFrom(claim.directory, other->directory)},
              directoryOwner(other->directory));
        cross(false, nodes_[other->directory].handle.header, claim.first, {claim.role, claim.owner},
              chain_owner_t{true, claim.file});
    }
    return found;
}

}  // namespace platter
