#include "platter/core/directory_listing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace platter {
namespace {

dir_entry_t entryNumbered(std::uint8_t number) {
    dir_entry_t entry;
    entry.bytes[2] = 0x82;
    entry.bytes[5] = number;
    return entry;
}

// An entry is found at the first slot that holds it, in a short listing and in a long one,
// where two slots hold the same bytes too; an entry no slot holds is not found.
TEST(DirectoryListing, SlotHoldingFindsTheFirstSlotOfAnEntry) {
    for (const std::uint8_t count : std::initializer_list<std::uint8_t>{8, 200}) {
        DirectoryListing listing;
        for (std::uint8_t number = 0; number < count; ++number)
            listing.add({entryNumbered(static_cast<std::uint8_t>(count - 1 - number)),
                         {makeBlock(1, number / 8u), 32u * (number % 8u)},
                         true,
                         true});
        listing.add({entryNumbered(3), {}, true, true});
        for (std::uint8_t number = 0; number < count; ++number) {
            const directory_slot_t* slot = listing.slotHolding(entryNumbered(number));
            ASSERT_NE(slot, nullptr) << int{number};
            EXPECT_EQ(listing.slotNumber(*slot), count - 1u - number);
        }
        EXPECT_EQ(listing.slotHolding(entryNumbered(count)), nullptr);
    }
}

std::vector<track_sector_t> chainOf(std::size_t length) {
    std::vector<track_sector_t> blocks;
    for (std::size_t at = 0; at < length; ++at)
        blocks.push_back(makeBlock(static_cast<std::uint8_t>(1 + at % 35), static_cast<std::uint8_t>(at / 35)));
    return blocks;
}

// Each block of a chain is found at its place, in a short chain and in a long one, also after
// the chain was set again; a block the chain does not hold is not found.
TEST(DirectoryListing, PositionFindsEachBlockOfTheChain) {
    for (const std::size_t length : {3u, 100u}) {
        DirectoryListing listing;
        listing.setChain(chainOf(length + 5), {});
        ASSERT_TRUE(listing.position(chainOf(length + 5).back()).has_value());
        std::vector<track_sector_t> blocks = chainOf(length);
        std::reverse(blocks.begin(), blocks.end());
        listing.chainBlocks() = blocks;
        listing.setStop({chain_end::turnsBack, blocks.back(), blocks.front()});
        for (std::size_t at = 0; at < length; ++at) EXPECT_EQ(listing.position(blocks[at]), at) << length;
        EXPECT_FALSE(listing.holds(chainOf(length + 5).back())) << length;
        EXPECT_FALSE(listing.holds(makeBlock(36, 0))) << length;
        EXPECT_EQ(listing.stop.end, chain_end::turnsBack);
    }
}

// Listings made one after another (a walk of many images) share nothing: one made after another
// was dropped holds only its own slots and blocks, and a copy or a listing moved away keeps
// what it holds while others come and go.
TEST(DirectoryListing, AListingHoldsNothingOfOneDroppedBefore) {
    const auto filled = [](std::uint8_t count) {
        DirectoryListing listing;
        listing.reserve(count);
        for (std::uint8_t number = 0; number < count; ++number)
            listing.add(std::span<const std::uint8_t, dir_entry_t::kSize>(entryNumbered(number).bytes),
                        {makeBlock(18, 1), 32u * number}, number % 2 == 0, true);
        listing.chainBlocks() = chainOf(count / 8u + 1);
        listing.setStop({});
        return listing;
    };
    DirectoryListing kept = filled(40);
    { const DirectoryListing dropped = filled(60); }
    const DirectoryListing copy = kept;
    DirectoryListing moved = std::move(kept);
    { const DirectoryListing dropped = filled(80); }
    const DirectoryListing fresh;
    EXPECT_TRUE(fresh.slots().empty());
    EXPECT_TRUE(fresh.blocks().empty());
    EXPECT_EQ(fresh.count(true), 0u);
    EXPECT_EQ(fresh.entry(0, false), nullptr);
    const DirectoryListing next = filled(3);
    ASSERT_EQ(next.slots().size(), 3u);
    EXPECT_EQ(next.count(false), 2u);
    EXPECT_EQ(next.entry(1, false)->entry, entryNumbered(2));
    EXPECT_EQ(next.blocks(), chainOf(1));
    for (const DirectoryListing* listing : std::initializer_list<const DirectoryListing*>{&copy, &moved}) {
        ASSERT_EQ(listing->slots().size(), 40u);
        EXPECT_EQ(listing->count(false), 20u);
        EXPECT_EQ(listing->entry(19, false)->entry, entryNumbered(38));
        EXPECT_EQ(listing->slotHolding(entryNumbered(39)), &listing->slots()[39]);
        EXPECT_EQ(listing->blocks(), chainOf(6));
    }
}

}  // namespace
}  // namespace platter
