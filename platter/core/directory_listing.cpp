#include "platter/core/directory_listing.hpp"

#include <algorithm>

namespace platter {

void DirectoryListing::reserve(std::size_t slots) {
    slots_.reserve(slots);
    inUse_.reserve(slots);
    shown_.reserve(slots);
}

void DirectoryListing::add(const directory_slot_t& slot) {
    const auto at = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(slot);
    if (slot.inUse) inUse_.push_back(at);
    if (slot.shown) shown_.push_back(at);
}

void DirectoryListing::setChain(std::vector<track_sector_t> blocks, const chain_stop_t& chainStop) {
    blocks_ = std::move(blocks);
    sorted_.clear();
    sorted_.reserve(blocks_.size());
    for (std::size_t at = 0; at < blocks_.size(); ++at) sorted_.emplace_back(blocks_[at], at);
    std::sort(sorted_.begin(), sorted_.end());
    stop = chainStop;
}

const directory_slot_t* DirectoryListing::entry(std::uint64_t index, bool withEmpty) const {
    const std::vector<std::uint32_t>& counted = withEmpty ? shown_ : inUse_;
    return index < counted.size() ? &slots_[counted[index]] : nullptr;
}

std::optional<std::size_t> DirectoryListing::position(const track_sector_t& block) const {
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), block,
                                        [](const auto& held, const track_sector_t& b) { return held.first < b; });
    if (found == sorted_.end() || found->first != block) return std::nullopt;
    return found->second;
}

const directory_slot_t* DirectoryListing::slotHolding(const dir_entry_t& entry) const {
    constexpr std::size_t kSearchedInOrder = 32;
    if (slots_.size() <= kSearchedInOrder) {
        const auto found = std::find_if(slots_.begin(), slots_.end(),
                                        [&](const directory_slot_t& slot) { return slot.entry == entry; });
        return found == slots_.end() ? nullptr : &*found;
    }
    if (byEntry_.size() != slots_.size()) {
        byEntry_.resize(slots_.size());
        for (std::uint32_t at = 0; at < byEntry_.size(); ++at) byEntry_[at] = at;
        std::stable_sort(byEntry_.begin(), byEntry_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return slots_[a].entry.bytes < slots_[b].entry.bytes;
        });
    }
    const auto found =
        std::lower_bound(byEntry_.begin(), byEntry_.end(), entry.bytes,
                         [&](std::uint32_t at, const auto& bytes) { return slots_[at].entry.bytes < bytes; });
    return found == byEntry_.end() || slots_[*found].entry != entry ? nullptr : &slots_[*found];
}

const directory_slot_t* findEntryNamed(const DirectoryListing& listing, std::span<const std::uint8_t, 16> name) {
    for (std::uint64_t index = 0; const directory_slot_t* slot = listing.entry(index, false); ++index)
        if (sameName(name, slot->entry.name())) return slot;
    return nullptr;
}

}  // namespace platter
