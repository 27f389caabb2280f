#include "platter/petscii/petscii_utf8.hpp"

#include "platter/petscii/listed_name.hpp"
#include "platter/petscii/screen_codes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platter {
namespace {

// The table holds, for every byte of both sets plain and reversed, what the screen code's
// Unicode glyph encodes to: the path a character took one at a time.
TEST(PetsciiUtf8, EveryCodeIsItsScreenGlyph) {
    for (const Charset charset : {Charset::upperGraphics, Charset::lowerUpper}) {
        for (const bool reverse : {false, true}) {
            for (unsigned c = 0; c < 256; ++c) {
                std::uint8_t screenCode = 0;
                petsciiToScreenCode(static_cast<std::uint8_t>(c), screenCode, reverse);
                std::string expected;
                forge::appendUtf8(petsciiToUnicode(screenCode, charset, 0), expected);
                EXPECT_EQ(petsciiUtf8(charset, reverse)[c].text(), expected)
                    << "byte " << c << " set " << static_cast<int>(charset) << " reverse " << reverse;
            }
        }
    }
}

// Text is appended after what the string holds, whatever the glyphs' lengths: one byte for a
// letter, two for the shifted space, three for graphics.
TEST(PetsciiUtf8, DisplayTextAppends) {
    const std::vector<std::uint8_t> bytes = {'A', 0xA0, 0x61, 0x20, 0xA0, 0xA0};
    std::string text = "x";
    appendDisplayText(bytes, {}, text);
    EXPECT_EQ(text, "xA\u00a0\u2660 \u00a0\u00a0");
    EXPECT_EQ(petsciiDisplayText(bytes, {}), text.substr(1));
    text = "y";
    appendDisplayText(std::vector<std::uint8_t>{0x20}, {.reverse = true}, text);
    EXPECT_EQ(text, "y\u2588");
    appendDisplayText({}, {}, text);
    EXPECT_EQ(text, "y\u2588");
}

// A name longer than a stored one (a message may quote any bytes) keeps its quote rule across
// every byte: the first shifted space closes it, later ones are spaces.
TEST(PetsciiUtf8, LongNamesKeepTheQuoteRule) {
    std::vector<std::uint8_t> name(20, 'A');
    name[3] = 0xA0;
    name[17] = 0xA0;
    name.push_back(0xA0);  // trailing: dropped
    std::string text = ">";
    appendListedName(name, {}, true, text);
    EXPECT_EQ(text, ">AAA\"AAAAAAAAAAAAA AA");
    EXPECT_EQ(listedNameText(name, {.ascii = true}), "AAA\"AAAAAAAAAAAAA AA");
    EXPECT_EQ(listedNameText(std::vector<std::uint8_t>(16, 'B'), {}), std::string(16, 'B'));
}

}  // namespace
}  // namespace platter
