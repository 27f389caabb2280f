/*
 * Appends metadata entries to a result: flags with empty values, 16-bit words stored low byte
 * first, and raw byte ranges copied out of the data.
 */
#include "platter/fileid/metadata_items.hpp"

#include <algorithm>

namespace platter::fileid {

void addFlag(file_traits_t& traits, std::uint32_t key) { traits.metadata.push_back(file_metadata_t{key, {}}); }

void addWord(file_traits_t& traits, std::uint32_t key, std::uint16_t value) {
    traits.metadata.push_back(
        file_metadata_t{key, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)}});
}

void addBytesAt(file_traits_t& traits, std::uint32_t key, const FileBytes& data, std::uint64_t offset,
                std::uint64_t length) {
    // An offset at or past the end adds nothing, not even an empty entry; a longer length is cut
    // at the end.
    if (offset >= data.size()) return;
    const auto bytes = data.subspan(offset, std::min<std::uint64_t>(length, data.size() - offset));
    traits.metadata.push_back(file_metadata_t{key, {bytes.begin(), bytes.end()}});
}

}  // namespace platter::fileid
