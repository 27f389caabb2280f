/*
 * Tests Disk41 on D64 images opened through TestImage, from fixtures, blank images or edited byte
 * vectors. The areas covered are the directory listing, image sizes with and without error tables,
 * truncation damage, the three places a 40-track BAM extension can sit, block allocation order,
 * BAM edits with undo, growing to 40 tracks and back, GEOS marking and the error byte table. Most
 * layout tests patch bytes at d64Offset(18, 0) + offset in the header block and then reopen the
 * bytes with TestImage::fromBytes, so that detection runs on the edited image.
 */
#include "platter/formats/disk41.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/support/bam_edits.hpp"
#include "tests/support/d64_image.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/disk_reads.hpp"

using test_support::saved;
using test_support::readWhole;

namespace platter {
namespace {

using test_support::bytes_t;
using test_support::cbmName;
using test_support::patternBytes;
using test_support::TestImage;

// One listed directory entry; `size` and `seed` give the contents patternBytes must reproduce when
// the file is read whole.
struct expected_entry_t {
    const char* name;
    std::uint8_t typeByte;
    std::uint16_t blocks;
    std::size_t size;
    unsigned seed;
};

// What cc1541 wrote into base.d64 (see make_fixtures.sh) and prints for it.
constexpr expected_entry_t kBaseEntries[] = {
    {"HELLO", 0x82, 1, 254, 2}, {"NOTES", 0x81, 2, 255, 3}, {"USR", 0x83, 1, 1, 1},   {"LOCKED", 0xc2, 2, 508, 4},
    {"SPLAT", 0x02, 3, 509, 5}, {"DEL", 0x80, 1, 1, 1},     {"REL", 0x84, 1, 254, 2},
};

TEST(Disk41Fixture, BaseImageReadsLikeCc1541ListsIt) {
    TestImage image = TestImage::fromFixture("base.d64");
    Disk& disk = *image.disk;
    EXPECT_EQ(disk.lastError(), 0u);
    std::array<std::uint8_t, 16> name;
    ASSERT_TRUE(disk.getDiskName(disk.currentDirectory(), name));
    EXPECT_EQ(name, cbmName("TEST DISK"));
    std::array<std::uint8_t, 5> id;
    ASSERT_TRUE(disk.getDiskId(disk.currentDirectory(), id));
    EXPECT_EQ(id, (std::array<std::uint8_t, 5>{'A', 'B', ' ', '2', 'A'}));  // cc1541 -i "ab 2a"
    EXPECT_EQ(disk.blocksFree(), 652u);

    // Index i of getEntry follows the array order, which is the fixture's directory order with the
    // scratched slot skipped.
    for (std::size_t i = 0; i < std::size(kBaseEntries); ++i) {
        const expected_entry_t& want = kBaseEntries[i];
        dir_entry_t entry;
        ASSERT_TRUE(disk.getEntry(i, false, entry)) << want.name;
        EXPECT_EQ(test_support::nameOf(entry), cbmName(want.name)) << want.name;
        EXPECT_EQ(entry.typeByte(), want.typeByte) << want.name;
        EXPECT_EQ(entry.blockCount(), want.blocks) << want.name;
        bytes_t data;
        ASSERT_TRUE(readWhole(disk, entry, data)) << want.name;
        EXPECT_EQ(data, patternBytes(want.size, want.seed)) << want.name;
        // fileSize counts the bytes in the chain, not blocks: NOTES takes 2 blocks but holds 255
        // bytes.
        EXPECT_EQ(disk.fileSize(i), want.size) << want.name;
    }
    // The entry without data (cc1541 -L) has size 0 and reads whole as no bytes.
    dir_entry_t nofile;
    // Index 7 is NOFILE here because the scratched entry is skipped when includeEmpty is false.
    ASSERT_TRUE(disk.getEntry(7, false, nofile));
    EXPECT_EQ(test_support::nameOf(nofile), cbmName("NOFILE"));
    bytes_t none;
    EXPECT_TRUE(readWhole(disk, nofile, none));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(disk.fileSize(7), 0u);
    EXPECT_FALSE(disk.getEntry(8, false, nofile));
    EXPECT_EQ(disk.countDirectoryEntries(), 8u);
    // The load address is little-endian from the first two data bytes, 2 and 9, giving 0x0902.
    EXPECT_EQ(disk.loadAddress(0), 0x0902);  // pattern bytes 2, 9
}

TEST(Disk41Fixture, ScratchedEntryIsSeenOnlyWithIncludeEmpty) {
    TestImage image = TestImage::fromFixture("base.d64");
    Disk& disk = *image.disk;
    dir_entry_t entry;
    // With includeEmpty, slot 7 is the scratched entry, which comes before NOFILE in slot order.
    ASSERT_TRUE(disk.getEntry(7, true, entry));
    EXPECT_EQ(test_support::nameOf(entry), cbmName("SCRATCHED"));
    EXPECT_EQ(entry.typeByte(), 0);
    disk.setIncludeEmpty(true);
    // Two directory blocks of 8 slots each give 16.
    EXPECT_EQ(disk.countDirectoryEntries(), 16u);  // every slot of 18/1 and 18/4
    // Never-used slots are counted but not found: a loop to the count stops on null.
    std::uint64_t found = 0;
    // Counting stops at the first null from entryAt: 7 listed files, the scratched one and NOFILE
    // make 9.
    for (std::uint64_t i = 0; i < disk.directoryEntryCount() && disk.entryAt(i); ++i) ++found;
    EXPECT_EQ(found, 9u);
}

TEST(Disk41Fixture, FortyTrackImagesUseTheirExtendedBam) {
    TestImage speed = TestImage::fromFixture("speed40.d64");
    EXPECT_TRUE(speed.disk->fortyTracks());
    EXPECT_EQ(speed.disk->trackCount(), 40u);
    EXPECT_EQ(speed.disk->extendedBamType(), Disk41::kExtendedSpeed);
    EXPECT_EQ(speed.disk->blocksFree(), 47u);
    bytes_t big;
    dir_entry_t entry;
    ASSERT_TRUE(speed.disk->getEntry(0, false, entry));
    EXPECT_EQ(entry.blockCount(), 700);
    ASSERT_TRUE(readWhole(*speed.disk, entry, big));
    // 700 blocks of 254 data bytes each make 177800.
    EXPECT_EQ(big, patternBytes(177800, 6));
    std::vector<track_sector_t> blocks;
    std::uint64_t size = 0;
    // The chain's blocks are collected so the test can see that the file reaches past track 35.
    ASSERT_TRUE(speed.disk->readChain(entry.bytes[3], entry.bytes[4], 0, &size, nullptr, nullptr, &blocks));
    EXPECT_EQ(blocks.back().track, 38u);

    TestImage dolphin = TestImage::fromFixture("dolphin40.d64");
    EXPECT_EQ(dolphin.disk->extendedBamType(), Disk41::kExtendedDolphin);
    EXPECT_EQ(dolphin.disk->blocksFree(), 747u);
}

// The DolphinDOS fixture with its extended entries moved to the PrologicDOS place and a name at 0xA4.
bytes_t prologicImage(const std::array<std::uint8_t, 16>& name) {
    // Moves the 20 bytes of track 36-40 entries (5 tracks of 4 bytes) from 0xAC to 0x90 and clears
    // 0xAC, so only the 0x90 place holds them.
    bytes_t bytes = test_support::readFixture("d64/dolphin40.d64");
    std::uint8_t* bam = bytes.data() + test_support::d64Offset(18, 0);
    std::memcpy(bam + 0x90, bam + 0xac, 20);
    std::memset(bam + 0xac, 0, 20);
    // The name has to go to 0xA4 because 0x90, where a 35-track header keeps it, now holds BAM
    // entries.
    std::memcpy(bam + 0xa4, name.data(), 16);
    return bytes;
}

TEST(Disk41Layout, PrologicNameAndSpeedPriority) {
    const auto name = cbmName("PROLOGIC");
    bytes_t bytes = prologicImage(name);
    TestImage image = TestImage::fromBytes(bytes);
    EXPECT_EQ(image.disk->extendedBamType(), Disk41::kExtendedPrologic);
    std::array<std::uint8_t, 16> read;
    ASSERT_TRUE(image.disk->getDiskName(image.disk->currentDirectory(), read));
    EXPECT_EQ(read, name);
    // The same entries as the Dolphin fixture, only moved, give the same 747 free blocks.
    EXPECT_EQ(image.disk->blocksFree(), 747u);
    // Consistent entries at both 0xC0 and 0xAC: SpeedDOS wins.
    std::uint8_t* bam = bytes.data() + test_support::d64Offset(18, 0);
    // With consistent entries at 0xAC and 0xC0 as well, detection picks kExtendedSpeed.
    std::memcpy(bam + 0xac, bam + 0x90, 20);
    std::memcpy(bam + 0xc0, bam + 0x90, 20);
    EXPECT_EQ(TestImage::fromBytes(bytes).disk->extendedBamType(), Disk41::kExtendedSpeed);
}

TEST(Disk41Layout, PrologicWithTracks36To40FullKeepsItsNameAndId) {
    const auto name = cbmName("FULL PROLOGIC");
    bytes_t bytes = prologicImage(name);
    std::uint8_t* bam = bytes.data() + test_support::d64Offset(18, 0);
    // Count 0 and no free bits for tracks 36 to 40.
    std::memset(bam + 0x90, 0, 20);  // every block of tracks 36-40 used
    // The ID sits 0x12 bytes after the name, here 0xA4 + 0x12 = 0xB6, as it sits at 0xA2 after the
    // name at 0x90 in a 35-track header.
    bam[0xb6] = 'P';
    bam[0xb7] = 'D';
    TestImage image = TestImage::fromBytes(bytes);
    EXPECT_EQ(image.disk->extendedBamType(), Disk41::kExtendedPrologic);
    std::array<std::uint8_t, 16> read;
    ASSERT_TRUE(image.disk->getDiskName(image.disk->currentDirectory(), read));
    EXPECT_EQ(read, name);
    std::array<std::uint8_t, 5> id;
    ASSERT_TRUE(image.disk->getDiskId(image.disk->currentDirectory(), id));
    EXPECT_EQ(id[0], 'P');
    EXPECT_EQ(id[1], 'D');
    EXPECT_FALSE(image.disk->isBlockFree(makeBlock(36, 0)));
    // Under the known layout the used blocks can be freed again.
    ASSERT_TRUE(image.disk->toggleBlock(makeBlock(36, 0)));
    EXPECT_TRUE(image.disk->isBlockFree(makeBlock(36, 0)));
}

TEST(Disk41Layout, DolphinBlocksOfTracks36To40UsedAndFreedAgainInOneGroup) {
    TestImage extended = TestImage::blank();
    ASSERT_TRUE(extended.disk->extendDisk(true));
    // Reopened from bytes, so the layout is found by detection rather than kept from extendDisk.
    TestImage image = TestImage::fromBytes(extended.bytes());
    Disk41& disk = *image.disk;
    ASSERT_EQ(disk.extendedBamType(), Disk41::kExtendedDolphin);
    // 664 + 5 tracks of 17 sectors = 749.
    ASSERT_EQ(disk.blocksFree(), 749u);
    {
        // Every toggle inside the group is journalled as one step, so the single undo below brings
        // back all 85 blocks.
        Disk::UndoGroup group(disk);
        for (std::uint64_t t = 36; t <= 40; ++t) {
            for (std::uint64_t s = 0; s < 17; ++s) {
                if (disk.isBlockFree(makeBlock(t, s))) disk.toggleBlock(makeBlock(t, s));
            }
        }
        group.commit("Fill");
    }
    EXPECT_EQ(disk.blocksFree(), 664u);
    ASSERT_TRUE(disk.undo());
    EXPECT_EQ(disk.blocksFree(), 749u);
}

TEST(Disk41Layout, FortyTracksWithoutExtendedBamNeverFreeOrAllocated) {
    bytes_t bytes = test_support::readFixture("d64/base.d64");
    // Zero-filled up to 40 tracks' size, with no extended entries in the header.
    bytes.resize(Disk41::kSize40, 0);
    TestImage image = TestImage::fromBytes(bytes);
    EXPECT_TRUE(image.disk->fortyTracks());
    EXPECT_EQ(image.disk->extendedBamType(), Disk41::kExtendedNone);
    // The block is reachable by size, yet the BAM has no bits for it, so tracks 36 to 40 are
    // neither free nor allocatable.
    EXPECT_NE(image.block(40, 16), nullptr);
    EXPECT_FALSE(image.disk->isBlockFree(makeBlock(36, 0)));
    EXPECT_FALSE(image.disk->toggleBlock(makeBlock(36, 0)));
    EXPECT_EQ(image.disk->blocksFree(), 652u);
}

TEST(Disk41Layout, ImageSizesAndErrorBytes) {
    const bytes_t base = test_support::readFixture("d64/base.d64");
    struct size_case_t {
        std::size_t size;
        std::uint64_t tracks;
        std::size_t errorBytes;
        bool known;
    };
    // Known sizes are 683, 768 and 802 blocks of 256 bytes, each with or without one error byte
    // per block. Any other size takes the track count of the nearest smaller known layout and sets
    // error 21 and sizeUnknown.
    for (const size_case_t c : {size_case_t{174848, 35, 0, true},
                                {175531, 35, 683, true},
                                {196608, 40, 0, true},
                                {197376, 40, 768, true},
                                {205312, 42, 0, true},
                                {206114, 42, 802, true},
                                {174849, 35, 0, false},
                                {174848 - 683, 35, 0, false},
                                {175532, 35, 0, false}}) {
        bytes_t bytes = base;
        // Padding with 1 makes an added error table one of no errors.
        bytes.resize(c.size, 1);
        TestImage image = TestImage::fromBytes(bytes);
        EXPECT_EQ(image.disk->trackCount(), c.tracks) << c.size;
        EXPECT_EQ(image.disk->errorBytes().size(), c.errorBytes) << c.size;
        EXPECT_EQ(image.disk->lastError(), c.known ? 0u : 21u) << c.size;
        EXPECT_EQ(image.disk->damage().sizeUnknown, !c.known) << c.size;
        // A walk resets the last error; the flag stays.
        image.disk->countDirectoryEntries();
        EXPECT_EQ(image.disk->damage().sizeUnknown, !c.known) << c.size;
    }
}

// What the header and BAM say decides the tracks where they say a block is used: a file cut to
// a smaller size is the image it was cut from, missing blocks; a 35-track BAM with anything past
// track 35's entry stays 35.
TEST(Disk41Layout, ACutImageHasTheTracksItsBamNames) {
    const bytes_t base = test_support::readFixture("d64/base.d64");
    const bytes_t speed = test_support::readFixture("d64/speed40.d64");
    const bytes_t dolphin = test_support::readFixture("d64/dolphin40.d64");
    // Takes the bytes by value, so each case gets its own resized copy.
    const auto cut = [](bytes_t bytes, std::size_t size) {
        bytes.resize(size, 0);
        return bytes;
    };
    // Overwrites bytes of base's header block starting at `at`.
    const auto withHeaderBytes = [&](std::size_t at, const bytes_t& bytes) {
        bytes_t image = base;
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(test_support::d64Offset(18, 0) + at));
        return image;
    };
    // 42 tracks, track 41 formatted empty (each sector 0x4B, then 0x01).
    bytes_t formatted41 = cut(base, Disk41::kSize40);
    for (std::size_t s = 0; s < 17; ++s) {
        formatted41.push_back(0x4b);
        formatted41.insert(formatted41.end(), 255, 0x01);
    }
    formatted41.resize(Disk41::kSize42, 0x01);
    // dolphin40.d64 has tracks 36-40 free; one block of track 36 used.
    bytes_t dolphinUsed = dolphin;
    // Count 16, with sector 0's bit cleared in the first map byte 0xFE, at the Dolphin place 0xAC.
    const std::uint8_t used36[] = {16, 0xfe, 0xff, 0x01};
    std::copy(std::begin(used36), std::end(used36), dolphinUsed.begin() + static_cast<std::ptrdiff_t>(test_support::d64Offset(18, 0) + 0xac));
    struct cut_case_t {
        const char* what;
        bytes_t bytes;
        std::uint64_t tracks;
        bool missesBlocks;
        bool sizeUnknown;
    };
    // A size that looks like 35 tracks with an error table still reads as 40 tracks when the BAM
    // marks a block of track 36 used. Entries past 0xAC that no 40-track layout accepts leave 35
    // tracks.
    const cut_case_t cases[] = {
        {"40 tracks cut to 35", cut(speed, Disk41::kSize35), 40, true, false},
        {"40 tracks cut to 35 with error bytes", cut(dolphinUsed, Disk41::kSize35 + Disk41::kBlocks35), 40, true,
         false},
        {"40 tracks cut to an odd size", cut(speed, 180000), 40, true, true},
        {"42 tracks cut to an odd size", cut(formatted41, 200000), 42, true, true},
        {"zeros past track 35's entry", withHeaderBytes(0xac, bytes_t(40, 0)), 35, false, false},
        {"bytes past track 35's entry", withHeaderBytes(0xac, patternBytes(40, 9)), 35, false, false},
        {"a GEOS signature", withHeaderBytes(0xab, {18, 5, 'G', 'E', 'O', 'S', ' ', 'f', 'o', 'r', 'm'}), 35, false,
         false},
        {"a 40-track layout of counts that are no map's", withHeaderBytes(0xc0, bytes_t(20, 17)), 35, false, false},
    };
    for (const cut_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        TestImage image = TestImage::fromBytes(c.bytes);
        EXPECT_EQ(image.disk->trackCount(), c.tracks);
        EXPECT_EQ(image.disk->damage().missesBlocks, c.missesBlocks);
        EXPECT_EQ(image.disk->damage().sizeUnknown, c.sizeUnknown);
        // Even the case sized as 35 tracks plus error bytes gets no error table, since it was read
        // as 40 tracks cut short.
        EXPECT_FALSE(image.disk->hasErrorBytes());
    }
    // The tracks past 40 that an odd-sized file holds are read.
    TestImage odd = TestImage::fromBytes(cut(formatted41, 200000));
    // 200000 - 196608 = 3392 bytes past track 40: 13 whole blocks, 41/0 to 41/12, and a partial
    // 41/13.
    EXPECT_EQ(odd.block(41, 0)[0], 0x4b);
    EXPECT_EQ(odd.block(41, 13), nullptr);
}

// A 40-track disk copied as 35 tracks whose BAM marks tracks 36-40 wholly free lost nothing: the
// image is its 35 tracks, in any of the three layouts and with or without error bytes. The
// PrologicDOS name and ID are where that DOS keeps them.
TEST(Disk41Layout, ThirtyFiveTracksOfAFortyTrackDiskWhoseLastTracksAreFreeAreWhole) {
    const bytes_t base = test_support::readFixture("d64/base.d64");
    const std::size_t header = test_support::d64Offset(18, 0);
    // The three places the extended entries can sit: 0xC0, 0xAC and 0x90, in the order of the
    // layout constants tested above.
    for (const std::size_t layoutAt : {std::size_t{0xc0}, std::size_t{0xac}, std::size_t{0x90}}) {
        for (const bool errors : {false, true}) {
            SCOPED_TRACE(std::to_string(layoutAt) + (errors ? " with error bytes" : ""));
            bytes_t bytes = base;
            const auto name = base.begin() + static_cast<std::ptrdiff_t>(header + 0x90);
            // For the 0x90 layout, the 0x1B bytes of name, ID and padding are moved to 0xA4 first,
            // since the entries will overwrite 0x90.
            if (layoutAt == 0x90) std::copy_n(name, 0x1b, bytes.begin() + static_cast<std::ptrdiff_t>(header + 0xa4));
            test_support::freeFortyTrackEntries(bytes, layoutAt);
            if (errors) bytes.resize(Disk41::kSize35 + Disk41::kBlocks35, 1);
            TestImage image = TestImage::fromBytes(bytes);
            EXPECT_EQ(image.disk->trackCount(), 35u);
            EXPECT_EQ(image.disk->hasErrorBytes(), errors);
            EXPECT_TRUE(image.disk->damage().whole());
            EXPECT_EQ(image.disk->blocksFree(), 652u);
            // The name and ID must come out as they were whichever place the layout uses, at 0xA4
            // and 0xB6 for the 0x90 layout.
            EXPECT_TRUE(std::equal(name, name + 16, image.disk->diskName()));
            EXPECT_TRUE(std::equal(name + 0x12, name + 0x14, image.disk->diskId()));
            // One block of track 36 used is a 40-track image cut short.
            bytes[header + layoutAt] = 16;
            bytes[header + layoutAt + 1] = 0xfe;
            TestImage cutShort = TestImage::fromBytes(bytes);
            EXPECT_EQ(cutShort.disk->trackCount(), 40u);
            EXPECT_TRUE(cutShort.disk->damage().missesBlocks);
        }
    }
}

// The size decides 40 tracks with error bytes, whatever the bytes after track 40 hold: a table
// of DOS error numbers or codes, or one that mixes them, which is read as a table of 35 tracks is.
TEST(Disk41Layout, FortyTracksWithErrorBytesAreTheirSizes) {
    const bytes_t speed = test_support::readFixture("d64/speed40.d64");
    // Tracks 1 to 17 have 21 sectors each, 357 blocks, so 18/0 is error byte 357 and 18/1 is 358.
    const std::size_t at181 = 358;  // the error byte of 18/1
    for (const std::uint8_t good : {std::uint8_t{0}, std::uint8_t{1}}) {
        for (const std::uint8_t bad : {std::uint8_t{3}, std::uint8_t{21}}) {
            SCOPED_TRACE(std::to_string(good) + " " + std::to_string(bad));
            bytes_t bytes = speed;
            // The error table is filled with `good`, 0 or 1, both of which read as no error.
            bytes.resize(Disk41::kSize40 + Disk41::kBlocks40, good);
            bytes[Disk41::kSize40 + at181] = bad;
            TestImage image = TestImage::fromBytes(bytes);
            EXPECT_EQ(image.disk->trackCount(), 40u);
            EXPECT_EQ(image.disk->errorBytes().size(), 768u);
            EXPECT_FALSE(image.disk->damage().missesBlocks);
            // An error on 18/1 makes the directory chain unreadable.
            EXPECT_EQ(image.disk->damage().directory.end, chain_end::unreadable);
            // The BAM count is read from 18/0, which has no error, so it stays at 47.
            EXPECT_EQ(image.disk->blocksFree(), 47u);
        }
    }
    // Zeros after 40 tracks cannot be told from an error table of no errors.
    bytes_t zeros = speed;
    // 768 zeros read as an error table of no errors, so the image is whole.
    zeros.resize(Disk41::kSize40 + Disk41::kBlocks40, 0);
    TestImage image = TestImage::fromBytes(zeros);
    EXPECT_EQ(image.disk->trackCount(), 40u);
    EXPECT_TRUE(image.disk->damage().whole());
}

TEST(Disk41Layout, FortyTwoTracksReachEveryBlockButHaveNoBamBitsPastTrack35) {
    bytes_t bytes = test_support::readFixture("d64/base.d64");
    bytes.resize(Disk41::kSize42 + Disk41::kBlocks42, 1);
    // 802 blocks make index 801 the last block, 42/16.
    bytes[Disk41::kSize42 + 801] = 5;  // the error code of 42/16
    TestImage image = TestImage::fromBytes(bytes);
    Disk41& disk = *image.disk;
    EXPECT_NE(disk.blockBytes(makeBlock(42, 16)).data(), nullptr);
    // Tracks past 35 have 17 sectors, so 42/17 does not exist.
    EXPECT_TRUE(disk.blockBytes(makeBlock(42, 17)).empty());
    EXPECT_EQ(disk.errorCode(makeBlock(42, 16)), 5);
    EXPECT_EQ(disk.extendedBamType(), Disk41::kExtendedNone);
    EXPECT_FALSE(disk.isBlockFree(makeBlock(36, 0)));
    // Track 41 has no BAM bits, so it can be neither freed nor used.
    EXPECT_FALSE(disk.toggleBlock(makeBlock(41, 0)));
    EXPECT_FALSE(disk.extendDisk(true));
    EXPECT_FALSE(disk.extendDisk(false));
    EXPECT_EQ(disk.blocksFree(), TestImage::fromFixture("base.d64").disk->blocksFree());
    // Saved whole, error table included.
    const test_support::ScratchDir scratch;
    // saveAs writes the 42 tracks and the error table back byte for byte.
    ASSERT_TRUE(saved(disk.saveAs(scratch.file("x42.d64"))));
    EXPECT_EQ(test_support::readBytes(scratch.file("x42.d64")), bytes);
}

TEST(Disk41Layout, TruncatedImageListsWhatItHolds) {
    bytes_t bytes = test_support::readFixture("d64/base.d64");
    // Cutting at the start of 18/5 leaves 18/4 as the last whole block.
    bytes.resize(test_support::d64Offset(18, 5));  // 18/4 is the last whole block
    // Point HELLO at a block past the end.
    bytes[test_support::d64Offset(18, 1) + 3] = 30;
    TestImage image = TestImage::fromBytes(bytes);
    EXPECT_EQ(image.disk->lastError(), 21u);
    EXPECT_EQ(image.disk->countDirectoryEntries(), 8u);
    EXPECT_EQ(image.block(18, 5), nullptr);
    EXPECT_NE(image.block(18, 4), nullptr);
    dir_entry_t entry;
    ASSERT_TRUE(image.disk->getEntry(0, false, entry));
    bytes_t data;
    EXPECT_FALSE(readWhole(*image.disk, entry, data));
    ASSERT_TRUE(image.disk->getEntry(1, false, entry));
    // NOTES still reads whole, since its chain stays within the bytes kept.
    EXPECT_TRUE(readWhole(*image.disk, entry, data));
    // A block straddling the end is not accessible at all.
    bytes_t straddle = test_support::readFixture("d64/base.d64");
    // Only 100 of 18/1's 256 bytes remain, and a partial block gives null.
    straddle.resize(test_support::d64Offset(18, 1) + 100);
    EXPECT_EQ(TestImage::fromBytes(straddle).block(18, 1), nullptr);
    // A 100-byte image does not even hold 18/0, so no block is counted free.
    EXPECT_EQ(TestImage::fromBytes(bytes_t(100, 0)).disk->blocksFree(), 0u);
}

TEST(Disk41Geometry, DirectoryOrder) {
    Disk41 disk;
    std::vector<std::uint64_t> order;
    track_sector_t block = noBlock();
    // Starting from noBlock gives the first directory block; the loop ends on false or on a none
    // block.
    while (disk.nextDirectorySector(block) && !block.isNone()) {
        EXPECT_EQ(block.track, 18u);
        order.push_back(block.sector);
        // A bound of 20 ends the loop if the walk never stops.
        ASSERT_LT(order.size(), 20u);
    }
    // An interleave of 3 over 18/1 to 18/18, wrapping to the next start sector after each pass.
    EXPECT_EQ(order, (std::vector<std::uint64_t>{1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17, 3, 6, 9, 12, 15, 18}));
}

TEST(Disk41Format, NewImageHeaderAndBam) {
    TestImage image = TestImage::blank();
    Disk41& disk = *image.disk;
    // 683 blocks of 256 bytes.
    EXPECT_EQ(disk.providerSize(), 174848u);
    EXPECT_EQ(disk.blocksFree(), 664u);
    EXPECT_TRUE(disk.journal().empty());
    EXPECT_FALSE(disk.isModified());
    EXPECT_EQ(disk.imagePath(), "New Disk (D64)");
    const std::uint8_t* bam = image.block(18, 0);
    // The header's other bytes are pinned by the images the unar cases write.
    EXPECT_EQ(bam[0], 18);
    EXPECT_EQ(bam[1], 1);
    // Track 1's entry: count 21 and 0x1F for sectors 16 to 20 in its third map byte.
    EXPECT_EQ(bam[4 + 4 * 1], 21);
    EXPECT_EQ(bam[4 + 4 * 1 + 3], 0x1f);
    // Track 18 has 19 sectors, less 18/0 and 18/1, so 17 are free.
    EXPECT_EQ(bam[4 * 18], 17);  // 18/0 and 18/1 used
    // Track 31 has 17 sectors, so only bit 0 of its third map byte, sector 16, is set.
    EXPECT_EQ(bam[4 * 31 + 3], 0x01);
    EXPECT_EQ(image.block(18, 1)[1], 0xff);
    EXPECT_EQ(disk.countDirectoryEntries(), 0u);
}

TEST(Disk41Allocation, FirstFileFollowsTheInterleaveOrder) {
    TestImage image = TestImage::blank();
    track_sector_t first;
    // 25 × 254 bytes need exactly 25 blocks.
    ASSERT_TRUE(image.disk->writeChain(bytes_t(25 * 254, 7), first));
    std::vector<track_sector_t> chain;
    std::uint64_t size = 0;
    ASSERT_TRUE(image.disk->readChain(first.track, first.sector, 0, &size, nullptr, nullptr, &chain));
    // The 21 sectors of track 17 are taken in this order; the chain then goes on to track 16,
    // starting again at sector 0.
    const std::uint64_t sectors[] = {0, 10, 20, 11, 1, 12, 2, 13, 3, 14, 4, 15, 5, 16, 6, 17, 7, 18, 8, 19, 9};
    ASSERT_EQ(chain.size(), 25u);
    for (std::size_t i = 0; i < 21; ++i) EXPECT_EQ(chain[i], makeBlock(17, sectors[i])) << i;
    EXPECT_EQ(chain[21], makeBlock(16, 0));
    EXPECT_EQ(chain[22], makeBlock(16, 10));
    EXPECT_EQ(chain[23], makeBlock(16, 20));
    EXPECT_EQ(chain[24], makeBlock(16, 11));
    // The size counts data bytes: 25 × 254 = 6350.
    EXPECT_EQ(size, 25u * 254);
}

TEST(Disk41Allocation, FromTheDirectoryTrackDownwardFirst) {
    TestImage image = TestImage::blank();
    track_sector_t block = makeBlock(18, 5);
    // From the directory track, allocation looks at track 17 first.
    ASSERT_NE(image.disk->allocateBlock(block, false), nullptr);
    EXPECT_EQ(block.track, 17u);
    // With tracks 1-17 full it goes on upward.
    for (std::uint64_t t = 1; t <= 17; ++t) {
        for (std::uint64_t s = 0; s < Disk41::sectorsOnTrack(t); ++s) image.disk->toggleBlock(makeBlock(t, s));
    }
    block = makeBlock(18, 5);
    ASSERT_NE(image.disk->allocateBlock(block, false), nullptr);
    // With tracks 1 to 17 full, the next track tried upward from 18 is 19.
    EXPECT_EQ(block.track, 19u);
}

// A track is full by its map, whatever its count says: a count of 0 over free bits still gives a
// block there, a count that claims free blocks over a full map none.
TEST(Disk41Allocation, ATrackIsFullByItsMapNotItsCount) {
    TestImage image = TestImage::blank();
    Disk41& disk = *image.disk;
    std::uint8_t* bam = disk.blockPointer(makeBlock(18, 0));
    ASSERT_NE(bam, nullptr);
    // Track 17's count is set to 0 while its map still shows 21 free sectors.
    bam[4 * 17] = 0;
    track_sector_t block = makeBlock(18, 5);
    ASSERT_NE(disk.allocateBlock(block, false), nullptr);
    EXPECT_EQ(block.track, 17u);
    // All 21 bits of track 17 are set to used, and a count of 21 free is then written over that
    // full map.
    for (std::uint64_t s = 0; s < Disk41::sectorsOnTrack(17); ++s) disk.toggleBlockAt(17, s);
    bam[4 * 17] = 21;
    block = makeBlock(18, 5);
    ASSERT_NE(disk.allocateBlock(block, false), nullptr);
    EXPECT_EQ(block.track, 16u);
}

TEST(Disk41Allocation, UpperTracksFullContinuesBelowAndFullDiskGivesNull) {
    TestImage image = TestImage::blank();
    Disk41& disk = *image.disk;
    for (std::uint64_t t = 19; t <= 35; ++t)
        for (std::uint64_t s = 0; s < Disk41::sectorsOnTrack(t); ++s) disk.toggleBlockAt(t, s);
    track_sector_t at = makeBlock(20, 5);
    // Tracks 19 to 35 are full, so a search from 20/5 continues below the directory track and
    // gives 17/0.
    ASSERT_NE(disk.allocateBlock(at, false), nullptr);
    EXPECT_EQ(at, makeBlock(17, 0));
    for (std::uint64_t t = 1; t <= 17; ++t)
        for (std::uint64_t s = 0; s < Disk41::sectorsOnTrack(t); ++s) disk.toggleBlockAt(t, s);
    EXPECT_EQ(disk.blocksFree(), 0u);
    track_sector_t none{};
    // With nothing free, allocation gives null and leaves the block unchanged.
    EXPECT_EQ(disk.allocateBlock(none, true), nullptr);
    // Track 18 is never used for data.
    EXPECT_TRUE(disk.isBlockFree(makeBlock(18, 2)));
}

TEST(Disk41Bam, InvalidBlocksChangeNothing) {
    TestImage image = TestImage::blank();
    const bytes_t before = image.bytes();
    for (const track_sector_t block :
         {makeBlock(0, 0), makeBlock(1, 21), makeBlock(18, 19), makeBlock(41, 0), makeBlock(36, 0)}) {
        EXPECT_FALSE(image.disk->toggleBlock(block));
        EXPECT_FALSE(image.disk->isBlockFree(block));
    }
    EXPECT_EQ(image.bytes(), before);
    EXPECT_TRUE(image.disk->journal().empty());
}

TEST(Disk41Bam, AWrongCountIsMendedNotWrappedAndUndoRestoresIt) {
    TestImage image = TestImage::blank();
    Disk41& disk = *image.disk;
    // A count of 0 over 21 free bits.
    image.block(18, 0)[4 * 5] = 0;  // track 5 lists no free sector, its map all of them
    const bytes_t before = image.bytes();
    ASSERT_TRUE(disk.toggleBlock(makeBlock(5, 3)));
    // The count is rebuilt from the map, 21 free less one is 20, instead of 0 - 1 wrapping to 255.
    EXPECT_EQ(image.block(18, 0)[4 * 5], 20);
    ASSERT_TRUE(disk.undo());
    // Undo restores the wrong count of 0 too, not only the bit.
    EXPECT_EQ(image.bytes(), before);
}

TEST(Disk41Extend, GrowShrinkAndUndo) {
    TestImage image = TestImage::blank();
    Disk41& disk = *image.disk;
    const bytes_t fresh = image.bytes();
    EXPECT_TRUE(disk.extendDisk(true));
    EXPECT_EQ(disk.providerSize(), 196608u);
    // A blank image grows to 40 tracks in the Dolphin layout, gaining 85 blocks.
    EXPECT_EQ(disk.blocksFree(), 749u);
    EXPECT_EQ(disk.extendedBamType(), Disk41::kExtendedDolphin);
    EXPECT_FALSE(disk.extendDisk(true));
    EXPECT_FALSE(disk.extendDisk(false));
    // The shrink has taken effect: 664 free blocks and 35 tracks' size again.
    EXPECT_EQ(disk.blocksFree(), 664u);
    EXPECT_EQ(disk.providerSize(), 174848u);
    // Undo the shrink, then the extension: the fresh image comes back exactly.
    EXPECT_TRUE(disk.undo());
    EXPECT_EQ(disk.providerSize(), 196608u);
    EXPECT_TRUE(disk.undo());
    EXPECT_EQ(image.bytes(), fresh);
    EXPECT_FALSE(disk.fortyTracks());
}

TEST(Disk41Extend, UndoingAShrinkBringsBackTheBytesItCut) {
    TestImage image = TestImage::blank();
    Disk41& disk = *image.disk;
    ASSERT_TRUE(disk.extendDisk(true));
    // 40/16 is the last block of a 40-track image.
    std::span<std::uint8_t> block = disk.blockBytes(makeBlock(40, 16));
    ASSERT_EQ(block.size(), 256u);
    std::fill(block.begin(), block.end(), std::uint8_t{0x5A});  // contents of a free block
    const bytes_t forty = image.bytes();
    ASSERT_FALSE(disk.extendDisk(false));
    EXPECT_TRUE(disk.blockBytes(makeBlock(40, 16)).empty());
    // The geometry lists tracks, the most sectors on a track, and blocks: 35, 21, 683.
    EXPECT_EQ(disk.geometry(), (disk_geometry_t{35, 21, 683}));
    ASSERT_TRUE(disk.undo());
    EXPECT_EQ(disk.geometry(), (disk_geometry_t{40, 21, 768}));
    // Undo brings back the 0x5A bytes the shrink cut off, not a freshly formatted block.
    EXPECT_EQ(image.bytes(), forty);
}

TEST(Disk41Extend, ShrinkRefusedWhileTracks36To40AreUsed) {
    TestImage image = TestImage::fromFixture("speed40.d64");
    // speed40.d64 has a file reaching track 38, so the size stays at 196608.
    EXPECT_FALSE(image.disk->extendDisk(false));
    EXPECT_EQ(image.disk->providerSize(), 196608u);
    EXPECT_TRUE(image.disk->fortyTracks());
}

TEST(Disk41Extend, ErrorTableFollowsAndKeepsItsCodes) {
    bytes_t bytes = test_support::readFixture("d64/base.d64");
    // 35 tracks with an error table of 1s, and code 7 for the sixth block, 1/5.
    bytes.resize(175531, 1);
    bytes[174848 + 5] = 7;
    TestImage image = TestImage::fromBytes(bytes);
    ASSERT_TRUE(image.disk->extendDisk(true));
    // Growing adds 85 error bytes, 683 + 85 = 768.
    EXPECT_EQ(image.disk->errorBytes().size(), 768u);
    ASSERT_TRUE(image.disk->undo());
    EXPECT_EQ(image.disk->errorBytes().size(), 683u);
    // After undo, the table is back to 683 bytes and keeps block 5's code.
    EXPECT_EQ(image.disk->errorBytes()[5], 7);
}

TEST(Disk41Geos, MarkKeepsSignatureWhenExtending) {
    TestImage image = TestImage::blank();
    Disk41& disk = *image.disk;
    const bytes_t fresh = image.bytes();
    EXPECT_FALSE(disk.isGeosDisk());
    // makeGeosDisk takes one block, 664 - 1 = 663, and records it at 0xAB/0xAC.
    ASSERT_TRUE(disk.makeGeosDisk());
    EXPECT_TRUE(disk.isGeosDisk());
    EXPECT_EQ(disk.blocksFree(), 663u);
    const std::uint8_t* bam = image.block(18, 0);
    // Bytes 0xAB and 0xAC hold the border block's track and sector.
    const track_sector_t border = makeBlock(bam[0xab], bam[0xac]);
    EXPECT_EQ(border, makeBlock(17, 0));
    EXPECT_EQ(image.block(17, 0)[1], 0xff);
    ASSERT_TRUE(disk.extendDisk(true));
    EXPECT_TRUE(disk.isGeosDisk());
    // The signature's bytes from 0xAB keep the layouts at 0xAC and 0x90 from being used, so
    // growing uses the 0xC0 layout and keeps isGeosDisk true.
    EXPECT_EQ(disk.extendedBamType(), Disk41::kExtendedSpeed);
    EXPECT_EQ(disk.blocksFree(), 663u + 85);
    ASSERT_TRUE(disk.undo());
    // One undo for the growth and one for the marking.
    ASSERT_TRUE(disk.undo());
    EXPECT_EQ(image.bytes(), fresh);
    // "GEOS format" anywhere else does not count.
    std::memcpy(image.block(18, 0) + 0xae, "GEOS format", 11);
    EXPECT_FALSE(disk.isGeosDisk());
}

TEST(Disk41ErrorBytes, DosNumbersAreConvertedAndSavedBack) {
    const test_support::ScratchDir scratch;
    for (const std::size_t size : {std::size_t{175531}, std::size_t{197376}}) {
        bytes_t bytes = test_support::readFixture(size == 175531 ? "d64/base.d64" : "d64/speed40.d64");
        const std::size_t blocks = size == 175531 ? 683 : 768;
        bytes.resize(size, 0);
        // A first error byte above 12 switches the whole table to DOS error numbers.
        bytes[bytes.size() - blocks] = 20;  // first: DOS number style
        bytes[bytes.size() - blocks + 2] = 29;
        TestImage image = TestImage::fromBytes(bytes);
        EXPECT_TRUE(image.disk->errorCodeMode());
        // Read as DOS numbers, 20 gives code 2, the zero fill gives 1, and 29 gives 11.
        EXPECT_EQ(image.disk->errorCode(makeBlock(1, 0)), 2);
        EXPECT_EQ(image.disk->errorCode(makeBlock(1, 1)), 1);
        EXPECT_EQ(image.disk->errorCode(makeBlock(1, 2)), 11);
        ASSERT_TRUE(saved(image.disk->saveAs(scratch.file("round.d64"))));
        // Saving turns the codes back into the DOS numbers, so the file comes back identical.
        EXPECT_EQ(test_support::readBytes(scratch.file("round.d64")), bytes) << size;
    }
    // Codes taken as they are when the first byte is at most 12.
    bytes_t coded = test_support::readFixture("d64/base.d64");
    coded.resize(175531, 1);
    // A first byte of 0, which is at most 12, means the table already holds codes, so 20 stays 20.
    coded[174848] = 0;
    coded[174849] = 20;
    TestImage image = TestImage::fromBytes(coded);
    EXPECT_FALSE(image.disk->errorCodeMode());
    EXPECT_EQ(image.disk->errorCode(makeBlock(1, 1)), 20);
}

TEST(Disk41ErrorBytes, AddingTheTableAndSettingACode) {
    TestImage image = TestImage::fromFixture("base.d64");
    Disk41& disk = *image.disk;
    // No error table yet, so there is no byte to point at.
    EXPECT_EQ(disk.errorBytePointer(makeBlock(18, 1)), nullptr);
    ASSERT_TRUE(disk.toggleErrorBytes());
    ASSERT_EQ(disk.errorBytes().size(), 683u);
    // 35/16 is the last of 683 blocks, index 682.
    EXPECT_EQ(disk.errorBytePointer(makeBlock(35, 16)) - disk.errorBytes().data(), 682);
    // No block past track 35 has an error byte in a 683-byte table; errorCode then gives 0.
    EXPECT_EQ(disk.errorBytePointer(makeBlock(36, 0)), nullptr);
    EXPECT_EQ(disk.errorCode(makeBlock(36, 0)), 0);
    const std::size_t records = disk.journal().size();
    // Index 358 is 18/1 (see the FortyTracksWithErrorBytesAreTheirSizes test).
    EXPECT_TRUE(disk.setErrorCode(makeBlock(18, 1), 5));
    EXPECT_EQ(disk.errorBytes()[358], 5);
    // Setting the same code again changes nothing, so it returns false and journals nothing.
    EXPECT_FALSE(disk.setErrorCode(makeBlock(18, 1), 5));
    EXPECT_EQ(disk.journal().size(), records + 1);
    EXPECT_TRUE(disk.setErrorBytes(true, 1));  // right length already: nothing journalled
    EXPECT_EQ(disk.journal().size(), records + 1);
    // The added table was filled with 1, so the undone code returns to 1.
    ASSERT_TRUE(disk.undo());
    EXPECT_EQ(disk.errorBytes()[358], 1);
    // The second undo removes the table that toggleErrorBytes added.
    ASSERT_TRUE(disk.undo());
    EXPECT_TRUE(disk.errorBytes().empty());
    // With no table, asking to remove it reports false.
    EXPECT_FALSE(disk.setErrorBytes(false, 1));
}

}  // namespace
}  // namespace platter
