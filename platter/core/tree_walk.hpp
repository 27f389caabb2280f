#pragma once
// The one walk of a tree of directories: every reader of more than one directory (a deep listing,
// the check before a save, the blocks in use, the listing documents, a search by name) is a
// visitor of it. It goes through the tree the container walked once (Disk::tree): each directory
// once, parents first, entries in order, every subdirectory or partition an entry holds entered
// or refused by the container's one rule, every partition of a partition table walked as the tree
// of its own image. A visitor that only reads walks a const container (ConstTreeVisitor); one
// that also works on it (extracts, expands, keeps its last error) a container it may change.

#include <cstdint>

#include "platter/core/block_range_fault.hpp"
#include "platter/core/dir_entry.hpp"
#include "platter/core/directory_handle.hpp"

namespace platter {

class Disk;

// `D` is Disk or const Disk.
template <class D>
class BasicTreeVisitor {
public:
    virtual ~BasicTreeVisitor() = default;
    // A directory reached: the walk's first, then each one entered. False: not its entries.
    virtual bool directory(D& /*disk*/, const directory_handle_t& /*directory*/) { return true; }
    // An entry of a directory, in order, numbered as getEntry numbers them (with the empty slots
    // a listing counts, which hold nothing): true to go into what it holds.
    virtual bool entry(D& /*disk*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                       const dir_entry_t& /*entry*/) {
        return true;
    }
    // An entry whose subdirectory, partition or area may not be entered, and why.
    virtual void refused(D& /*disk*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                         const dir_entry_t& /*entry*/, block_range_fault /*fault*/) {}
    // The directory an entry holds, about to be entered: true to enter it.
    virtual bool entering(D& /*disk*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                          const dir_entry_t& /*entry*/, const directory_handle_t& /*inner*/) {
        return true;
    }
    // A partition of a partition table, opened as an image of its own: true to walk its tree.
    virtual bool partition(D& /*host*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                           const dir_entry_t& /*entry*/, D& /*partition*/) {
        return true;
    }
    // Back in `directory` of `disk` from a subdirectory or partition entered from it.
    virtual void left(D& /*disk*/, const directory_handle_t& /*directory*/) {}

    bool stopped() const { return stopped_; }

protected:
    // Ends the walk after the call that says so.
    void stop() { stopped_ = true; }

private:
    bool stopped_ = false;
};

using TreeVisitor = BasicTreeVisitor<Disk>;
using ConstTreeVisitor = BasicTreeVisitor<const Disk>;

// Walks the tree below `from` (with `from`) of `disk`. Entries are numbered with the empty
// slots a listing shows when `withEmpty` is set, as getEntry(index, true) numbers them.
void walkTree(Disk& disk, const directory_handle_t& from, TreeVisitor& visitor, bool withEmpty = true);
void walkTree(const Disk& disk, const directory_handle_t& from, ConstTreeVisitor& visitor, bool withEmpty = true);

}  // namespace platter
