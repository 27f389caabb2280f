#include "platter/open/zipcode_set_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/scratch_dir.hpp"

namespace platter {
namespace {

using test_support::bytes_t;
using test_support::ScratchDir;
using state = zipcode_part_state;

std::vector<state> states(const zipcode_set_t& set) {
    std::vector<state> out;
    for (const zipcode_part_t& part : set.parts) out.push_back(part.state);
    return out;
}

TEST(ZipcodeSetFiles, TooShortToHoldABlock) {
    EXPECT_TRUE(holdsNoBlock(5, false));
    EXPECT_FALSE(holdsNoBlock(6, false));
    EXPECT_TRUE(holdsNoBlock(3, true));
    EXPECT_FALSE(holdsNoBlock(4, true));
}

// "1!g", as zip names the first part of the set "g", finds the set as "g" does; a part too
// short to hold a block is missing, as one that is not there.
TEST(ZipcodeSetFiles, APartOrTheSetsNameFindsEveryPart) {
    const ScratchDir dir;
    dir.write("1!g", bytes_t(100, 1));
    dir.write("2!g", bytes_t(5, 2));
    dir.write("4!g", bytes_t(100, 4));
    const std::string directory = dir.path().string() + "/";
    for (const std::string named : {"1!g", "4!g", "g"}) {
        const zipcode_set_t set = findZipcodeSet(directory + named);
        EXPECT_EQ(set.name, "g") << named;
        EXPECT_EQ(set.directory, directory);
        EXPECT_FALSE(set.sixParts);
        EXPECT_EQ(states(set),
                  (std::vector<state>{state::found, state::tooShort, state::absent, state::found, state::absent}))
            << named;
        EXPECT_EQ(set.parts[3].name, "4!g");
        EXPECT_EQ(set.parts[3].path, directory + "4!g");
        EXPECT_TRUE(set.parts[1].missing());
    }
    // A part's name whose file is not there names a set of that name.
    EXPECT_EQ(findZipcodeSet(directory + "3!g").name, "3!g");
}

TEST(ZipcodeSetFiles, SixPartSetsByTheirPrefix) {
    const ScratchDir dir;
    dir.write("1!!s", bytes_t(100, 1));
    dir.write("3!!s", bytes_t(3, 3));
    dir.write("6!!s", bytes_t(100, 6));
    const std::string directory = dir.path().string() + "/";
    for (const std::string named : {"s", "6!!s"}) {
        const zipcode_set_t set = findZipcodeSet(directory + named);
        EXPECT_TRUE(set.sixParts) << named;
        EXPECT_EQ(set.name, "s");
        EXPECT_EQ(states(set), (std::vector<state>{state::found, state::absent, state::tooShort, state::absent,
                                                   state::absent, state::found}));
        EXPECT_EQ(set.parts[5].name, "6!!s");
    }
}

bytes_t loadingAt(std::uint16_t load, std::size_t size) {
    bytes_t bytes(size, 7);
    bytes[0] = static_cast<std::uint8_t>(load);
    bytes[1] = static_cast<std::uint8_t>(load >> 8);
    return bytes;
}

// A four/five-part part is taken by its load address: part 1's in a later part's place is a
// copy of part 1, a later part's in part 1's place a later part, any other none.
TEST(ZipcodeSetFiles, ReadingTellsWhatEachPartHolds) {
    const ScratchDir dir;
    const bytes_t partOne = loadingAt(0x03fe, 100);
    dir.write("1!g", partOne);
    std::filesystem::create_directory(dir.file("2!g"));
    dir.write("3!g", bytes_t(100, 3));
    dir.write("4!g", partOne);
    dir.write("5!g", loadingAt(0x0801, 100));
    zipcode_set_t set = findZipcodeSet(dir.file("1!g").string());
    const bytes_t given(4, 9);
    readZipcodeParts(set, 3, &given);
    EXPECT_EQ(states(set),
              (std::vector<state>{state::read, state::unreadable, state::tooShort, state::anotherPart, state::noPart}));
    EXPECT_EQ(set.parts[0].bytes, partOne);
    EXPECT_EQ(emptyPartNote(set, 2), "zipcode part '2!g' could not be read; its tracks are empty");
    EXPECT_EQ(emptyPartNote(set, 3), "zipcode part '3!g' is missing; its tracks are empty");
    EXPECT_EQ(emptyPartNote(set, 4),
              "zipcode part '4!g' loads as part 1, as '1!g' does; part 4 is missing and its tracks are empty");
    EXPECT_EQ(emptyPartNote(set, 5), "'5!g' is no zipcode part; its tracks are empty");

    // Part 1 in a later part's form, and part 1's form where part 1 is no part: no copy then.
    takePartBytes(set, 1, loadingAt(0x0400, 100));
    takePartBytes(set, 2, partOne);
    EXPECT_EQ(states(set), (std::vector<state>{state::anotherPart, state::anotherPart, state::tooShort,
                                               state::anotherPart, state::noPart}));
    EXPECT_EQ(emptyPartNote(set, 1),
              "zipcode part '1!g' loads as the later parts do; part 1 is missing and its tracks are empty");
    EXPECT_EQ(emptyPartNote(set, 2), "zipcode part '2!g' loads as part 1; part 2 is missing and its tracks are empty");
    // A six-part set's parts are told by their headers, not here.
    zipcode_set_t six = namedZipcodeSet({}, "s", true);
    takePartBytes(six, 2, loadingAt(0x03fe, 100));
    EXPECT_EQ(six.parts[1].state, state::read);
}

}  // namespace
}  // namespace platter
