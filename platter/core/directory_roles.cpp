#include "platter/core/directory_roles.hpp"

#include "platter/core/disk.hpp"

namespace platter {

DirectoryRoles::DirectoryRoles(const Disk& disk, const directory_handle_t& directory, const file_key_t& file)
    : disk_(disk), directory_(directory), file_(file) {}

DirectoryRoles::DirectoryRoles(const Disk& disk, const directory_handle_t& directory, const dir_entry_t& entry)
    : disk_(disk), directory_(directory), file_(disk.holdsDirectory(entry) ? file_key_t{} : fileKeyOf(entry)) {
    if (disk.holdsDirectory(entry)) inner_ = disk.enter(directory, entry).directory;
}

DirectoryRoles::DirectoryRoles(const Disk& disk, const directory_handle_t& directory, const DirectoryTree* gathering)
    : disk_(disk), directory_(directory), gathering_(gathering) {}

// A file's chain is held against the whole tree, which it gathers when no walk made it yet; the
// walk of a directory below the top against what the tree's walk has claimed before it. The top
// directory's first walk comes before the tree and stops at the image's own structure alone; the
// tree's second walk holds it against the crossings the first found.
const DirectoryTree* DirectoryRoles::treeFor(walk_kind kind) const {
    if (kind == walk_kind::raw || (kind == walk_kind::directory && directory_.atTop() && !inner_ && !gathering_))
        return nullptr;
    if (!looked_ || (!gathering_ && changes_ != disk_.walkChanges())) {
        looked_ = true;
        changes_ = disk_.walkChanges();
        tree_ = gathering_ ? gathering_ : kind == walk_kind::file || inner_ ? &disk_.tree() : disk_.treeSoFar();
        if (tree_) node_ = tree_->indexOf(directory_);
        if (tree_ && inner_) innerNode_ = tree_->indexOf(*inner_);
    }
    return node_ ? tree_ : nullptr;
}

block_role DirectoryRoles::role(const track_sector_t& block, walk_kind kind,
                                std::optional<structure_owner_t>* owner) const {
    if (const block_role layout = disk_.layoutRole(directory_, block, kind); layout != block_role::data) return layout;
    if (const DirectoryTree* tree = treeFor(kind)) {
        structure_hit_t hit = tree->lookup(*node_, block, kind, file_, innerNode_);
        if (hit.role != block_role::data) {
            if (owner) *owner = std::move(hit.owner);
            return hit.role;
        }
    }
    return disk_.storageRole(block, kind);
}

block_role DirectoryRoles::blockRole(const track_sector_t& block, walk_kind kind) const {
    return role(block, kind, nullptr);
}

std::optional<structure_owner_t> DirectoryRoles::structureOwner(const track_sector_t& block, walk_kind kind) const {
    std::optional<structure_owner_t> owner;
    role(block, kind, &owner);
    return owner;
}

}  // namespace platter
