#pragma once
// A directory of a container as a value: where its chain starts, its header, the entry it was
// entered through and the directories it lies in. Reading a directory and walking a tree pass
// handles; nothing about "where the caller is" is kept in the container.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platter/core/block_range_fault.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

struct directory_handle_t {
    track_sector_t start{};                            // the first block of its chain
    track_sector_t header{};                           // its header block; none of its own at the top
    std::uint8_t entryType = 0;                        // the type of the entry it was entered through; 0 at the top
    std::uint64_t areaBlocks = 0;                      // the blocks that entry reserves (a partition's run)
    std::array<std::uint8_t, 16> name{};               // that entry's name
    std::shared_ptr<const directory_handle_t> parent;  // the directory it was entered from
    std::size_t depth = 0;                             // directories entered on the way here

    bool atTop() const { return parent == nullptr; }
    // Whether `first` starts this directory or one it lies in.
    bool startsEnclosing(const track_sector_t& first) const {
        for (const directory_handle_t* d = this; d; d = d->parent.get())
            if (d->start == first) return true;
        return false;
    }
    // Whether `block` is the header of this directory or of one entered on the way here.
    bool headsEntered(const track_sector_t& block) const {
        for (const directory_handle_t* d = this; d && !d->atTop(); d = d->parent.get())
            if (d->header == block) return true;
        return false;
    }
    // The same directory, reached the same way.
    friend bool operator==(const directory_handle_t& a, const directory_handle_t& b) {
        if (a.start != b.start || a.header != b.header || a.entryType != b.entryType || a.depth != b.depth ||
            a.areaBlocks != b.areaBlocks)
            return false;
        if (a.parent == b.parent) return true;
        return a.parent && b.parent && *a.parent == *b.parent;
    }
};

// The directory entered from `parent` through an entry of `entryType` whose header is
// `header` and whose chain starts at `start`.
inline directory_handle_t childDirectory(const directory_handle_t& parent, const track_sector_t& start,
                                         const track_sector_t& header, std::uint8_t entryType, std::uint64_t areaBlocks,
                                         const std::array<std::uint8_t, 16>& name) {
    return directory_handle_t{start,           header, entryType,
                              areaBlocks,      name,   std::make_shared<const directory_handle_t>(parent),
                              parent.depth + 1};
}

// Where a directory an entry holds lies: the first block of its chain, and its header.
struct directory_place_t {
    track_sector_t start;
    track_sector_t header;
};

// What entering an entry of a directory gives: the directory it holds, or why it holds none
// that may be entered (no fault for an entry that holds no directory).
struct entered_directory_t {
    std::optional<directory_handle_t> directory;
    block_range_fault fault = block_range_fault::none;
};

}  // namespace platter
