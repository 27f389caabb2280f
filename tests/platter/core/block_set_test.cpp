/*
 * Checks that BlockSet's insert reports whether a block was new and that contains answers only for
 * inserted blocks, as the set grows.
 */
#include <gtest/gtest.h>

#include "platter/core/block_set.hpp"

namespace platter {
namespace {

// 3200 blocks on tracks 1 to 80 go in once each, and a second pass over them finds every one
// already held.
TEST(BlockSet, HoldsEveryBlockOnceThroughEveryGrowth) {
    BlockSet set;
    for (std::uint64_t track = 1; track <= 80; ++track)
        for (std::uint64_t sector = 0; sector < 40; ++sector) EXPECT_TRUE(set.insert(makeBlock(track, sector)));
    for (std::uint64_t track = 1; track <= 80; ++track)
        for (std::uint64_t sector = 0; sector < 40; ++sector) EXPECT_FALSE(set.insert(makeBlock(track, sector)));
    EXPECT_TRUE(set.insert(makeBlock(0, 0)));
    EXPECT_TRUE(set.insert(makeBlock(255, 255)));
    EXPECT_FALSE(set.insert(makeBlock(0, 0)));
}

// Asked before and after the few kept in place spill into the table.
TEST(BlockSet, ContainsWhatWasInsertedAndNothingElse) {
    BlockSet set;
    for (std::uint64_t count = 1; count <= 40; ++count) {
        // After count inserts, track 1 holds the even sectors 2 to 2·count. Probing sectors 0 to
        // 82 also tries the odd sectors, sector 0 and sectors past the last one.
        set.insert(makeBlock(1, count * 2));
        for (std::uint64_t sector = 0; sector <= 82; ++sector)
            EXPECT_EQ(set.contains(makeBlock(1, sector)), sector % 2 == 0 && sector >= 2 && sector <= count * 2)
                << count << " blocks, sector " << sector;
        // The same sector on another track is a different block.
        EXPECT_FALSE(set.contains(makeBlock(2, 2)));
    }
}

}  // namespace
}  // namespace platter
