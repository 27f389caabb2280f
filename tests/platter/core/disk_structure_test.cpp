// A file's chain ends at the structure of every directory around it, and a save first enters
// every subdirectory below.

#include <gtest/gtest.h>

#include "platter/core/directory_roles.hpp"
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
    return structure_owner_t{test_support::cbmName(name, false), owner_kind::subdirectory};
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
    const DirectoryRoles roles(*image.disk, image.disk->root());
    EXPECT_EQ(image.disk->chainStop(roles, walk_kind::raw, makeBlock(1, 0)).end, chain_end::ended);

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

// The top (0) holds the partition P (1), which holds the subdirectory S (2); a file of the top
// keeps an info block.
TEST(DirectoryTree, AChainStopsAtStructureThatIsNotItsOwn) {
    DirectoryTree tree;
    const directory_handle_t top;
    const structure_owner_t p{test_support::cbmName("P", false), owner_kind::partition};
    const structure_owner_t file{test_support::cbmName("GEOS", false), owner_kind::file};
    tree.add({top, {}, std::nullopt, 0, std::nullopt, {}});
    tree.add({childDirectory(top, makeBlock(70, 3), makeBlock(70, 0), kTypeCbm, 240, {}), {}, 0, 0, p, {}});
    tree.add({childDirectory(tree.nodes()[1].handle, makeBlock(72, 1), makeBlock(72, 0), kTypeDir, 0, {}),
              {},
              1,
              0,
              std::nullopt,
              {}});
    tree.claim({makeBlock(40, 3), makeBlock(40, 3), block_role::directory, 0, noBlock(), std::nullopt});
    tree.claim({makeBlock(70, 0), makeBlock(70, 0), block_role::header, 1, noBlock(), p});
    tree.claim({makeBlock(70, 3), makeBlock(75, 39), block_role::partition, 1, noBlock(), p});
    tree.claim({makeBlock(72, 1), makeBlock(72, 1), block_role::directory, 2, noBlock(), std::nullopt});
    tree.claim({makeBlock(10, 0), makeBlock(10, 0), block_role::info, 0, makeBlock(9, 0), file});

    // A file of the top: every directory's structure, another file's info block, but its own.
    EXPECT_EQ(tree.lookup(0, makeBlock(74, 0), walk_kind::file, makeBlock(1, 0)).role, block_role::partition);
    EXPECT_EQ(tree.lookup(0, makeBlock(74, 0), walk_kind::file, makeBlock(1, 0)).owner, p);
    // A block two claims hold is the first claim's: S's directory lies in P's area.
    EXPECT_EQ(tree.lookup(0, makeBlock(72, 1), walk_kind::file, makeBlock(1, 0)).role, block_role::partition);
    EXPECT_EQ(tree.lookup(1, makeBlock(72, 1), walk_kind::file, makeBlock(71, 0)).role, block_role::directory);
    EXPECT_EQ(tree.lookup(0, makeBlock(10, 0), walk_kind::file, makeBlock(1, 0)).owner, file);
    EXPECT_EQ(tree.lookup(0, makeBlock(10, 0), walk_kind::file, makeBlock(9, 0)).role, block_role::data);
    EXPECT_EQ(tree.lookup(0, makeBlock(40, 3), walk_kind::file, makeBlock(1, 0)).owner, std::nullopt);
    // Inside S: the partition it lies in is its own area, S's own blocks stop no walk of S.
    EXPECT_EQ(tree.lookup(2, makeBlock(74, 0), walk_kind::file, makeBlock(73, 0)).role, block_role::data);
    EXPECT_EQ(tree.lookup(2, makeBlock(72, 1), walk_kind::directory, noBlock()).role, block_role::data);
    EXPECT_EQ(tree.lookup(2, makeBlock(72, 1), walk_kind::file, makeBlock(73, 0)).role, block_role::directory);
    // The structure of a directory it lies in is named without an owner.
    EXPECT_EQ(tree.lookup(2, makeBlock(70, 0), walk_kind::file, makeBlock(73, 0)).owner, std::nullopt);
    EXPECT_EQ(tree.lookup(0, makeBlock(76, 0), walk_kind::file, makeBlock(1, 0)).role, block_role::data);
    // Two files naming one info block: the read of each stops there, naming the other.
    const structure_owner_t other{test_support::cbmName("OTHER", false), owner_kind::file};
    tree.claim({makeBlock(10, 0), makeBlock(10, 0), block_role::info, 0, makeBlock(11, 0), other});
    EXPECT_EQ(tree.lookup(0, makeBlock(10, 0), walk_kind::file, makeBlock(9, 0)).owner, other);
    EXPECT_EQ(tree.lookup(0, makeBlock(10, 0), walk_kind::file, makeBlock(11, 0)).owner, file);
}

}  // namespace
}  // namespace platter
