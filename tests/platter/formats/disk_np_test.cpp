/*
 * Tests the DiskNP image format: blank images are made by track count with newNative, and existing
 * bytes are opened with openNative. Each test then checks block layout, the free count, the damage
 * report or the result of an edit. Fixture tests patch single bytes of cmd/x.dnp before opening
 * it, using offsetOf to find a track and sector, so each one probes one fault in an otherwise
 * sound image. Edits that must leave no trace, or must undo exactly, are checked by comparing
 * contents snapshots taken before and after.
 */
#include "platter/formats/disk_np.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/d64_image.hpp"
#include "tests/support/files.hpp"
#include "tests/support/disk_reads.hpp"

using test_support::readWhole;

namespace platter {
namespace {

using test_support::bytes_t;
using test_support::cbmName;
using test_support::nameOf;
using test_support::patternBytes;

// Bytes in one track. The free counts below give 256 blocks per track, and offsetOf gives 256
// bytes per block, so track 3 begins at 2 × kTrack.
constexpr std::uint64_t kTrack = DiskNP::kTrackBytes;

// A failed open is recorded by the EXPECT, but the disk is still returned, so the test goes on and
// reports its later checks too.
std::unique_ptr<DiskNP> openNative(bytes_t bytes) {
    auto disk = std::make_unique<DiskNP>();
    EXPECT_TRUE(disk->openBytes("x.dnp", std::move(bytes)));
    return disk;
}

// Creates a blank image with the given track count, which open clamps to 2..255.
std::unique_ptr<DiskNP> newNative(std::uint32_t tracks) {
    auto disk = std::make_unique<DiskNP>();
    EXPECT_TRUE(disk->open({}, false, true, tracks));
    return disk;
}

// Concatenates every block, tracks 1..trackCount and sectors 0..kSectors-1 in that order, so two
// snapshots compare equal only when neither the track count nor any byte has changed.
bytes_t contents(const Disk& disk) {
    bytes_t out;
    for (std::uint64_t track = 1; track <= disk.trackCount(); ++track) {
        for (std::uint64_t sector = 0; sector < DiskNP::kSectors; ++sector) {
            const auto block = disk.blockBytes(makeBlock(track, sector));
            out.insert(out.end(), block.begin(), block.end());
        }
    }
    return out;
}

TEST(DiskNP, NewImageOfTwoTracksHas477BlocksFree) {
    const auto disk = newNative(2);
    EXPECT_EQ(disk->trackCount(), 2u);
    EXPECT_EQ(disk->providerSize(), 2 * kTrack);
    EXPECT_EQ(disk->blocksFree(), 477u);  // 512 less 1/0-1/33 and the directory block 1/34
    EXPECT_FALSE(disk->isModified());
    // The header block 1/1 links to 1/34, the first block of the root directory.
    const auto header = disk->blockBytes(makeBlock(1, 1));
    EXPECT_EQ(header[0], 1);
    EXPECT_EQ(header[1], 34);
    EXPECT_EQ(header[2], 'H');
    EXPECT_EQ(header[0x16], 'C');
    EXPECT_EQ(header[0x19], '1');
    EXPECT_EQ(header[0x1a], 'H');
    // Block 1/2 holds the BAM. Byte 8 is the track count, and each track's map is 32 bytes from
    // offset 32 × track, so byte 36 covers track 1's sectors 32-39. As 0x1f shows, bit 7 stands
    // for the lowest sector and a set bit means free.
    const auto bam = disk->blockBytes(makeBlock(1, 2));
    EXPECT_EQ(bam[3], 0xb7);
    EXPECT_EQ(bam[8], 2);
    EXPECT_EQ(bam[36], 0x1f);  // sectors 32-34 used, 35-39 free
    EXPECT_EQ(disk->directoryStart(), makeBlock(1, 34));
    EXPECT_FALSE(disk->isBlockFree(makeBlock(1, 34)));
    EXPECT_TRUE(disk->isBlockFree(makeBlock(1, 35)));
    // 1/200 counts as a BAM block, although 477 = 512 - 35 leaves it among the free blocks of this
    // two-track image.
    EXPECT_TRUE(disk->isBamBlock(makeBlock(1, 200)));
    EXPECT_FALSE(disk->isBamBlock(makeBlock(2, 0)));
    track_sector_t first;
    // The first free block in order is 1/35, right after the root directory block.
    ASSERT_NE(disk->allocateBlock(first, false), nullptr);
    EXPECT_EQ(first, makeBlock(1, 35));
    // Clamped to 2..255 tracks.
    EXPECT_EQ(newNative(0)->trackCount(), 2u);
    EXPECT_EQ(newNative(0x10000)->trackCount(), 255u);
}

TEST(DiskNP, WholeTracksAreReadAndOtherSizesFlagged) {
    const auto full = openNative(bytes_t(255 * kTrack));
    EXPECT_EQ(full->trackCount(), 255u);
    EXPECT_FALSE(full->damage().sizeUnknown);
    EXPECT_EQ(full->lastError(), kErrNone);

    // Sizes are floored to whole tracks: 2 × kTrack + 100 bytes gives two tracks, the spare bytes
    // only raise sizeUnknown, and track 3 is not a valid block.
    const auto ragged = openNative(bytes_t(2 * kTrack + 100));
    EXPECT_EQ(ragged->trackCount(), 2u);
    EXPECT_TRUE(ragged->damage().sizeUnknown);
    EXPECT_FALSE(ragged->isValidBlock(makeBlock(3, 0)));

    // A 256th track is past the 255-track limit, so it is dropped and the size flagged.
    const auto tooMany = openNative(bytes_t(256 * kTrack));
    EXPECT_EQ(tooMany->trackCount(), 255u);
    EXPECT_TRUE(tooMany->damage().sizeUnknown);

    // Fewer bytes than one track give no tracks at all, and the directory and free-count queries
    // answer zero.
    const auto empty = openNative(bytes_t(100));
    EXPECT_EQ(empty->trackCount(), 0u);
    EXPECT_EQ(empty->countDirectoryEntries(), 0u);
    EXPECT_EQ(empty->blocksFree(), 0u);
}

// x.dnp: HELLO in 1/35-1/36, SUB's header 1/37 with its directory in 1/38, INNER from 1/39.
constexpr std::size_t offsetOf(std::uint64_t track, std::uint64_t sector) {
    // Byte offset of a block in the file: 1/0 is offset 0, so 1/34 sits at 34 × 256 = 8704.
    return static_cast<std::size_t>((track - 1) * kTrack + sector * 256);
}
// Root entries are 32-byte slots with type at +2, first track and sector at +3 and +4, and the
// name from +5. The first slot's bytes 0 and 1 double as the block's link.
constexpr std::size_t kRootEntries = offsetOf(1, 34);

// A failed lookup is reported with its index, but the default entry is still returned.
dir_entry_t entryOf(Disk& disk, std::uint64_t index) {
    dir_entry_t entry;
    EXPECT_TRUE(disk.getEntry(index, false, entry)) << index;
    return entry;
}

// A file that ends before the tracks its BAM names is a cut image of that many tracks: what
// it holds reads whole, the rest is missing, and it is never saved.
TEST(DiskNP, CutImageKeepsTheTracksItsBamNames) {
    const bytes_t fixture = test_support::readFixture("cmd/x.dnp");
    // Track 2, which x.dnp leaves free, with one block used.
    bytes_t used = fixture;
    // The first BAM byte of track 2, offset 64 of 1/2, becomes 0x7f, clearing bit 7, so 2/0 is
    // marked used.
    used[offsetOf(1, 2) + 64] = 0x7f;
    // Two cuts: the first track of that image, which ends before the used block on track 2, and
    // the first 20000 bytes of the untouched fixture, which end inside track 1 but past HELLO's
    // blocks.
    for (const bytes_t& bytes : {bytes_t(used.begin(), used.begin() + kTrack),
                                 bytes_t(fixture.begin(), fixture.begin() + 20000)}) {
        const std::size_t size = bytes.size();
        const auto cut = openNative(bytes);
        // Both cuts take their two tracks from the BAM's count, not from the file's length.
        EXPECT_EQ(cut->trackCount(), 2u) << size;
        EXPECT_TRUE(cut->damage().missesBlocks) << size;
        EXPECT_FALSE(cut->damage().sizeUnknown) << size;
        EXPECT_FALSE(cut->damage().maySave()) << size;
        ASSERT_EQ(cut->countDirectoryEntries(), 2u) << size;
        bytes_t data;
        EXPECT_TRUE(readWhole(*cut, entryOf(*cut, 0), data)) << size;
        EXPECT_EQ(data, patternBytes(300, 1)) << size;
    }

    // The BAM names three tracks and HELLO starts on the third, which the file ends before.
    bytes_t third = fixture;
    // The BAM now names three tracks; zeroing track 3's 32 map bytes marks all its blocks used, so
    // the absent track counts as lost.
    third[offsetOf(1, 2) + 8] = 3;
    std::fill_n(third.begin() + static_cast<std::ptrdiff_t>(offsetOf(1, 2) + 96), 32, 0);
    // HELLO's entry now starts at 3/0, past the end of the two-track file.
    third[kRootEntries + 3] = 3;
    third[kRootEntries + 4] = 0;
    const auto disk = openNative(third);
    EXPECT_EQ(disk->trackCount(), 3u);
    EXPECT_TRUE(disk->damage().missesBlocks);
    const entry_read_t read = disk->readEntry(entryOf(*disk, 0));
    // A block the BAM names but the file lacks ends the chain as missing, not as one that leaves
    // the image.
    EXPECT_EQ(read.outcome, read_outcome::unreadable);
    EXPECT_EQ(read.stop.end, chain_end::missing);
}

// A file that ends before tracks its BAM marks wholly free holds all of the image: the tracks
// it holds, whole.
TEST(DiskNP, TracksPastTheEndThatTheBamLeavesFreeAreNotMissing) {
    const bytes_t fixture = test_support::readFixture("cmd/x.dnp");
    bytes_t three = fixture;
    three[offsetOf(1, 2) + 8] = 3;
    // Here track 3's map bytes are all 0xff, so the third track the BAM names is wholly free.
    std::fill_n(three.begin() + static_cast<std::ptrdiff_t>(offsetOf(1, 2) + 96), 32, 0xff);
    // The first case cuts the fixture to one track; the fixture leaves track 2 free.
    for (const bytes_t& bytes : {bytes_t(fixture.begin(), fixture.begin() + kTrack), three}) {
        const auto disk = openNative(bytes);
        // The count follows the file: one track for the cut, two for the patched image, although
        // its BAM says three.
        EXPECT_EQ(disk->trackCount(), bytes.size() / kTrack);
        EXPECT_TRUE(disk->damage().whole());
        ASSERT_EQ(disk->countDirectoryEntries(), 2u);
        bytes_t data;
        EXPECT_TRUE(readWhole(*disk, entryOf(*disk, 0), data));
        EXPECT_EQ(data, patternBytes(300, 1));
    }
}

// A subdirectory's header is none of a directory enclosing it: INNER made a DIR whose header
// is SUB's own is a fault once SUB is entered, and is neither entered nor read.
TEST(DiskNP, SubdirectoryWithTheHeaderOfAnEnclosingOneIsAnAreaFault) {
    bytes_t bytes = test_support::readFixture("cmd/x.dnp");
    // INNER's entry is the first slot of SUB's directory block 1/38. It becomes type 0x86, the DIR
    // type of created subdirectories, with its first block 1/37, SUB's header.
    const std::size_t innerEntry = offsetOf(1, 38);
    bytes[innerEntry + 2] = 0x86;
    bytes[innerEntry + 3] = 1;
    bytes[innerEntry + 4] = 37;
    const auto disk = openNative(bytes);
    track_sector_t first;
    // The fault shows only from inside SUB, where 1/37 is an enclosing header.
    ASSERT_TRUE(disk->openDirectory(entryOf(*disk, 1), first, false));
    const dir_entry_t inner = entryOf(*disk, 0);
    EXPECT_EQ(disk->partitionFault(inner), block_range_fault::enclosingHeader);
    EXPECT_FALSE(disk->openDirectory(inner, first, false));
    EXPECT_EQ(disk->readEntry(inner).outcome, read_outcome::areaFault);
}

// A header whose link leaves the image is entered: the walk of the directory names the link.
TEST(DiskNP, SubdirectoryWhoseChainLeavesTheImageSaysWhere) {
    bytes_t bytes = test_support::readFixture("cmd/x.dnp");
    // SUB's header link, bytes 0 and 1 of 1/37, now points at 99/0, a track the two-track image
    // lacks.
    bytes[offsetOf(1, 37)] = 99;
    bytes[offsetOf(1, 37) + 1] = 0;
    const auto disk = openNative(bytes);
    track_sector_t first;
    ASSERT_TRUE(disk->openDirectory(entryOf(*disk, 1), first, false));
    EXPECT_EQ(disk->countDirectoryEntries(), 0u);
    EXPECT_EQ(disk->directoryStop(disk->currentDirectory()),
              (chain_stop_t{chain_end::leaves, makeBlock(1, 37), makeBlock(99, 0)}));
    // Back at the root, the chain reports whole, so the stop belongs to SUB alone.
    ASSERT_TRUE(disk->closeDirectory(false));
    EXPECT_TRUE(disk->directoryStop(disk->currentDirectory()).whole());
}

// A header that links to no directory block is noted of its own directory alone, which lists
// as empty; the image's own report and that of a sound subdirectory say nothing.
TEST(DiskNP, HeaderThatLinksToNoDirectoryIsNotedOfItsDirectory) {
    const auto intact = openNative(test_support::readFixture("cmd/tree.dnp"));
    const auto disk = openNative(test_support::readFixture("cmd/sub_unlinked.dnp"));
    // Neither image reports anything at image level, so the unlinked header spoils neither the
    // root's report nor saving.
    for (const auto* image : {&intact, &disk}) {
        EXPECT_TRUE((*image)->damage().directoryNotes.empty());
        EXPECT_TRUE((*image)->damage().maySave());
    }
    // Enters root entry 1 and yields the directory it opens.
    const auto subdirectory = [](Disk& image) { return *image.enter(image.root(), entryOf(image, 1)).directory; };
    EXPECT_TRUE(intact->damage(subdirectory(*intact)).directoryNotes.empty());
    const disk_damage_t damage = disk->damage(subdirectory(*disk));
    // The note names the block in track.sector form, and a note on the subdirectory alone bars
    // saving.
    EXPECT_EQ(damage.directoryNotes, std::vector<std::string>{"the header block 1.37 links to no directory block"});
    EXPECT_FALSE(damage.maySave());
    EXPECT_TRUE(disk->entries(subdirectory(*disk)).slots().empty());
}

// Five hundred subdirectories whose headers (each naming its own block) all link to SUB's
// directory block, listed after SUB in a root directory of 65 blocks: the block is none of theirs,
// so every one of them, SUB too, stops there and lists nothing.
TEST(DiskNP, ManySubdirectoriesOnOneDirectoryBlockAllStopThere) {
    bytes_t bytes = test_support::readFixture("cmd/x.dnp");
    // Grows the fixture to four tracks; tracks 3 and 4 hold the 512 subdirectory headers.
    bytes.resize(4 * kTrack);
    const auto copy = [&](std::size_t from, std::size_t to, std::size_t size) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), size,
                    bytes.begin() + static_cast<std::ptrdiff_t>(to));
    };
    // Root blocks 2/0..2/63 of eight slots each: 64 × 8 = 512 subdirectories, which with HELLO and
    // SUB make 514 entries.
    constexpr std::uint64_t kBlocks = 64;
    // The root's block 1/34 now links to 2/0 instead of ending.
    bytes[kRootEntries] = 2;
    bytes[kRootEntries + 1] = 0;
    for (std::uint64_t block = 0; block < kBlocks; ++block) {
        const std::size_t at = offsetOf(2, block);
        for (std::uint64_t k = 0; k < 8; ++k) {
            // Header number 0..511 puts its block at track 3 + header / 256, sector header % 256;
            // header 300 goes to 4/44.
            const std::uint64_t header = block * 8 + k;
            // Each slot copies SUB's entry, the second slot of 1/34, so it is a DIR like SUB.
            copy(kRootEntries + 32, at + 32 * k, 32);
            bytes[at + 32 * k + 3] = static_cast<std::uint8_t>(3 + header / 256);
            bytes[at + 32 * k + 4] = static_cast<std::uint8_t>(header % 256);
            // The two name characters make every name distinct: header 27 gives 'B' then 'B', and
            // pairs repeat only after 26 × 26 = 676 headers.
            bytes[at + 32 * k + 5] = static_cast<std::uint8_t>('A' + header % 26);
            bytes[at + 32 * k + 6] = static_cast<std::uint8_t>('A' + header / 26 % 26);
            // Each header copies SUB's header 1/37, keeping its link to SUB's directory block
            // 1/38, then names its own block at 0x20-0x21.
            copy(offsetOf(1, 37), offsetOf(3 + header / 256, header % 256), 256);
            bytes[offsetOf(3 + header / 256, header % 256) + 0x20] = static_cast<std::uint8_t>(3 + header / 256);
            bytes[offsetOf(3 + header / 256, header % 256) + 0x21] = static_cast<std::uint8_t>(header % 256);
        }
        // The link is written after the eight slots because slot 0's copy overwrites bytes 0 and
        // 1. Blocks 2/0..2/62 link to the next, and 2/63 ends with 0 and 255.
        bytes[at] = block + 1 < kBlocks ? 2 : 0;
        bytes[at + 1] = block + 1 < kBlocks ? static_cast<std::uint8_t>(block + 1) : 255;
    }
    const auto disk = openNative(bytes);
    const DirectoryListing& root = disk->entries(disk->root());
    ASSERT_EQ(root.count(false), 2 + kBlocks * 8);
    // Index 0 is HELLO. Every later entry, SUB first, must enter yet stop with a structure end at
    // 1/38.
    for (std::uint64_t index = 1; index < root.count(false); ++index) {
        const entered_directory_t entered = disk->enter(disk->root(), root.entry(index, false)->entry);
        ASSERT_TRUE(entered.directory) << index;
        EXPECT_EQ(disk->directoryStop(*entered.directory).end, chain_end::structure) << index;
        EXPECT_EQ(disk->directoryStop(*entered.directory).to, makeBlock(1, 38)) << index;
        EXPECT_TRUE(disk->entries(*entered.directory).slots().empty()) << index;
    }
}

TEST(DiskNP, FixtureListsItsFilesAndEntersItsSubdirectory) {
    const auto disk = openNative(test_support::readFixture("cmd/x.dnp"));
    // 470 = 477 less 7 blocks: two for HELLO, SUB's header and directory block, and three for
    // INNER's 600 bytes.
    EXPECT_EQ(disk->blocksFree(), 470u);
    std::array<std::uint8_t, 16> name;
    ASSERT_TRUE(disk->getDiskName(disk->currentDirectory(), name));
    EXPECT_EQ(name, cbmName("NATIVE", false));
    ASSERT_EQ(disk->countDirectoryEntries(), 2u);
    dir_entry_t hello, sub;
    ASSERT_TRUE(disk->getEntry(0, false, hello));
    ASSERT_TRUE(disk->getEntry(1, false, sub));
    bytes_t data;
    ASSERT_TRUE(readWhole(*disk, hello, data));
    EXPECT_EQ(data, patternBytes(300, 1));
    EXPECT_EQ(disk->typeWord(sub), "DIR");
    EXPECT_EQ(disk->typeWord(hello), "PRG");

    track_sector_t first;
    // Entering SUB makes it current, so getEntry and getDiskName answer for SUB until
    // closeDirectory returns to the root.
    ASSERT_TRUE(disk->openDirectory(sub, first, false));
    ASSERT_TRUE(disk->getDiskName(disk->currentDirectory(), name));
    EXPECT_EQ(name, cbmName("SUB", false));
    dir_entry_t inner;
    ASSERT_TRUE(disk->getEntry(0, false, inner));
    EXPECT_EQ(nameOf(inner), cbmName("INNER", false));
    data.clear();
    ASSERT_TRUE(readWhole(*disk, inner, data));
    EXPECT_EQ(data, patternBytes(600, 2));
    ASSERT_TRUE(disk->closeDirectory(false));
    ASSERT_TRUE(disk->getDiskName(disk->currentDirectory(), name));
    EXPECT_EQ(name, cbmName("NATIVE", false));
}

TEST(DiskNP, SubdirectoryGetsAHeaderAndAnEmptyDirectoryBlock) {
    const auto disk = newNative(2);
    // The default size gives a two-block entry, a header at 1/35 and a directory block at 1/36,
    // the first free blocks, leaving 475.
    ASSERT_TRUE(disk->createSubdirectory(0, disk->defaultSubdirectorySize()));
    EXPECT_EQ(disk->lastUndoName(), "Create Sub Directory");
    EXPECT_EQ(disk->blocksFree(), 475u);
    dir_entry_t entry;
    ASSERT_TRUE(disk->getEntry(0, false, entry));
    EXPECT_EQ(entry.typeByte(), 0x86);
    EXPECT_EQ(entry.blockCount(), 2u);
    EXPECT_EQ(entry.firstBlock(), makeBlock(1, 35));
    const auto header = disk->blockBytes(makeBlock(1, 35));
    EXPECT_EQ(header[0], 1);  // its first directory block, 1/36
    EXPECT_EQ(header[1], 36);
    EXPECT_EQ(header[2], 'H');
    EXPECT_EQ(header[0x20], 1);  // itself
    EXPECT_EQ(header[0x21], 35);
    EXPECT_EQ(header[0x22], 1);  // the root's header
    EXPECT_EQ(header[0x23], 1);
    EXPECT_EQ(header[0x24], 1);  // the block and offset of its entry
    EXPECT_EQ(header[0x25], 34);
    EXPECT_EQ(header[0x26], 2);
    const auto directory = disk->blockBytes(makeBlock(1, 36));
    // 0 and 0xff end the new directory's chain at this one block, so it lists empty.
    EXPECT_EQ(directory[0], 0);
    EXPECT_EQ(directory[1], 0xff);

    // Entered, it is a directory of its own that takes files.
    track_sector_t first;
    ASSERT_TRUE(disk->openDirectory(entry, first, false));
    EXPECT_EQ(first, makeBlock(1, 36));
    EXPECT_EQ(disk->countDirectoryEntries(), 0u);
    std::array<std::uint8_t, 16> name;
    ASSERT_TRUE(disk->getDiskName(disk->currentDirectory(), name));
    EXPECT_EQ(name, cbmName(""));
    // Importing while SUB is entered adds to SUB's listing, not the root's.
    EXPECT_TRUE(disk->importFile(cbmName("IN"), -1, patternBytes(400, 3), 0, nullptr));
    EXPECT_EQ(disk->countDirectoryEntries(), 1u);
}

// The count is kept from one change to the next: every change, its undo and a resize count anew.
TEST(DiskNP, TheFreeCountFollowsEveryChange) {
    const auto disk = newNative(2);
    EXPECT_EQ(disk->blocksFree(), 477u);
    ASSERT_TRUE(disk->toggleBlock(makeBlock(2, 7)));
    EXPECT_EQ(disk->blocksFree(), 476u);
    // The subdirectory takes two more blocks; its undo gives them back, but the toggle stays.
    ASSERT_TRUE(disk->createSubdirectory(0, disk->defaultSubdirectorySize()));
    EXPECT_EQ(disk->blocksFree(), 474u);
    ASSERT_TRUE(disk->undo());
    EXPECT_EQ(disk->blocksFree(), 476u);
    // Growing to three tracks adds 256 free blocks. The two undos reverse the resize and then the
    // toggle, back to 477.
    ASSERT_TRUE(disk->resize(3 * kTrack));
    EXPECT_EQ(disk->blocksFree(), 476u + 256u);
    ASSERT_TRUE(disk->undo());
    ASSERT_TRUE(disk->undo());
    EXPECT_EQ(disk->blocksFree(), 477u);
    // Entered, a subdirectory counts the one BAM of the image.
    ASSERT_TRUE(disk->createSubdirectory(0, disk->defaultSubdirectorySize()));
    dir_entry_t entry;
    ASSERT_TRUE(disk->getEntry(0, false, entry));
    track_sector_t first;
    ASSERT_TRUE(disk->openDirectory(entry, first, false));
    EXPECT_EQ(disk->blocksFreeText(disk->currentDirectory()), "475 BLOCKS FREE.");
    // 400 bytes take two blocks, and the subdirectory and the root both show 473 because they read
    // one BAM.
    EXPECT_TRUE(disk->importFile(cbmName("IN"), -1, patternBytes(400, 3), 0, nullptr));
    EXPECT_EQ(disk->blocksFreeText(disk->currentDirectory()), "473 BLOCKS FREE.");
    EXPECT_EQ(disk->blocksFreeText(disk->root()), "473 BLOCKS FREE.");
}

TEST(DiskNP, FailedSubdirectoryLeavesNothingBehind) {
    auto disk = newNative(2);
    // Takes blocks until allocateBlock returns null, so none is free.
    while (true) {
        track_sector_t block;
        if (!disk->allocateBlock(block, true)) break;
    }
    disk->setModified(false);
    const bytes_t before = contents(*disk);
    // With no block free, even the header cannot be placed. The call fails with kErrDiskFull and
    // leaves every byte as it was.
    EXPECT_FALSE(disk->createSubdirectory(0, 2));
    EXPECT_EQ(disk->lastError(), kErrDiskFull);
    EXPECT_EQ(contents(*disk), before);

    // Room for the header only: the entry goes again with it.
    disk = newNative(2);
    // Leaves exactly one free block: room for the header but not the directory block.
    while (disk->blocksFree() > 1) {
        track_sector_t block;
        disk->allocateBlock(block, true);
    }
    const bytes_t single = contents(*disk);
    EXPECT_FALSE(disk->createSubdirectory(0, 2));
    // The header and its entry, written before the directory block failed, are both gone again.
    EXPECT_EQ(contents(*disk), single);
    EXPECT_EQ(disk->countDirectoryEntries(), 0u);
}

TEST(DiskNP, ShrinksNoFurtherThanItsHighestUsedTrack) {
    const auto disk = newNative(10);
    std::uint64_t min = 0, max = 0, current = 0;
    // Bounds are in tracks: from 2 up to 255 on a blank image.
    ASSERT_TRUE(disk->sizeRange(min, max, current));
    EXPECT_EQ(min, 2u);
    EXPECT_EQ(max, 255u);
    EXPECT_EQ(current, 10u);
    // Using 7/3 lifts the lower bound to 7, the highest track with a used block.
    ASSERT_TRUE(disk->toggleBlock(makeBlock(7, 3)));
    ASSERT_TRUE(disk->sizeRange(min, max, current));
    EXPECT_EQ(min, 7u);

    // resize takes a byte size. It refuses sizes below the highest used track, below 2 or above
    // 255 tracks, and any size that is not whole tracks, leaving the image unchanged.
    EXPECT_FALSE(disk->resize(6 * kTrack));
    EXPECT_FALSE(disk->resize(0));
    EXPECT_FALSE(disk->resize(kTrack));
    EXPECT_FALSE(disk->resize(256 * kTrack));
    EXPECT_FALSE(disk->resize(8 * kTrack + 256));
    EXPECT_EQ(disk->trackCount(), 10u);

    ASSERT_TRUE(disk->resize(12 * kTrack));
    EXPECT_EQ(disk->trackCount(), 12u);
    // Growing rewrites the BAM's track count; free is 12 × 256 = 3072 less the 35 system blocks
    // and 7/3.
    EXPECT_EQ(disk->blockBytes(makeBlock(1, 2))[8], 12);
    EXPECT_EQ(disk->blocksFree(), 12u * 256 - 36);
}

TEST(DiskNP, UndoOfAShrinkRestoresTheCutTracks) {
    const auto disk = newNative(10);
    // These writes lie on tracks 9 and 10, yet the shrink to 8 tracks below still succeeds.
    ASSERT_TRUE(disk->setBlockBytes(makeBlock(9, 17), 0, patternBytes(256, 9)));
    ASSERT_TRUE(disk->setBlockBytes(makeBlock(10, 255), 0, patternBytes(256, 10)));
    const bytes_t before = contents(*disk);
    ASSERT_TRUE(disk->resize(8 * kTrack));
    EXPECT_EQ(disk->trackCount(), 8u);
    EXPECT_EQ(disk->providerSize(), 8 * kTrack);
    // A block on a cut track reads as empty.
    EXPECT_TRUE(disk->blockBytes(makeBlock(9, 17)).empty());
    EXPECT_EQ(disk->lastUndoName(), "Disk Size");
    // One undo brings back both tracks byte for byte, the written data included.
    ASSERT_TRUE(disk->undo());
    EXPECT_EQ(disk->trackCount(), 10u);
    EXPECT_EQ(contents(*disk), before);
}

TEST(DiskNP, AllocatesInBlockOrderAcrossTracks) {
    const auto disk = newNative(3);
    // Marks all of track 1 past the directory used, then 2/0..2/12, leaving 2/13 the first free
    // block.
    for (std::uint64_t s = 35; s < 256; ++s) ASSERT_TRUE(disk->toggleBlock(makeBlock(1, s)));
    for (std::uint64_t s = 0; s < 13; ++s) ASSERT_TRUE(disk->toggleBlock(makeBlock(2, s)));
    track_sector_t block;
    // Once track 1 is full, allocation moves to the lowest free sector of track 2 and marks it
    // used.
    ASSERT_NE(disk->allocateBlock(block, true), nullptr);
    EXPECT_EQ(block, makeBlock(2, 13));
    EXPECT_FALSE(disk->isBlockFree(block));
    // Blocks outside the image are refused: track 4 of a three-track image, and sector 256, past
    // the last sector 255.
    EXPECT_FALSE(disk->toggleBlock(makeBlock(4, 0)));
    EXPECT_FALSE(disk->toggleBlock(makeBlock(1, 256)));
}

}  // namespace
}  // namespace platter
