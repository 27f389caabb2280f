#include "platter/core/reachable_blocks.hpp"

#include "platter/core/disk.hpp"
#include "platter/core/tree_walk.hpp"

namespace platter {

namespace {

// The blocks of every directory below, and of every entry in use in them (deleted entries
// protect nothing: their blocks are free space); the partitions of a table are images of their own.
class Reach final : public TreeVisitor {
public:
    explicit Reach(std::set<track_sector_t>& blocks) : blocks_(blocks) {}

    bool directory(Disk& disk, const directory_handle_t& directory) override {
        const std::vector<track_sector_t>& chain = disk.entries(directory).blocks();
        blocks_.insert(chain.begin(), chain.end());
        return true;
    }
    bool entry(Disk& disk, const directory_handle_t& directory, std::uint64_t /*index*/,
               const dir_entry_t& entry) override {
        std::vector<track_sector_t> reached;
        disk.readFileBlocks(directory, entry, 0, reached);
        blocks_.insert(reached.begin(), reached.end());
        return true;
    }
    bool entering(Disk& /*disk*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                  const dir_entry_t& entry, const directory_handle_t& /*inner*/) override {
        blocks_.insert(entry.firstBlock());
        return true;
    }
    bool partition(Disk& /*host*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                   const dir_entry_t& /*entry*/, Disk& /*partition*/) override {
        return false;
    }

private:
    std::set<track_sector_t>& blocks_;
};

}  // namespace

ReachableBlocks::ReachableBlocks(Disk& disk) : disk_(disk) {
    blocks_.insert(disk.headerBlock());
    Reach reach(blocks_);
    walkTree(disk, disk.currentDirectory(), reach, false);
}

bool ReachableBlocks::contains(const track_sector_t& block) const {
    return blocks_.contains(block) || disk_.isBamBlock(block);
}

bool ReachableBlocks::isUnused(const track_sector_t& block) const {
    return disk_.isBlockFree(block) && !contains(block);
}

}  // namespace platter
