#include "app/block_pattern_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace app {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kBlock = BlockPatternSearch::kLinkedBlockSize;

struct hit_t {
    std::size_t block;
    std::size_t offset;
    bool partial;
    bool operator==(const hit_t&) const = default;
};

std::vector<hit_t> scan(const Bytes& pattern, const Bytes& run, std::size_t limit = SIZE_MAX) {
    std::vector<hit_t> hits;
    BlockPatternSearch(pattern, kBlock, true).scan(run, [&](const block_hit_t& hit) {
        hits.push_back({hit.block, hit.offset, hit.partial});
        return hits.size() < limit;
    });
    return hits;
}

std::optional<std::size_t> continuedStart(const Bytes& pattern, const Bytes& block, std::size_t first,
                                          const Bytes& next) {
    return BlockPatternSearch(pattern, block.size(), true).continuedStart(block, first, next);
}

// The rule, block by block and byte by byte.
std::vector<hit_t> reference(const Bytes& pattern, const Bytes& run) {
    std::vector<hit_t> hits;
    const std::size_t m = pattern.size();
    for (std::size_t b = 0; b < run.size() / kBlock; ++b) {
        const auto block = run.begin() + static_cast<std::ptrdiff_t>(b * kBlock);
        std::size_t p = 0;
        for (; p + m <= kBlock; ++p) {
            if (std::equal(pattern.begin(), pattern.end(), block + static_cast<std::ptrdiff_t>(p))) {
                hits.push_back({b, p, false});
                p += m - 1;
            }
        }
        for (; p < kBlock; ++p) {
            if (std::equal(block + static_cast<std::ptrdiff_t>(p), block + kBlock, pattern.begin())) {
                hits.push_back({b, p, true});
                break;
            }
        }
    }
    return hits;
}

// Where a match runs from the block's end into `next`: the leftmost start from `first` on.
std::optional<std::size_t> continuedReference(const Bytes& pattern, const Bytes& block, std::size_t first,
                                              const Bytes& next) {
    Bytes joined(block);
    joined.insert(joined.end(), next.begin(), next.end());
    for (std::size_t p = first; p < block.size(); ++p) {
        if (p + pattern.size() > block.size() && p + pattern.size() <= joined.size() &&
            std::equal(pattern.begin(), pattern.end(), joined.begin() + static_cast<std::ptrdiff_t>(p)))
            return p;
    }
    return std::nullopt;
}

Bytes text(std::string_view s) { return {s.begin(), s.end()}; }

// Blocks of 'x' with the text placed at the offset of the run.
Bytes runWith(std::size_t blocks, std::string_view s, std::size_t offset) {
    Bytes run(blocks * kBlock, 'x');
    std::copy(s.begin(), s.end(), run.begin() + static_cast<std::ptrdiff_t>(offset));
    return run;
}

TEST(BlockPatternSearch, MatchesDoNotOverlapAndResumePastTheLast) {
    EXPECT_EQ(scan(text("aaaa"), runWith(1, "aaaaaaaa", 0)), (std::vector<hit_t>{{0, 0, false}, {0, 4, false}}));
    EXPECT_EQ(scan(text("x"), runWith(2, "", 0)).size(), 2 * kBlock);
    // A whole-block pattern; block 0's last 100 bytes are its start.
    const Bytes whole(runWith(1, "hello", 100));
    EXPECT_EQ(scan(whole, runWith(2, "hello", 356)), (std::vector<hit_t>{{0, 156, true}, {1, 0, false}}));
}

TEST(BlockPatternSearch, AMatchAcrossBlocksInMemoryIsOnlyAPartialMatch) {
    // "cro" ends block 0 and "ss" starts block 1: block 1's first bytes are its
    // link, so only the partial match of block 0 counts.
    EXPECT_EQ(scan(text("cross"), runWith(2, "crossing", 253)), (std::vector<hit_t>{{0, 253, true}}));
    // A partial match overlapping a whole match is not one: "aba" at 253 is passed over.
    EXPECT_EQ(scan(text("abab"), runWith(1, "ababab", 250)), (std::vector<hit_t>{{0, 250, false}, {0, 254, true}}));
    EXPECT_EQ(scan(text("abab"), runWith(1, "xababa", 250)), (std::vector<hit_t>{{0, 251, false}, {0, 255, true}}));
}

TEST(BlockPatternSearch, StopsWhenAskedTo) {
    EXPECT_EQ(scan(text("x"), runWith(3, "", 0), 5).size(), 5u);
    EXPECT_EQ(scan(text("q"), runWith(3, "q", 767), 1), (std::vector<hit_t>{{2, 255, false}}));
}

TEST(BlockPatternSearch, SameHitsAsTheRuleOnRandomBlocks) {
    std::mt19937 random(25);
    for (int round = 0; round < 300; ++round) {
        // Two letters make matches, overlaps and partial matches common.
        const std::size_t blocks = 1 + random() % 4;
        Bytes run(blocks * kBlock);
        for (std::uint8_t& byte : run) byte = static_cast<std::uint8_t>('a' + random() % 2);
        Bytes pattern(1 + (round % 3 == 0 ? random() % 256 : random() % 6));
        for (std::uint8_t& byte : pattern) byte = static_cast<std::uint8_t>('a' + random() % 2);
        if (round % 5 == 0 && blocks > 1) {
            // Plant a long pattern across a block end.
            const std::size_t at = kBlock - pattern.size() / 2 - 1;
            std::copy(pattern.begin(), pattern.end(), run.begin() + static_cast<std::ptrdiff_t>(at));
        }
        ASSERT_EQ(scan(pattern, run), reference(pattern, run)) << "round " << round;
    }
}

// The state carried across a link is every partial match at the block's end, not only the
// longest: "AA" then "AB" holds "AAB" from the second 'A'.
TEST(BlockPatternSearch, AMatchAcrossTheLinkMayStartAtAnyPartialMatch) {
    const Bytes aa = runWith(1, "AA", kBlock - 2);
    EXPECT_EQ(continuedStart(text("AAB"), aa, kBlock - 2, text("AB")), kBlock - 1);
    EXPECT_EQ(continuedStart(text("AAB"), runWith(1, "CA", kBlock - 2), kBlock - 1, text("AB")), kBlock - 1);
    // The longest that completes is the leftmost match.
    EXPECT_EQ(continuedStart(text("AAA"), aa, kBlock - 2, text("AA")), kBlock - 2);
    // Where the partial matches start from; a rest the next data cannot hold; none at all.
    EXPECT_EQ(continuedStart(text("AAA"), aa, kBlock - 1, text("AA")), kBlock - 1);
    EXPECT_EQ(continuedStart(text("AAB"), aa, kBlock - 2, text("A")), std::nullopt);
    EXPECT_EQ(continuedStart(text("AAB"), aa, kBlock - 2, text("xB")), std::nullopt);
    EXPECT_EQ(continuedStart(text("A"), aa, kBlock - 2, text("A")), std::nullopt);
}

TEST(BlockPatternSearch, SameContinuationsAsTheRuleOnRandomBlocks) {
    std::mt19937 random(57);
    for (int round = 0; round < 2000; ++round) {
        const auto letters = [&](std::size_t size) {
            Bytes bytes(size);
            for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>('a' + random() % 2);
            return bytes;
        };
        const Bytes pattern = letters(1 + random() % (round % 4 == 0 ? 256 : 8));
        Bytes block = letters(kBlock);
        // The pattern's start at the end, so that partial matches are common.
        const std::size_t cut = random() % std::min(pattern.size(), kBlock);
        std::copy_n(pattern.begin(), cut, block.end() - static_cast<std::ptrdiff_t>(cut));
        const Bytes next = letters(random() % 300);
        const std::size_t first = kBlock - 1 - random() % 40;
        ASSERT_EQ(continuedStart(pattern, block, first, next), continuedReference(pattern, block, first, next))
            << "round " << round;
    }
}

}  // namespace
}  // namespace app
