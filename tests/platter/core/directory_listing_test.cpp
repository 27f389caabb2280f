#include "platter/core/directory_listing.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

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

}  // namespace
}  // namespace platter
