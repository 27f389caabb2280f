#include "platter/formats/disk81.hpp"

#include <gtest/gtest.h>

#include "tests/support/d64_image.hpp"
#include "tests/support/files.hpp"
#include "tests/support/image_of.hpp"

namespace platter {
namespace {

using D81Image = test_support::ImageOf<Disk81>;
using test_support::patternBytes;

// Enters the entry at `index` (a 1581 partition) of the current directory.
void enter(Disk& disk, std::uint64_t index) {
    dir_entry_t entry;
    ASSERT_TRUE(disk.getEntry(index, false, entry));
    track_sector_t first;
    ASSERT_TRUE(disk.openDirectory(entry, first, false));
}

TEST(Disk81Fixture, ToolImagesListAndRead) {
    D81Image converted = D81Image::fromFixture("d81/c.d81");
    EXPECT_EQ(converted.disk->lastError(), 0u);
    EXPECT_EQ(converted.disk->blocksFree(), 2922u);
    EXPECT_EQ(converted.file(1), patternBytes(60000, 2));

    D81Image made = D81Image::fromFixture("d81/p.d81");
    EXPECT_EQ(made.file(1), patternBytes(60000, 2));
    EXPECT_EQ(made.disk->blocksFree(), 2922u - 120u);
    // The partition on tracks 70-72 has its own BAM and directory.
    enter(*made.disk, 2);
    EXPECT_EQ(made.disk->directoryStart(), makeBlock(70, 3));
    EXPECT_EQ(made.disk->blocksFree(), 114u);
    EXPECT_EQ(made.file(0), patternBytes(300, 3));
    EXPECT_TRUE(made.disk->isBamBlock(makeBlock(70, 2)));
    EXPECT_FALSE(made.disk->isBamBlock(makeBlock(40, 1)));
    track_sector_t first = made.allocate(1).at(0);
    EXPECT_EQ(first, makeBlock(71, 0));
}

// A partition whose header links to no directory block lists as empty, with its BAM's free
// blocks, and is noted of its own directory alone; a sound one and the image say nothing.
TEST(Disk81Partition, HeaderThatLinksToNoDirectoryIsNotedOfThePartition) {
    D81Image intact = D81Image::fromFixture("d81/p.d81");
    D81Image unlinked = D81Image::fromFixture("d81/part_unlinked.d81");
    const auto partition = [](const Disk& disk) {
        return *disk.enter(disk.root(), disk.entries(disk.root()).entry(2, false)->entry).directory;
    };
    for (D81Image* image : {&intact, &unlinked}) {
        EXPECT_TRUE(image->disk->damage().directoryNotes.empty());
        EXPECT_EQ(image->disk->directoryBlocksFree(partition(*image->disk)), 114u);
    }
    EXPECT_TRUE(intact.disk->damage(partition(*intact.disk)).maySave());
    const disk_damage_t damage = unlinked.disk->damage(partition(*unlinked.disk));
    EXPECT_EQ(damage.directoryNotes, std::vector<std::string>{"the header block 70.0 links to no directory block"});
    EXPECT_FALSE(damage.maySave());
    EXPECT_FALSE(unlinked.disk->damageBeforeSave().maySave());
    EXPECT_TRUE(unlinked.disk->entries(partition(*unlinked.disk)).slots().empty());
    EXPECT_TRUE(D81Image::fromFixture("d81/c.d81").disk->damage().directoryNotes.empty());
}

// A partition made inside a partition's area is its child, two and three levels deep: entered
// silently, its files read whole, and the image may be saved. Its directory keeps to its first
// track: a header or directory block that links off it leaves the partition's directory.
TEST(Disk81Partition, PartitionsNestedInAPartitionsAreaAreItsChildren) {
    D81Image image = D81Image::fromFixture("tree/nested.d81");
    const Disk& disk = *image.disk;
    const auto child = [&](const directory_handle_t& directory, std::uint64_t index) {
        const entered_directory_t entered = disk.enter(directory, disk.entries(directory).entry(index, false)->entry);
        EXPECT_EQ(entered.fault, block_range_fault::none);
        return entered.directory.value_or(disk.root());
    };
    const directory_handle_t outer = child(disk.root(), 0);
    EXPECT_EQ(child(outer, 0).depth, 2u);
    const directory_handle_t inner = child(child(outer, 1), 0);
    EXPECT_EQ(inner.depth, 3u);
    const entry_read_t records = disk.readEntry(inner, disk.entries(inner).entry(1, false)->entry);
    EXPECT_TRUE(records.whole());
    EXPECT_EQ(records.bytes, patternBytes(3000, 9));
    EXPECT_TRUE(disk.damageBeforeSave().maySave());

    D81Image linked = D81Image::fromFixture("tree/damaged/nested_middle_into_inner.d81");
    const Disk& damaged = *linked.disk;
    const directory_handle_t middle = child(child(damaged.root(), 0), 1);
    EXPECT_EQ(damaged.entries(middle).stop.end, chain_end::leaves);
    EXPECT_FALSE(damaged.damageBeforeSave().maySave());
}

TEST(Disk81Partition, AnAreaThatIsNotTheImagesIsRefusedWhole) {
    D81Image image = D81Image::fromFixture("d81/bad_parts.d81");
    Disk81& disk = *image.disk;
    const std::vector<std::uint8_t> before = image.bytes();
    const block_range_fault expected[] = {block_range_fault::outsideImage, block_range_fault::directoryTrack,
                                          block_range_fault::outsideImage, block_range_fault::outsideImage,
                                          block_range_fault::pastEnd};
    for (std::uint64_t index = 3; index <= 7; ++index) {
        SCOPED_TRACE(index);
        dir_entry_t entry;
        ASSERT_TRUE(disk.getEntry(index, false, entry));
        EXPECT_EQ(disk.partitionFault(entry), expected[index - 3]);
        EXPECT_TRUE(image.file(index).empty());
        // Freeing its blocks frees none of the image's own.
        std::vector<track_sector_t> blocks;
        EXPECT_FALSE(disk.readFileBlocks(entry, 2, blocks));
        EXPECT_TRUE(blocks.empty());
        track_sector_t first;
        EXPECT_FALSE(disk.openDirectory(entry, first, false));
    }
    EXPECT_EQ(image.bytes(), before);

    dir_entry_t part;
    ASSERT_TRUE(disk.getEntry(2, false, part));
    EXPECT_EQ(disk.partitionFault(part), block_range_fault::none);
    const std::vector<std::uint8_t> tracks70to72(before.begin() + 69 * 40 * 256, before.begin() + 72 * 40 * 256);
    EXPECT_EQ(image.file(2), tracks70to72);
    dir_entry_t file;
    ASSERT_TRUE(disk.getEntry(0, false, file));
    EXPECT_EQ(disk.partitionFault(file), block_range_fault::none);
    EXPECT_EQ(disk.blockRangeFault(disk.root(), 0, 0, 0), block_range_fault::none);

    // Cut inside the partition's tracks: its area runs past the end of the bytes.
    D81Image cut = D81Image::fromBytes(std::vector<std::uint8_t>(before.begin(), before.begin() + 71 * 40 * 256));
    EXPECT_EQ(cut.disk->partitionFault(part), block_range_fault::pastEnd);
    EXPECT_TRUE(cut.file(2).empty());
}

// A partition whose first block holds no subdirectory header is an area the disk reserves, of
// any run of blocks: read as its blocks, never entered. With a header there it is a
// subdirectory, which its size must hold; a reserved area over another partition's blocks is
// none the disk can use.
TEST(Disk81Partition, APartitionWithoutAHeaderIsAReservedArea) {
    D81Image reserved = D81Image::fromFixture("d81/reserved.d81");
    Disk81& disk = *reserved.disk;
    dir_entry_t area;
    ASSERT_TRUE(disk.getEntry(2, false, area));
    EXPECT_FALSE(disk.holdsDirectory(area));
    EXPECT_EQ(disk.partitionFault(area), block_range_fault::none);
    EXPECT_TRUE(disk.damage().maySave());
    EXPECT_EQ(reserved.file(2), patternBytes(1280, 4));
    track_sector_t first;
    EXPECT_FALSE(disk.openDirectory(area, first, false));

    D81Image header = D81Image::fromFixture("d81/reserved_header.d81");
    EXPECT_TRUE(header.disk->holdsDirectory(area));
    EXPECT_EQ(header.disk->partitionFault(area), block_range_fault::smallerThanKind);
    EXPECT_FALSE(header.disk->damage().maySave());

    // p.d81 with a reserved area of 5 blocks inside PART (tracks 70-72), then beside it.
    D81Image inside = D81Image::fromFixture("d81/p.d81");
    const std::uint8_t reservedEntry[] = {0x85, 72, 30};
    std::uint8_t* slot = inside.block(40, 3) + 3 * 32 + 2;
    std::copy(std::begin(reservedEntry), std::end(reservedEntry), slot);
    slot[28] = 5;
    inside.disk->countDirectoryEntries();  // written behind the image's back
    dir_entry_t overlapping;
    ASSERT_TRUE(inside.disk->getEntry(3, false, overlapping));
    EXPECT_EQ(inside.disk->partitionFault(overlapping), block_range_fault::overlapsPartition);
    dir_entry_t part;
    ASSERT_TRUE(inside.disk->getEntry(2, false, part));
    EXPECT_EQ(inside.disk->partitionFault(part), block_range_fault::none);
    slot[1] = 73;
    inside.disk->countDirectoryEntries();
    ASSERT_TRUE(inside.disk->getEntry(3, false, overlapping));
    EXPECT_EQ(inside.disk->partitionFault(overlapping), block_range_fault::none);
    EXPECT_TRUE(inside.disk->damage().maySave());
}

TEST(Disk81Partition, WalksInsideEndAtItsAreasEdge) {
    D81Image image = D81Image::fromFixture("d81/bad_inner.d81");
    Disk81& disk = *image.disk;
    EXPECT_TRUE(disk.damage().areaFaults);
    EXPECT_FALSE(disk.damage().maySave());
    EXPECT_TRUE(D81Image::fromFixture("d81/bad_parts.d81").disk->damage().areaFaults);
    EXPECT_TRUE(D81Image::fromFixture("d81/p.d81").disk->damage().maySave());
    // SIZE0, SIZE1, SIZE119, SIZE121 and SECTOR5: no 1581 enters them, and cat reads none.
    const block_range_fault expected[] = {block_range_fault::smallerThanKind, block_range_fault::smallerThanKind,
                                          block_range_fault::smallerThanKind, block_range_fault::notWholeTracks,
                                          block_range_fault::notWholeTracks};
    for (std::uint64_t index = 3; index <= 7; ++index) {
        SCOPED_TRACE(index);
        dir_entry_t entry;
        ASSERT_TRUE(disk.getEntry(index, false, entry));
        EXPECT_EQ(disk.partitionFault(entry), expected[index - 3]);
        EXPECT_EQ(disk.readEntry(entry).outcome, read_outcome::areaFault);
        track_sector_t first;
        EXPECT_FALSE(disk.openDirectory(entry, first, false));
    }

    // Inside PART (tracks 70-72) the blocks of the other tracks are not the walks'.
    enter(disk, 2);
    EXPECT_TRUE(disk.holdsBlock(disk.currentDirectory(), makeBlock(72, 39)));
    EXPECT_FALSE(disk.holdsBlock(disk.currentDirectory(), makeBlock(73, 0)));
    EXPECT_FALSE(disk.holdsBlock(disk.currentDirectory(), makeBlock(1, 0)));
    EXPECT_EQ(disk.directoryStop(disk.currentDirectory()),
              (chain_stop_t{chain_end::leaves, makeBlock(70, 3), makeBlock(75, 0)}));
    EXPECT_EQ(disk.countDirectoryEntries(), 1u);
    dir_entry_t inner;
    ASSERT_TRUE(disk.getEntry(0, false, inner));
    const entry_read_t read = disk.readEntry(inner);
    EXPECT_EQ(read.outcome, read_outcome::cutShort);
    EXPECT_EQ(read.stop, (chain_stop_t{chain_end::leaves, makeBlock(70, 4), makeBlock(1, 0)}));
    const std::vector<std::uint8_t> whole = patternBytes(300, 3);
    EXPECT_EQ(read.bytes, std::vector<std::uint8_t>(whole.begin(), whole.begin() + 254));
    disk.closeDirectory(false);
    EXPECT_TRUE(disk.holdsBlock(disk.currentDirectory(), makeBlock(1, 0)));
}

// A file of the image runs into no block of a partition's tracks; a reserved area, whose header
// leads to no directory of its own, is no partition's.
TEST(Disk81Partition, AFileOutsideAPartitionEndsAtItsArea) {
    const std::vector<std::uint8_t> sound = test_support::readFixture("d81/p.d81");
    constexpr std::size_t kBfileLink = 6 * 256;  // 1/6, a block of BFILE
    constexpr std::size_t kPartHeader = (69 * 40) * 256;
    const auto linkedTo = [&](const track_sector_t& to) {
        std::vector<std::uint8_t> bytes = sound;
        bytes[kBfileLink] = static_cast<std::uint8_t>(to.track);
        bytes[kBfileLink + 1] = static_cast<std::uint8_t>(to.sector);
        return bytes;
    };
    const structure_owner_t part{test_support::cbmName("PART", false), owner_kind::partition};
    D81Image linked = D81Image::fromBytes(linkedTo(makeBlock(72, 39)));
    dir_entry_t bfile;
    ASSERT_TRUE(linked.disk->getEntry(1, false, bfile));
    EXPECT_EQ(linked.disk->readEntry(bfile).stop,
              (chain_stop_t{chain_end::structure, makeBlock(1, 6), makeBlock(72, 39), block_role::partition, part}));

    std::vector<std::uint8_t> reserved = linkedTo(makeBlock(71, 5));
    reserved[kPartHeader] = 0;
    reserved[kPartHeader + 1] = 0xff;
    reserved[(70 * 40 + 5) * 256 + 1] = 10;  // 71/5 ends the file
    D81Image image = D81Image::fromBytes(reserved);
    EXPECT_EQ(image.file(1).size(), 6 * 254u + 9u);
}

TEST(Disk81Layout, SizesAndDirectoryOrder) {
    D81Image image = D81Image::blank();
    std::vector<std::uint8_t> bytes = image.bytes();
    bytes.resize(Disk81::kSize + Disk81::kBlocks, 1);
    bytes.back() = 9;
    D81Image withErrors = D81Image::fromBytes(bytes);
    EXPECT_EQ(withErrors.disk->lastError(), 0u);
    EXPECT_EQ(withErrors.disk->errorCode(makeBlock(80, 39)), 9);
    bytes.resize(Disk81::kSize - 256);
    EXPECT_TRUE(D81Image::fromBytes(bytes).disk->damage().sizeUnknown);

    track_sector_t at = noBlock();
    std::uint64_t visited = 0;
    while (image.disk->nextDirectorySector(at)) ++visited;
    EXPECT_EQ(visited, 37u);
    EXPECT_TRUE(at.isNone());
}

TEST(Disk81Format, NewImageAndAllocation) {
    D81Image image = D81Image::blank();
    Disk81& disk = *image.disk;
    EXPECT_EQ(disk.blocksFree(), 3160u);
    EXPECT_EQ(image.block(40, 1)[0], 40);
    EXPECT_EQ(image.block(40, 1)[1], 2);
    const std::vector<track_sector_t> chain = image.allocate(41);
    EXPECT_EQ(chain[0], makeBlock(39, 0));
    EXPECT_EQ(chain[1], makeBlock(39, 1));
    EXPECT_EQ(chain[40], makeBlock(38, 0));
    EXPECT_EQ(D81Image::blank().allocate(4000).size(), 3160u);

    const std::array<std::uint8_t, 5> id = {'X', 'Y', 0xa0, '3', 'D'};
    disk.setDiskId(id);
    EXPECT_EQ(image.block(40, 0)[0x16], 'X');
    EXPECT_EQ(image.block(40, 1)[4], 'X');
    EXPECT_EQ(image.block(40, 2)[5], 'Y');
}

TEST(Disk81Partition, CreateEnterAndAllocateInside) {
    D81Image image = D81Image::blank();
    Disk81& disk = *image.disk;
    std::uint64_t min = 0, max = 0, current = 1;
    ASSERT_TRUE(disk.sizeRange(min, max, current));
    EXPECT_EQ(min, 120u);
    EXPECT_EQ(current, 0u);
    EXPECT_EQ(disk.defaultSubdirectorySize(), max);

    ASSERT_TRUE(disk.createSubdirectory(0, 159));
    EXPECT_EQ(disk.blocksFree(), 3040u);
    dir_entry_t entry;
    ASSERT_TRUE(disk.getEntry(0, false, entry));
    EXPECT_EQ(entry.typeByte(), 0x85);
    EXPECT_EQ(entry.blockCount(), 120u);
    const std::uint64_t p = entry.bytes[3];
    // The partition's header links to its own directory, its first BAM block to its second.
    EXPECT_EQ(image.block(p, 0)[0], p);
    EXPECT_EQ(image.block(p, 1)[0], p);
    EXPECT_EQ(image.block(p, 1)[1], 2);
    EXPECT_EQ(image.block(p, 2)[1], 0xff);

    enter(disk, 0);
    EXPECT_EQ(disk.blocksFree(), 116u);
    const std::vector<track_sector_t> inside = image.allocate(200);
    ASSERT_EQ(inside.size(), 116u);
    EXPECT_EQ(inside.front(), makeBlock(p + 1, 0));
    // Once the tracks after the first are full, the first track's blocks follow.
    EXPECT_EQ(inside.back(), makeBlock(p, 39));
}

TEST(Disk81Partition, SizesAndPlacement) {
    D81Image image = D81Image::blank();
    Disk81& disk = *image.disk;
    EXPECT_FALSE(disk.createSubdirectory(0, 119));
    EXPECT_EQ(disk.lastError(), kErrBadSize);

    // Free areas of 160 blocks (tracks 1-4) and 120 blocks (tracks 10-12).
    for (std::uint64_t t = 5; t <= 80; ++t) {
        if (t == 40 || (t >= 10 && t <= 12)) continue;
        for (std::uint64_t s = 0; s < 40; ++s) disk.toggleBlock(makeBlock(t, s));
    }
    std::uint64_t min = 0, max = 0, current = 0;
    ASSERT_TRUE(disk.sizeRange(min, max, current));
    EXPECT_EQ(max, 160u);
    ASSERT_TRUE(disk.createSubdirectory(0, 120));
    dir_entry_t entry;
    ASSERT_TRUE(disk.getEntry(0, false, entry));
    EXPECT_EQ(entry.bytes[3], 10);
    EXPECT_FALSE(disk.createSubdirectory(0, 200));
    EXPECT_EQ(disk.lastError(), kErrPastImage);
}

TEST(Disk81Partition, FailedCreationLeavesTheImageAsItWas) {
    D81Image image = D81Image::blank();
    Disk81& disk = *image.disk;
    // A full directory: 37 linked blocks of eight entries, all of track 40 used.
    for (std::uint64_t s = 3; s <= 39; ++s) {
        std::uint8_t* block = image.block(40, s);
        block[0] = s < 39 ? 40 : 0;
        block[1] = s < 39 ? static_cast<std::uint8_t>(s + 1) : 0xff;
        for (std::size_t k = 0; k < 8; ++k) block[k * 32 + 2] = 0x82;
        if (disk.isBlockFree(makeBlock(40, s))) disk.toggleBlock(makeBlock(40, s));
    }
    const std::vector<std::uint8_t> before = image.bytes();
    EXPECT_FALSE(disk.createSubdirectory(0, 120));
    EXPECT_EQ(disk.lastError(), kErrNoPartitionRoom);
    EXPECT_EQ(image.bytes(), before);
}

}  // namespace
}  // namespace platter
