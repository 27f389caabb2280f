/*
 * Tests that an M2I index opens as a new image built from host files. The index is a text file
 * whose first line names the disk and whose later lines each give a type letter, a host file
 * beside the index and a CBM name. The image kind follows from the total size and the entry count,
 * moving from D64 to D81 to DNP. Lines that cannot be taken as they stand are left out or
 * corrected, and each is named by its line number in the damage notes. The built image takes the
 * index's path with the image's extension and starts unmodified with an empty journal.
 */
#include "platter/open/open_m2i.hpp"

#include <gtest/gtest.h>

#include "platter/core/disk.hpp"
#include "platter/open/format_classes.hpp"
#include "platter/open/open_container.hpp"
#include "tests/support/d64_image.hpp"
#include "tests/support/files.hpp"
#include "tests/support/process.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/disk_reads.hpp"

using test_support::saved;
using test_support::readWhole;

namespace platter {
namespace {

using test_support::bytes_t;
using test_support::patternBytes;
using test_support::ScratchDir;

// Builds a 16-byte CBM name, the text followed by 0xa0 padding, the form getDiskName and nameOf
// return.
std::array<std::uint8_t, 16> raw(const std::string& text) {
    std::array<std::uint8_t, 16> name;
    name.fill(0xa0);
    std::copy(text.begin(), text.end(), name.begin());
    return name;
}

bytes_t textBytes(const std::string& text) { return bytes_t(text.begin(), text.end()); }

TEST(M2iIndex, ANameLineAloneGivesAnEmptyD64) {
    const ScratchDir dir;
    // Spaces around the disk name are trimmed, and with no file lines the result is an empty D64.
    open_result_t opened = openM2I(dir.write("empty.m2i", textBytes("  MY DISK  \r\n")));
    ASSERT_TRUE(opened.disk) << opened.failure;
    EXPECT_EQ(opened.disk->formatId(), format_id::d64);
    std::array<std::uint8_t, 16> name{};
    ASSERT_TRUE(opened.disk->getDiskName(opened.disk->currentDirectory(), name));
    EXPECT_EQ(name, raw("MY DISK"));
    EXPECT_EQ(opened.disk->countDirectoryEntries(), 0u);
    EXPECT_EQ(opened.disk->imagePath(), dir.file("empty.d64"));
    EXPECT_FALSE(opened.disk->isModified());
    EXPECT_TRUE(opened.disk->journal().empty());
}

TEST(M2iIndex, LinesNameTypeHostFileAndCbmName) {
    const ScratchDir dir;
    dir.write("GAME.PRG", patternBytes(600, 1));
    dir.write("notes.txt", patternBytes(300, 2));
    dir.write("rel.bin", patternBytes(254, 3));
    dir.write("b", patternBytes(10, 4));
    // The fourth line's host file is absent, the seventh climbs out of the index's directory and
    // the eighth has an empty host, so those three are dropped; the blank line is skipped
    // silently. With extra colons, as in X:x:a:b:SPLIT, the last field is the name and the one
    // before it the host, here b.
    const std::string index =
        "DISK\n"
        "P:GAME.PRG:GAME\n"
        "s:notes.txt: MY NOTES \n"
        "S:missing.seq:NOPE\n"
        "\n"
        "R:rel.bin:RECORDS\n"
        "P:../GAME.PRG:ESCAPE\n"
        "P::EMPTY HOST\n"
        "X:x:a:b:SPLIT\n";
    open_result_t opened = openM2I(dir.write("set.m2i", textBytes(index)));
    ASSERT_TRUE(opened.disk) << opened.failure;
    Disk& disk = *opened.disk;
    ASSERT_EQ(disk.countDirectoryEntries(), 4u);
    // Type bytes carry the closed-file bit 0x80 over the CBM type: 0x82 PRG, 0x81 SEQ, 0x84 REL;
    // lowercase s is read as SEQ and the unknown X falls back to PRG.
    const struct {
        const char* name;
        std::uint8_t type;
        bytes_t data;
    } expected[] = {{"GAME", 0x82, patternBytes(600, 1)},
                    {"MY NOTES", 0x81, patternBytes(300, 2)},
                    {"RECORDS", 0x84, patternBytes(254, 3)},
                    {"SPLIT", 0x82, patternBytes(10, 4)}};
    for (std::uint64_t i = 0; i < 4; ++i) {
        dir_entry_t entry;
        ASSERT_TRUE(disk.getEntry(i, false, entry));
        EXPECT_EQ(test_support::nameOf(entry), raw(expected[i].name)) << i;
        EXPECT_EQ(entry.typeByte(), expected[i].type) << i;
        bytes_t data;
        ASSERT_TRUE(readWhole(disk, entry, data));
        EXPECT_EQ(data, expected[i].data) << i;
        // A REL entry built from an index gets record length 0.
        if (i == 2) {
            EXPECT_EQ(entry.recordLength(), 0);
        }
    }
    // Every line not taken as it stands is named by its number; the blank one is not.
    EXPECT_EQ(
        disk.damage().notes,
        (std::vector<std::string>{"line 4: 'missing.seq' cannot be read (No such file or directory); it was left out",
                                  "line 7: '../GAME.PRG' is not a file beside the index; it was left out",
                                  "line 8: it names no host file; it was left out",
                                  "line 9: 'X' is no type letter; the file was taken as PRG"}));
}

// What an index writes on purpose is no damage: DEL lines without a host file (directory art),
// blank lines, CR LF line ends and every type letter in either case.
TEST(M2iIndex, AnIndexOfFilesThatAreAllThereIsWhole) {
    const ScratchDir dir;
    dir.write("a.prg", patternBytes(300, 1));
    // A DEL line with an empty host is directory art, not a dropped line; lowercase letters and
    // mixed CR LF and LF line ends all count as written on purpose.
    const std::string index = "ART\r\nd::----------------\r\nP:a.prg:A\r\ns:a.prg:B\r\n\r\nu:a.prg:C\nD:a.prg:D\n";
    open_result_t opened = openM2I(dir.write("art.m2i", textBytes(index)));
    ASSERT_TRUE(opened.disk) << opened.failure;
    EXPECT_TRUE(opened.disk->damage().whole());
    EXPECT_EQ(opened.disk->countDirectoryEntries(), 4u);
    // A line without fields names its file twice, as it is taken.
    opened = openM2I(dir.write("bare.m2i", textBytes("BARE\na.prg\n")));
    ASSERT_TRUE(opened.disk) << opened.failure;
    EXPECT_EQ(opened.disk->damage().notes,
              (std::vector<std::string>{"line 2: it has no fields; 'a.prg' was taken as its host file and its name"}));
}

TEST(M2iIndex, TheTotalSizeChoosesTheImageKind) {
    const ScratchDir dir;
    // 170164 bytes are more than the free blocks of a D64 hold, so the index opens as a D81, saved
    // under big.d81.
    dir.write("a.prg", patternBytes(170164, 1));
    open_result_t opened = openM2I(dir.write("big.m2i", textBytes("BIG\nP:a.prg:A\n")));
    ASSERT_TRUE(opened.disk) << opened.failure;
    EXPECT_EQ(opened.disk->formatId(), format_id::d81);
    EXPECT_EQ(opened.disk->imagePath(), dir.file("big.d81"));
    dir_entry_t entry;
    bytes_t data;
    ASSERT_TRUE(opened.disk->getEntry(0, false, entry));
    ASSERT_TRUE(readWhole(*opened.disk, entry, data));
    EXPECT_EQ(data, patternBytes(170164, 1));
    // The second file brings the total to 808960 bytes, past a D81; only a DNP holds that, and a
    // build without the DNP class fails the open.
    dir.write("b.prg", patternBytes(808960 - 170164, 2));
    opened = openM2I(dir.write("huge.m2i", textBytes("HUGE\nP:a.prg:A\nP:b.prg:B\n")));
    if (formatClass(format_id::dnp)) {
        ASSERT_TRUE(opened.disk) << opened.failure;
        EXPECT_EQ(opened.disk->formatId(), format_id::dnp);
    } else {
        EXPECT_FALSE(opened.disk);
    }
}

TEST(M2iIndex, ASetTooLargeForAD64DirectoryTriesTheNextKind) {
    const ScratchDir dir;
    dir.write("one.prg", bytes_t(1, 1));
    std::string index = "MANY\n";
    // 145 one-byte files would fit in a D64's blocks but exceed its directory, so the next kind, a
    // D81, is tried.
    for (int i = 0; i < 145; ++i) index += "P:one.prg:F" + std::to_string(i) + "\n";
    open_result_t opened = openM2I(dir.write("many.m2i", textBytes(index)));
    ASSERT_TRUE(opened.disk) << opened.failure;
    EXPECT_EQ(opened.disk->formatId(), format_id::d81);
    EXPECT_EQ(opened.disk->countDirectoryEntries(), 145u);
}

TEST(M2iIndex, EveryTruncationOpensSafely) {
    const ScratchDir dir;
    dir.write("GAME.PRG", patternBytes(600, 1));
    const std::string index = "DISK\r\nP:GAME.PRG:GAME\r\nS:x:y:GAME.PRG: Z \r\nD\n:\n::\n";
    // Each prefix of the index, from empty to whole, must open or fail without crashing; the bytes
    // are passed in memory, so cut.m2i itself is never written.
    for (std::size_t size = 0; size <= index.size(); ++size) {
        const bytes_t bytes = textBytes(index.substr(0, size));
        open_result_t opened = openM2I(dir.file("cut.m2i"), &bytes);
        // Listing the directory exercises whatever image a prefix produced.
        if (opened.disk) opened.disk->countDirectoryEntries();
    }
}

TEST(M2iIndex, OpensThroughTheRegistryByItsExtension) {
    const ScratchDir dir;
    dir.write("GAME.PRG", patternBytes(600, 1));
    // openContainerFile picks the M2I reader by the .m2i extension.
    open_result_t opened = openContainerFile(dir.write("set.m2i", textBytes("DISK\nP:GAME.PRG:GAME\n")));
    ASSERT_TRUE(opened.disk) << opened.failure;
    EXPECT_EQ(opened.disk->countDirectoryEntries(), 1u);
}

// An independent reader of the image an index builds.
TEST(M2iIndex, CbmconvertExtractsTheListedFiles) {
    // Without cbmconvert installed, the cross-check is skipped.
    if (!test_support::haveProgram("/usr/bin/cbmconvert")) GTEST_SKIP() << "cbmconvert missing";
    const ScratchDir dir;
    dir.write("game.prg", patternBytes(5000, 7));
    open_result_t opened = openM2I(dir.write("set.m2i", textBytes("MY DISK\nP:game.prg:game\n")));
    ASSERT_TRUE(opened.disk);
    ASSERT_EQ(opened.disk->countDirectoryEntries(), 1u);
    ASSERT_TRUE(saved(opened.disk->saveAs(dir.file("set.d64"))));
    std::filesystem::create_directory(dir.file("out"));
    // cbmconvert runs inside out, so the file it extracts from set.d64 lands there to be compared
    // with the host file.
    const auto [output, status] =
        test_support::runCommand("cd " + dir.file("out").string() + " && cbmconvert -v1 -N -d ../set.d64 2>&1");
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(test_support::readBytes(dir.file("out/game.prg")), patternBytes(5000, 7)) << output;
}

}  // namespace
}  // namespace platter
