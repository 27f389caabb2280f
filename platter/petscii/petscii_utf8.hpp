#pragma once
// The UTF-8 bytes of every PETSCII code as a listing shows it in Unicode: the glyph of its
// screen code in each character set, plain and reversed.

#include "forge/strings.hpp"
#include "platter/petscii/charset.hpp"

#include <array>
#include <cstddef>

namespace platter {

using petscii_utf8_row_t = std::array<forge::utf8_bytes_t, 256>;

// Rows: the upper-case/graphics set plain and reversed, then the lower/upper-case set.
extern const std::array<petscii_utf8_row_t, 4> g_petscii_utf8;

inline const petscii_utf8_row_t& petsciiUtf8(Charset charset, bool reverse) {
    return g_petscii_utf8[2 * static_cast<std::size_t>(charset) + (reverse ? 1 : 0)];
}

}  // namespace platter
