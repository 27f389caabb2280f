/*
 * Builds at compile time, for each PETSCII byte, the UTF-8 bytes of its screen code's glyph in
 * both sets, plain and reversed, in the row order the header gives.
 */
#include "platter/petscii/petscii_utf8.hpp"

#include "platter/petscii/petscii_tables.hpp"
#include "platter/petscii/screen_codes.hpp"

#include <cstdint>

namespace platter {

namespace {

constexpr petscii_utf8_row_t glyphRow(const std::array<std::uint16_t, 256>& screenToUnicode, bool reverse) {
    petscii_utf8_row_t row{};
    for (std::size_t c = 0; c < row.size(); ++c) {
        std::uint8_t screenCode = 0;
        // Control bytes already map to reverse-video codes, so both rows of a set agree on them.
        petsciiToScreenCode(static_cast<std::uint8_t>(c), screenCode, reverse);
        row[c] = forge::utf8Bytes(screenToUnicode[screenCode]);
    }
    return row;
}

}  // namespace

constexpr std::array<petscii_utf8_row_t, 4> g_petscii_utf8 = {
    glyphRow(g_screen_to_unicode_upper, false),
    glyphRow(g_screen_to_unicode_upper, true),
    glyphRow(g_screen_to_unicode_lower, false),
    glyphRow(g_screen_to_unicode_lower, true),
};

}  // namespace platter
