#pragma once
// What each block is to the walks in one directory of a container, the one answer a chain walk
// asks (chain_walk.hpp): the kind's layout (the directory's area, its header and BAM), the
// structure of the tree that is not the walk's own, and whether the image holds the block's
// bytes. A walk of a file's chains names the file by its first block, so that its own structure
// blocks are no stop to it.

#include <cstddef>
#include <optional>

#include "platter/core/block_role.hpp"
#include "platter/core/dir_entry.hpp"
#include "platter/core/directory_handle.hpp"
#include "platter/core/file_key.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

class Disk;
class DirectoryTree;

class DirectoryRoles final : public BlockRoles {
public:
    // The roles in `directory` of `disk`, which both outlive this object; `file`, the first block
    // of the file whose chains are walked.
    DirectoryRoles(const Disk& disk, const directory_handle_t& directory, const file_key_t& file = {});
    // For the chains of an entry of `directory`: a file's, or the chain of the directory it holds
    // (its header, then its directory blocks), to which that directory's own structure is no stop.
    DirectoryRoles(const Disk& disk, const directory_handle_t& directory, const dir_entry_t& entry);
    // The same while the tree is being gathered: its structure claimed so far.
    DirectoryRoles(const Disk& disk, const directory_handle_t& directory, const DirectoryTree* gathering);

    block_role blockRole(const track_sector_t& block, walk_kind kind) const override;
    std::optional<structure_owner_t> structureOwner(const track_sector_t& block, walk_kind kind) const override;

    // The role and, for structure of the tree, whose it is.
    block_role role(const track_sector_t& block, walk_kind kind, std::optional<structure_owner_t>* owner) const;

private:
    // The tree a walk of `kind` is held against, with the directory's node in it, or none.
    const DirectoryTree* treeFor(walk_kind kind) const;

    const Disk& disk_;
    const directory_handle_t& directory_;
    file_key_t file_;
    std::optional<directory_handle_t> inner_;  // the directory the entry holds
    const DirectoryTree* gathering_ = nullptr;
    // The tree looked up, and the directory's node in it, once a walk first asks; looked up again
    // after a change of the image (an edit that walks a chain changes it on the way).
    mutable const DirectoryTree* tree_ = nullptr;
    mutable std::optional<std::size_t> node_;
    mutable std::optional<std::size_t> innerNode_;
    mutable bool looked_ = false;
    mutable std::uint64_t changes_ = 0;
};

}  // namespace platter
