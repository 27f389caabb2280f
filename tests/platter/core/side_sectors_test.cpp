/*
 * Reads relative files from D64, D71 and D81 fixtures through their side sectors and checks the
 * bytes against the patterns the fixtures were written with. Each damage case reopens a fixture
 * and collects the entry's side-sector chain with chainStop. It then edits those blocks in place
 * through sectorPointer. readEntry must report a cut-short read, name the side_sector_problem
 * found, and still return the data blocks before the fault.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platter/core/directory_roles.hpp"
#include "platter/open/open_container.hpp"
#include "tests/support/d64_image.hpp"

namespace platter {
namespace {

using test_support::bytes_t;
using test_support::patternBytes;

// The fixtures' REL files (tests/data/d64/make_fixtures.sh, d71/, d81/): entry [1] of 130
// blocks in two side sectors (on the D81 730 blocks in two groups behind a super side sector),
// entry [2] of 300 bytes in one.
constexpr std::size_t kBigBytes = 33020;
// Both sizes are whole blocks of 254 data bytes: 130 * 254 = 33020 and 730 * 254 = 185420.
constexpr std::size_t kD81BigBytes = 185420;

std::unique_ptr<Disk> openRelFixture(const std::string& name) {
    return openContainerFile(test_support::fixturePath(name)).disk;
}

// A failed lookup is only recorded; readEntry still runs on the default-constructed entry.
entry_read_t readRel(Disk& disk, std::uint64_t index) {
    dir_entry_t entry;
    EXPECT_TRUE(disk.getEntry(index, false, entry));
    return disk.readEntry(entry);
}

TEST(SideSectors, RelFilesAsToolsWriteThemReadWhole) {
    struct case_t {
        const char* fixture;
        std::uint64_t index;
        bytes_t bytes;
    };
    // Each case pairs a fixture and entry index with the whole content expected; the read must be
    // reported whole and match byte for byte.
    for (const case_t& c : {case_t{"d64/rel.d64", 1, patternBytes(kBigBytes, 8)},
                            {"d64/rel.d64", 2, patternBytes(300, 9)},
                            {"d71/rel.d71", 1, patternBytes(kBigBytes, 8)},
                            {"d71/rel.d71", 2, patternBytes(300, 9)},
                            {"d81/rel.d81", 1, patternBytes(kD81BigBytes, 10)},
                            {"d81/rel.d81", 2, patternBytes(300, 9)},
                            // cc1541 writes a REL file without side sectors (link 0/0): its chain alone.
                            {"d64/base.d64", 6, patternBytes(254, 2)}}) {
        const std::unique_ptr<Disk> disk = openRelFixture(c.fixture);
        ASSERT_TRUE(disk) << c.fixture;
        const entry_read_t read = readRel(*disk, c.index);
        EXPECT_TRUE(read.whole()) << c.fixture << " " << c.index;
        EXPECT_EQ(read.bytes, c.bytes) << c.fixture << " " << c.index;
    }
}

// One damage case: its label, its fixture, an edit of the side-sector blocks, the problem
// readEntry must name and how many data blocks the read keeps.
struct rel_damage_t {
    const char* what;
    const char* fixture;
    // Given the blocks of the entry's side-sector chain (a super side sector first).
    std::function<void(std::vector<std::uint8_t*>& sides)> damage;
    side_sector_problem problem;
    std::size_t keptBlocks;
};

TEST(SideSectors, WhatDisagreesIsNamedAndTheReadKeepsTheBlocksBefore) {
    const auto noDamage = [](std::vector<std::uint8_t*>&) {};
    // The offsets follow the labels: byte 0 of a block is its link track, 2 the side-sector
    // number, 3 the record length, and 16 + 2 * n the n-th two-byte data-block pointer, so
    // changing pointer 50 keeps the 50 blocks before it.
    const std::vector<rel_damage_t> cases{
        {"a data block links to 0/255", "d64/rel_cut.d64", noDamage, side_sector_problem::chainEndsEarly, 61},
        {"the last block links on", "d64/rel_runs_on.d64", noDamage, side_sector_problem::chainRunsOn, 130},
        {"side-sector chain off the disk", "d64/rel.d64", [](auto& s) { s[0][0] = 99; },
         side_sector_problem::chainStops, 120},
        {"side sector numbered 0", "d64/rel.d64", [](auto& s) { s[1][2] = 0; }, side_sector_problem::number, 130},
        {"record length 20", "d64/rel.d64", [](auto& s) { s[1][3] = 20; }, side_sector_problem::recordLength, 130},
        {"group list without the second", "d64/rel.d64", [](auto& s) { s[0][6] = 0; }, side_sector_problem::groupList,
         130},
        {"a pointer changed", "d64/rel.d64", [](auto& s) { s[0][16 + 2 * 50] ^= 1; }, side_sector_problem::blockDiffers,
         50},
        {"the last pointer cleared", "d64/rel.d64", [](auto& s) { s[1][16 + 2 * 9] = 0; },
         side_sector_problem::chainRunsOn, 129},
        {"group 1 named one sector on", "d81/rel.d81", [](auto& s) { s[0][5 + 1] += 1; },
         side_sector_problem::superGroup, 730},
        {"group 1's first numbered 6", "d81/rel.d81", [](auto& s) { s[7][2] = 6; }, side_sector_problem::number, 730},
        // Unmarked, it is a first side sector whose record length is a track and which lists no block.
        {"super side sector unmarked", "d81/rel.d81", [](auto& s) { s[0][2] = 0; }, side_sector_problem::recordLength,
         0},
    };
    for (const rel_damage_t& c : cases) {
        // Each case opens its fixture afresh, so earlier edits never carry into it.
        const std::unique_ptr<Disk> image = openRelFixture(c.fixture);
        ASSERT_TRUE(image) << c.fixture;
        Disk& disk = *image;
        dir_entry_t entry;
        ASSERT_TRUE(disk.getEntry(1, false, entry)) << c.what;
        std::vector<track_sector_t> sideBlocks;
        const DirectoryRoles roles(disk, disk.root(), entry.firstBlock());
        // Walks the side-sector chain from the entry's side block and fills sideBlocks in chain
        // order, so sides[0] is the first block (the super side sector on the D81).
        disk.chainStop(roles, walk_kind::file, entry.sideBlock(), &sideBlocks);
        std::vector<std::uint8_t*> sides;
        // The pointers address the opened image's own sector bytes, so edits through them change
        // what readEntry reads.
        for (const track_sector_t& block : sideBlocks) sides.push_back(disk.sectorPointer(block));
        c.damage(sides);
        const entry_read_t read = disk.readEntry(entry);
        EXPECT_EQ(read.outcome, read_outcome::cutShort) << c.what;
        ASSERT_TRUE(read.sideSectors) << c.what;
        EXPECT_EQ(read.sideSectors->problem, c.problem) << c.what;
        const bool d81 = std::string(c.fixture).starts_with("d81/");
        // The kept bytes are keptBlocks * 254, capped at the file's size, with the D81 file's size
        // and pattern for d81 fixtures; for example, 61 kept blocks give 15494 bytes.
        EXPECT_EQ(read.bytes, patternBytes(std::min(d81 ? kD81BigBytes : kBigBytes, c.keptBlocks * 254), d81 ? 10 : 8))
            << c.what;
    }
}

}  // namespace
}  // namespace platter
