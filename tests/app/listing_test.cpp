/*
 * Tests the listing renderers: how the canonical form turns PETSCII bytes, names, types, numbers
 * and disk headers into text under each console mode and charset, and what prepare keeps and
 * measures from the flags.d64 fixture. Every listing test follows the same order: parseSelection,
 * then processSelection on the disk, then prepare, then renderListing, which writes to std::cout.
 * CountedWrites takes the place of cout's buffer so a test can check that each form sends its
 * whole listing in one call. Fixtures are opened as d64 with empty slots included, so any dropping
 * of empty slots is done by prepare.
 */
#include "app/listing_canonical.hpp"

#include "tests/support/d64_image.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include "app/program_state.hpp"
#include "app/listing_columns.hpp"
#include "app/listing_delimited.hpp"
#include "app/listing_fields.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/formats/disk41.hpp"
#include "platter/open/open_container.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using platter::Charset;
using platter::dir_entry_t;

// Returns null when the container does not open, since setIncludeEmpty is only called on a disk
// that exists; callers ASSERT on the result before using it.
std::unique_ptr<platter::Disk> openLsFixtureWithEmptySlots(const std::string& name) {
    const std::vector<std::uint8_t> bytes = test_support::readFixture("ls/" + name);
    std::unique_ptr<platter::Disk> disk = platter::openContainer(platter::format_id::d64, name, bytes).disk;
    if (disk) disk->setIncludeEmpty(true);
    return disk;
}

// The name is padded to 16 bytes with 0xA0, so {'X'} becomes X and fifteen 0xA0 bytes. The type
// goes in byte 2, and the default 0x82 lists as PRG in the type test.
dir_entry_t entryNamed(std::vector<std::uint8_t> name, std::uint8_t type = 0x82) {
    // resize only pads a shorter name; a name longer than 16 bytes would be cut to 16.
    name.resize(16, 0xA0);
    dir_entry_t entry;
    entry.bytes[2] = type;
    entry.setName(name);
    return entry;
}

// Exposes what a prepared listing keeps.
class Probe : public RenderCanonical {
public:
    // Lists the directory index of each entry that prepare kept, in the order entries() holds
    // them.
    std::vector<std::uint64_t> keptIndices() const {
        std::vector<std::uint64_t> kept;
        for (const listed_entry_t& listed : entries()) kept.push_back(listed.index);
        return kept;
    }
};

class RenderText : public ::testing::Test {
protected:
    // The console mode is global, so it is reset to Unicode both before and after each test; a
    // test that switches to ASCII cannot leak that into the next one.
    void SetUp() override { g_console.setMode(forge::kModeUnicode); }
    void TearDown() override { g_console.setMode(forge::kModeUnicode); }
    Probe render;
};

// The same bytes read differently by charset: 0x61 is the spade graphic in upperGraphics but A in
// lowerUpper, where 0x41 becomes a. In both charsets 0xA0 stays a no-break space.
TEST_F(RenderText, UnicodeGoesThroughScreenCodes) {
    const std::vector<std::uint8_t> bytes = {0x41, 0xA0, 0x61, 0x20};
    EXPECT_EQ(render.petsciiToText(bytes, Charset::upperGraphics, false), "A\u00a0\u2660 ");
    EXPECT_EQ(render.petsciiToText(bytes, Charset::lowerUpper, false), "a\u00a0A ");
    // A reversed space is the full block.
    EXPECT_EQ(render.petsciiToText(std::vector<std::uint8_t>{0x20}, Charset::upperGraphics, true), "\u2588");
}

// In ASCII mode a byte with no ASCII form becomes a backquote, for 0xC1 in upperGraphics and for
// 0x0D in both charsets, and the reverse flag changes nothing.
TEST_F(RenderText, AsciiFallsBackForGraphicsAndIgnoresReverse) {
    g_console.setMode(forge::kModeAscii);
    const std::vector<std::uint8_t> bytes = {0x41, 0xA0, 0xC1, 0x20, 0x0D};
    EXPECT_EQ(render.petsciiToText(bytes, Charset::upperGraphics, true), "A ` `");
    // The shifted letters are the capitals of the lower/upper set.
    EXPECT_EQ(render.petsciiToText(bytes, Charset::lowerUpper, false), "a A `");
}

TEST_F(RenderText, ShiftedSpacesInNames) {
    g_console.setMode(forge::kModeAscii);
    struct row_t {
        std::vector<std::uint8_t> name;
        std::string text;
        std::uint64_t trimmed;
    };
    // The first quote ends the name, whether it is a literal '"' or the first 0xA0, and any later
    // 0xA0 shows as a space. trimmed counts the bytes before the trailing 0xA0 padding: an empty
    // name gives 0, and a full 16-byte name has no padding to trim.
    const std::vector<row_t> rows = {
        {{'A', 'B', 0xA0, 'C'}, "AB\"C", 4},
        {{'Q', '"', 'X', 0xA0, 'Y'}, "Q\"X Y", 5},
        {{'A', 0xA0, 'B', 0xA0, 'C'}, "A\"B C", 5},
        {{}, "", 0},
        {{'H', 'E', 'L', 'L', 'O'}, "HELLO", 5},
        {{'S', 'I', 'X', 'T', 'E', 'E', 'N', ' ', 'C', 'H', 'A', 'R', 'S', '!', '!', '!'}, "SIXTEEN CHARS!!!", 16},
    };
    for (const row_t& row : rows) {
        const dir_entry_t entry = entryNamed(row.name);
        // Streaming row.text names the failing row.
        EXPECT_EQ(render.entryNameText(entry, Charset::upperGraphics, false), row.text) << row.text;
        EXPECT_EQ(render.trimmedNameLength(entry), row.trimmed) << row.text;
    }
}

// Images whose DOS names types as the 1541 and the 1581 do.
class DosNames : public platter::Disk41 {
public:
    // Only the type-name table is overridden, so listingLine names the same entry types by the
    // 1541 table or by the 1581 table.
    explicit DosNames(platter::type_name_table table) : table_(table) {}
    platter::type_name_table typeNameTable() const override { return table_; }

private:
    platter::type_name_table table_;
};

// Byte 0x85 reads EL on the 1541 table but CBM on the 1581 table. The unknown 0x8D reads R? with a
// space in ASCII mode and a full block in Unicode mode, but not on the 1581 table. lowerUpper
// turns PRG into lowercase.
TEST_F(RenderText, TypeNamesByImageKind) {
    const DosNames dos1541(platter::type_name_table::dos1541);
    const DosNames dos1581(platter::type_name_table::dos1581);
    const auto typeText = [&](const platter::Disk& disk, std::uint8_t type, Charset charset) {
        return render.typeText(platter::listingLine(disk, entryNamed({'X'}, type)), charset);
    };
    g_console.setMode(forge::kModeAscii);
    EXPECT_EQ(typeText(dos1541, 0x82, Charset::upperGraphics), "PRG");
    EXPECT_EQ(typeText(dos1541, 0x86, Charset::upperGraphics), "EQ");
    EXPECT_EQ(typeText(dos1541, 0x85, Charset::upperGraphics), "EL");
    EXPECT_EQ(typeText(dos1581, 0x85, Charset::upperGraphics), "CBM");
    EXPECT_EQ(typeText(dos1541, 0x8D, Charset::upperGraphics), "R? ");
    EXPECT_EQ(typeText(dos1541, 0x82, Charset::lowerUpper), "prg");
    g_console.setMode(forge::kModeUnicode);
    EXPECT_EQ(typeText(dos1541, 0x8D, Charset::upperGraphics), "R?\u2588");
    EXPECT_NE(typeText(dos1581, 0x8D, Charset::upperGraphics), "R?\u2588");
}

TEST_F(RenderText, HumanNumbers) {
    EXPECT_EQ(render.numberText(1536), "1536");
    // 1536 is 1.5 times 1024, so in human mode it reads 1.5K, while 1023 stays in digits.
    render.settings.human = true;
    EXPECT_EQ(render.numberText(1536), "1.5K");
    EXPECT_EQ(render.numberText(1023), "1023");
}

TEST_F(RenderText, DiskNameAndIdKeepTheirPadding) {
    g_console.setMode(forge::kModeAscii);
    const std::unique_ptr<platter::Disk> disk = openLsFixtureWithEmptySlots("t.d64");
    ASSERT_TRUE(disk);
    // The name keeps its 16 characters of padding inside the quotes, followed by a space.
    EXPECT_EQ(render.diskNameText(*disk, Charset::upperGraphics, false), "\"TEST DISK       \" ");
    EXPECT_EQ(render.diskIdText(*disk, Charset::upperGraphics, false), "AB 2A");
    // cc1541 writes the id as given; cbmconvert puts a shifted space between.
    const std::unique_ptr<platter::Disk> other = openLsFixtureWithEmptySlots("tree/A.d64");
    ASSERT_TRUE(other);
    g_console.setMode(forge::kModeUnicode);
    EXPECT_EQ(render.diskIdText(*other, Charset::upperGraphics, false), "98\u00a02A");
}

class RenderPrepare : public ::testing::Test {
protected:
    void SetUp() override {
        disk = openLsFixtureWithEmptySlots("flags.d64");
        ASSERT_TRUE(disk);
    }

    // An ASSERT failure here only returns from this helper, so the calling test carries on and its
    // own expectations then fail.
    void prepare(const std::string& selector) {
        ASSERT_TRUE(render.selection.parseSelection(selector));
        ASSERT_TRUE(render.selection.processSelection(*disk).ok);
        render.prepare(*disk, disk->root(), "flags.d64", Charset::upperGraphics);
    }

    std::unique_ptr<platter::Disk> disk;
    Probe render;
};

TEST_F(RenderPrepare, ScratchedEntriesOnlyWithAlmostAllAndEmptySlotsNever) {
    prepare("*");
    // Slot 11 is left out unless almostAll is set, and the empty slots 16 to 23 are never kept,
    // even though the fixture was opened with empty slots included.
    const std::vector<std::uint64_t> shown = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15};
    EXPECT_EQ(render.keptIndices(), shown);
    render.settings.almostAll = true;
    prepare("*");
    EXPECT_EQ(render.keptIndices().size(), 16u);  // slot 11 too; the empty slots 16-23 never
}

// Each width is the number of digits of the largest kept value, for example blocks 999 gives 3 and
// bytes 1538 gives 4. These widths are measured even for fields not chosen for display.
TEST_F(RenderPrepare, WidthsComeFromTheKeptEntries) {
    render.fields = {kFieldBytes};
    prepare("*");
    EXPECT_EQ(render.fieldWidth(kFieldBlocks), 3u);  // 999
    EXPECT_EQ(render.fieldWidth(kFieldBytes), 4u);   // 1538
    EXPECT_EQ(render.fieldWidth(kFieldIndex), 2u);   // 15
    EXPECT_EQ(render.fieldWidth(kFieldTrackWidth), 1u);
    EXPECT_EQ(render.fieldWidth(kFieldSectorWidth), 2u);
    EXPECT_EQ(render.fieldWidth(kFieldAddr), 4u);
    EXPECT_EQ(render.fieldWidth(kFieldType), 3u);
    EXPECT_EQ(render.fieldWidth(kFieldSplat), 1u);  // OPEN
    EXPECT_EQ(render.fieldWidth(kFieldLock), 1u);   // LOCKED
    EXPECT_EQ(render.fieldWidth(kFieldFile), 0u);
}

TEST_F(RenderPrepare, NothingKeptLeavesTheMinimumWidths) {
    render.settings.zeroPadTs = true;
    // With zeroPadTs, the one entry kept by #4 gives a track width of 2.
    prepare("#4");
    EXPECT_EQ(render.fieldWidth(kFieldTrackWidth), 2u);
    // When the selection keeps nothing, the widths fall to their minimums: 1 for blocks, 2 for
    // sector, and 0 for addr and splat.
    prepare("ZZZ*");
    EXPECT_TRUE(render.keptIndices().empty());
    EXPECT_EQ(render.fieldWidth(kFieldBlocks), 1u);
    EXPECT_EQ(render.fieldWidth(kFieldSectorWidth), 2u);
    EXPECT_EQ(render.fieldWidth(kFieldAddr), 0u);
    EXPECT_EQ(render.fieldWidth(kFieldSplat), 0u);
}

TEST_F(RenderPrepare, NegatedSelectorsExcludeWhateverTheOrder) {
    prepare("*;^L*");
    const std::vector<std::uint64_t> first = render.keptIndices();
    prepare("^L*;*");
    EXPECT_EQ(render.keptIndices(), first);
    // The 15 entries of "*" less LOCKED at index 1 leave 14, so the second kept index is 2.
    EXPECT_EQ(first.size(), 14u);
    EXPECT_EQ(first.at(1), 2u);  // LOCKED (1) is gone
}

// Keeps what is written to it and counts the calls that wrote it.
class CountedWrites : public std::streambuf {
public:
    std::size_t writes = 0;
    std::string text;

protected:
    // A bulk write counts once, however long it is, so writes == 1 means the whole listing went
    // out in a single call.
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        ++writes;
        text.append(bytes, static_cast<std::size_t>(count));
        return count;
    }
    int_type overflow(int_type c) override {
        ++writes;
        // An eof passed to overflow adds no text, but the call is still counted.
        if (!traits_type::eq_int_type(c, traits_type::eof())) text += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
};

CountedWrites renderedBy(Render& form, platter::Disk& disk) {
    CountedWrites counted;
    // cout's buffer is swapped for the local one only while the listing renders, and is then put
    // back.
    std::streambuf* saved = std::cout.rdbuf(&counted);
    form.renderListing(disk, "| ");
    std::cout.rdbuf(saved);
    return counted;
}

// Every form writes its listing, header to footer, in one piece; an empty one writes nothing.
TEST_F(RenderPrepare, EachFormWritesItsListingAtOnce) {
    const auto written = [&](Render& form, const std::string& selector) {
        // The result of processSelection is not checked here, unlike in RenderPrepare::prepare.
        EXPECT_TRUE(form.selection.parseSelection(selector));
        form.selection.processSelection(*disk);
        form.prepare(*disk, disk->root(), "flags.d64", Charset::upperGraphics);
        return renderedBy(form, *disk);
    };
    RenderCanonical canonical;
    const CountedWrites lines = written(canonical, "*");
    EXPECT_EQ(lines.writes, 1u);
    EXPECT_TRUE(lines.text.starts_with("| 0 \""));
    EXPECT_TRUE(lines.text.ends_with("BLOCKS FREE.\n"));
    RenderColumns columns;
    // Columns get every field id from kFieldBlocks through kFieldFfid inclusive.
    for (std::int32_t id = kFieldBlocks; id <= kFieldFfid; ++id) columns.fields.push_back(id);
    EXPECT_EQ(written(columns, "*").writes, 1u);
    RenderDelimited delimited(",");
    delimited.fields = {kFieldName, kFieldTs};
    delimited.settings.noHeader = true;
    const CountedWrites rows = written(delimited, "*");
    EXPECT_EQ(rows.writes, 1u);
    // With the header turned off there is one line per kept entry: the 15 entries of "*".
    EXPECT_EQ(std::count(rows.text.begin(), rows.text.end(), '\n'), 15);
    // A selection that keeps nothing makes no write at all, not even an empty one.
    EXPECT_EQ(written(delimited, "ZZZ*").writes, 0u);
}

// What the caller began the next listing with (its path header) goes out in that listing's
// write, and only in that one.
TEST_F(RenderPrepare, TextBegunBeforeAListingGoesOutInItsWriteOnce) {
    RenderCanonical canonical;
    ASSERT_TRUE(canonical.selection.parseSelection("*"));
    canonical.selection.processSelection(*disk);
    canonical.prepare(*disk, disk->root(), "flags.d64", Charset::upperGraphics);
    // The text is added after prepare; the first render sends it ahead of the listing, and the
    // second render, without it, shows that the text is used up by the write that sent it.
    canonical.nextListingText() += "\nflags.d64\n";
    const CountedWrites first = renderedBy(canonical, *disk);
    EXPECT_EQ(first.writes, 1u);
    EXPECT_TRUE(first.text.starts_with("\nflags.d64\n| 0 \"")) << first.text;
    const CountedWrites second = renderedBy(canonical, *disk);
    EXPECT_EQ(second.text, first.text.substr(std::string("\nflags.d64\n").size()));
}

TEST(FieldNames, NamesMapToTheirIds) {
    EXPECT_EQ(fieldIdByName("ffid"), kFieldFfid);
    EXPECT_EQ(fieldIdByName("^ffid"), kFieldFfid);  // the hidden spelling
    EXPECT_FALSE(fieldIdByName("nonsense").has_value());
    // Each entry's position in g_field_names must equal its id, so the table can be indexed by id.
    for (const field_name_t& field : g_field_names) EXPECT_EQ(&field - g_field_names.data(), field.id);
}

// A kind without a block map has no blocks-free line.
class NoBlockMap : public platter::Disk41 {
public:
    // Only showsBlocksFree is overridden, so the rest behaves as a plain Disk41.
    bool showsBlocksFree() const override { return false; }
};

TEST(RenderFooter, OnlyForKindsThatShowBlocksFree) {
    RenderCanonical render;
    render.selection.parseSelection("*");
    const auto listing = [&](platter::Disk& disk) {
        // Set inside the lambda so both disks are prepared the same way before rendering.
        disk.setIncludeEmpty(true);
        render.selection.processSelection(disk);
        render.prepare(disk, disk.root(), "x", Charset::upperGraphics);
        ::testing::internal::CaptureStdout();
        render.renderListing(disk, "");
        return ::testing::internal::GetCapturedStdout();
    };
    test_support::TestImage image = test_support::TestImage::blank();
    // The blank test image shows blocks free, so its listing ends with the footer.
    EXPECT_NE(listing(*image.disk).find("BLOCKS FREE."), std::string::npos);
    NoBlockMap noMap;
    platter::DataProvider provider;
    noMap.setDataProvider(&provider);
    noMap.open("x.d64", false, true);
    EXPECT_EQ(listing(noMap).find("BLOCKS FREE."), std::string::npos);
}

}  // namespace
}  // namespace app
