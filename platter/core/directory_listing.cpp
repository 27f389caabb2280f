/*
 * Holds a directory listing's slots, its in-use and shown indexes and the blocks of its chain. A
 * listing dropped on a thread hands its storage to the next listing made there, so its vectors are
 * reused. Chains and listings of up to 32 are searched in order; longer ones are indexed once, and
 * the index is binary-searched and rebuilt when its size no longer matches. setChain and setStop
 * clear the block index.
 */
#include "platter/core/directory_listing.hpp"

#include <algorithm>

namespace platter {

namespace {

// Searched in order up to this many; a longer chain or listing is sorted once for its searches.
constexpr std::size_t kSearchedInOrder = 32;
// A listing's storage of more slots than this is not kept for the next: it goes with its listing.
constexpr std::size_t kLargestKept = 4096;

// The storage the last listing dropped, for the next one made on the thread. `g_spare_gone` is
// set at the thread's end, once the spare is destroyed: listings dropped later free their own.
thread_local bool g_spare_gone = false;
// Its destructor runs at thread exit and raises g_spare_gone, so listings destroyed after that
// point never touch the destroyed spare.
struct spare_storage_t {
    listing_storage_t storage;
    bool held = false;
    ~spare_storage_t() { g_spare_gone = true; }
};
thread_local spare_storage_t g_spare;

}  // namespace

DirectoryListing::DirectoryListing() {
    // Takes the spare only while it still exists and is held; otherwise the listing starts with
    // empty storage.
    if (g_spare_gone || !g_spare.held) return;
    storage_ = std::move(g_spare.storage);
    g_spare.held = false;
}

DirectoryListing::~DirectoryListing() {
    const std::size_t room = storage_.slots.capacity();
    // Keeps nothing when a spare is already held, when the slots never grew, or when they have
    // room for more than 4096, so one large listing does not keep its memory on the thread.
    if (g_spare_gone || g_spare.held || room == 0 || room > kLargestKept) return;
    // clear keeps capacity, which is what the next listing reuses.
    storage_.slots.clear();
    storage_.inUse.clear();
    storage_.shown.clear();
    storage_.blocks.clear();
    g_spare.storage = std::move(storage_);
    g_spare.held = true;
}

void DirectoryListing::reserve(std::size_t slots) {
    storage_.slots.reserve(slots);
    storage_.inUse.reserve(slots);
    storage_.shown.reserve(slots);
}

void DirectoryListing::add(const directory_slot_t& slot) {
    const auto at = static_cast<std::uint32_t>(storage_.slots.size());
    storage_.slots.push_back(slot);
    if (slot.inUse) storage_.inUse.push_back(at);
    if (slot.shown) storage_.shown.push_back(at);
}

void DirectoryListing::setChain(std::vector<track_sector_t> blocks, const chain_stop_t& chainStop) {
    storage_.blocks = std::move(blocks);
    setStop(chainStop);
}

void DirectoryListing::setStop(const chain_stop_t& chainStop) {
    // Clearing the block index makes the next position call rebuild it for the new chain.
    sorted_.clear();
    stop = chainStop;
}

std::optional<std::size_t> DirectoryListing::position(const track_sector_t& block) const {
    const std::vector<track_sector_t>& blocks = storage_.blocks;
    if (blocks.size() <= kSearchedInOrder) {
        const auto found = std::find(blocks.begin(), blocks.end(), block);
        if (found == blocks.end()) return std::nullopt;
        return static_cast<std::size_t>(found - blocks.begin());
    }
    if (sorted_.size() != blocks.size()) {
        sorted_.clear();
        sorted_.reserve(blocks.size());
        for (std::size_t at = 0; at < blocks.size(); ++at) sorted_.emplace_back(blocks[at], at);
        // Pairs sort by block, then by place, so lower_bound finds the earliest place of a block
        // the chain lists twice, as the in-order find does.
        std::sort(sorted_.begin(), sorted_.end());
    }
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), block,
                                        [](const auto& held, const track_sector_t& b) { return held.first < b; });
    if (found == sorted_.end() || found->first != block) return std::nullopt;
    return found->second;
}

const directory_slot_t* DirectoryListing::slotHolding(const dir_entry_t& entry) const {
    const std::vector<directory_slot_t>& slots = storage_.slots;
    if (slots.size() <= kSearchedInOrder) {
        const auto found =
            std::find_if(slots.begin(), slots.end(), [&](const directory_slot_t& slot) { return slot.entry == entry; });
        return found == slots.end() ? nullptr : &*found;
    }
    if (byEntry_.size() != slots.size()) {
        byEntry_.resize(slots.size());
        for (std::uint32_t at = 0; at < byEntry_.size(); ++at) byEntry_[at] = at;
        // stable_sort keeps equal entries in slot order, so lower_bound returns the first slot
        // holding a repeated entry, as find_if does for short listings.
        std::stable_sort(byEntry_.begin(), byEntry_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return slots[a].entry.bytes < slots[b].entry.bytes;
        });
    }
    const auto found =
        std::lower_bound(byEntry_.begin(), byEntry_.end(), entry.bytes,
                         [&](std::uint32_t at, const auto& bytes) { return slots[at].entry.bytes < bytes; });
    // lower_bound gives the first entry not below the one sought, so equality still has to be
    // checked.
    return found == byEntry_.end() || slots[*found].entry != entry ? nullptr : &slots[*found];
}

const directory_slot_t* findEntryNamed(const DirectoryListing& listing, std::span<const std::uint8_t, 16> name) {
    // Walks entry(index, false) until it returns null and gives the first slot whose name matches
    // up to its 0xA0 padding.
    for (std::uint64_t index = 0; const directory_slot_t* slot = listing.entry(index, false); ++index)
        if (sameName(name, slot->entry.name())) return slot;
    return nullptr;
}

}  // namespace platter
