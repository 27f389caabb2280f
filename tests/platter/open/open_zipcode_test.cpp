/*
 * Tests opening zipcode sets, where a disk image is split into four part files for 35 tracks or
 * five for 40, named k!NAME. The sets are opened from files in a scratch directory and from PRG
 * entries inside a D64. Random images are zipped with writeZipcode and the resulting parts are
 * split into records. The records are then damaged, reordered or given twice and put back
 * together. Each test checks the decoded bytes track by track, the damage notes, lastError and
 * whether the image may be saved; when disk2zip and zip2disk are installed, one test also compares
 * against their output.
 */
#include "platter/open/open_zipcode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>

#include "platter/archive/zipcode_writer.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/open/format_classes.hpp"
#include "platter/open/nested_container.hpp"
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
using test_support::ScratchDir;

// 683 blocks of 256 bytes, the size of a 35-track D64; kSize40 adds five tracks of 17 blocks, 768
// blocks in all.
constexpr std::size_t kSize35 = 174848;
constexpr std::size_t kSize40 = 196608;

// Copies the decoded image out of the disk's first provider, so it can be compared with the source
// bytes.
bytes_t contents(Disk& disk) { return bytes_t(disk.providerData(0), disk.providerData(0) + disk.providerSize()); }

// Deterministic for a given seed, so a failing case can be reproduced; size must be a multiple of
// 256, since each block is written whole.
bytes_t randomImage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    bytes_t image(size);
    // Runs and fills as well as noise, so that every record mode occurs.
    for (std::size_t at = 0; at < size; at += 256) {
        // Each block picks one of three kinds: pure noise, a fill of the block's index, or 100
        // bytes of 7 followed by noise.
        const auto kind = random() % 3;
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint8_t noise = static_cast<std::uint8_t>(random());
            // For the fill kind the block at offset 512 is all 2s; the cast wraps the index past
            // 255, so block 300 fills with 44.
            image[at + i] = kind == 0 ? noise : kind == 1 ? static_cast<std::uint8_t>(at >> 8) : (i < 100 ? 7 : noise);
        }
    }
    return image;
}

// Turns the bytes into a test disk and zips them. The check does not stop the test, so a failed
// write hands back whatever parts were produced.
std::vector<bytes_t> zip(const bytes_t& image, std::uint64_t tracks) {
    test_support::TestImage source = test_support::TestImage::fromBytes(image);
    std::vector<bytes_t> parts;
    EXPECT_TRUE(writeZipcode(parts, *source.disk, tracks, {}, false));
    return parts;
}

// partName(2, "game") gives "2!game", the sibling naming the opener searches for.
std::string partName(std::size_t k, const std::string& base) { return std::to_string(k) + "!" + base; }

// The records of a four/five-part part, each as the bytes it takes; the header (load address,
// and part 1's disk ID) is not one of them.
std::vector<bytes_t> recordsOf(const bytes_t& part) {
    std::vector<bytes_t> records;
    // A part whose first byte is 0xfe has a four-byte header; any other part has two.
    std::size_t at = part[0] == 0xfe ? 4 : 2;
    // Stops once fewer than the two bytes of a record header remain.
    while (at + 2 <= part.size()) {
        // The top two bits of a record's first byte give its mode; the low six bits hold the
        // track.
        const unsigned mode = part[at] >> 6;
        // Mode 0 holds 256 raw bytes after the header (258), mode 1 a single fill byte (3), mode 2
        // a length byte at offset 2 plus that many bytes (a length of 6 gives 10), and mode 3 the
        // header alone (2).
        const std::size_t length = mode == 0 ? 258 : mode == 1 ? 3 : mode == 2 ? 4 + part[at + 2] : 2;
        records.emplace_back(part.begin() + static_cast<std::ptrdiff_t>(at),
                             part.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return records;
}

bytes_t withRecords(const bytes_t& part, const std::vector<bytes_t>& records) {
    // Keeps the header by the same 0xfe rule, so that recordsOf followed by withRecords with
    // unchanged records gives the part back.
    bytes_t out(part.begin(), part.begin() + (part[0] == 0xfe ? 4 : 2));
    for (const bytes_t& record : records) out.insert(out.end(), record.begin(), record.end());
    return out;
}

// The parts stored as PRG entries of a fresh D64, under the names "1!GAME" ...
std::unique_ptr<Disk> imageHolding(const std::vector<bytes_t>& parts, const std::vector<std::size_t>& which) {
    std::unique_ptr<Disk> disk = createBlankDisk(format_id::d64, 0).disk;
    // An unrelated entry comes first, so the parts sit at entries 1 onward and the set must be
    // found by name among other files.
    EXPECT_TRUE(disk->importFile(test_support::cbmName("OTHER", false), -1, bytes_t(10, 1), 0, nullptr));
    // which lists the 1-based part numbers to store; any part left out is missing from the image.
    for (const std::size_t k : which) {
        EXPECT_TRUE(disk->importFile(test_support::cbmName(partName(k, "GAME"), false), -1, parts[k - 1], 0,
                                     formatById(format_id::prg)));
    }
    return disk;
}

// Four parts for 35 tracks, five for 40; any part opens the whole set.
TEST(ZipcodeFiles, PartsGiveTheImageTheyCameFrom) {
    // The seed is the track count, so the two sizes get different images.
    for (const std::uint64_t tracks : {35u, 40u}) {
        const ScratchDir dir;
        const bytes_t image = randomImage(tracks == 35 ? kSize35 : kSize40, static_cast<unsigned>(tracks));
        const std::vector<bytes_t> parts = zip(image, tracks);
        ASSERT_EQ(parts.size(), tracks == 35 ? 4u : 5u);
        // Every part is written before any open, since one part opens the whole set.
        for (std::size_t k = 1; k <= parts.size(); ++k) dir.write(partName(k, "game"), parts[k - 1]);
        // Each part in turn is the starting file, and each must give the same image.
        for (std::size_t k = 1; k <= parts.size(); ++k) {
            open_result_t opened = openZipcodeFiles(dir.file(partName(k, "game")));
            ASSERT_TRUE(opened.disk) << opened.failure;
            EXPECT_EQ(opened.disk->trackCount(), tracks);
            EXPECT_EQ(contents(*opened.disk), image);
            EXPECT_TRUE(opened.disk->damage().notes.empty());
            EXPECT_FALSE(opened.disk->isModified());
            // Saved beside the parts, never over one.
            EXPECT_EQ(opened.disk->imagePath(), dir.file("game.d64"));
        }
    }
}

// The range runs from the first track up to but not including the last, measured by sector 0
// offsets; allZero(b, 17, 26) covers tracks 17 to 25, part 3's tracks in a 35-track set.
bool allZero(const bytes_t& bytes, unsigned fromTrack, unsigned toTrack) {
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(test_support::d64Offset(fromTrack, 0)),
                       bytes.begin() + static_cast<std::ptrdiff_t>(test_support::d64Offset(toTrack, 0)),
                       [](std::uint8_t b) { return b == 0; });
}

// Same half-open track range as allZero; b must be at least as long as a.
bool sameTracks(const bytes_t& a, const bytes_t& b, unsigned fromTrack, unsigned toTrack) {
    const auto from = static_cast<std::ptrdiff_t>(test_support::d64Offset(fromTrack, 0));
    const auto to = static_cast<std::ptrdiff_t>(test_support::d64Offset(toTrack, 0));
    return std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
}

// Any missing part, the first too, leaves its tracks empty and the image one that is never saved.
TEST(ZipcodeFiles, MissingPartsAreNamedAndLeaveTheirTracksEmpty) {
    const ScratchDir dir;
    const bytes_t image = randomImage(kSize35, 3);
    const std::vector<bytes_t> parts = zip(image, 35);
    // Part 3 is left out, so tracks 17 to 25 must come back empty while the tracks before them
    // decode.
    for (const std::size_t k : {1u, 2u, 4u}) dir.write(partName(k, "gap"), parts[k - 1]);
    open_result_t opened = openZipcodeFiles(dir.file("1!gap"));
    ASSERT_TRUE(opened.disk);
    EXPECT_EQ(opened.disk->damage().notes, std::vector<std::string>{"zipcode part '3!gap' is missing; its tracks are empty"});
    // A missing part sets the open-file error code on the disk, yet the disk is still returned.
    EXPECT_EQ(opened.disk->lastError(), kErrOpenFile);
    const bytes_t decoded = contents(*opened.disk);
    EXPECT_TRUE(allZero(decoded, 17, 26));
    EXPECT_TRUE(sameTracks(decoded, image, 1, 17));
    EXPECT_TRUE(opened.disk->damage().incomplete);
    // The save is refused and no file appears, because the image is incomplete.
    EXPECT_FALSE(saved(opened.disk->saveAs(dir.file("gap.d64"))));
    EXPECT_FALSE(std::filesystem::exists(dir.file("gap.d64")));

    // A new set without part 1, opened from part 2; tracks 1 to 8 stay empty.
    for (const std::size_t k : {2u, 3u, 4u}) dir.write(partName(k, "solo"), parts[k - 1]);
    opened = openZipcodeFiles(dir.file("2!solo"));
    ASSERT_TRUE(opened.disk) << opened.failure;
    EXPECT_EQ(opened.disk->damage().notes, std::vector<std::string>{"zipcode part '1!solo' is missing; its tracks are empty"});
    EXPECT_EQ(opened.disk->lastError(), kErrOpenFile);
    EXPECT_TRUE(allZero(contents(*opened.disk), 1, 9));
    EXPECT_TRUE(sameTracks(contents(*opened.disk), image, 9, 36));
    EXPECT_TRUE(opened.disk->damage().incomplete);

    // A part 1 that is another part's file is no part 1.
    dir.write("1!solo", parts[1]);
    opened = openZipcodeFiles(dir.file("2!solo"));
    ASSERT_TRUE(opened.disk);
    EXPECT_EQ(opened.disk->damage().notes,
              std::vector<std::string>{
                  "zipcode part '1!solo' loads as the later parts do; part 1 is missing and its tracks are empty"});
    EXPECT_TRUE(allZero(contents(*opened.disk), 1, 9));
    // Part 1 stored again as part 2: part 2's tracks are empty, and no block is read twice.
    for (const std::size_t k : {1u, 3u, 4u}) dir.write(partName(k, "twice"), parts[k - 1]);
    // 2!twice holds part 1's bytes; part 1's tracks come only from 1!twice, and tracks 9 to 16
    // stay empty.
    dir.write("2!twice", parts[0]);
    opened = openZipcodeFiles(dir.file("1!twice"));
    ASSERT_TRUE(opened.disk);
    EXPECT_EQ(opened.disk->damage().notes,
              std::vector<std::string>{"zipcode part '2!twice' loads as part 1, as '1!twice' does; part 2 is missing "
                                       "and its tracks are empty"});
    EXPECT_TRUE(allZero(contents(*opened.disk), 9, 17));
    EXPECT_TRUE(sameTracks(contents(*opened.disk), image, 1, 9));
    EXPECT_TRUE(sameTracks(contents(*opened.disk), image, 17, 36));
    // The duplicated part alone, with no incomplete flag checked, is enough to forbid saving.
    EXPECT_FALSE(opened.disk->damage().maySave());
    // A set of which no part is valid gives no image.
    dir.write("2!none", bytes_t(300, 7));
    EXPECT_EQ(openZipcodeFiles(dir.file("2!none")).failure, "the zipcode set 'none' has no valid part");
    // A part's bytes under a name that is no part name name no set.
    EXPECT_EQ(openContainer(format_id::zipcode, "stdin", parts[0]).failure,
              "a zipcode part needs its sibling files, named 1!NAME to 4!NAME");
}

// A part cut short is named like a missing one, and the image is never saved either.
TEST(ZipcodeFiles, APartCutShortIsNamedAndLeavesTheBlocksItLacksEmpty) {
    const ScratchDir dir;
    const bytes_t image = randomImage(kSize40, 7);
    std::vector<bytes_t> parts = zip(image, 40);
    // Part 2 keeps only its first half, so part of tracks 9 to 16 has no records.
    parts[1].resize(parts[1].size() / 2);
    for (std::size_t k = 1; k <= parts.size(); ++k) dir.write(partName(k, "cut"), parts[k - 1]);
    open_result_t opened = openZipcodeFiles(dir.file("1!cut"));
    ASSERT_TRUE(opened.disk);
    ASSERT_EQ(opened.disk->damage().notes.size(), 1u);
    // Only the start and end of the note are checked, since the number of blocks lost depends on
    // where the cut falls.
    EXPECT_TRUE(opened.disk->damage().notes[0].starts_with("zipcode part '2!cut' is cut short; ")) << opened.disk->damage().notes[0];
    EXPECT_TRUE(opened.disk->damage().notes[0].ends_with(" blocks of its tracks are empty")) << opened.disk->damage().notes[0];
    // Tracks 9 to 16 are not compared, as only some of them decode.
    EXPECT_TRUE(sameTracks(contents(*opened.disk), image, 1, 9));
    EXPECT_TRUE(sameTracks(contents(*opened.disk), image, 17, 41));
    EXPECT_TRUE(opened.disk->damage().incomplete);
    EXPECT_FALSE(saved(opened.disk->saveAs(dir.file("cut.d64"))));

    // Part 2's file holding part 3 has no record of part 2's tracks.
    dir.write("2!cut", parts[2]);
    opened = openZipcodeFiles(dir.file("1!cut"));
    ASSERT_TRUE(opened.disk);
    EXPECT_EQ(opened.disk->damage().notes,
              (std::vector<std::string>{"zipcode part '2!cut' has no record of 168 blocks of its tracks; they are empty",
                                        "zipcode part '2!cut' has a record of block 17.0, outside its tracks; it and the "
                                        "records after it were left out"}));
    EXPECT_TRUE(opened.disk->damage().incomplete);
}

// A 40-track set whose part 5 is emptied, holds only its load address, is part 4's file, or
// is gone while the BAM of the others has files on tracks 36-40: the image keeps its 40
// tracks and names what part 5 lacks.
TEST(ZipcodeFiles, AFortyTrackSetIsNeverOpenedAsThirtyFive) {
    // The same note is expected for an empty file and for one holding only a load address.
    const std::string missing = "zipcode part '5!set' is missing; its tracks are empty";
    for (const char* fixture : {"d64/speed40.d64", "d64/dolphin40.d64"}) {
        const bytes_t image = test_support::readFixture(fixture);
        const std::vector<bytes_t> parts = zip(image, 40);
        ASSERT_EQ(parts.size(), 5u);
        const std::vector<std::pair<bytes_t, std::vector<std::string>>> cases = {
            {bytes_t{}, {missing}},
            {bytes_t{0x00, 0x04}, {missing}},
            {parts[3],
             {"zipcode part '5!set' has no record of 85 blocks of its tracks; they are empty",
              "zipcode part '5!set' has a record of block 26.0, outside its tracks; it and the records after it were "
              "left out"}},
        };
        for (const auto& [partFive, note] : cases) {
            const ScratchDir dir;
            for (std::size_t k = 1; k <= 4; ++k) dir.write(partName(k, "set"), parts[k - 1]);
            // Written even when empty, so a zero-length 5!set file exists on disk.
            dir.write("5!set", partFive);
            open_result_t opened = openZipcodeFiles(dir.file("1!set"));
            ASSERT_TRUE(opened.disk) << fixture;
            EXPECT_EQ(opened.disk->trackCount(), 40u) << fixture << " " << note.front();
            EXPECT_EQ(opened.disk->damage().notes, note) << fixture;
            EXPECT_TRUE(opened.disk->damage().incomplete);
            // Tracks 36 to 40 are not compared, as part 5 never supplies them.
            EXPECT_TRUE(sameTracks(contents(*opened.disk), image, 1, 36)) << fixture;
        }
    }
    // Without part 5, the set is 40 tracks when its BAM has blocks of tracks 36-40 in use
    // (speed40.d64's file BIG); a 35-track BAM, or one whose tracks 36-40 are free, is 35.
    for (const auto& [fixture, tracks] :
         {std::pair{"d64/speed40.d64", 40u}, std::pair{"d64/dolphin40.d64", 35u}, std::pair{"d64/base.d64", 35u}}) {
        const ScratchDir dir;
        // Zipped as 35 tracks, so there is never a part 5, and the track count must come from the
        // BAM in parts 1 to 4.
        const std::vector<bytes_t> parts = zip(test_support::readFixture(fixture), 35);
        for (std::size_t k = 1; k <= 4; ++k) dir.write(partName(k, "set"), parts[k - 1]);
        open_result_t opened = openZipcodeFiles(dir.file("1!set"));
        ASSERT_TRUE(opened.disk);
        EXPECT_EQ(opened.disk->trackCount(), tracks) << fixture;
        // Only a set judged as 40 tracks reports part 5 as missing.
        EXPECT_EQ(opened.disk->damage().notes,
                  tracks == 40 ? std::vector<std::string>{missing} : std::vector<std::string>{})
            << fixture;
    }
}

// 3!NAME's record of 18/1 with a run past the block's end:
// the directory block is empty and named, and the image is never saved.
TEST(ZipcodeFiles, ARecordThatDoesNotDecodeLeavesItsBlockEmpty) {
    const ScratchDir dir;
    std::vector<bytes_t> parts = zip(test_support::readFixture("d64/base.d64"), 35);
    // Part 3 holds tracks 17 to 25, and the directory block 18/1 is among them.
    std::vector<bytes_t> records = recordsOf(parts[2]);
    for (bytes_t& record : records)
        if ((record[0] & 0x3f) == 18 && record[1] == 1) record = {0x80 | 18, 1, 6, 0xfe, 0xfe, 255, 1, 0xfe, 2, 2};
    parts[2] = withRecords(parts[2], records);
    for (std::size_t k = 1; k <= 4; ++k) dir.write(partName(k, "set"), parts[k - 1]);
    // Opened from part 2, so the damaged part is found as a sibling.
    open_result_t opened = openZipcodeFiles(dir.file("2!set"));
    ASSERT_TRUE(opened.disk);
    EXPECT_EQ(opened.disk->damage().notes,
              std::vector<std::string>{
                  "zipcode part '3!set' has a record of block 18.1 that does not decode; the block is empty"});
    EXPECT_FALSE(opened.disk->damage().maySave());
    const std::uint8_t* directory = opened.disk->sectorPointer(18, 1);
    // The block that failed to decode is left all zero rather than partly written.
    EXPECT_TRUE(std::all_of(directory, directory + 256, [](std::uint8_t b) { return b == 0; }));
}

TEST(ZipcodeFiles, OpenAsTheirKindFromIdentification) {
    const ScratchDir dir;
    // Fixture parts are copied under their part names so the opener can find its siblings.
    const std::filesystem::path first = dir.copyFixture("zipcode/1!game", "1!game");
    for (const char* k : {"2!game", "3!game", "4!game"}) dir.copyFixture(std::string("zipcode/") + k, k);
    // Opened through the generic container entry point with the kind already given and the bytes
    // already read.
    open_result_t opened = openContainer(format_id::zipcode, first.string(), test_support::readBytes(first));
    ASSERT_TRUE(opened.disk) << opened.failure;
    dir_entry_t entry;
    ASSERT_TRUE(opened.disk->getEntry(2, false, entry));
    bytes_t data;
    ASSERT_TRUE(readWhole(*opened.disk, entry, data));
    // Entry 2 of the fixture set reads back as patternBytes(255, 3).
    EXPECT_EQ(data, test_support::patternBytes(255, 3));
    // Here the kind is identified from the file alone, starting from part 4.
    opened = openContainerFile(dir.file("4!game"));
    ASSERT_TRUE(opened.disk) << opened.failure;
    EXPECT_EQ(opened.disk->countDirectoryEntries(), 4u);
}

TEST(ZipcodeFiles, EveryTruncationOfAPartOpensSafely) {
    const ScratchDir dir;
    for (const char* k : {"1!game", "2!game", "3!game", "4!game"}) dir.copyFixture(std::string("zipcode/") + k, k);
    // Every prefix of parts 1 and 3, from empty to one byte short, is opened from part 2 and
    // listed. The test passes as long as no open or listing crashes.
    for (const char* k : {"1!game", "3!game"}) {
        const bytes_t whole = test_support::readFixture(std::string("zipcode/") + k);
        for (std::size_t size = 0; size < whole.size(); ++size) {
            dir.write(k, bytes_t(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
            open_result_t opened = openZipcodeFiles(dir.file("2!game"));
            if (opened.disk) opened.disk->countDirectoryEntries();
        }
        // Restores the whole part before the next part is truncated, so only one part is short at
        // a time.
        dir.write(k, whole);
    }
}

TEST(ZipcodeSets, PartsHeldAsEntriesOpenAsOneImage) {
    const bytes_t image = randomImage(kSize35, 4);
    const std::vector<bytes_t> parts = zip(image, 35);
    std::unique_ptr<Disk> disk = imageHolding(parts, {1, 2, 3, 4});
    dir_entry_t entry;
    // Entry 0 is OTHER, so entry 3 is part 3.
    ASSERT_TRUE(disk->getEntry(3, false, entry));  // "3!GAME"
    open_result_t opened = openZipcodeSet(*disk, (*disk).currentDirectory(), entry);
    ASSERT_TRUE(opened.disk) << opened.failure;
    EXPECT_EQ(contents(*opened.disk), image);
    // A complete set leaves no error code on the opened disk.
    EXPECT_EQ(opened.disk->lastError(), kErrNone);
    // The shared descent opens the whole set from any of its parts.
    EXPECT_EQ(nestedKindOf(*disk, entry), nested_kind::archive);
    open_result_t nested = openNestedContainer(*disk, (*disk).currentDirectory(), entry);
    ASSERT_TRUE(nested.disk);
    EXPECT_EQ(contents(*nested.disk), image);
}

// Opening from entries rather than files must report a missing part the same way.
TEST(ZipcodeSets, MissingEntriesSetCodeFiveAndLeaveTheirTracksEmpty) {
    const bytes_t image = randomImage(kSize35, 5);
    const std::vector<bytes_t> parts = zip(image, 35);
    std::unique_ptr<Disk> gap = imageHolding(parts, {1, 2, 4});
    dir_entry_t entry;
    // Entry 1 is 1!GAME, since part 3 is the one left out of this image.
    ASSERT_TRUE(gap->getEntry(1, false, entry));
    open_result_t opened = openZipcodeSet(*gap, (*gap).currentDirectory(), entry);
    ASSERT_TRUE(opened.disk);
    EXPECT_EQ(opened.disk->lastError(), kErrOpenFile);
    EXPECT_EQ(opened.disk->damage().notes.size(), 1u);

    std::unique_ptr<Disk> solo = imageHolding(parts, {2, 3, 4});
    // With part 1 left out, entry 1 is 2!GAME.
    ASSERT_TRUE(solo->getEntry(1, false, entry));
    opened = openNestedContainer(*solo, (*solo).currentDirectory(), entry);
    ASSERT_TRUE(opened.disk) << opened.failure;
    EXPECT_EQ(opened.disk->damage().notes, std::vector<std::string>{"zipcode part '1!GAME' is missing; its tracks are empty"});
    EXPECT_TRUE(allZero(contents(*opened.disk), 1, 9));
    EXPECT_TRUE(sameTracks(contents(*opened.disk), image, 9, 36));
}

TEST(ZipcodeSets, AScratchedPartIsNoPart) {
    const std::vector<bytes_t> parts = zip(randomImage(kSize35, 6), 35);
    std::unique_ptr<Disk> disk = imageHolding(parts, {1, 2, 3, 4});
    // Deleted entries are listed, so the scratched part still shows up as an entry.
    disk->setIncludeEmpty(true);
    // Scratches entry 1, part 1, which must then count as missing even though its entry is still
    // listed.
    disk->deleteFile(1, false, false);  // "1!GAME"
    dir_entry_t entry;
    // Entry 2 is 2!GAME, fetched with deleted entries included.
    ASSERT_TRUE(disk->getEntry(2, true, entry));
    const open_result_t opened = openZipcodeSet(*disk, (*disk).currentDirectory(), entry);
    ASSERT_TRUE(opened.disk);
    EXPECT_EQ(opened.disk->damage().notes, std::vector<std::string>{"zipcode part '1!GAME' is missing; its tracks are empty"});
    // Opening the set leaves the host disk's setting as it was.
    EXPECT_TRUE(disk->includeEmpty());
}

// disk2zip writes the sets users have; zip2disk reads them back.
TEST(ZipcodePeers, SetsWrittenByDisk2zipOpenAsTheImageZip2diskGives) {
    // Skipped when either external tool is absent.
    if (!test_support::haveProgram("/usr/bin/disk2zip") || !test_support::haveProgram("/usr/bin/zip2disk"))
        GTEST_SKIP() << "cbmconvert missing";
    const ScratchDir dir;
    for (unsigned seed = 10; seed < 13; ++seed) {
        dir.write("t.d64", randomImage(kSize35, seed));
        const std::string cd = "cd " + dir.path().string() + " && ";
        // Both tools run inside the scratch directory, so the parts and back.d64 are written
        // there; .second is the exit status.
        ASSERT_EQ(test_support::runCommand(cd + "disk2zip t.d64 set && zip2disk set back.d64").second, 0);
        open_result_t opened = openZipcodeFiles(dir.file("1!set"));
        ASSERT_TRUE(opened.disk);
        EXPECT_TRUE(opened.disk->damage().notes.empty());
        // The result is compared with what zip2disk produced, not with the random source.
        EXPECT_EQ(contents(*opened.disk), test_support::readBytes(dir.file("back.d64"))) << seed;
    }
}

// One damaged set: the change made to the parts, the notes expected, and how reads should behave.
struct set_damage_t {
    const char* what;
    std::function<void(std::vector<bytes_t>&)> damage;
    std::vector<std::string> notes;
    // Each listed block must report itself unreadable.
    std::vector<track_sector_t> noData;  // blocks the decoded image holds no data of
    // Compared with whether every entry reads whole exactly when the same entry of base.d64 does.
    bool readsWhole;                     // every entry reads whole and as base.d64's
    // The records after the damage are read out of step until one of them is no record of
    // the part: the blocks they wrote hold bytes of other records (a zero last-block byte).
    bool outOfStep = false;
};

// Sets of base.d64 whose records are damaged, moved or given twice: what the set lacks holds
// no data (a read through it is not whole), a record given twice or for another part's track
// is named and never replaces the block, and records in another order are the same set.
TEST(ZipcodeFiles, WhatASetLacksOrGivesTwiceIsNamed) {
    const bytes_t base = test_support::readFixture("d64/base.d64");
    const std::vector<set_damage_t> cases{
        {"records in reverse order",
         [](std::vector<bytes_t>& parts) {
             for (bytes_t& part : parts) {
                 std::vector<bytes_t> records = recordsOf(part);
                 std::reverse(records.begin(), records.end());
                 part = withRecords(part, records);
             }
         },
         {},
         {},
         true},
        {"a second record of 1/0 appended to part 1",
         [](std::vector<bytes_t>& parts) { parts[0].insert(parts[0].end(), {0x40 | 1, 0, 0x55}); },
         {"zipcode part '1!s' has a second record of block 1.0; it and the records after it were left out"},
         {},
         true},
        {"a record of 18/1 in part 2",
         [](std::vector<bytes_t>& parts) { parts[1].insert(parts[1].end(), {0x40 | 18, 1, 0x00}); },
         {"zipcode part '2!s' has a record of block 18.1, outside its tracks; it and the records after it were "
          "left out"},
         {},
         true},
        {"part 1's first record told as a header only",
         [](std::vector<bytes_t>& parts) { parts[0][4] |= 0xc0; },
         {"zipcode part '1!s' has no record of 167 blocks of its tracks; they are empty",
          "zipcode part '1!s' has a record of block 0.255, outside its tracks; it and the records after it were "
          "left out"},
         {makeBlock(1, 1), makeBlock(8, 16)},
         false,
         true},
        {"part 2 missing",
         [](std::vector<bytes_t>& parts) { parts[1].clear(); },
         {"zipcode part '2!s' is missing; its tracks are empty"},
         {makeBlock(9, 0), makeBlock(16, 20)},
         true},
    };
    for (const set_damage_t& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchDir dir;
        // Each case starts from a fresh zip of base.d64, so damage never carries over between
        // cases.
        std::vector<bytes_t> parts = zip(base, 35);
        c.damage(parts);
        for (std::size_t k = 1; k <= parts.size(); ++k)
            if (!parts[k - 1].empty()) dir.write(partName(k, "s"), parts[k - 1]);
        open_result_t opened = openZipcodeFiles(dir.file("1!s"));
        ASSERT_TRUE(opened.disk) << opened.failure;
        Disk& disk = *opened.disk;
        EXPECT_EQ(disk.damage().notes, c.notes);
        // A set may be saved exactly when nothing was noted.
        EXPECT_EQ(disk.damage().maySave(), c.notes.empty());
        for (const track_sector_t& block : c.noData) EXPECT_FALSE(disk.isBlockReadable(block));
        // Blocks 18/0 and 17/0 are checked readable in every case.
        EXPECT_TRUE(disk.isBlockReadable(makeBlock(18, 0)));
        EXPECT_TRUE(disk.isBlockReadable(makeBlock(17, 0)));
        test_support::TestImage intact = test_support::TestImage::fromBytes(base);
        bool allWhole = true;
        for (std::uint64_t i = 0; i < intact.disk->countDirectoryEntries(); ++i) {
            dir_entry_t entry;
            dir_entry_t intactEntry;
            ASSERT_TRUE(disk.getEntry(i, false, entry));
            ASSERT_TRUE(intact.disk->getEntry(i, false, intactEntry));
            const entry_read_t read = disk.readEntry(entry);
            const entry_read_t expected = intact.disk->readEntry(intactEntry);
            // What differs from base.d64 is never whole.
            if (read.whole() && !c.outOfStep) {
                EXPECT_EQ(read.bytes, expected.bytes) << i;
            }
            // Records whether every entry's wholeness matched base.d64's, for the comparison with
            // readsWhole.
            allWhole = allWhole && read.whole() == expected.whole();
        }
        EXPECT_EQ(allWhole, c.readsWhole);
    }
}

}  // namespace
}  // namespace platter
