/*
 * Helpers over 32-byte directory entries: they copy raw bytes in, write names padded with 0xA0,
 * read the type bits, compare names, recognise zipcode parts through the zipcode name rules and
 * stamp the local time. A name ends at its first 0xA0 byte, and the helpers that measure or
 * compare names read them that way.
 */
#include "platter/core/dir_entry.hpp"

#include <algorithm>
#include <ctime>
#include <optional>
#include <string_view>

#include "platter/petscii/zipcode_names.hpp"

namespace platter {

dir_entry_t dir_entry_t::fromBytes(std::span<const std::uint8_t> raw) {
    dir_entry_t entry;
    // A span shorter than 32 bytes fills only the front and leaves the rest zero; bytes past 32
    // are ignored.
    std::copy_n(raw.begin(), std::min(raw.size(), kSize), entry.bytes.begin());
    return entry;
}

void dir_entry_t::setName(std::span<const std::uint8_t> name16) {
    const std::size_t n = std::min(name16.size(), kNameLength);
    std::copy_n(name16.begin(), n, bytes.begin() + kNameOffset);
    // Pads the rest of the 16 name bytes with 0xA0: a 5-byte name gets 11 padding bytes, and
    // nameLength reads 5.
    std::fill(bytes.begin() + kNameOffset + n, bytes.begin() + kNameOffset + kNameLength, std::uint8_t{0xa0});
}

// Spans of three bytes or fewer give type 0, and in the next two helpers neither splat nor locked,
// rather than reading past the span.
std::uint8_t entryFileType(std::span<const std::uint8_t> entry) { return entry.size() > 2 ? entry[2] & 7 : 0; }

bool isEntrySplat(std::span<const std::uint8_t> entry) { return entry.size() > 2 && (entry[2] & 0x80) == 0; }

bool isEntryLocked(std::span<const std::uint8_t> entry) { return entry.size() > 2 && (entry[2] & 0x40) != 0; }

namespace {

// The name up to its padding, as the zipcode part rule reads it.
std::string_view paddedName(const dir_entry_t& entry) {
    const auto name = entry.name();
    // The view points into the entry's own bytes, so it is only valid while that entry lives.
    return {reinterpret_cast<const char*>(name.data()), nameLength(entry)};
}

}  // namespace

bool isZipcodePartEntry(const dir_entry_t& entry) { return isZip4PartName(paddedName(entry)); }

bool isAnyZipcodePartEntry(const dir_entry_t& entry) { return zipcodePartName(paddedName(entry)).has_value(); }

std::string zipcodeSetName(const dir_entry_t& entry) {
    const std::optional<zipcode_part_name_t> part = zipcodePartName(paddedName(entry));
    if (!part) return {};
    std::string_view name = part->setName;
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return std::string(name);
}

bool isEmptyEntry(const dir_entry_t& entry) {
    const auto name = entry.name();
    // Both parts are needed: a type byte of 0 with a nonzero name is a scratched entry, not an
    // empty one.
    return entry.bytes[2] == 0 && std::all_of(name.begin(), name.end(), [](std::uint8_t b) { return b == 0; });
}

bool sameName(std::span<const std::uint8_t, 16> a, std::span<const std::uint8_t, 16> b) {
    const auto aEnd = std::find(a.begin(), a.end(), std::uint8_t{0xa0});
    const auto bEnd = std::find(b.begin(), b.end(), std::uint8_t{0xa0});
    // The four-iterator equal also compares lengths, so "AB" and "ABC" differ, while bytes after
    // each name's first 0xA0 are ignored.
    return std::equal(a.begin(), aEnd, b.begin(), bEnd);
}

// The mask clears bits 4 and 5, so 0x00 and 0x30 count as scratched while 0x80 (a closed DEL) does
// not.
bool isScratchedEntry(const dir_entry_t& entry) { return (entry.typeByte() & 0xCF) == 0; }

std::size_t nameLength(const dir_entry_t& entry) {
    const auto name = entry.name();
    return static_cast<std::size_t>(std::find(name.begin(), name.end(), std::uint8_t{0xa0}) - name.begin());
}

void stampEntryTime(dir_entry_t& entry) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the local time. tm_year counts from 1900 and is capped at 255 so that it
    // fits a byte, and tm_mon counts from 0, hence the +1.
    localtime_r(&now, &local);
    entry.bytes[25] = static_cast<std::uint8_t>(std::min(local.tm_year, 255));
    entry.bytes[26] = static_cast<std::uint8_t>(local.tm_mon + 1);
    entry.bytes[27] = static_cast<std::uint8_t>(local.tm_mday);
    entry.bytes[28] = static_cast<std::uint8_t>(local.tm_hour);
    entry.bytes[29] = static_cast<std::uint8_t>(local.tm_min);
}

}  // namespace platter
