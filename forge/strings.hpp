#pragma once
// Text helpers: templates, replacing, case, white space, splitting, wildcard
// matching, printf formatting, terminal display width and UTF-8 output.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace forge {

// Replaces every "{^name^}" by values[name]; an unknown name is dropped, or kept
// as written with keepUnknown. An unclosed "{^" and the rest are copied as is.
std::string expandTemplate(std::string_view text, const std::map<std::string, std::string>& values,
                           bool keepUnknown = false);

// Every occurrence of `from`, left to right; inserted text is never rescanned.
// An empty `from` changes nothing.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

char charToLower(char c);
char charToUpper(char c);
std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);
void toLowerInPlace(std::string& text);
void toUpperInPlace(std::string& text);

// White space as isspace sees it.
void trimLeft(std::string& text);
void trimRight(std::string& text);
void trimInPlace(std::string& text);
std::string trim(std::string text);

// The pieces between separators; empty pieces only with keepEmpty (then a
// trailing separator gives a last empty piece). An empty text gives none.
std::vector<std::string> split(std::string_view text, char separator, bool keepEmpty = false);

// '*' any run of bytes, '?' one byte, anything else itself; the whole text must match.
bool wildcardMatch(std::string_view text, std::string_view pattern);

// Pads the text from `start` to the end of `out` to `width` bytes: with `fill` before it, or with
// spaces after it; text as wide or wider stays as it is.
void padLeft(std::string& out, std::size_t start, std::size_t width, char fill = ' ');
void padRight(std::string& out, std::size_t start, std::size_t width);

// printf into a string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Terminal columns of multibyte text in the current locale; bytes that start no
// valid character count 0.
std::size_t displayWidth(std::string_view text);

// The UTF-8 form of a code point: 1 to 4 bytes. A surrogate (U+D800-U+DFFF) or a value past
// U+10FFFF is no character: it is U+FFFD, the replacement character.
struct utf8_bytes_t {
    std::uint8_t size = 0;
    std::array<char, 4> bytes{};
    constexpr std::string_view text() const { return {bytes.data(), size}; }
};

constexpr utf8_bytes_t utf8Bytes(char32_t codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = 0xFFFD;
    utf8_bytes_t utf8;
    if (codePoint <= 0x7F) {
        utf8.size = 1;
        utf8.bytes[0] = static_cast<char>(codePoint);
        return utf8;
    }
    // The lead byte carries the count of bytes; each following one six bits, low bits last.
    const unsigned following = codePoint <= 0x7FF ? 1 : codePoint <= 0xFFFF ? 2 : 3;
    constexpr std::array<unsigned, 4> kLeadMarks = {0, 0xC0, 0xE0, 0xF0};
    utf8.size = static_cast<std::uint8_t>(following + 1);
    utf8.bytes[0] = static_cast<char>(kLeadMarks[following] | (codePoint >> (6 * following)));
    for (unsigned i = 1; i <= following; ++i)
        utf8.bytes[i] = static_cast<char>(0x80 | ((codePoint >> (6 * (following - i))) & 0x3F));
    return utf8;
}

// Appends utf8Bytes(codePoint).
void appendUtf8(char32_t codePoint, std::string& out);

// The code points of UTF-8 text. A byte that starts no valid, shortest-form
// sequence stands for itself, so Latin-1 text comes through as well.
std::u32string decodeUtf8(std::string_view text);

void appendBytes(std::vector<std::uint8_t>& out, std::string_view text);
void appendBytes(std::vector<char>& out, std::string_view text);

// Empty when count is 1, else the suffix ("file" + plural("s", n)).
std::string plural(std::string_view suffix, std::uint64_t count);

// Ascending numbers with their runs joined: "0-2, 5 and 7".
std::string numberRuns(std::span<const std::uint64_t> numbers);

}  // namespace forge
