#include "platter/core/structure_map.hpp"

#include <gtest/gtest.h>

namespace platter {
namespace {

structure_claim_t claimOf(track_sector_t first, track_sector_t last, std::size_t directory) {
    return {first, last, block_role::directory, directory};
}

const auto kAny = [](const structure_claim_t&) { return true; };

// Of the claims that hold a block the first made holds, whether it claims the block alone or a
// run, and whether lookups came between the claims or not.
TEST(StructureMap, TheFirstClaimMadeOfABlockHolds) {
    StructureMap map;
    EXPECT_EQ(map.findFirst(makeBlock(1, 0), kAny), nullptr);
    map.add(claimOf(makeBlock(3, 5), makeBlock(3, 5), 0));
    map.add(claimOf(makeBlock(3, 0), makeBlock(4, 2), 1));
    EXPECT_EQ(map.findFirst(makeBlock(3, 5), kAny)->directory, 0u);
    EXPECT_EQ(map.findFirst(makeBlock(4, 0), kAny)->directory, 1u);
    EXPECT_EQ(map.findFirst(makeBlock(4, 3), kAny), nullptr);
    EXPECT_EQ(map.findFirst(makeBlock(2, 255), kAny), nullptr);
    map.add(claimOf(makeBlock(1, 0), makeBlock(9, 0), 2));
    map.add(claimOf(makeBlock(4, 0), makeBlock(4, 0), 3));
    EXPECT_EQ(map.findFirst(makeBlock(4, 0), kAny)->directory, 1u);
    EXPECT_EQ(map.findFirst(makeBlock(5, 0), kAny)->directory, 2u);
    // A predicate passes over the claims it does not take.
    const auto notFirst = [](const structure_claim_t& claim) { return claim.directory != 1; };
    EXPECT_EQ(map.findFirst(makeBlock(4, 0), notFirst)->directory, 2u);
    const auto onlyLast = [](const structure_claim_t& claim) { return claim.directory == 3; };
    EXPECT_EQ(map.findFirst(makeBlock(4, 0), onlyLast)->directory, 3u);
}

// Thousands of claims of one block and of blocks around it, made between lookups as a tree's
// walk makes them: every lookup still finds the first claim of its block that it takes.
TEST(StructureMap, ClaimsMadeBetweenLookupsAreFoundInTheOrderMade) {
    StructureMap map;
    const track_sector_t shared = makeBlock(1, 38);
    for (std::size_t directory = 0; directory < 3000; ++directory) {
        map.add(claimOf(makeBlock(2 + directory / 256, directory % 256),
                        makeBlock(2 + directory / 256, directory % 256), directory));
        map.add(claimOf(shared, shared, directory));
        const auto other = [&](const structure_claim_t& claim) { return claim.directory != directory; };
        const structure_claim_t* found = map.findFirst(shared, other);
        if (directory == 0)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found->directory, 0u) << directory;
        EXPECT_EQ(map.findFirst(shared, kAny)->directory, 0u);
        const std::size_t earlier = directory / 2;
        EXPECT_EQ(map.findFirst(makeBlock(2 + earlier / 256, earlier % 256), kAny)->directory, earlier);
    }
    EXPECT_EQ(map.claims().size(), 6000u);
}

}  // namespace
}  // namespace platter
