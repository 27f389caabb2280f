#pragma once
// PETSCII as a listing shows it, and the one text of a name that listings and messages share:
// what a message quotes is what `ls` prints and what a selector matches.

#include <cstdint>
#include <span>
#include <string>

#include "platter/petscii/charset.hpp"

namespace platter {

// How PETSCII is shown: in which of the machine's two character sets, as Unicode (the set's
// glyphs) or ASCII (`fallback` for what ASCII has no character of), reversed or not.
struct petscii_display_t {
    Charset charset = Charset::upperGraphics;
    bool ascii = false;
    bool reverse = false;
    char fallback = '`';
};

// The bytes as output text, each one character.
std::string petsciiDisplayText(std::span<const std::uint8_t> bytes, const petscii_display_t& display);
void appendDisplayText(std::span<const std::uint8_t> bytes, const petscii_display_t& display, std::string& text);

// A name as a listing shows it: the bytes up to the last that is no shifted space, each shifted
// space among them a space; with `closingQuote`, as a CBM listing draws it, the first one is a
// quote instead unless a quote came before it.
std::string listedNameText(std::span<const std::uint8_t> name, const petscii_display_t& display,
                           bool closingQuote = true);
void appendListedName(std::span<const std::uint8_t> name, const petscii_display_t& display, bool closingQuote,
                      std::string& text);

// "'NAME'": an entry's, directory's or partition's name as every message quotes it, the text a
// listing shows (in the upper-case set unless a command shows the other).
std::string quotedName(std::span<const std::uint8_t> name, Charset charset = Charset::upperGraphics);

}  // namespace platter
