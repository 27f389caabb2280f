/*
 * Exercises the directory edits of Disk on D64 images: changing name case, expanding names,
 * finding entries by name, moving, inserting, sorting, recounting sizes, deleting and importing.
 * Most tests take a snapshot of the image bytes, run one edit, and then check that a single undo
 * through the journal gives those bytes back exactly. This undo contract is shared by every edit
 * tested here. Small helpers build padded raw names, import files of patterned bytes, and list the
 * shown names in order through getEntry. TestImage supplies blank or fixture images and direct
 * access to their blocks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "tests/support/d64_image.hpp"

namespace platter {
namespace {

using test_support::bytes_t;
using test_support::cbmName;
using test_support::nameOf;
using test_support::patternBytes;
using test_support::TestImage;

using name_t = std::array<std::uint8_t, 16>;

// Builds a 16-byte raw name: the given bytes first, and 0xa0 padding in every remaining position.
// The copy is not bounded, so callers pass at most 16 bytes.
name_t rawName(const std::vector<std::uint8_t>& bytes) {
    name_t name;
    name.fill(0xa0);
    std::copy(bytes.begin(), bytes.end(), name.begin());
    return name;
}

// Imports `size` pattern bytes under a plain name at position -1, with the size also passed as
// patternBytes' second argument. PRG is the default format row.
bool importPatternFile(Disk& disk, const std::string& name, std::size_t size, format_id row = format_id::prg) {
    return disk.importFile(cbmName(name, false), -1, patternBytes(size, static_cast<unsigned>(size)), 0,
                           formatById(row));
}

// Walks the indices from 0 until getEntry fails. Each name is cut at its first 0xa0, so a name
// that holds 0xa0 inside its text is listed only up to that byte.
std::vector<std::string> names(Disk& disk) {
    std::vector<std::string> out;
    dir_entry_t entry;
    for (std::uint64_t i = 0; disk.getEntry(i, false, entry); ++i) {
        const name_t name = nameOf(entry);
        std::string text;
        for (const std::uint8_t b : name) {
            if (b == 0xa0) break;
            text += static_cast<char>(b);
        }
        out.push_back(text);
    }
    return out;
}

TEST(DiskNames, CaseChangesOnlyTheChosenLetters) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    ASSERT_TRUE(disk.importFile(rawName({'a', 'B', '1', 0xc1}), 0, bytes_t(1, 1), 0, nullptr));
    const bytes_t before = image.bytes();
    // The journal size taken before the dry runs shows that they record nothing.
    const std::size_t records = disk.journal().size();
    // Dry runs say whether anything would change and record nothing.
    EXPECT_TRUE(disk.changeFileNameCase(0, 0, false));
    EXPECT_TRUE(disk.changeFileNameCase(1, 0, false));
    EXPECT_EQ(disk.journal().size(), records);
    EXPECT_EQ(image.bytes(), before);

    // Mode 2 swaps the case of each letter: 'a' becomes 'A' and 'B' becomes 'b'. The digit and the
    // 0xc1 byte are left as they were.
    ASSERT_TRUE(disk.changeFileNameCase(2, 0, true));
    dir_entry_t entry;
    ASSERT_TRUE(disk.getEntry(0, false, entry));
    EXPECT_EQ(nameOf(entry), rawName({'A', 'b', '1', 0xc1}));
    ASSERT_TRUE(disk.changeFileNameCase(7, 0, true));  // any other mode acts as 0
    ASSERT_TRUE(disk.getEntry(0, false, entry));
    // Mode 0 raises letters, so 'b' goes back to 'B' while 'A', '1' and 0xc1 stay.
    EXPECT_EQ(nameOf(entry), rawName({'A', 'B', '1', 0xc1}));
    // With every letter already raised, mode 0 has nothing to change and returns false, whether
    // the edit is applied or not.
    EXPECT_FALSE(disk.changeFileNameCase(0, 0, false));
    EXPECT_FALSE(disk.changeFileNameCase(0, 0, true));
    EXPECT_FALSE(disk.changeFileNameCase(0, 5, true));  // no such entry
    // Two applied changes, modes 2 and 7, need exactly two undos to reach the snapshot.
    ASSERT_TRUE(disk.undo());
    ASSERT_TRUE(disk.undo());
    EXPECT_EQ(image.bytes(), before);
}

TEST(DiskNames, ExpandTrimsAndAligns) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    // Builds a local entry with type byte 0x82 and the given raw name, expands it in place, and
    // returns the resulting name.
    const auto expanded = [&](const std::vector<std::uint8_t>& name, int mode) {
        dir_entry_t entry;
        entry.bytes[2] = 0x82;
        entry.setName(rawName(name));
        EXPECT_TRUE(disk.expandEntryName(entry, mode, 99));
        return nameOf(entry);
    };
    name_t right;
    right.fill(' ');
    right[14] = 'A';
    right[15] = 'B';
    // Mode 2 drops the leading space and right-aligns the text. The two letters take positions 14
    // and 15, and spaces fill positions 0 to 13.
    EXPECT_EQ(expanded({' ', 'A', 'B'}, 2), right);
    name_t centred;
    centred.fill(' ');
    centred[7] = 'A';
    centred[8] = 'B';
    // Mode 3 trims both outer spaces and centres the text. Two letters in 16 leave 14 spaces, 7 on
    // each side, so the letters sit at positions 7 and 8.
    EXPECT_EQ(expanded({' ', 'A', 'B', ' '}, 3), centred);
    // Mode 0 only trims the leading space. "X" moves to the front, and the rest keeps its 0xa0
    // padding.
    EXPECT_EQ(expanded({' ', 'X'}, 0), rawName({'X'}));
    name_t spaces;
    spaces.fill(' ');
    // A name of spaces alone trims to nothing. Mode 1 then yields 16 spaces, while mode 0 below
    // leaves pure padding.
    EXPECT_EQ(expanded({' ', ' '}, 1), spaces);
    EXPECT_EQ(expanded({' ', ' '}, 0), rawName({}));
    // Only a space leads; 0xA0 inside the text stays.
    EXPECT_EQ(expanded({'A', 0xa0, 'B'}, 0), rawName({'A', 0xa0, 'B'}));

    ASSERT_TRUE(importPatternFile(disk, "x", 1));
    const bytes_t before = image.bytes();
    // Mode 2 right-aligns the imported name "x", so the call reports a change.
    ASSERT_TRUE(disk.expandFileName(2, 0));
    // Mode 1 finds nothing to change in the name mode 2 just wrote, so it returns false.
    EXPECT_FALSE(disk.expandFileName(2, 1));
    ASSERT_TRUE(disk.undo());
    EXPECT_EQ(image.bytes(), before);
}

TEST(DiskNames, FindByNameComparesUpToThePadding) {
    TestImage image = TestImage::fromFixture("base.d64");
    Disk& disk = *image.disk;
    // 99 is an index no lookup below returns, so each EXPECT_EQ proves the index was written.
    std::uint64_t index = 99;
    ASSERT_TRUE(disk.findEntryByName(cbmName("NOTES"), index, false));
    EXPECT_EQ(index, 1u);
    // A prefix of a stored name does not match it.
    EXPECT_FALSE(disk.findEntryByName(cbmName("NOTE"), index, false));
    EXPECT_FALSE(disk.findEntryByName(cbmName("NOTES"), index, true));  // a SEQ
    // With prgOnly the index is still the entry's own.
    ASSERT_TRUE(disk.findEntryByName(cbmName("LOCKED"), index, true));
    EXPECT_EQ(index, 3u);
    // A name with a byte past its padding matches the name before it.
    name_t padded = cbmName("USR");
    padded[5] = 'Z';
    // Bytes after the searched name's first padding byte are ignored, so this still finds "USR" in
    // slot 2.
    ASSERT_TRUE(disk.findEntryByName(padded, index, false));
    EXPECT_EQ(index, 2u);
}

TEST(DiskMove, RunsMoveAsOneUndoableGroup) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    for (const char* name : {"A", "B", "C", "D", "E"}) ASSERT_TRUE(importPatternFile(disk, name, 10));
    const bytes_t before = image.bytes();
    // Targets inside or right after the run change nothing.
    EXPECT_TRUE(disk.moveEntries(2, 4, 3));
    EXPECT_TRUE(disk.moveEntries(2, 4, 2));
    EXPECT_TRUE(disk.moveEntries(1, 3, 2));
    // A run whose first index lies past its last index fails. So does a run ending at 5 when only
    // indices 0 to 4 exist.
    EXPECT_FALSE(disk.moveEntries(3, 2, 0));
    EXPECT_FALSE(disk.moveEntries(0, 5, 0));
    EXPECT_EQ(image.bytes(), before);

    // Down: the run lands before entry 4 and leaves deleted slots behind.
    ASSERT_TRUE(disk.moveEntries(1, 2, 4));
    // Moving B and C before E gives A, D, B, C, E in shown order.
    EXPECT_EQ(names(disk), (std::vector<std::string>{"A", "D", "B", "C", "E"}));
    // Offset 32 + 2 is the type byte of the second slot in the first directory block. That was B's
    // old slot, and it is now zero.
    EXPECT_EQ(image.block(18, 1)[32 + 2], 0);
    ASSERT_TRUE(disk.undo());
    EXPECT_EQ(image.bytes(), before);

    // Up: the run fills the slots it left.
    ASSERT_TRUE(disk.moveEntries(3, 4, 1));
    EXPECT_EQ(names(disk), (std::vector<std::string>{"A", "D", "E", "B", "C"}));
    // Five entries are still counted, so the up move added no extra slot.
    EXPECT_EQ(disk.countDirectoryEntries(), 5u);
    ASSERT_TRUE(disk.undo());
    EXPECT_EQ(image.bytes(), before);
}

TEST(DiskMove, AFailedInsertRollsTheWholeMoveBack) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    // 144 one-block files take all 144 slots: eighteen directory blocks of eight slots each.
    for (int i = 0; i < 144; ++i) ASSERT_TRUE(importPatternFile(disk, "F" + std::to_string(i), 1));
    // The only free slots lie before the target, and the directory track is full.
    disk.deleteFile(0, true, false);
    const bytes_t before = image.bytes();
    // Entry 1 would have to go before entry 100, but no free slot lies there and no block can be
    // added. The move fails with the insert error and leaves no byte changed.
    EXPECT_FALSE(disk.moveEntries(1, 2, 100));
    EXPECT_EQ(disk.lastError(), kErrInsertEntry);
    EXPECT_EQ(image.bytes(), before);
}

// The count an insert keeps is the one a fresh count gives, after undo and with empty slots
// shown too, so an entry appended lands after the last one and opens no directory block early.
TEST(DiskInsert, KeepsTheCountAFreshCountGives) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    // Reads the kept count before the fresh walk, so the value compared is the one the disk held,
    // not one the walk may have just set.
    const auto counted = [&disk] {
        const std::uint64_t kept = disk.keptEntryCount();
        return std::pair{kept, disk.countDirectoryEntries()};
    };
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(importPatternFile(disk, "F" + std::to_string(i), 10));
        const auto [kept, fresh] = counted();
        EXPECT_EQ(kept, fresh) << i;
    }
    ASSERT_TRUE(disk.undo());
    // Undoing the ninth import drops the kept count to eight without any fresh count in between.
    EXPECT_EQ(disk.keptEntryCount(), 8u);
    disk.deleteFile(0, true, false);
    // Deleting entry 0 leaves seven shown entries; its slot stays in the first block as an empty
    // one.
    EXPECT_EQ(counted(), std::pair(std::uint64_t{7}, std::uint64_t{7}));
    disk.setIncludeEmpty(true);
    EXPECT_EQ(disk.keptEntryCount(), 8u);  // the deleted slot shows
    ASSERT_TRUE(importPatternFile(disk, "G", 10));
    // G is placed after the last slot, in a new second directory block. With empty slots shown,
    // both blocks count in full: 2 × 8 = 16.
    EXPECT_EQ(counted(), std::pair(std::uint64_t{16}, std::uint64_t{16}));  // every slot of its two blocks
    disk.setIncludeEmpty(false);
    // Hiding empty slots leaves F1 to F7 and G, eight in all.
    EXPECT_EQ(counted(), std::pair(std::uint64_t{8}, std::uint64_t{8}));
    ASSERT_TRUE(importPatternFile(disk, "H", 10));
    // Neither G nor H took F0's freed slot, so the shown order starts at F1 and ends with G, H.
    EXPECT_EQ(names(disk), (std::vector<std::string>{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "G", "H"}));
    EXPECT_EQ(disk.directoryChain().size(), 2u);  // nine entries, eight a block
}

// The kept count lives with the walks made: a journalled write into a block of the directory's
// chain forgets it, whatever wrote there.
TEST(DiskInsert, AWriteIntoTheDirectoryForgetsTheKeptCount) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(importPatternFile(disk, "F" + std::to_string(i), 10));
    EXPECT_EQ(disk.keptEntryCount(), 3u);
    const std::uint8_t scratched[1] = {0};
    // Zeroes the type byte of slot 2, at offset 2 × 32 + 2 = 66 of the first directory block. This
    // removes F2 from the count without going through deleteFile.
    ASSERT_TRUE(disk.setBlockBytes(disk.directoryStart(), 2 * dir_entry_t::kSize + 2, scratched));
    // The journalled write into a chain block dropped the kept count of 3. The next count walks
    // again and finds 2.
    EXPECT_EQ(disk.keptEntryCount(), 2u);
    EXPECT_EQ(disk.countDirectoryEntries(), 2u);
}

TEST(DiskSort, ByNameAndSizeAlongTheOwnChain) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    for (const auto& [name, size] : std::vector<std::pair<std::string, std::size_t>>{
             {"ABC", 600}, {"AB", 300}, {"Z", 300}, {"M", 10}, {"Q", 3000}, {"K", 10}, {"B", 5}, {"C", 5}, {"D", 5}}) {
        ASSERT_TRUE(importPatternFile(disk, name, size));
    }
    disk.deleteFile(3, true, true);  // M: a hole in the first block
    // Free blocks and the BAM block 18/0 are kept, to show that sorting only rearranges directory
    // slots.
    const std::uint64_t free = disk.blocksFree();
    const bytes_t bam(image.block(18, 0), image.block(18, 0) + 256);
    const bytes_t before = image.bytes();

    // Names compare with their padding: in "ABC" against "AB", 'C' (0x43) sorts before padding
    // byte 0xa0, so ABC comes first. After M's deletion the eight entries exactly fill the first
    // block.
    ASSERT_TRUE(disk.sortDirectory(true, false));
    EXPECT_EQ(names(disk), (std::vector<std::string>{"ABC", "AB", "B", "C", "D", "K", "Q", "Z"}));
    // The BAM and the chain are the directory's own; the slot after the last entry is empty.
    EXPECT_EQ(disk.blocksFree(), free);
    EXPECT_EQ(bytes_t(image.block(18, 0), image.block(18, 0) + 256), bam);
    // The first directory block still links to block 18/4, so the chain keeps its second block
    // even though that block is now empty.
    EXPECT_EQ(image.block(18, 1)[0], 18);
    EXPECT_EQ(image.block(18, 1)[1], 4);
    EXPECT_EQ(image.block(18, 4)[2], 0);
    EXPECT_EQ(image.block(18, 4)[5], 0);
    ASSERT_TRUE(disk.undo());
    EXPECT_EQ(image.bytes(), before);

    // Descending by size: equal sizes come in reverse directory order.
    ASSERT_TRUE(disk.sortDirectory(false, true));
    EXPECT_EQ(names(disk), (std::vector<std::string>{"Q", "ABC", "Z", "AB", "D", "C", "B", "K"}));
    ASSERT_TRUE(disk.undo());
    EXPECT_EQ(image.bytes(), before);
}

TEST(DiskSort, NothingToSortRecordsNothing) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    // An empty directory sorts successfully and writes no journal record.
    EXPECT_TRUE(disk.sortDirectory(true, false));
    EXPECT_TRUE(disk.journal().empty());
    ASSERT_TRUE(importPatternFile(disk, "A", 1));
    ASSERT_TRUE(importPatternFile(disk, "B", 1));
    const std::size_t records = disk.journal().size();
    // Two entries already in name order leave the journal as it was.
    EXPECT_TRUE(disk.sortDirectory(true, false));
    EXPECT_EQ(disk.journal().size(), records);
}

TEST(DiskSubdirectoryLinks, AreNeverWrittenIntoFileData) {
    // A DIR type byte on a D64 (directory art) names a file, not a subdirectory header.
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    for (const char* name : {"C", "B", "A"}) ASSERT_TRUE(importPatternFile(disk, name, 300));
    // Marks entry 1 (B) with type byte 0x86.
    image.block(18, 1)[32 + 2] = 0x86;
    dir_entry_t entry;
    ASSERT_TRUE(disk.getEntry(1, false, entry));
    // Points into the image at B's first data block, so the later compare sees whatever the sort
    // and the move left there.
    const std::uint8_t* data = disk.sectorPointer(entry.firstBlock());
    const bytes_t fileBlock(data, data + 256);
    ASSERT_TRUE(disk.sortDirectory(true, false));
    // Moves the first entry after the last of the three.
    ASSERT_TRUE(disk.moveEntries(0, 0, 3));
    EXPECT_EQ(bytes_t(data, data + 256), fileBlock);
}

TEST(DiskFileSize, CountsTheBlocksTheChainsTake) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    // 509 bytes need three 254-byte blocks, since 2 × 254 = 508 falls one byte short.
    ASSERT_TRUE(importPatternFile(disk, "PRG", 509));
    // 121 full blocks of REL data, plus two side-sector blocks, give the 123 expected below.
    ASSERT_TRUE(disk.importFile(cbmName("REL"), -1, patternBytes(121 * 254, 1), 32, formatById(format_id::rel)));
    ASSERT_TRUE(importPatternFile(disk, "EMPTY", 0));
    dir_entry_t entry;
    for (std::uint64_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(disk.getEntry(i, false, entry));
        // Writes a wrong count of 999 into each entry, so every recalculation has something to
        // correct.
        disk.setFileSize(entry, 999, i);
    }
    // This snapshot holds the three wrong counts that the three undos must bring back.
    const bytes_t wrong = image.bytes();
    for (std::uint64_t i = 0; i < 3; ++i) EXPECT_TRUE(disk.recalculateFileSize(i));
    const std::uint16_t expected[] = {3, 123, 0};
    for (std::uint64_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(disk.getEntry(i, false, entry));
        EXPECT_EQ(entry.blockCount(), expected[i]) << i;
    }
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(disk.undo());
    EXPECT_EQ(image.bytes(), wrong);
    // Index 3 names no entry, so the recount fails.
    EXPECT_FALSE(disk.recalculateFileSize(3));

    // A chain that loops cannot be counted and leaves the entry alone.
    ASSERT_TRUE(disk.getEntry(0, false, entry));
    // Links the first data block to itself. This is a direct write into the image, outside the
    // journal.
    std::uint8_t* first = disk.sectorPointer(entry.firstBlock());
    first[0] = static_cast<std::uint8_t>(entry.firstBlock().track);
    first[1] = static_cast<std::uint8_t>(entry.firstBlock().sector);
    EXPECT_FALSE(disk.recalculateFileSize(0));
    ASSERT_TRUE(disk.getEntry(0, false, entry));
    EXPECT_EQ(entry.blockCount(), 999);
}

// A GEOS file: info block, and a sequential chain or a VLIR index with its records.
struct geos_file_t {
    // Directory index the inserted entry ends up at.
    std::uint64_t index;
    // Block count recalculateFileSize is expected to arrive at, with the info block included.
    std::uint16_t blocks;
};

geos_file_t addGeosFile(TestImage& image, bool vlir) {
    Disk& disk = *image.disk;
    track_sector_t info{};
    track_sector_t first{};
    // The info block is one block of 254 bytes.
    EXPECT_TRUE(disk.writeChain(bytes_t(254, 0x11), info));
    std::uint16_t blocks = 1;
    if (vlir) {
        track_sector_t record1{};
        track_sector_t record2{};
        EXPECT_TRUE(disk.writeChain(patternBytes(600, 1), record1));
        EXPECT_TRUE(disk.writeChain(patternBytes(100, 2), record2));
        // Holds track/sector pairs: record 1, then an empty record (0, 0xff), then record 2.
        bytes_t index(254, 0);
        index[0] = static_cast<std::uint8_t>(record1.track);
        index[1] = static_cast<std::uint8_t>(record1.sector);
        index[2] = 0;
        index[3] = 0xff;  // an empty record
        index[4] = static_cast<std::uint8_t>(record2.track);
        index[5] = static_cast<std::uint8_t>(record2.sector);
        EXPECT_TRUE(disk.writeChain(index, first));
        // The index block, three blocks of the 600-byte record and one of the 100-byte record: 1 +
        // 3 + 1 on top of the info block, 6 in all.
        blocks += 1 + 3 + 1;
    } else {
        EXPECT_TRUE(disk.writeChain(patternBytes(800, 3), first));
        // 800 bytes take four blocks, since 3 × 254 = 762 falls short; with the info block that
        // makes 5.
        blocks += 4;
    }
    dir_entry_t entry;
    entry.bytes[2] = 0x83;
    entry.bytes[3] = static_cast<std::uint8_t>(first.track);
    entry.bytes[4] = static_cast<std::uint8_t>(first.sector);
    entry.setName(cbmName(vlir ? "VLIR" : "SEQUENTIAL"));
    // Bytes 21 and 22 point at the info block. Byte 23 tells a VLIR index (1) from a sequential
    // chain (0).
    entry.bytes[21] = static_cast<std::uint8_t>(info.track);
    entry.bytes[22] = static_cast<std::uint8_t>(info.sector);
    entry.bytes[23] = vlir ? 1 : 0;
    entry.bytes[24] = 7;
    entry.bytes[25] = 90;
    entry.bytes[26] = 6;
    entry.bytes[27] = 15;
    entry.bytes[28] = 12;
    entry.bytes[29] = 30;
    EXPECT_TRUE(disk.insertEntry(-1, entry));
    // The entry was inserted at -1 and is taken to be the last one, so its index is the count less
    // one.
    return {disk.countDirectoryEntries() - 1, blocks};
}

TEST(DiskFileSize, GeosFilesCountTheirInfoBlockAndRecords) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    // Both files go onto the same image; the VLIR file is added after the sequential one.
    for (const bool vlir : {false, true}) {
        const geos_file_t file = addGeosFile(image, vlir);
        ASSERT_TRUE(disk.recalculateFileSize(file.index)) << vlir;
        dir_entry_t entry;
        ASSERT_TRUE(disk.getEntry(file.index, false, entry));
        EXPECT_EQ(entry.blockCount(), file.blocks) << vlir;
        if (vlir) {
            std::uint64_t bytes = 0;
            std::uint64_t blocks = 0;
            // The VLIR size covers the records only: 600 + 100 = 700 bytes in 3 + 1 = 4 blocks,
            // without the index or info block.
            ASSERT_TRUE(disk.vlirFileSize(entry, bytes, blocks));
            EXPECT_EQ(bytes, 700u);
            EXPECT_EQ(blocks, 4u);
        }
    }
}

TEST(DiskBlocks, CollectedTrackByTrackUpToTheEndOfTheData) {
    TestImage image = TestImage::fromFixture("base.d64");
    bytes_t all;
    image.disk->collectBlocks(all);
    EXPECT_EQ(all, image.bytes());
    const bytes_t whole = image.bytes();
    TestImage cut = TestImage::fromBytes(bytes_t(whole.begin(), whole.begin() + 100000));
    bytes_t part;
    cut.disk->collectBlocks(part);
    // A cut of 100000 bytes keeps whole blocks only: 100000 / 256 = 390 blocks, that is 99840
    // bytes.
    EXPECT_EQ(part.size(), 100000u / 256 * 256);
}

TEST(DiskDelete, FreesARelFilesSideSectorsToo) {
    TestImage image = TestImage::blank();
    Disk& disk = *image.disk;
    const std::uint64_t empty = disk.blocksFree();
    ASSERT_TRUE(disk.importFile(cbmName("REL"), 0, patternBytes(121 * 254, 1), 32, formatById(format_id::rel)));
    // The REL file takes 121 data blocks and 2 side sectors. Deleting it must free all 123.
    EXPECT_EQ(disk.blocksFree(), empty - 123);
    disk.deleteFile(0, true, false);
    EXPECT_EQ(disk.blocksFree(), empty);
}

// One undo after any edit gives back the image byte for byte.
TEST(DiskUndo, EveryEditIsUndoneByOneUndo) {
    const bytes_t p00 = test_support::readFixture("core/hello.p00");
    using edit_t = std::function<void(Disk&)>;
    const edit_t nothing = [](Disk&) {};
    // A file named in plain letters with a wrong block count.
    const edit_t plainFile = [](Disk& d) {
        ASSERT_TRUE(importPatternFile(d, " ab", 300));
        // Writes 77 into byte 30 of slot 8, the new file's entry, which the size edit then
        // corrects. The leading space and small letters of " ab" give the case and expand edits
        // something to change.
        d.entryAt(8)[30] = 77;
    };
    const std::vector<std::tuple<std::string, edit_t, edit_t>> edits = {
        {"insert into a full block", nothing, [](Disk& d) { ASSERT_TRUE(importPatternFile(d, "NEW", 300)); }},
        {"import REL", nothing,
         [](Disk& d) {
             ASSERT_TRUE(d.importFile(cbmName("R"), 0, patternBytes(3000, 1), 20, formatById(format_id::rel)));
         }},
        {"import P00", nothing,
         [&](Disk& d) { ASSERT_TRUE(d.importFile(cbmName("P"), 3, p00, 0, formatById(format_id::p00))); }},
        {"delete and wipe", nothing, [](Disk& d) { d.deleteFile(1, true, true); }},
        {"move up", nothing, [](Disk& d) { ASSERT_TRUE(d.moveEntries(5, 7, 0)); }},
        {"move down", nothing, [](Disk& d) { ASSERT_TRUE(d.moveEntries(0, 2, 6)); }},
        {"sort", nothing, [](Disk& d) { ASSERT_TRUE(d.sortDirectory(false, false)); }},
        {"compact", nothing, [](Disk& d) { ASSERT_TRUE(d.compactDirectory()); }},
        {"fill", nothing, [](Disk& d) { ASSERT_TRUE(d.fillFreeBlocks(0x42)); }},
        {"size", plainFile, [](Disk& d) { ASSERT_TRUE(d.recalculateFileSize(8)); }},
        {"case", plainFile, [](Disk& d) { ASSERT_TRUE(d.changeFileNameCase(2, 8, true)); }},
        {"expand", plainFile, [](Disk& d) { ASSERT_TRUE(d.expandFileName(2, 8)); }},
    };
    // Each edit starts from a fresh fixture. The preparation happens before the snapshot, so the
    // undo only has to revert the edit itself.
    for (const auto& [what, prepare, edit] : edits) {
        TestImage image = TestImage::fromFixture("base.d64");
        prepare(*image.disk);
        const bytes_t before = image.bytes();
        edit(*image.disk);
        // Requiring a change first keeps an edit that does nothing from passing the undo check
        // trivially.
        EXPECT_NE(image.bytes(), before) << what;
        EXPECT_TRUE(image.disk->undo()) << what;
        EXPECT_EQ(image.bytes(), before) << what;
    }
}

TEST(DiskImport, EveryTruncationOfAP00FileFailsCleanly) {
    const bytes_t p00 = test_support::readFixture("core/hello.p00");
    TestImage image = TestImage::blank();
    const bytes_t before = image.bytes();
    // A P00 file carries a 26-byte header before its data. Every cut shorter than the header must
    // be refused without touching the image.
    for (std::size_t size = 0; size < 26; ++size) {
        const bytes_t cut(p00.begin(), p00.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(image.disk->importFile(cbmName("P"), 0, cut, 0, formatById(format_id::p00))) << size;
        EXPECT_EQ(image.bytes(), before) << size;
    }
    // From the bare header onward every length imports, even with no data at all. Each import is
    // undone so the next one starts from the blank image.
    for (std::size_t size = 26; size <= p00.size(); ++size) {
        const bytes_t cut(p00.begin(), p00.begin() + static_cast<std::ptrdiff_t>(size));
        ASSERT_TRUE(image.disk->importFile(cbmName("P"), 0, cut, 0, formatById(format_id::p00))) << size;
        ASSERT_TRUE(image.disk->undo());
    }
    EXPECT_EQ(image.bytes(), before);
}

TEST(ZipcodeEntries, AreToldAndNamedByTheirFirstBytes) {
    dir_entry_t entry;
    // The set name is what follows the two-byte prefix, up to a space or padding byte. Here that
    // is "GAME"; the 'X' after the padding is ignored.
    entry.setName(rawName({'1', '!', 'G', 'A', 'M', 'E', ' ', 0xa0, 'X'}));
    EXPECT_TRUE(isZipcodePartEntry(entry));
    EXPECT_EQ(zipcodeSetName(entry), "GAME");
    // Sixteen letters with no digit-and-'!' prefix form no part name.
    entry.setName(rawName(std::vector<std::uint8_t>(16, 'Z')));
    EXPECT_FALSE(isZipcodePartEntry(entry));
    // After the prefix, all 14 remaining bytes form the set name.
    entry.setName(rawName({'5', '!', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z'}));
    EXPECT_EQ(zipcodeSetName(entry), std::string(14, 'Z'));
    // A prefix with digit 6 does not make a part entry here.
    entry.setName(rawName({'6', '!', 'X'}));
    EXPECT_FALSE(isZipcodePartEntry(entry));
    // The rule of part names: a six-part GCR part is no four/five-part one, a prefix without
    // a set name is no part at all.
    entry.setName(rawName({'1', '!', '!', 'X'}));
    EXPECT_FALSE(isZipcodePartEntry(entry));
    EXPECT_TRUE(isAnyZipcodePartEntry(entry));
    EXPECT_EQ(zipcodeSetName(entry), "X");
    entry.setName(rawName({'1', '!', 0xa0, 'X'}));
    EXPECT_FALSE(isAnyZipcodePartEntry(entry));
}

}  // namespace
}  // namespace platter
