/*
 * Checks the text helpers in forge: template expansion, replacing, case and trimming, splitting,
 * wildcard matching, printf-style formatting, byte-counted padding, number runs, UTF-8 encoding
 * and decoding, and display width. Each test states the expected output for edge inputs, so a
 * change in behaviour shows up as a failed expectation. The display-width checks switch LC_CTYPE
 * to C.UTF-8 and put the saved locale back afterwards.
 */
#include "forge/strings.hpp"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using Pieces = std::vector<std::string>;

// Placeholders are written {^name^}. A name missing from the map is dropped, unless the third
// argument is true, which keeps it as written.
TEST(Strings, ExpandTemplate) {
    const std::map<std::string, std::string> values = {{"title", "GAME"}, {"x", "{^title^}"}};
    EXPECT_EQ(forge::expandTemplate("<h1>{^title^}</h1>", values), "<h1>GAME</h1>");
    EXPECT_EQ(forge::expandTemplate("a{^nope^}b", values), "ab");
    EXPECT_EQ(forge::expandTemplate("a{^nope^}b", values, true), "a{^nope^}b");
    EXPECT_EQ(forge::expandTemplate("{^x^}", values), "{^title^}");  // values are not rescanned
    // An unclosed placeholder at the end is copied unchanged, while the closed one before it is
    // still expanded.
    EXPECT_EQ(forge::expandTemplate("{^title^} {^title", values), "GAME {^title");
}

TEST(Strings, ReplaceCaseAndTrim) {
    // Inserted text is not searched again, so replacing "a" with "aa" in "aaa" stops at six
    // letters instead of looping.
    EXPECT_EQ(forge::replaceAll("aaa", "a", "aa"), "aaaaaa");
    // An empty search string leaves the text unchanged.
    EXPECT_EQ(forge::replaceAll("abc", "", "x"), "abc");
    // Only the letters change; the byte 0xa0 passes through as it is.
    EXPECT_EQ(forge::toUpper("game\xa0"), "GAME\xa0");
    std::string text = "  \t mixed \n";
    forge::trimLeft(text);
    EXPECT_EQ(text, "mixed \n");
    EXPECT_EQ(forge::trim(" \t mixed Text \n"), "mixed Text");
}

TEST(Strings, Split) {
    // By default, empty pieces from leading, doubled and trailing separators are dropped.
    EXPECT_EQ(forge::split(",a,,b,", ','), (Pieces{"a", "b"}));
    // With the flag set, every separator splits, so four commas give five pieces.
    EXPECT_EQ(forge::split(",a,,b,", ',', true), (Pieces{"", "a", "", "b", ""}));
    // Empty input gives no pieces, even when empty pieces are kept.
    EXPECT_EQ(forge::split("", ',', true), Pieces{});
}

TEST(Strings, WildcardMatch) {
    EXPECT_TRUE(forge::wildcardMatch("game.prg", "*.prg"));
    EXPECT_FALSE(forge::wildcardMatch("game.prg2", "*.prg"));
    EXPECT_TRUE(forge::wildcardMatch("x", "?"));
    EXPECT_FALSE(forge::wildcardMatch("xy", "?"));
    // A run of '*' can match nothing.
    EXPECT_TRUE(forge::wildcardMatch("", "**"));
    EXPECT_TRUE(forge::wildcardMatch("", ""));
    // An empty pattern matches only empty text.
    EXPECT_FALSE(forge::wildcardMatch("a", ""));
    EXPECT_TRUE(forge::wildcardMatch("mississippi", "m*iss*?pi"));  // needs backtracking
    EXPECT_FALSE(forge::wildcardMatch("mississippi", "m*iss*?x"));
    // A closing '*' takes whatever is left, only once what comes before it matched.
    EXPECT_TRUE(forge::wildcardMatch("abc", "a*"));
    EXPECT_FALSE(forge::wildcardMatch("abc", "b*"));
    EXPECT_TRUE(forge::wildcardMatch("xyzab", "*a*"));
    EXPECT_FALSE(forge::wildcardMatch("xyz", "*a*"));
    // '?' needs one character before the trailing '*' can take the rest, so "a" fails and "ab"
    // passes.
    EXPECT_FALSE(forge::wildcardMatch("a", "a?*"));
    EXPECT_TRUE(forge::wildcardMatch("ab", "a?*"));

    const std::string text(4000, 'a');  // must finish quickly, not explode
    std::string pattern;
    for (int i = 0; i < 200; ++i) pattern += "*a";
    // The trailing "b" can never match, so a matcher that retries every split of 200 stars would
    // take exponential time here.
    EXPECT_FALSE(forge::wildcardMatch(text, pattern + "b"));
    EXPECT_TRUE(forge::wildcardMatch(text, pattern));
}

TEST(Strings, FormatAndPlural) {
    // "%03d" pads 7 to "007", and "%%" gives one percent sign.
    EXPECT_EQ(forge::format("%s-%03d %%", "x", 7), "x-007 %");
    // The suffix is returned for 0 and 2 and left out for 1, so the parts join to "ses".
    EXPECT_EQ(forge::plural("s", 0) + forge::plural("s", 1) + forge::plural("es", 2), "ses");
}

// Padding counts bytes from where a field began, and leaves a field as wide or wider alone.
TEST(Strings, PadFromAStart) {
    struct row_t {
        std::string field;
        std::size_t width;
        std::string left;
        std::string right;
    };
    const row_t rows[] = {
        {"7", 3, "ab  7", "ab7  "},
        {"123", 3, "ab123", "ab123"},
        {"1234", 3, "ab1234", "ab1234"},
        {"", 2, "ab  ", "ab  "},
        {"\u2588", 4, "ab \u2588", "ab\u2588 "},
    };
    // Each field sits after the two-byte prefix "ab", so the pad starts counting at byte 2. For
    // example, "7" with width 3 gets two spaces.
    for (const row_t& row : rows) {
        std::string left = "ab" + row.field;
        forge::padLeft(left, 2, row.width);
        EXPECT_EQ(left, row.left) << row.field;
        std::string right = "ab" + row.field;
        forge::padRight(right, 2, row.width);
        EXPECT_EQ(right, row.right) << row.field;
    }
    std::string zeros = "x5";
    // The fourth argument picks the fill character: "5" starting at byte 1 becomes "005".
    forge::padLeft(zeros, 1, 3, '0');
    EXPECT_EQ(zeros, "x005");
}

TEST(Strings, NumberRuns) {
    const std::vector<std::uint64_t> numbers = {0, 1, 2, 5, 7, 8};
    // Consecutive values join as "a-b", runs are separated by ", ", and the last run follows " and
    // ".
    EXPECT_EQ(forge::numberRuns(numbers), "0-2, 5 and 7-8");
    EXPECT_EQ(forge::numberRuns(std::vector<std::uint64_t>{35}), "35");
    EXPECT_EQ(forge::numberRuns(std::vector<std::uint64_t>{2, 3, 19}), "2-3 and 19");
    // No numbers give an empty string.
    EXPECT_EQ(forge::numberRuns({}), "");
}

TEST(Strings, Utf8AndDisplayWidth) {
    // Every length's first and last code point; surrogates and values past U+10FFFF give U+FFFD.
    const std::vector<std::pair<char32_t, std::string>> encoded = {
        {0x0, std::string(1, '\0')},
        {0x7F, "\x7f"},
        {0x80, "\xc2\x80"},
        {0x7FF, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {0xFFFF, "\xef\xbf\xbf"},
        {0x10000, "\xf0\x90\x80\x80"},
        {0x10FFFF, "\xf4\x8f\xbf\xbf"},
        {0xD800, "\xef\xbf\xbd"},
        {0xDFFF, "\xef\xbf\xbd"},
        {0x110000, "\xef\xbf\xbd"},
        {0xFFFFFFFF, "\xef\xbf\xbd"},
    };
    for (const auto& [codePoint, bytes] : encoded) {
        std::string out = "x";
        forge::appendUtf8(codePoint, out);
        // On failure the code point is printed in hex.
        EXPECT_EQ(out, "x" + bytes) << std::hex << std::uint32_t{codePoint};
    }
    // Encoded at compile time for the tables built from it.
    static_assert(forge::utf8Bytes(0x2588).text() == "\u2588");
    static_assert(forge::utf8Bytes(0xD800).text() == "\ufffd");
    // Whatever is a character comes back from the decoder as it went in.
    std::string all;
    std::u32string expected;
    // A step of 0x7F samples every encoding length. Surrogates are skipped because they encode as
    // U+FFFD and would not come back as they went in.
    for (char32_t codePoint = 0x80; codePoint <= 0x10FFFF; codePoint += 0x7F) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
        forge::appendUtf8(codePoint, all);
        expected += codePoint;
    }
    EXPECT_EQ(forge::decodeUtf8(all), expected);

    // setlocale changes the whole process, so the current LC_CTYPE is saved and restored at the
    // end.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    // The width expectations below need a UTF-8 character type. Without one the test is skipped
    // before the locale has changed.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_EQ(forge::displayWidth("\xc3\xa9"), 1u);
    EXPECT_EQ(forge::displayWidth("\xe6\xbc\xa2x"), 3u);  // a CJK character takes two columns
    EXPECT_EQ(forge::displayWidth("a\xff"
                                  "b\xc3"),
              2u);                                               // invalid and cut-off bytes count 0
    EXPECT_EQ(forge::displayWidth(std::string("a\0b", 3)), 2u);  // NUL does not end the walk
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(Strings, DecodeUtf8) {
    EXPECT_EQ(forge::decodeUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), U"a\u00e9\u20ac\U0001F600");
    // Stray, cut-off, overlong and surrogate sequences stand for their bytes.
    EXPECT_EQ(forge::decodeUtf8("\xe9t\xc3"), U"\u00e9t\u00c3");
    EXPECT_EQ(forge::decodeUtf8("\xc0\xaf"), U"\u00c0\u00af");
    EXPECT_EQ(forge::decodeUtf8("\xed\xa0\x80"), U"\u00ed\u00a0\u0080");
}

}  // namespace
