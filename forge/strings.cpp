/*
 * Text helpers that each stand alone: every function takes a string_view or std::string and either
 * builds a new string or edits its argument in place, and none keeps state between calls. Case and
 * white-space tests pass each char to the C library as unsigned char. displayWidth depends on the
 * current C locale through mbrtowc and wcwidth. decodeUtf8 reads UTF-8 into code points, and
 * appendUtf8 writes them back with utf8Bytes from the header.
 */
#include "forge/strings.hpp"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace forge {

// The search for "^}" starts after the "{^", so "{^^}" names the empty string. The name is
// everything between the markers, taken literally: "{^a{^b^}" looks up "a{^b". Example: "a{^x^}b"
// with x="1" gives "a1b".
std::string expandTemplate(std::string_view text, const std::map<std::string, std::string>& values, bool keepUnknown) {
    constexpr std::string_view open = "{^";
    constexpr std::string_view close = "^}";
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t start = text.find(open, pos);
        const std::size_t end = start == std::string_view::npos ? start : text.find(close, start + open.size());
        if (end == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, start - pos));
        const std::string name(text.substr(start + open.size(), end - start - open.size()));
        if (const auto found = values.find(name); found != values.end())
            out.append(found->second);
        else if (keepUnknown)
            out.append(text.substr(start, end + close.size() - start));
        // Scanning resumes after the closing marker, so a value that itself contains "{^...^}" is
        // never expanded.
        pos = end + close.size();
    }
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // Matches do not overlap: in "aaa", replacing "aa" with "X" gives "Xa".
    for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, pos)) {
        out.append(text.substr(pos, hit - pos)).append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

// The cast to unsigned char keeps bytes of 0x80 and above out of the negative range, which tolower
// and toupper do not accept.
char charToLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

char charToUpper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

void toLowerInPlace(std::string& text) {
    for (char& c : text) c = charToLower(c);
}

void toUpperInPlace(std::string& text) {
    for (char& c : text) c = charToUpper(c);
}

std::string toLower(std::string_view text) {
    std::string out(text);
    toLowerInPlace(out);
    return out;
}

std::string toUpper(std::string_view text) {
    std::string out(text);
    toUpperInPlace(out);
    return out;
}

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void trimLeft(std::string& text) {
    std::size_t first = 0;
    while (first < text.size() && isSpace(text[first])) ++first;
    text.erase(0, first);
}

void trimRight(std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1])) --end;
    text.erase(end);
}

void trimInPlace(std::string& text) {
    trimRight(text);
    trimLeft(text);
}

std::string trim(std::string text) {
    trimInPlace(text);
    return text;
}

// Example: "a,,b" gives "a","b", or "a","","b" with keepEmpty, and "a," with keepEmpty gives
// "a","".
std::vector<std::string> split(std::string_view text, char separator, bool keepEmpty) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // With no separator left, substr(start, npos) takes the rest of the text.
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (keepEmpty || !piece.empty()) pieces.emplace_back(piece);
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

// Only the last '*' is retried, each time stretched over one more byte. Example: "abcbd" against
// "a*bd" fails at 'c', lets the star take "bc", then matches "bd".
bool wildcardMatch(std::string_view text, std::string_view pattern) {
    constexpr std::size_t none = std::string_view::npos;
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t afterStar = none;  // pattern position after the last '*'
    std::size_t starText = 0;      // text position that '*' currently stretches to
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            afterStar = ++p;
            starText = t;
            if (p == pattern.size()) return true;  // a closing '*' takes the rest
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (afterStar != none) {
            p = afterStar;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

void padLeft(std::string& out, std::size_t start, std::size_t width, char fill) {
    // start must be at most out.size(); the padding goes in at start, ahead of the text.
    const std::size_t length = out.size() - start;
    if (length < width) out.insert(start, width - length, fill);
}

void padRight(std::string& out, std::size_t start, std::size_t width) {
    const std::size_t length = out.size() - start;
    if (length < width) out.append(width - length, ' ');
}

std::string format(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::va_list measure;
    va_copy(measure, args);
    // The first vsnprintf only measures. It consumes a copy because a va_list can be read only
    // once. A negative length (an encoding error) leaves the result empty.
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<std::size_t>(length));
        // The extra byte lets vsnprintf write its terminating NUL into the slot std::string keeps
        // past its last char.
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    }
    va_end(args);
    return out;
}

std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    std::mbstate_t state{};
    std::size_t pos = 0;
    while (pos < text.size()) {
        wchar_t wide = 0;
        const std::size_t used = std::mbrtowc(&wide, text.data() + pos, text.size() - pos, &state);
        // An invalid or incomplete sequence resets the shift state and skips a single byte, which
        // adds no width.
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            state = std::mbstate_t{};
            ++pos;
            continue;
        }
        // wcwidth gives -1 for non-printing characters and 0 for combining ones; neither adds
        // width.
        const int columns = ::wcwidth(wide);
        if (columns > 0) width += static_cast<std::size_t>(columns);
        // mbrtowc returns 0 for a NUL character, which still takes one byte.
        pos += used == 0 ? 1 : used;
    }
    return width;
}

void appendUtf8(char32_t codePoint, std::string& out) { out += utf8Bytes(codePoint).text(); }

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        // Leads 0xC0, 0xC1, 0xF5 and above, and stray continuation bytes all get length 1. So does
        // ASCII, which then takes the fallback branch with the same result.
        const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
        char32_t codePoint = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0Fu : lead & 0x1Fu;
        bool valid = length > 1 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = codePoint << 6 | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        const char32_t smallest = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
        // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, that is U+00E9. E0 80 80 decodes to 0,
        // below 0x800, and is refused as overlong.
        if (valid && codePoint >= smallest && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF)) {
            out += codePoint;
            i += length;
        } else {
            // Only the lead byte is taken; its continuation bytes are each read again as a lead.
            out += lead;
            ++i;
        }
    }
    return out;
}

void appendBytes(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

void appendBytes(std::vector<char>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// A count of 0 takes the suffix too: "0 files".
std::string plural(std::string_view suffix, std::uint64_t count) {
    return count == 1 ? std::string() : std::string(suffix);
}

// A run only continues where the next number is exactly one more. Duplicates or a descending order
// give separate runs: {1,1} is "1 and 1". An empty span gives "".
std::string numberRuns(std::span<const std::uint64_t> numbers) {
    std::vector<std::string> runs;
    for (std::size_t first = 0, last = 0; first < numbers.size(); first = last + 1) {
        last = first;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        runs.push_back(std::to_string(numbers[first]) + (last > first ? "-" + std::to_string(numbers[last]) : ""));
    }
    std::string text;
    for (std::size_t i = 0; i < runs.size(); ++i)
        text += (i == 0 ? "" : i + 1 == runs.size() ? " and " : ", ") + runs[i];
    return text;
}

}  // namespace forge
