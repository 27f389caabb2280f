/*
 * Keeps the directories a walk reached, indexed by their handle, and the structure claims they and
 * their files made, and answers what a block is to a chain walked in one of them. A tree built
 * from a first walk's crossings is a second walk: lookup checks those crossings first, so both
 * owners' chains end at each crossed block. Otherwise the first claim of a block that is not the
 * chain's own decides, with partition areas of enclosing directories skipped.
 */
#include "platter/core/directory_tree.hpp"

#include <algorithm>

namespace platter {

DirectoryTree::DirectoryTree(const tree_crossings_t& crossings) {
    // Shared headers only need membership tests; stops are keyed by owner kind, owner key and
    // block, so lookup finds one in a single search.
    for (const shared_header_t& shared : crossings.sharedHeaders) sharedHeaders_.insert(shared.header);
    for (const crossing_t& crossing : crossings.stops)
        crossed_.emplace(std::tuple{crossing.file, crossing.key, crossing.block}, crossing.other);
}

std::size_t DirectoryTree::add(directory_node_t node) {
    const std::size_t index = nodes_.size();
    // emplace leaves an existing key alone, so a later node with the same start, header and depth
    // keeps the first node's index here; indexOf's full handle comparison then rejects it.
    byHandle_.emplace(std::tuple{node.handle.start, node.handle.header, node.handle.depth}, index);
    nodes_.push_back(std::move(node));
    return index;
}

void DirectoryTree::claim(const structure_claim_t& claim) {
    // Counting index claims lets claimsIndexes answer without searching the map.
    if (claim.role == block_role::index) ++indexClaims_;
    map_.add(claim);
}

const structure_claim_t* DirectoryTree::indexClaim(const track_sector_t& block) const {
    return map_.findFirst(block, [](const structure_claim_t& claim) { return claim.role == block_role::index; });
}

void DirectoryTree::crossAtIndex(const file_key_t& file, const structure_owner_t& owner,
                                 const structure_claim_t& index) {
    // One stop for each side: the sequential file meets the block as the other file's index, and
    // the VLIR file meets it as the sequential file's data.
    atIndexes_.push_back({true, file, index.first, {block_role::index, index.owner}, {true, index.file}});
    atIndexes_.push_back({true, index.file, index.first, {block_role::fileData, owner}, {true, file}});
}

std::optional<std::size_t> DirectoryTree::indexOf(const directory_handle_t& handle) const {
    // A directory is often asked for twice in a row (its listing, then its outcomes).
    if (lastFound_ < nodes_.size() && nodes_[lastFound_].handle == handle) return lastFound_;
    const auto found = byHandle_.find(std::tuple{handle.start, handle.header, handle.depth});
    // The key holds only three fields of the handle, so the stored node's whole handle must still
    // match.
    if (found == byHandle_.end() || !(nodes_[found->second].handle == handle)) return std::nullopt;
    lastFound_ = found->second;
    return found->second;
}

const directory_node_t* DirectoryTree::find(const directory_handle_t& handle) const {
    const std::optional<std::size_t> index = indexOf(handle);
    return index ? &nodes_[*index] : nullptr;
}

const entry_outcome_t* DirectoryTree::outcome(std::size_t node, std::size_t slot) const {
    const std::vector<entry_outcome_t>& outcomes = nodes_[node].outcomes;
    // Binary search over outcomes kept in slot order: for slots 2, 5, 9, slot 5 is found; slot 4
    // lands on 5, which differs, so the result is null.
    const auto found = std::lower_bound(outcomes.begin(), outcomes.end(), slot,
                                        [](const entry_outcome_t& o, std::size_t s) { return o.slot < s; });
    return found != outcomes.end() && found->slot == slot ? &*found : nullptr;
}

bool DirectoryTree::liesIn(std::size_t inner, std::size_t outer) const {
    // Climbs parent links to the top, whose parent is none; a node counts as lying in itself.
    for (std::optional<std::size_t> at = inner; at; at = nodes_[*at].parent)
        if (*at == outer) return true;
    return false;
}

structure_hit_t DirectoryTree::lookup(std::size_t node, const track_sector_t& block, walk_kind kind,
                                      const file_key_t& file, std::optional<std::size_t> inner) const {
    // A chain of an entry's directory walked as a file is still keyed by that directory's header.
    const bool fileWalk = kind == walk_kind::file && !inner;
    if (!crossed_.empty()) {
        const file_key_t key = fileWalk ? file : file_key_t{nodes_[inner.value_or(node)].handle.header};
        if (const auto found = crossed_.find(std::tuple{fileWalk, key, block}); found != crossed_.end())
            return found->second;
    }
    // The area of a partition the chain lies in is the chain's to use, and its own claims are no
    // stop; of the other claims of the block the first made holds.
    const structure_claim_t* claim = map_.findFirst(block, [&](const structure_claim_t& made) {
        if (made.role == block_role::partition && liesIn(node, made.directory)) return false;
        // A file claim is the chain's own only for a walk of that same file; a directory claim is
        // own for the entered directory, or for the node on its own directory walk.
        const bool own = !made.file.isNone() ? kind == walk_kind::file && made.file == file
                                             : (inner && made.directory == *inner) ||
                                                   (kind == walk_kind::directory && made.directory == node);
        return !own;
    });
    if (!claim) return {};
    if (!claim->file.isNone()) return {claim->role, claim->owner};
    // File claims keep their recorded owner; directory claims go unnamed when seen from inside
    // that directory.
    return {claim->role, ownerSeenFrom(node, claim->directory)};
}

// The structure of the chain's own directory, or of one it lies in, needs no name.
std::optional<structure_owner_t> DirectoryTree::ownerSeenFrom(std::size_t node, std::size_t directory) const {
    return liesIn(node, directory) ? std::nullopt : nodes_[directory].owner;
}

const structure_claim_t* DirectoryTree::directoryClaim(const track_sector_t& block, std::size_t node) const {
    return map_.findFirst(block, [&](const structure_claim_t& claim) {
        return claim.file.isNone() && !(claim.role == block_role::partition && liesIn(node, claim.directory));
    });
}

const structure_claim_t* DirectoryTree::otherDirectoryClaim(const track_sector_t& block,
                                                            std::optional<std::size_t> node) const {
    return map_.findFirst(block, [&](const structure_claim_t& claim) {
        // With no node given, every directory's claim counts, because nullopt differs from any
        // index.
        return claim.file.isNone() && claim.role != block_role::partition && claim.directory != node;
    });
}

}  // namespace platter
