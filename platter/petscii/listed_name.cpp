#include "platter/petscii/listed_name.hpp"

#include "platter/petscii/petscii_text.hpp"
#include "platter/petscii/petscii_utf8.hpp"
#include "platter/petscii/screen_codes.hpp"

#include <cstring>

namespace platter {

namespace {

constexpr std::uint8_t kShiftedSpace = 0xA0;
constexpr std::uint8_t kQuote = 0x22;

// A character of ASCII for the byte, or the fallback.
char asciiCharacter(std::uint8_t c, const petscii_display_t& display) {
    // The shifted letters 0xC1-0xDA are the capitals of the lower/upper set.
    std::uint8_t converted = 0;
    const bool printable = isPrintablePetscii(c) || (c >= 0xC1 && c <= 0xDA);
    return printable && petsciiToAscii(c, converted, display.charset, true) ? static_cast<char>(converted)
                                                                             : display.fallback;
}

// Appends `count` bytes, the byte at each index in turn as `shown` gives it: its glyph's UTF-8
// bytes, or in ASCII its character or the fallback.
template <typename Shown>
void appendShown(std::size_t count, const petscii_display_t& display, std::string& text, Shown shown) {
    if (display.ascii) {
        for (std::size_t i = 0; i < count; ++i) text += asciiCharacter(shown(i), display);
        return;
    }
    // Room for the longest glyph of each byte; every glyph is copied whole and the end moved
    // past its own length.
    const petscii_utf8_row_t& glyphs = petsciiUtf8(display.charset, display.reverse);
    const std::size_t start = text.size();
    text.resize(start + count * sizeof(forge::utf8_bytes_t::bytes));
    char* end = text.data() + start;
    for (std::size_t i = 0; i < count; ++i) {
        const forge::utf8_bytes_t& glyph = glyphs[shown(i)];
        std::memcpy(end, glyph.bytes.data(), glyph.bytes.size());
        end += glyph.size;
    }
    text.resize(static_cast<std::size_t>(end - text.data()));
}

}  // namespace

void appendDisplayText(std::span<const std::uint8_t> bytes, const petscii_display_t& display, std::string& text) {
    appendShown(bytes.size(), display, text, [bytes](std::size_t i) { return bytes[i]; });
}

std::string petsciiDisplayText(std::span<const std::uint8_t> bytes, const petscii_display_t& display) {
    std::string text;
    appendDisplayText(bytes, display, text);
    return text;
}

void appendListedName(std::span<const std::uint8_t> name, const petscii_display_t& display, bool closingQuote,
                      std::string& text) {
    std::size_t length = name.size();
    while (length > 0 && name[length - 1] == kShiftedSpace) --length;
    bool quoted = !closingQuote;
    appendShown(length, display, text, [&](std::size_t i) {
        const std::uint8_t c = name[i];
        if (c == kQuote) {
            quoted = true;
        } else if (c == kShiftedSpace) {
            const bool closes = !quoted;
            quoted = true;
            return closes ? kQuote : static_cast<std::uint8_t>(' ');
        }
        return c;
    });
}

std::string listedNameText(std::span<const std::uint8_t> name, const petscii_display_t& display, bool closingQuote) {
    std::string text;
    appendListedName(name, display, closingQuote, text);
    return text;
}

std::string quotedName(std::span<const std::uint8_t> name, Charset charset) {
    return "'" + listedNameText(name, {.charset = charset}) + "'";
}

}  // namespace platter
