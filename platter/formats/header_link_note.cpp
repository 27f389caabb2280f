/*
 * Yields at most one note, naming the header block by track and sector when its link goes nowhere.
 */
#include "platter/formats/header_link_note.hpp"

namespace platter {

std::vector<std::string> headerLinkNotes(const track_sector_t& header, std::span<const std::uint8_t> bytes) {
    // Byte 0 is the link track; a block the image lacks gives no note.
    if (bytes.empty() || bytes[0] != 0) return {};
    return {"the header block " + std::to_string(header.track) + "." + std::to_string(header.sector) +
            " links to no directory block"};
}

}  // namespace platter
