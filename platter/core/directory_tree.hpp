#pragma once
// The directories of one container (an image, or one partition of a partition table), walked
// once from its top: what each directory lists, where each entry that holds a directory or
// reserves an area leads, and the structure of all of them and of the files in them. A chain
// anywhere in the container ends at a block of that structure that is not its own.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "platter/core/block_range_fault.hpp"
#include "platter/core/block_role.hpp"
#include "platter/core/directory_handle.hpp"
#include "platter/core/directory_listing.hpp"
#include "platter/core/structure_map.hpp"

namespace platter {

// What an entry that holds a directory, or reserves an area, leads to.
struct entry_outcome_t {
    std::size_t slot = 0;  // its place in its directory's listing
    block_range_fault fault = block_range_fault::none;
    std::optional<std::size_t> child;  // the directory it enters, when it enters one
};

struct directory_node_t {
    directory_handle_t handle;
    std::shared_ptr<const DirectoryListing> listing;  // the top's shared with the top's walk
    std::optional<std::size_t> parent;
    std::size_t slot = 0;                             // its entry's slot in the parent's listing
    std::optional<structure_owner_t> owner;           // its entry's name; none at the top
    std::vector<entry_outcome_t> outcomes;            // in slot order
};

// A block of the structure, as one chain meets it.
struct structure_hit_t {
    block_role role = block_role::data;  // data: none that stops the chain
    std::optional<structure_owner_t> owner = std::nullopt;
};

// An owner of structure: a directory by its header (none at the top), a file by its key.
struct chain_owner_t {
    bool file = false;
    file_key_t key;

    friend bool operator==(const chain_owner_t&, const chain_owner_t&) = default;
    friend auto operator<=>(const chain_owner_t&, const chain_owner_t&) = default;
};

// A block of structure two owners reached, neither through the other, where the chain of one of
// them ends in the tree's second walk. A directory is keyed by its header, a file by its key.
struct crossing_t {
    bool file = false;
    file_key_t key;
    track_sector_t block;
    structure_hit_t other;  // what the block is to the other owner
    chain_owner_t by;       // that other owner
};

// A subdirectory header two owners reached: the directory an entry names by it, and `by`.
struct shared_header_t {
    track_sector_t header;
    chain_owner_t by;
};

// What a first walk of the tree found that two owners reached, neither through the other.
struct tree_crossings_t {
    std::vector<crossing_t> stops;                // a block where a chain of each owner ends
    std::vector<shared_header_t> sharedHeaders;  // subdirectory headers that no entry enters

    bool empty() const { return stops.empty() && sharedHeaders.empty(); }
    std::size_t size() const { return stops.size() + sharedHeaders.size(); }
    // Those between owners that `lists` (a predicate of a chain_owner_t) both names.
    template <class Lists>
    tree_crossings_t between(Lists&& lists) const {
        tree_crossings_t kept;
        for (const crossing_t& stop : stops)
            if (lists(chain_owner_t{stop.file, stop.key}) && lists(stop.by)) kept.stops.push_back(stop);
        for (const shared_header_t& shared : sharedHeaders)
            if (lists(chain_owner_t{false, shared.header}) && lists(shared.by)) kept.sharedHeaders.push_back(shared);
        return kept;
    }
};

class DirectoryTree {
public:
    DirectoryTree() = default;
    // For a second walk, which ends the chains of both owners at what a first one found crossed.
    explicit DirectoryTree(const tree_crossings_t& crossings);

    // Adds a directory the walk reached; its index.
    std::size_t add(directory_node_t node);
    const std::vector<directory_node_t>& nodes() const { return nodes_; }
    directory_node_t& node(std::size_t index) { return nodes_[index]; }

    // The node of `handle`, or null when the walk did not reach it so.
    const directory_node_t* find(const directory_handle_t& handle) const;
    std::optional<std::size_t> indexOf(const directory_handle_t& handle) const;
    // What the entry at `slot` of a node leads to, or null for an entry that leads nowhere.
    const entry_outcome_t* outcome(std::size_t node, std::size_t slot) const;

    // Adds structure; a block claimed before keeps its first claim.
    void claim(const structure_claim_t& claim);
    // The structure `block` is to a chain of `kind` in directory `node` (the directory's own walk,
    // a chain of the file of first block `file` in it, or the chain of the directory `inner` an
    // entry of it holds): none for its own blocks, for the area of a partition it lies in, and
    // for blocks no claim names. Whose it is goes unnamed for the structure of the directory
    // itself or of one it lies in.
    structure_hit_t lookup(std::size_t node, const track_sector_t& block, walk_kind kind, const file_key_t& file,
                           std::optional<std::size_t> inner = std::nullopt) const;
    // The first claim of `block` by a directory (no file's) as seen from directory `node`, or null:
    // the area of a partition `node` lies in is no claim, so a partition nested there is its own.
    const structure_claim_t* directoryClaim(const track_sector_t& block, std::size_t node) const;
    // Whether a VLIR file's index is claimed, and the first claim of `block` as one, or null.
    bool claimsIndexes() const { return indexClaims_ != 0; }
    const structure_claim_t* indexClaim(const track_sector_t& block) const;
    // A sequential file that starts at another's VLIR index `index`: the block is neither's, so the
    // chains of both end there in the second walk.
    void crossAtIndex(const file_key_t& file, const structure_owner_t& owner, const structure_claim_t& index);
    // Whether this is a second walk, which ends chains where the first found them crossed.
    bool crossesChains() const { return !crossed_.empty() || !sharedHeaders_.empty(); }
    // Whether `header` is one two owners reached, so that no entry enters it.
    bool isSharedHeader(const track_sector_t& header) const { return sharedHeaders_.contains(header); }
    // Whether `inner` is `outer` or lies in it.
    bool liesIn(std::size_t inner, std::size_t outer) const;

    // The structure two owners reached (tree_crossings.cpp): a directory's chain that ran into
    // another's, a subdirectory header that another entry names or a directory's chain holds, a
    // file's info, index, side sector or block list that is a directory's block. None where one
    // owner was reached only through the other's chain at or after the block: a subdirectory
    // whose chain runs back into its parent's keeps the parent whole.
    tree_crossings_t crossings() const;

private:
    // Whether slot `slot` of `node` was reached only through the chain of `ancestor` at `block` or
    // after it (always, for a block of its header).
    bool reachedThrough(std::size_t node, std::size_t slot, std::size_t ancestor, const track_sector_t& block) const;
    // The first claim of `block` by a directory other than `node`, and no partition's area.
    const structure_claim_t* otherDirectoryClaim(const track_sector_t& block, std::optional<std::size_t> node) const;
    // The owner of a directory's structure as a chain in `node` names it: none for the structure
    // of `node` or of a directory it lies in.
    std::optional<structure_owner_t> ownerSeenFrom(std::size_t node, std::size_t directory) const;

    std::vector<directory_node_t> nodes_;  // the top first, then as the walk reached them
    // Nodes by their start, header and depth.
    std::map<std::tuple<track_sector_t, track_sector_t, std::size_t>, std::size_t> byHandle_;
    StructureMap map_;
    // Where the crossings a first walk found end chains: by owner (a file's?, its key) and block.
    std::map<std::tuple<bool, file_key_t, track_sector_t>, structure_hit_t> crossed_;
    std::set<track_sector_t> sharedHeaders_;
    std::size_t indexClaims_ = 0;
    std::vector<crossing_t> atIndexes_;  // the stops crossAtIndex found, for crossings()
    mutable std::size_t lastFound_ = SIZE_MAX;  // the node indexOf found last
};

}  // namespace platter
