#include "platter/petscii/listed_name.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platter {
namespace {

using NameBytes = std::vector<std::uint8_t>;

// The letters a CBM name is typed in are listed as capitals, never swapped into lower case.
TEST(ListedName, IsTheTextAListingShows) {
    const NameBytes deskTop = {'D', 'E', 'S', 'K', ' ', 'T', 'O', 'P', 0xA0, 0xA0, 0xA0};
    EXPECT_EQ(listedNameText(deskTop, {}), "DESK TOP");
    EXPECT_EQ(quotedName(deskTop), "'DESK TOP'");
    // A shifted space closes the quote where a listing closes it, and reads as a space later.
    const NameBytes art = {'A', 0xA0, ',', '8', 0xA0, '1', 0xA0};
    EXPECT_EQ(listedNameText(art, {}), "A\",8 1");
    EXPECT_EQ(listedNameText(art, {}, false), "A ,8 1");
    const NameBytes quoted = {'"', 'A', 0xA0, 'B'};
    EXPECT_EQ(listedNameText(quoted, {}), "\"A B");
}

// The shifted letters are graphics in the upper-case set and capitals in the other; ASCII
// shows what it has no character of as the fallback.
TEST(ListedName, FollowsTheCharacterSetAndTheConsole) {
    const NameBytes shifted = {0xC1, 'B'};
    EXPECT_EQ(listedNameText(shifted, {.charset = Charset::lowerUpper}), "Ab");
    EXPECT_EQ(listedNameText(shifted, {.charset = Charset::lowerUpper, .ascii = true}), "Ab");
    EXPECT_NE(listedNameText(shifted, {}).substr(0, 1), "A");
    EXPECT_EQ(listedNameText(NameBytes{0x05, 'X'}, {.ascii = true, .fallback = '?'}), "?X");
    EXPECT_EQ(quotedName(shifted, Charset::lowerUpper), "'Ab'");
    EXPECT_EQ(quotedName(NameBytes{}), "''");
}

}  // namespace
}  // namespace platter
