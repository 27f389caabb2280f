/*
 * Drives a visitor through a container's tree by one template, used for Disk and for const Disk. A
 * directory's listing comes from its tree node when the tree holds it, else from the container.
 * Each non-empty entry the visitor accepts is then refused for its fault, opened as a partition
 * when the container has a partition table, or entered when its outcome names a child node. Each
 * subdirectory or partition walked is followed by a left call back to the directory it was entered
 * from.
 */
#include "platter/core/tree_walk.hpp"

#include <memory>

#include "platter/core/disk.hpp"

namespace platter {

namespace {

// Declared ahead because walkPartition and walkFrom call each other.
template <class D>
void walkFrom(D& disk, const directory_handle_t& directory, BasicTreeVisitor<D>& visitor, bool withEmpty);

// A partition table's entries hold images of their own.
template <class D>
void walkPartition(D& disk, const directory_handle_t& directory, std::uint64_t index, const dir_entry_t& entry,
                   BasicTreeVisitor<D>& visitor, bool withEmpty) {
    // A partition that does not open is skipped with no visitor call.
    const std::shared_ptr<Disk> partition = disk.openPartition(entry);
    if (!partition || !visitor.partition(disk, directory, index, entry, *partition) || visitor.stopped()) return;
    walkFrom<D>(*partition, partition->root(), visitor, withEmpty);
    visitor.left(disk, directory);
}

template <class D>
void walkFrom(D& disk, const directory_handle_t& directory, BasicTreeVisitor<D>& visitor, bool withEmpty) {
    if (!visitor.directory(disk, directory) || visitor.stopped()) return;
    const DirectoryTree& tree = disk.tree();
    const std::optional<std::size_t> node = tree.indexOf(directory);
    const DirectoryListing& listing = node ? *tree.nodes()[*node].listing : disk.entries(directory);
    for (std::uint64_t index = 0; index < listing.count(withEmpty) && !visitor.stopped(); ++index) {
        const directory_slot_t& slot = *listing.entry(index, withEmpty);
        // Empty entries reach the visitor but are never entered.
        if (!visitor.entry(disk, directory, index, slot.entry) || visitor.stopped() || isEmptyEntry(slot.entry))
            continue;
        // The outcome is looked up by the slot's own number, since the walk's index shifts with
        // withEmpty.
        const entry_outcome_t* outcome = node ? tree.outcome(*node, listing.slotNumber(slot)) : nullptr;
        if (outcome && outcome->fault != block_range_fault::none) {
            visitor.refused(disk, directory, index, slot.entry, outcome->fault);
        } else if (disk.hasPartitionTable()) {
            walkPartition(disk, directory, index, slot.entry, visitor, withEmpty);
        } else if (outcome && outcome->child) {
            const directory_handle_t inner = tree.nodes()[*outcome->child].handle;
            if (!visitor.entering(disk, directory, index, slot.entry, inner) || visitor.stopped()) continue;
            walkFrom(disk, inner, visitor, withEmpty);
            visitor.left(disk, directory);
        }
    }
}

}  // namespace

void walkTree(Disk& disk, const directory_handle_t& from, TreeVisitor& visitor, bool withEmpty) {
    walkFrom(disk, from, visitor, withEmpty);
}

void walkTree(const Disk& disk, const directory_handle_t& from, ConstTreeVisitor& visitor, bool withEmpty) {
    walkFrom(disk, from, visitor, withEmpty);
}

}  // namespace platter
