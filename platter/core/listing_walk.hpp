#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platter/core/dir_entry.hpp"
#include "platter/core/directory_handle.hpp"

namespace platter {

class Disk;

// Calls `visit` for the directory `from` and, with `recurse`, for every subdirectory and
// partition below it, parents first, as the tree walk goes (tree_walk.hpp); `tried` picks the
// entries whose directories are entered. A partition of a partition table is an image of its
// own, which `visit` is given with its top directory; it is held only while walked. False as
// soon as a visit fails.
using directory_visit = std::function<bool(Disk& image, const directory_handle_t& directory, std::size_t depth)>;
using entry_filter = std::function<bool(std::uint64_t index, const dir_entry_t& entry, std::size_t depth)>;
bool forEachDirectory(Disk& disk, const directory_handle_t& from, bool recurse, const entry_filter& tried,
                      const directory_visit& visit);

}  // namespace platter
