#pragma once
// The note of a subdirectory or partition whose header block links to no directory block, which
// then lists as empty as a directory of no entries would.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platter/core/track_sector.hpp"

namespace platter {

// "the header block T.S links to no directory block" for a header whose link track is 0; none
// for one that links on, or whose bytes the image does not hold (empty).
std::vector<std::string> headerLinkNotes(const track_sector_t& header, std::span<const std::uint8_t> bytes);

}  // namespace platter
