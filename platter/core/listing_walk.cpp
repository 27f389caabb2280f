/*
 * Adapts the tree walk to a per-directory callback. ListingVisit hands each directory to the
 * caller's visit together with its depth, and lets the caller's filter choose which entries are
 * tried. It keeps the depth by counting up on entering a subdirectory or partition and down on
 * leaving one. A failed visit stops the walk, and forEachDirectory then reports false.
 */
#include "platter/core/listing_walk.hpp"

#include "platter/core/disk.hpp"
#include "platter/core/tree_walk.hpp"

namespace platter {

namespace {

class ListingVisit final : public TreeVisitor {
public:
    ListingVisit(bool recurse, const entry_filter& tried, const directory_visit& visit)
        : recurse_(recurse), tried_(tried), visit_(visit) {}

    bool failed = false;

    bool directory(Disk& disk, const directory_handle_t& directory) override {
        // The walk is stopped and the failure is kept for forEachDirectory, but the return value
        // is still recurse_.
        if (!visit_(disk, directory, depth_)) {
            failed = true;
            stop();
        }
        // With recurse false the walk is told false here, so only `from` itself is visited.
        return recurse_;
    }
    bool entry(Disk& /*disk*/, const directory_handle_t& /*directory*/, std::uint64_t index,
               const dir_entry_t& entry) override {
        // An empty filter lets every entry through.
        return !tried_ || tried_(index, entry, depth_);
    }
    bool entering(Disk& /*disk*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                  const dir_entry_t& /*entry*/, const directory_handle_t& /*inner*/) override {
        // Entering and partition both raise the depth and left lowers it, so depth counts the
        // levels below `from` for subdirectories and partitions alike.
        ++depth_;
        return true;
    }
    bool partition(Disk& /*host*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                   const dir_entry_t& /*entry*/, Disk& /*partition*/) override {
        ++depth_;
        return true;
    }
    void left(Disk& /*disk*/, const directory_handle_t& /*directory*/) override { --depth_; }

private:
    bool recurse_;
    const entry_filter& tried_;
    const directory_visit& visit_;
    std::size_t depth_ = 0;
};

}  // namespace

bool forEachDirectory(Disk& disk, const directory_handle_t& from, bool recurse, const entry_filter& tried,
                      const directory_visit& visit) {
    ListingVisit listing(recurse, tried, visit);
    walkTree(disk, from, listing, disk.includeEmpty());
    return !listing.failed;
}

}  // namespace platter
