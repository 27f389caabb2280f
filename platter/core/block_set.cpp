/*
 * Keeps a set of blocks in two stages: up to eight live in a fixed array searched in order, and
 * when a ninth distinct block arrives all of them move into an open-addressed table that probes
 * linearly. Each method checks which stage holds the set by whether the table is empty. grow
 * doubles the table and keeps it at most half full, so a probe always reaches a free slot.
 */
#include "platter/core/block_set.hpp"

#include <algorithm>

namespace platter {

namespace {

std::size_t slotOf(const track_sector_t& block, std::size_t mask) {
    // Packs track and sector into one key, then multiplies and keeps bits from 32 up, masked to
    // the table size, which is always a power of two.
    const std::uint64_t key = (block.track << 32) ^ block.sector;
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

bool BlockSet::insert(const track_sector_t& block) {
    if (table_.empty()) {
        for (std::size_t i = 0; i < listedCount_; ++i)
            if (listed_[i] == block) return false;
        if (listedCount_ < kListed) {
            listed_[listedCount_++] = block;
            return true;
        }
        // The eight listed blocks are copied into the table before the new one, so the table alone
        // holds the whole set from here on.
        for (const track_sector_t& listed : listed_) insertHashed(listed);
    }
    return insertHashed(block);
}

bool BlockSet::contains(const track_sector_t& block) const {
    if (table_.empty()) {
        const auto listed = listed_.begin() + static_cast<std::ptrdiff_t>(listedCount_);
        return std::find(listed_.begin(), listed, block) != listed;
    }
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = slotOf(block, mask); !table_[at].isNone(); at = (at + 1) & mask)
        if (table_[at] == block) return true;
    return false;
}

bool BlockSet::insertHashed(const track_sector_t& block) {
    // Grows before adding, keeping the table at most half full: 32 slots take 16 blocks, and the
    // 17th gives 17*2 = 34 > 32, which doubles the table to 64. An empty table gives 2 > 0, so the
    // first hashed insert builds it.
    if ((hashedCount_ + 1) * 2 > table_.size()) grow();
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = slotOf(block, mask);; at = (at + 1) & mask) {
        if (table_[at] == block) return false;
        if (table_[at].isNone()) {
            table_[at] = block;
            ++hashedCount_;
            return true;
        }
    }
}

void BlockSet::grow() {
    // The first table has 4*8 = 32 slots and each growth doubles it, so the mask stays valid; the
    // count is reset because insertHashed counts each block again.
    std::vector<track_sector_t> old(table_.empty() ? 4 * kListed : table_.size() * 2, noBlock());
    old.swap(table_);
    hashedCount_ = 0;
    for (const track_sector_t& block : old)
        if (!block.isNone()) insertHashed(block);
}

}  // namespace platter
