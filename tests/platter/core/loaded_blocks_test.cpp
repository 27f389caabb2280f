#include "platter/core/loaded_blocks.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace platter {
namespace {

// Runs that start and end inside words and cross pieces (32768 blocks each) are counted once,
// however often they are marked, and every block of them is held and none around them.
TEST(LoadedBlocks, MarksRunsAcrossWordsAndPiecesOnce) {
    constexpr std::uint64_t kBlocks = 100000;  // four pieces, the last one short
    LoadedBlocks loaded;
    loaded.reset(kBlocks, false);
    EXPECT_TRUE(loaded.none());
    const struct {
        std::uint64_t first, end;
    } kRuns[] = {{0, 1}, {60, 70}, {63, 129}, {32760, 32780}, {99990, kBlocks}, {65536, 65536 + 64}};
    std::uint64_t expected = 0;
    for (const auto& run : kRuns) {
        for (std::uint64_t block = run.first; block < run.end; ++block) expected += loaded.has(block) ? 0u : 1u;
        loaded.mark(run.first, run.end);
        loaded.mark(run.first, run.end);
    }
    EXPECT_EQ(loaded.count(), expected);
    for (const auto& run : kRuns) {
        for (std::uint64_t block = run.first; block < run.end; ++block) EXPECT_TRUE(loaded.has(block)) << block;
    }
    for (const std::uint64_t outside : {1u, 59u, 129u, 32759u, 32780u, 65535u, 65600u, 99989u})
        EXPECT_FALSE(loaded.has(outside)) << outside;
    // A range is held when each of its blocks is: within a word, across words and pieces.
    EXPECT_TRUE(loaded.holds(60, 129));
    EXPECT_TRUE(loaded.holds(32760, 32780));
    EXPECT_TRUE(loaded.holds(65536, 65600));
    EXPECT_FALSE(loaded.holds(59, 70));
    EXPECT_FALSE(loaded.holds(60, 130));
    EXPECT_FALSE(loaded.holds(32759, 32780));
    EXPECT_FALSE(loaded.holds(65535, 65600));
    EXPECT_FALSE(loaded.none());
    EXPECT_FALSE(loaded.all());

    loaded.mark(0, kBlocks);
    EXPECT_TRUE(loaded.all());
    EXPECT_EQ(loaded.count(), kBlocks);
    EXPECT_TRUE(loaded.has(kBlocks - 1));

    loaded.reset(10, true);
    EXPECT_TRUE(loaded.all());
    EXPECT_EQ(loaded.count(), 10u);
}

}  // namespace
}  // namespace platter
