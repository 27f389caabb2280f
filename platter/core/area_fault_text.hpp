#pragma once
// The words for an area an entry reserves that its kind cannot use, or a directory it holds that
// may not be entered: one text, for a listing that names it and a selector refused by it alike.

#include <cstdint>
#include <string>

#include "platter/core/block_range_fault.hpp"

namespace platter {

// What is wrong with the area of entry [N]: "the partition of entry [N] " and "starts outside
// the image", "runs past the end of the image", "covers the directory track T", "covers the
// system area" or "is smaller than its kind needs"; or where its subdirectory's header is.
std::string partitionFaultText(std::uint64_t index, block_range_fault fault, std::uint64_t directoryTrack);

}  // namespace platter
