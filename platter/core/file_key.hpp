#pragma once
// A file as the structure of a tree knows it: its first block, and whether that block is a VLIR
// file's index. Two entries are one file only where their first block is the same thing to both
// (two VLIR entries on one index, two sequential entries on one first data block).

#include <compare>

#include "platter/core/dir_entry.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

struct file_key_t {
    track_sector_t first = noBlock();
    bool indexed = false;

    constexpr file_key_t() = default;
    // A sequential file, or none (noBlock()).
    constexpr file_key_t(const track_sector_t& block, bool isIndex = false) : first(block), indexed(isIndex) {}

    constexpr bool isNone() const { return first.isNone(); }
    friend constexpr bool operator==(const file_key_t&, const file_key_t&) = default;
    friend constexpr auto operator<=>(const file_key_t&, const file_key_t&) = default;
};

// The file an entry's chains belong to: a GEOS VLIR entry's first block is its index.
inline file_key_t fileKeyOf(const dir_entry_t& entry) {
    return {entry.firstBlock(), entry.saysGeos() && entry.sideBlock().track != 0 && entry.geosStructure() == 1};
}

}  // namespace platter
