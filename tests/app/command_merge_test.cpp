/*
 * Tests the merge command by running it on disk images and reading its output container back with
 * a small reader of its own, then checking that the merged entries match each image's files.
 * filesOf gives the expected side: each image is opened and its closed, non-deleted files are
 * read, with names padded as the container stores them. readContainer gives the actual side: it
 * walks the container from its first entry. Between images there is a separator entry, and with -H
 * each group comes under a header trio. The CMD tests first run a Python generator to build their
 * images in the scratch folder.
 */
#include "app/command_merge.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platter/core/disk.hpp"
#include "platter/open/open_container.hpp"
#include "tests/support/d64_image.hpp"
#include "tests/support/process.hpp"
#include "tests/support/run_zt.hpp"
#include "tests/support/disk_reads.hpp"

using test_support::readWhole;

namespace app {
namespace {

using merge_bytes_t = std::vector<std::uint8_t>;

// One entry of a merged container, read the way RAMDOS walks them.
struct merged_entry_t {
    // Where the entry's 26-byte header starts, so tests can check page placement.
    std::size_t offset = 0;
    std::uint8_t type = 0;
    merge_bytes_t name;
    merge_bytes_t data;
};

std::vector<merged_entry_t> readContainer(const merge_bytes_t& image) {
    std::vector<merged_entry_t> entries;
    // The walk starts at 0x2200 and stops at a zero type byte or when no full 26-byte header is
    // left in the image.
    for (std::size_t at = 0x2200; at + 26 <= image.size() && image[at + 3] != 0;) {
        // The 24-bit stored length takes its high byte from at+1, its middle byte from at+0 and
        // its low byte from at+4, and counts 25 bytes beyond the data. A stored 25 means an entry
        // without data, as NOFILE has.
        const std::size_t length =
            (std::size_t{image[at + 1]} << 16 | std::size_t{image[at]} << 8 | image[at + 4]) - 25;
        // The 16 name bytes sit at at+8..at+23, and the data follows the header at at+26.
        merged_entry_t entry{at,
                             image[at + 3],
                             merge_bytes_t(image.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                   image.begin() + static_cast<std::ptrdiff_t>(at + 24)),
                             {}};
        entry.data.assign(image.begin() + static_cast<std::ptrdiff_t>(at + 26),
                          image.begin() + static_cast<std::ptrdiff_t>(at + 26 + length));
        entries.push_back(entry);
        // Each next entry begins on the next 256-byte page after the data ends. For HELLO at
        // 0x2200 with 0 data bytes: 0x221A + 256 = 0x231A, masked to 0x2300. If the data ends
        // exactly on a page boundary, one empty page follows. The mask keeps the offset within 24
        // bits.
        at = (at + 26 + length + 256) & 0xFFFF00;
    }
    return entries;
}

// The files of an image as merge takes them: closed, not deleted, not empty slots, no
// subdirectories.
std::vector<merged_entry_t> filesOf(const std::string& fixture) {
    std::vector<merged_entry_t> files;
    const std::unique_ptr<platter::Disk> disk = platter::openContainerFile(test_support::fixturePath(fixture)).disk;
    EXPECT_TRUE(disk) << fixture;
    if (!disk) return files;
    platter::dir_entry_t entry;
    // The true argument to getEntry makes the index walk include empty slots, so the filter below
    // must drop them.
    for (std::uint64_t index = 0; disk->getEntry(index, true, entry); ++index) {
        if (platter::isEmptyEntry(entry) || entry.isSplat() || entry.fileType() == platter::kTypeDel ||
            entry.fileType() == platter::kTypeDir)
            continue;
        merged_entry_t file;
        // SEQ maps to 'S' and USR to 'U'. Every other type left after the filter is written as
        // 'P'.
        file.type = entry.fileType() == platter::kTypeSeq ? 'S' : entry.fileType() == platter::kTypeUsr ? 'U' : 'P';
        // The 0xA0 padding of a directory name becomes 0 in the container, so names compare byte
        // for byte.
        for (const std::uint8_t b : entry.name()) file.name.push_back(b == 0xA0 ? 0 : b);
        // The result is ignored. An entry without blocks still counts, with empty data.
        readWhole(*disk, entry, file.data);  // false and empty for an entry without blocks
        files.push_back(file);
    }
    return files;
}

void expectSame(const merged_entry_t& merged, const merged_entry_t& file) {
    EXPECT_EQ(merged.type, file.type);
    EXPECT_EQ(merged.name, file.name);
    EXPECT_EQ(merged.data, file.data);
}

merge_bytes_t marker(const platter::dir_entry_t& entry) {
    // Bytes 5..20 of the raw directory entry are its 16-byte name field.
    return merge_bytes_t(entry.bytes.begin() + 5, entry.bytes.begin() + 21);
}

TEST(CommandMerge, MarkerEntries) {
    const platter::dir_entry_t separator = CommandMerge::makeSeparatorEntry();
    EXPECT_EQ(separator.typeByte(), 0xC3);
    EXPECT_EQ(marker(separator), merge_bytes_t(16, 0xC0));
    const platter::dir_entry_t header = CommandMerge::makeHeaderEntry("games/Mine.d64-and-more");
    // The header name is uppercased and cut to 14 characters after the 0xC0 and space. A lowercase
    // letter following an uppercase run keeps its case as the shifted code: 'M' becomes 0xCD.
    EXPECT_EQ(marker(header),
              (merge_bytes_t{0xC0, ' ', 'G', 'A', 'M', 'E', 'S', '/', 0xCD, 'I', 'N', 'E', '.', 'D', '6', '4'}));
    EXPECT_EQ(marker(CommandMerge::makeHeaderEntry("a.d64")),
              (merge_bytes_t{0xC0, ' ', 'A', '.', 'D', '6', '4', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
}

TEST(CommandMerge, TheContainerListsBackEveryFile) {
    const test_support::ScratchDir scratch;
    const std::string out = scratch.file("m.reu").string();
    const std::vector<std::string> images = {"d64/base.d64", "d64/speed40.d64", "bam/errors.d64"};
    std::vector<std::string> words = {"merge", "-S", "-o", out};
    for (const std::string& image : images) words.push_back(test_support::fixturePath(image).string());
    const test_support::zt_run_t run = test_support::runZt(words);
    ASSERT_TRUE(run.ran);
    // The directory of errors.d64 starts at a block its error byte marks unread: none of its
    // files are merged.
    EXPECT_EQ(run.status, 1) << run.errors;

    const merge_bytes_t container = test_support::readBytes(out);
    // The container is always written at its full 16 MiB, whatever it holds.
    ASSERT_EQ(container.size(), 0x1000000u);
    const std::vector<merged_entry_t> merged = readContainer(container);
    std::size_t at = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        for (const merged_entry_t& file : filesOf(images[i])) {
            ASSERT_LT(at, merged.size());
            expectSame(merged[at++], file);
        }
        // A separator comes only between images, never after the last one, so the count must end
        // exactly at merged.size().
        if (i + 1 == images.size()) break;
        ASSERT_LT(at, merged.size());
        EXPECT_EQ(merged[at].name, merge_bytes_t(16, 0xC0));
        // A separator's data is these five bytes, and its name is sixteen 0xC0 bytes.
        EXPECT_EQ(merged[at++].data, (merge_bytes_t{'Z', 'T', '/', 'K', '.'}));
    }
    EXPECT_EQ(at, merged.size());
    // base.d64: HELLO at 0x2200, ... and NOFILE, no data, at 0x2C00.
    EXPECT_EQ(merged[0].offset, 0x2200u);
    EXPECT_EQ(merged[5].offset, 0x2C00u);
    EXPECT_TRUE(merged[5].data.empty());
}

// A cut image opens as ls opens it: merged with its damage named, and the run fails, since
// what it lost is not in the container.
TEST(CommandMerge, ADamagedImageIsMergedWithAWarning) {
    const test_support::ScratchDir scratch;
    const merge_bytes_t whole = test_support::readFixture("d64/base.d64");
    // 100000 bytes is short of a whole D64, yet every file of base.d64 still reads back below.
    const std::string cut = scratch.write("cut.d64", merge_bytes_t(whole.begin(), whole.begin() + 100000)).string();
    const std::string out = scratch.file("m.reu").string();
    const test_support::zt_run_t run = test_support::runZt({"merge", "-o", out, cut});
    EXPECT_EQ(run.status, 1);
    // The second warning comes from the run itself and does not depend on the damage.
    EXPECT_EQ(run.errors,
              "warning: 'cut.d64': blocks past the end of the image are missing\n"
              "warning: the RAMDOS program is not included: bytes 0x0300-0x1fff of '" +
                  out + "' are zeros in its place\n");
    const std::vector<merged_entry_t> merged = readContainer(test_support::readBytes(out));
    const std::vector<merged_entry_t> files = filesOf("d64/base.d64");
    ASSERT_EQ(merged.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) expectSame(merged[i], files[i]);
}

// A header group of -H: separator, 0xC0, a space and the name, separator.
void expectHeader(const std::vector<merged_entry_t>& merged, std::size_t& at, const std::string& name) {
    // All three entries must exist before any are read, because the checks index at+1 and at+2.
    ASSERT_LE(at + 3, merged.size());
    merge_bytes_t header = {0xC0, ' '};
    header.insert(header.end(), name.begin(), name.end());
    // A name longer than 14 characters would be cut here. The partition names used stay shorter.
    header.resize(16, ' ');
    EXPECT_EQ(merged[at].name, merge_bytes_t(16, 0xC0));
    EXPECT_EQ(merged[at + 1].name, header);
    EXPECT_EQ(merged[at + 2].name, merge_bytes_t(16, 0xC0));
    at += 3;
}

void expectFiles(const std::vector<merged_entry_t>& merged, std::size_t& at, const std::string& fixture) {
    for (const merged_entry_t& file : filesOf(fixture)) {
        ASSERT_LT(at, merged.size());
        expectSame(merged[at++], file);
    }
}

// The CMD floppies of the merge fixtures, written into the scratch folder by their generator.
bool writeMixedImages(const test_support::ScratchDir& scratch) {
    // The generator runs in the scratch folder, so its output files land there. short.d2m gets
    // three partitions, and SHORT is given 800 units but only 800*512 bytes of the D81.
    const auto [output, status] = test_support::runCommand(
        "cd " + scratch.path().string() + " && PYTHONPATH=" + test_support::fixturePath("cmd").string() +
        " python3 -B -c 'import make_large_images as m, sys; from cmd_images import CmdFloppy\n"
        "images = m.mixed_images(*(m.fixture(p) for p in (\"../d64/base.d64\", \"../d81/c.d81\", \"x.dnp\")))\n"
        "for name, data in images.items(): open(name, \"wb\").write(data)\n"
        "d2m = CmdFloppy(\"d2m\"); d2m.add_partition(2, \"GAMES\", 0, 342, m.fixture(\"../d64/base.d64\"))\n"
        "d2m.add_partition(4, \"SHORT\", 400, 800, m.fixture(\"../d81/c.d81\")[:800 * 512])\n"
        "d2m.add_partition(1, \"NAT\", 1300, 256, m.fixture(\"x.dnp\"))\n"
        "open(\"short.d2m\", \"wb\").write(d2m.data)'");
    // A failed generator is recorded here with its output, and the false return lets callers stop
    // with ASSERT.
    EXPECT_EQ(status, 0) << output;
    return status == 0;
}

// A CMD floppy gives the files of its partitions in the table's order, each group under a header
// naming its partition; the system partition and a partition without files give none, and a
// subdirectory is named and left out.
TEST(CommandMerge, ACmdFloppyGivesTheFilesOfItsPartitions) {
    if (!test_support::haveProgram("/usr/bin/python3")) GTEST_SKIP() << "no python3";
    const test_support::ScratchDir scratch;
    ASSERT_TRUE(writeMixedImages(scratch));
    const std::string out = scratch.file("m.reu").string();
    const std::string d2m = scratch.file("mixed.d2m").string();
    const std::string d4m = scratch.file("mixed.d4m").string();
    const test_support::zt_run_t run = test_support::runZt({"merge", "-H", "-o", out, d2m, d4m});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("'" + d2m + "' NAT: entry [1] is a subdirectory, not a file; skipped\n"),
              std::string::npos)
        << run.errors;

    const std::vector<merged_entry_t> merged = readContainer(test_support::readBytes(out));
    std::size_t at = 0;
    // Groups follow partition-table order across both images. Each group, even one of the same
    // fixture, is preceded by its own header trio.
    for (const auto& [name, fixture] : std::vector<std::pair<std::string, std::string>>{{"NAT", "cmd/x.dnp"},
                                                                                        {"DISK81", "d81/c.d81"},
                                                                                        {"GAMES", "d64/base.d64"},
                                                                                        {"DISK81", "d81/c.d81"},
                                                                                        {"NAT", "cmd/x.dnp"}}) {
        expectHeader(merged, at, name);
        expectFiles(merged, at, fixture);
    }
    EXPECT_EQ(at, merged.size());
}

// A partition the table makes too small for its kind is named and left out; the others are
// merged, and the run fails, since what it holds is not in the container.
TEST(CommandMerge, APartitionThatCannotBeReadIsNamedAndFailsTheRun) {
    if (!test_support::haveProgram("/usr/bin/python3")) GTEST_SKIP() << "no python3";
    const test_support::ScratchDir scratch;
    ASSERT_TRUE(writeMixedImages(scratch));
    const std::string out = scratch.file("m.reu").string();
    const std::string d2m = scratch.file("short.d2m").string();
    // Without -H, the partitions of one image follow each other directly with no header or
    // separator between them.
    const test_support::zt_run_t run = test_support::runZt({"merge", "-o", out, d2m});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("warning: '" + d2m + "': the partition of entry [2] is smaller than its kind needs; skipped"),
              std::string::npos)
        << run.errors;
    const std::vector<merged_entry_t> merged = readContainer(test_support::readBytes(out));
    std::size_t at = 0;
    expectFiles(merged, at, "d64/base.d64");
    expectFiles(merged, at, "cmd/x.dnp");
    EXPECT_EQ(at, merged.size());
}

TEST(CommandMerge, ContainersAreLimitedTo16MiB) {
    const test_support::ScratchDir scratch;
    test_support::TestImage image = test_support::TestImage::blank();
    ASSERT_TRUE(
        image.disk->importFile(test_support::cbmName("BIG"), -1, test_support::patternBytes(168000, 1), 0, nullptr));
    const std::string big = scratch.write("big.d64", image.bytes()).string();
    const std::string out = scratch.file("m.reu").string();
    // 99 of them fit, 100 do not.
    std::vector<std::string> words = {"merge", "-o", out};
    // By readContainer's stepping, each BIG entry takes 657 pages (168026 bytes rounded up) and
    // each separator takes one page. The container has 65536 pages, 34 of them before 0x2200. 99
    // images: 34 + 99*657 + 98 = 65175 pages, which fits. 100 images: 34 + 100*657 + 99 = 65833
    // pages, which does not.
    words.insert(words.end(), 99, big);
    EXPECT_EQ(test_support::runZt(words).status, 0);
    // The output is removed so that the exists check below can only pass if the failing run wrote
    // nothing.
    std::filesystem::remove(out);
    words.push_back(big);
    const test_support::zt_run_t run = test_support::runZt(words);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "error: the merged files do not fit in the 16 MiB container\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace app
