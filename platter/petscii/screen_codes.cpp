/*
 * Looks up the Unicode code point or code page 437 byte of a screen code in the per-set tables.
 * Flags can swap the table entry for a font glyph code point.
 */
#include "platter/petscii/screen_codes.hpp"

#include "platter/petscii/petscii_tables.hpp"

namespace platter {

std::uint16_t screenCodeToUnicode(std::uint8_t code, Charset mode, std::uint32_t flags) {
    std::uint16_t codePoint = 0;
    std::uint16_t fontBase = 0;
    switch (mode) {
        case Charset::upperGraphics:
            codePoint = g_screen_to_unicode_upper[code];
            fontBase = 0xEE00;
            break;
        case Charset::lowerUpper:
            codePoint = g_screen_to_unicode_lower[code];
            fontBase = 0xEF00;
            break;
        default: return 0;
    }
    // E.g. code 0x41 in the lower/upper-case set with kScreenFontGlyphs alone gives 0xEF41. Adding
    // kScreenFontBlocksOnly keeps the table entry unless that entry lies in 0x2500-0x259F.
    if ((flags & kScreenFontGlyphs) != 0) {
        const bool isBlock = codePoint >= 0x2500 && codePoint <= 0x259F;
        if ((flags & kScreenFontBlocksOnly) == 0 || isBlock) {
            codePoint = static_cast<std::uint16_t>(fontBase + code);
        }
    }
    return codePoint;
}

std::uint8_t screenCodeToCp437(std::uint8_t code, Charset mode) {
    std::uint16_t entry = 0;
    switch (mode) {
        case Charset::upperGraphics: entry = g_screen_to_cp437_upper[code]; break;
        case Charset::lowerUpper: entry = g_screen_to_cp437_lower[code]; break;
        default: return 0;
    }
    // Flags are 0 here, so the low byte comes from the table entry, never from a font glyph.
    if (entry == kCp437FromUnicode) return static_cast<std::uint8_t>(screenCodeToUnicode(code, mode, 0) & 0xFF);
    return static_cast<std::uint8_t>(entry);
}

bool isPrintablePetscii(std::uint8_t c) { return (c >= 0x20 && c <= 0x7E) || c == 0xA0 || c == 0xE0; }

}  // namespace platter
