// A file's chain ends at the structure of every directory around it, and a save first enters
// every subdirectory below.

#include <gtest/gtest.h>

#include "tests/platter/core/nested_image.hpp"

namespace platter {
namespace {

// The root 18/1 holds FILE (1/0, 1/1) and the subdirectories SUB (header 19/0, directory
// 19/1) and SUB2 (20/0, 20/1); SUB holds INNER (2/0, 2/1).
struct AroundImage : NestedImage {
    AroundImage() {
        putEntry(18, 1, 0, 0x82, "FILE", 1, 0);
        putEntry(18, 1, 1, 0x86, "SUB", 19, 0);
        putEntry(18, 1, 2, 0x86, "SUB2", 20, 0);
        makeSubdirectory(19);
        makeSubdirectory(20);
        putEntry(19, 1, 0, 0x82, "INNER", 2, 0);
        for (unsigned track : {1u, 2u}) {
            link(track, 0, track, 1);
            link(track, 1, 0, 100);
        }
        disk->countDirectoryEntries();
    }
    void link(unsigned t, unsigned s, unsigned toTrack, unsigned toSector) {
        block(t, s)[0] = static_cast<std::uint8_t>(toTrack);
        block(t, s)[1] = static_cast<std::uint8_t>(toSector);
    }
    entry_read_t read(std::uint64_t index) {
        dir_entry_t entry;
        EXPECT_TRUE(disk->getEntry(index, false, entry));
        return disk->readEntry(entry);
    }
    void enterSub() {
        dir_entry_t sub;
        ASSERT_TRUE(disk->getEntry(1, false, sub));
        track_sector_t first;
        ASSERT_TRUE(disk->openDirectory(sub, first, false));
    }
};

std::optional<structure_owner_t> ownedBy(const char* name) {
    return structure_owner_t{test_support::cbmName(name, false), false};
}

TEST(DiskStructure, AFileChainEndsAtTheStructureOfEveryDirectoryAroundIt) {
    AroundImage image;
    EXPECT_TRUE(image.read(0).whole());
    EXPECT_TRUE(image.read(1).whole());  // a subdirectory's entry reads its own header and directory

    image.link(1, 0, 19, 0);
    entry_read_t read = image.read(0);
    EXPECT_EQ(read.outcome, read_outcome::cutShort);
    EXPECT_EQ(read.stop.role, block_role::header);
    EXPECT_EQ(read.stop.owner, ownedBy("SUB"));
    image.link(1, 0, 20, 1);
    read = image.read(0);
    EXPECT_EQ(read.stop, (chain_stop_t{chain_end::structure, makeBlock(1, 0), makeBlock(20, 1), block_role::directory,
                                       ownedBy("SUB2")}));
    // A chain named by its first block alone goes on.
    EXPECT_EQ(image.disk->chainStop(makeBlock(1, 0), walk_kind::raw).end, chain_end::ended);

    // Inside SUB: its own blocks, the root's directory and its sibling's structure.
    image.enterSub();
    EXPECT_TRUE(image.read(0).whole());
    const std::pair<track_sector_t, chain_stop_t> into[] = {
        {makeBlock(19, 1), {chain_end::structure, makeBlock(2, 0), makeBlock(19, 1), block_role::directory}},
        {makeBlock(18, 1), {chain_end::structure, makeBlock(2, 0), makeBlock(18, 1), block_role::directory}},
        {makeBlock(20, 0),
         {chain_end::structure, makeBlock(2, 0), makeBlock(20, 0), block_role::header, ownedBy("SUB2")}},
    };
    for (const auto& [to, stop] : into) {
        image.link(2, 0, static_cast<unsigned>(to.track), static_cast<unsigned>(to.sector));
        EXPECT_EQ(image.read(0).stop, stop);
    }
    // Blocks that are merely data of the root are the subdirectory's to use.
    image.link(2, 0, 1, 1);
    EXPECT_TRUE(image.read(0).whole());
    image.disk->closeDirectory(false);
    EXPECT_EQ(image.read(0).stop.owner, ownedBy("SUB2"));
}

// ch's check before a save enters every subdirectory as ls -D does, and leaves the image where
// it was.
TEST(DiskStructure, ASaveIsRefusedForADamagedSubdirectoryBelow) {
    EXPECT_TRUE(AroundImage().disk->damageBeforeSave().maySave());
    AroundImage image;
    image.putEntry(19, 1, 1, 0x86, "BACK", 21, 0);
    image.makeSubdirectory(21);
    image.putEntry(21, 1, 0, 0x86, "LOOP", 22, 0);
    image.makeSubdirectory(22);
    image.link(22, 0, 19, 1);  // leads back into SUB
    const disk_damage_t damage = image.disk->damageBeforeSave();
    EXPECT_EQ(damage.nested, nested_damage::subdirectory);
    EXPECT_FALSE(damage.maySave());
    EXPECT_EQ(image.disk->directoryDepth(), 0u);
    EXPECT_TRUE(image.disk->damage().maySave());  // the listing of the root tells its own
}

TEST(StructureMap, FindsEveryAreaThatHoldsABlockButTheOneLeadingInside) {
    StructureMap map;
    const structure_owner_t owner{};
    map.add({makeBlock(70, 3), makeBlock(75, 39), block_role::partition, makeBlock(70, 3), owner});
    map.add({makeBlock(71, 0), makeBlock(71, 2), block_role::header, makeBlock(71, 3), owner});
    map.add({makeBlock(10, 0), makeBlock(10, 0), block_role::directory, noBlock(), std::nullopt});
    EXPECT_EQ(map.find(makeBlock(74, 0))->role, block_role::partition);
    EXPECT_EQ(map.find(makeBlock(71, 1))->role, block_role::header);
    EXPECT_EQ(map.find(makeBlock(71, 1), makeBlock(71, 3))->role, block_role::partition);
    EXPECT_EQ(map.find(makeBlock(74, 0), makeBlock(70, 3)), nullptr);
    EXPECT_EQ(map.find(makeBlock(10, 0), makeBlock(70, 3))->role, block_role::directory);
    EXPECT_EQ(map.find(makeBlock(10, 1)), nullptr);
    EXPECT_EQ(map.find(makeBlock(76, 0)), nullptr);
}

}  // namespace
}  // namespace platter
