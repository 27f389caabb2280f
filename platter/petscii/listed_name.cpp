#include "platter/petscii/listed_name.hpp"

#include "forge/strings.hpp"
#include "platter/petscii/petscii_text.hpp"
#include "platter/petscii/screen_codes.hpp"

namespace platter {

namespace {

constexpr std::uint8_t kShiftedSpace = 0xA0;
constexpr std::uint8_t kQuote = 0x22;

void appendDisplayed(std::uint8_t c, const petscii_display_t& display, std::string& text) {
    if (display.ascii) {
        // The shifted letters 0xC1-0xDA are the capitals of the lower/upper set.
        std::uint8_t converted = 0;
        const bool printable = isPrintablePetscii(c) || (c >= 0xC1 && c <= 0xDA);
        const bool ok = printable && petsciiToAscii(c, converted, display.charset, true);
        text += ok ? static_cast<char>(converted) : display.fallback;
    } else {
        std::uint8_t screenCode = 0;
        petsciiToScreenCode(c, screenCode, display.reverse);
        forge::appendUtf8(petsciiToUnicode(screenCode, display.charset, 0), text);
    }
}

}  // namespace

std::string petsciiDisplayText(std::span<const std::uint8_t> bytes, const petscii_display_t& display) {
    std::string text;
    text.reserve(bytes.size());
    for (const std::uint8_t c : bytes) appendDisplayed(c, display, text);
    return text;
}

std::string listedNameText(std::span<const std::uint8_t> name, const petscii_display_t& display, bool closingQuote) {
    std::size_t length = name.size();
    while (length > 0 && name[length - 1] == kShiftedSpace) --length;
    std::string text;
    text.reserve(length);
    bool quoted = !closingQuote;
    for (std::size_t i = 0; i < length; ++i) {
        std::uint8_t c = name[i];
        if (c == kQuote) {
            quoted = true;
        } else if (c == kShiftedSpace) {
            c = quoted ? ' ' : kQuote;
            quoted = true;
        }
        appendDisplayed(c, display, text);
    }
    return text;
}

std::string quotedName(std::span<const std::uint8_t> name, Charset charset) {
    return "'" + listedNameText(name, {.charset = charset}) + "'";
}

}  // namespace platter
