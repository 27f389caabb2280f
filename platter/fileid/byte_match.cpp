/*
 * Bounds-checked byte comparisons and a little-endian read over FileBytes, each giving false or 0
 * rather than reading past the data.
 */
#include "platter/fileid/byte_match.hpp"

#include <algorithm>

namespace platter::fileid {

bool matchAt(const FileBytes& data, std::uint64_t offset, std::span<const std::uint8_t> pattern) {
    // Checking the offset first keeps the subtraction from wrapping; an offset equal to the size
    // still matches an empty pattern.
    if (offset > data.size() || pattern.size() > data.size() - offset) return false;
    if (pattern.empty()) return true;
    const std::span<const std::uint8_t> bytes = data.subspan(offset, pattern.size());
    return bytes.size() == pattern.size() && std::equal(pattern.begin(), pattern.end(), bytes.begin());
}

bool matchAt(const FileBytes& data, std::uint64_t offset, std::string_view pattern) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pattern.data());
    return matchAt(data, offset, std::span<const std::uint8_t>(bytes, pattern.size()));
}

// The distance counts back from the end: with 100 bytes and distance 4 the pattern is matched from
// offset 96 and must fit in those 4 bytes.
bool matchAtEnd(const FileBytes& data, std::uint64_t distance, std::span<const std::uint8_t> pattern) {
    if (data.size() < distance || pattern.size() > distance) return false;
    return matchAt(data, data.size() - distance, pattern);
}

std::uint16_t readLe16(const FileBytes& data, std::uint64_t offset) {
    if (offset >= data.size() || data.size() - offset < 2) return 0;
    const std::span<const std::uint8_t> word = data.subspan(offset, 2);
    return word.size() == 2 ? static_cast<std::uint16_t>(word[0] | (word[1] << 8)) : 0;
}

}  // namespace platter::fileid
