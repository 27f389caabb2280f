// Whether listing the top directory needs the tree: only structure that meets the top's own chain
// can end it earlier in the tree's second walk. The structure is looked at by its blocks alone,
// without the listings and claims the tree keeps of it.

#include <algorithm>

#include "platter/core/block_set.hpp"
#include "platter/core/directory_roles.hpp"
#include "platter/core/directory_tree.hpp"
#include "platter/core/disk.hpp"

namespace platter {

namespace {

// The roles of the image's layout, with the blocks of the top's chain and those met before ending
// every walk as structure.
class StoppingRoles final : public BlockRoles {
public:
    StoppingRoles(const BlockRoles& layout, const BlockSet& chain, const BlockSet& met)
        : layout_(layout), chain_(chain), met_(met) {}

    block_role blockRole(const track_sector_t& block, walk_kind kind) const override {
        if (chain_.contains(block) || met_.contains(block)) return block_role::directory;
        return layout_.blockRole(block, kind);
    }

private:
    const BlockRoles& layout_;
    const BlockSet& chain_;
    const BlockSet& met_;
};

}  // namespace

bool Disk::namesAnyStructure(const DirectoryListing& top) const {
    const std::vector<directory_slot_t>& slots = top.slots();
    return std::any_of(slots.begin(), slots.end(),
                       [&](const directory_slot_t& slot) { return slot.inUse && namesStructure(slot.entry); });
}

// Every directory below is reached through the entries of the blocks before it, breadth first as
// the tree goes. Each chain is walked up to a block met before: what lies past it was looked at
// already, so a wide tree, or one whose chains all run into one block, costs its blocks once.
bool Disk::namedStructureMeetsChain(const DirectoryListing& top) const {
    if (!namesAnyStructure(top)) return false;
    BlockSet chain;
    for (const track_sector_t& block : top.blocks()) chain.insert(block);
    BlockSet met;
    // No tree: the image's layout alone.
    const DirectoryTree none;
    const DirectoryRoles layout(*this, top_, &none);
    const StoppingRoles roles(layout, chain, met);
    std::vector<track_sector_t> below;  // the blocks of the directories below, in the order reached
    std::vector<track_sector_t> walked;
    // Whether the chain from `start` runs into the top's.
    const auto meets = [&](walk_kind kind, const track_sector_t& start) {
        walked.clear();
        const chain_stop_t stop = chainStop(roles, kind, start, &walked);
        for (const track_sector_t& block : walked) met.insert(block);
        if (kind == walk_kind::directory) below.insert(below.end(), walked.begin(), walked.end());
        return stop.end == chain_end::structure && chain.contains(stop.to);
    };
    const auto namesMeeting = [&](const dir_entry_t& entry) {
        if (entry.typeByte() == 0) return false;
        const entry_structure_t structure = structureOf(entry);
        for (const structure_block_t& fixed : structure.fixed())
            if (chain.contains(fixed.block)) return true;
        if (!structure.chain) return false;
        if (structure.chain->kind != walk_kind::directory) return meets(structure.chain->kind, structure.chain->start);
        const std::optional<directory_place_t> place = directoryOf(entry);
        return place && meets(walk_kind::directory, place->start);
    };
    for (const directory_slot_t& slot : top.slots()) {
        if (namesMeeting(slot.entry)) return true;
    }
    for (std::size_t at = 0; at < below.size(); ++at) {
        const std::uint8_t* data = blockData(below[at]);
        for (std::uint64_t k = 0; data && k < kEntriesPerBlock; ++k) {
            const std::span<const std::uint8_t> bytes(data + k * dir_entry_t::kSize, dir_entry_t::kSize);
            if (namesMeeting(dir_entry_t::fromBytes(bytes))) return true;
        }
    }
    return false;
}

}  // namespace platter
