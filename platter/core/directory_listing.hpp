#pragma once
// What the walk of one directory gives: its slots in chain order, the blocks of its chain and
// where the chain ended. Entry `i` of a directory, as getEntry counts them, is a position in it.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platter/core/chain_walk.hpp"
#include "platter/core/dir_entry.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

// Where an entry is stored: its directory block and the entry's byte offset in it.
struct entry_slot_t {
    track_sector_t block{};
    std::uint64_t offset = 0;
};

// One slot of a directory, as its kind shows it.
struct directory_slot_t {
    dir_entry_t entry;   // a kind with entries of its own shows them as CBM entries
    entry_slot_t place;  // where it is stored
    bool inUse = false;  // counted by a listing of the entries in use
    bool shown = false;  // counted by one that shows empty slots too
};

class DirectoryListing {
public:
    // Room for `slots` slots.
    void reserve(std::size_t slots);
    // Adds the next slot of the chain.
    void add(const directory_slot_t& slot);
    // The chain's blocks in order, and where it ended.
    void setChain(std::vector<track_sector_t> blocks, const chain_stop_t& stop);

    const std::vector<directory_slot_t>& slots() const { return slots_; }
    const std::vector<track_sector_t>& blocks() const { return blocks_; }
    chain_stop_t stop;
    // The number of entries counted, with or without the empty slots.
    std::uint64_t count(bool withEmpty) const { return withEmpty ? shown_.size() : inUse_.size(); }
    // Entry `index` as so counted, or null past the last.
    const directory_slot_t* entry(std::uint64_t index, bool withEmpty) const;
    // The place of a slot of this listing among all its slots.
    std::uint64_t slotNumber(const directory_slot_t& slot) const {
        return static_cast<std::uint64_t>(&slot - slots_.data());
    }
    // Whether `block` is a block of the chain.
    bool holds(const track_sector_t& block) const { return position(block).has_value(); }
    // Where `block` is in the chain, or none.
    std::optional<std::size_t> position(const track_sector_t& block) const;
    // The first slot that holds `entry`, or null.
    const directory_slot_t* slotHolding(const dir_entry_t& entry) const;

private:
    std::vector<directory_slot_t> slots_;
    std::vector<std::uint32_t> inUse_;
    std::vector<std::uint32_t> shown_;
    std::vector<track_sector_t> blocks_;
    std::vector<std::pair<track_sector_t, std::size_t>> sorted_;  // the blocks with their places
    // The slots by their entry's bytes, then in order: sorted at the first search of a long listing.
    mutable std::vector<std::uint32_t> byEntry_;
};

// The first entry in use whose name is `name` up to the padding, or null.
const directory_slot_t* findEntryNamed(const DirectoryListing& listing, std::span<const std::uint8_t, 16> name);

}  // namespace platter
