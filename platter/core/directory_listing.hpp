#pragma once
// What the walk of one directory gives: its slots in chain order, the blocks of its chain and
// where the chain ended. Entry `i` of a directory, as getEntry counts them, is a position in it.

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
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

// The storage of a listing. A listing dropped leaves its storage, emptied, to the next one made:
// a walk of many images, one after another, allocates its listings' room once.
struct listing_storage_t {
    std::vector<directory_slot_t> slots;
    std::vector<std::uint32_t> inUse;
    std::vector<std::uint32_t> shown;
    std::vector<track_sector_t> blocks;
};

class DirectoryListing {
public:
    // Takes the storage the last listing dropped, if it is still there.
    DirectoryListing();
    // Leaves its storage to the next listing made.
    ~DirectoryListing();
    DirectoryListing(const DirectoryListing&) = default;
    DirectoryListing(DirectoryListing&&) noexcept = default;
    DirectoryListing& operator=(const DirectoryListing&) = default;
    DirectoryListing& operator=(DirectoryListing&&) noexcept = default;

    // Room for `slots` slots.
    void reserve(std::size_t slots);
    // Adds the next slot of the chain.
    void add(const directory_slot_t& slot);
    // Adds the next slot of a CBM directory: the 32 bytes stored at `place`.
    void add(std::span<const std::uint8_t, dir_entry_t::kSize> stored, const entry_slot_t& place, bool inUse,
             bool shown) {
        const auto at = static_cast<std::uint32_t>(storage_.slots.size());
        directory_slot_t& slot = storage_.slots.emplace_back();
        std::memcpy(slot.entry.bytes.data(), stored.data(), dir_entry_t::kSize);
        slot.place = place;
        slot.inUse = inUse;
        slot.shown = shown;
        if (inUse) storage_.inUse.push_back(at);
        if (shown) storage_.shown.push_back(at);
    }
    // The chain's blocks in order, and where it ended.
    void setChain(std::vector<track_sector_t> blocks, const chain_stop_t& stop);
    // The same, the blocks filled in place: chainBlocks() is the walk's to fill, then setStop.
    std::vector<track_sector_t>& chainBlocks() { return storage_.blocks; }
    void setStop(const chain_stop_t& chainStop);

    const std::vector<directory_slot_t>& slots() const { return storage_.slots; }
    const std::vector<track_sector_t>& blocks() const { return storage_.blocks; }
    chain_stop_t stop;
    // The number of entries counted, with or without the empty slots.
    std::uint64_t count(bool withEmpty) const { return withEmpty ? storage_.shown.size() : storage_.inUse.size(); }
    // Entry `index` as so counted, or null past the last.
    const directory_slot_t* entry(std::uint64_t index, bool withEmpty) const {
        const std::vector<std::uint32_t>& counted = withEmpty ? storage_.shown : storage_.inUse;
        return index < counted.size() ? &storage_.slots[counted[index]] : nullptr;
    }
    // The place of a slot of this listing among all its slots.
    std::uint64_t slotNumber(const directory_slot_t& slot) const {
        return static_cast<std::uint64_t>(&slot - storage_.slots.data());
    }
    // Whether `block` is a block of the chain.
    bool holds(const track_sector_t& block) const { return position(block).has_value(); }
    // Where `block` is in the chain, or none.
    std::optional<std::size_t> position(const track_sector_t& block) const;
    // The first slot that holds `entry`, or null.
    const directory_slot_t* slotHolding(const dir_entry_t& entry) const;

private:
    listing_storage_t storage_;
    // The blocks with their places, sorted at the first search of a long chain.
    mutable std::vector<std::pair<track_sector_t, std::size_t>> sorted_;
    // The slots by their entry's bytes, then in order: sorted at the first search of a long listing.
    mutable std::vector<std::uint32_t> byEntry_;
};

// The first entry in use whose name is `name` up to the padding, or null.
const directory_slot_t* findEntryNamed(const DirectoryListing& listing, std::span<const std::uint8_t, 16> name);

}  // namespace platter
