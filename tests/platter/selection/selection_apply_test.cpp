#include "tests/support/d64_image.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platter/selection/cbm_selection.hpp"
#include "platter/core/disk.hpp"
#include "platter/open/open_container.hpp"
#include "platter/formats/disk41.hpp"
#include "tests/platter/selection/joined_messages.hpp"

namespace platter {
namespace {

// sel.d64 slots: 0 HELLO, 1 DATA (SEQ), 2 HEAP, 3 HELLO, 4 EMPTY (no data),
// 5 PART (CBM entry without an area), 6-7 empty. nest.d64: see make_fixtures.sh.
std::unique_ptr<Disk> openImage(const std::string& name) {
    const std::vector<std::uint8_t> bytes = test_support::readFixture("selection/" + name);
    std::unique_ptr<Disk> disk = openContainer(format_id::d64, name, bytes).disk;
    if (disk) disk->setIncludeEmpty(true);
    return disk;
}

using test_support::joined;

std::string entryName(const Disk& disk, const platter::directory_handle_t& directory, std::uint64_t index) {
    const platter::directory_slot_t* slot = disk.entries(directory).entry(index, true);
    if (!slot) return "(none)";
    return std::string(reinterpret_cast<const char*>(slot->entry.name().data()), nameLength(slot->entry));
}

class SelectionApply : public ::testing::Test {
protected:
    void SetUp() override {
        sel = openImage("sel.d64");
        nest = test_support::openDirectoryD64(test_support::readFixture("selection/nest.d64"));
        ASSERT_TRUE(sel && nest);
    }

    selection_result_t apply(const std::string& text, Disk& disk) {
        EXPECT_TRUE(selection.parseSelection(text)) << joined(selection.errors());
        return selection.processSelection(disk);
    }

    const file_selector& root(std::size_t i) const { return selection.selectors().at(i); }

    std::unique_ptr<Disk> sel;
    std::unique_ptr<Disk> nest;
    CbmSelection selection;
};

// One parse applied to container after container (ls -R): each processing holds that one's
// matches alone, those the last one had too, new ones and none of the rest.
TEST_F(SelectionApply, OneParseAppliedInTurnHoldsEachContainersOwnMatches) {
    ASSERT_TRUE(selection.parseSelection("*E*"));
    struct step_t {
        Disk* disk;
        std::set<std::uint64_t> indices;
        std::uint64_t count;
    };
    const step_t steps[] = {
        {sel.get(), {0, 2, 3, 4}, 3},  // HELLO HEAP HELLO EMPTY
        {nest.get(), {1, 2}, 2},       // FILE DEEP
        {sel.get(), {0, 2, 3, 4}, 3},
        {nest.get(), {1, 2}, 2},
    };
    for (const step_t& step : steps) {
        const selection_result_t result = selection.processSelection(*step.disk);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.count, step.count);
        EXPECT_EQ(root(0).indices, step.indices);
    }
    ASSERT_TRUE(selection.parseSelection("HE*;F*"));
    selection.processSelection(*sel);
    EXPECT_EQ(root(1).indices, std::set<std::uint64_t>{});
    selection.processSelection(*nest);
    EXPECT_EQ(root(0).indices, std::set<std::uint64_t>{});
    EXPECT_EQ(root(1).indices, std::set<std::uint64_t>{1});
}

TEST_F(SelectionApply, PatternsMatchEverySlotAndCountDistinctNames) {
    auto result = apply("ZZZ*", *sel);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.count, 0u);
    EXPECT_TRUE(root(0).indices.empty());

    result = apply("HELLO", *sel);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.count, 1u);  // two entries, one name
    EXPECT_EQ(root(0).indices, (std::set<std::uint64_t>{0, 3}));
    EXPECT_EQ(root(0).first, 3u);

    // Never-used slots (6 and 7) are no entries; scratched ones would be.
    result = apply("*", *sel);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(root(0).indices, (std::set<std::uint64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(result.count, 5u);  // HELLO DATA HEAP EMPTY PART

    result = apply("HE?P;D*", *sel);
    EXPECT_EQ(root(0).indices, (std::set<std::uint64_t>{2}));
    EXPECT_EQ(root(1).indices, (std::set<std::uint64_t>{1}));
    EXPECT_EQ(result.count, 2u);
}

TEST_F(SelectionApply, NegationExcludesWhicheverOrderItIsWritten) {
    for (const char* text : {"*;^HE*", "^HE*;*"}) {
        SCOPED_TRACE(text);
        const auto result = apply(text, *sel);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(selection.entriesExcluded(), 2u);  // HELLO, HEAP
        std::vector<std::uint64_t> taken;
        for (std::uint64_t i = 0; i < 8; ++i)
            if (selection.isIndexSelectedInFrame(i, 0)) taken.push_back(i);
        EXPECT_EQ(taken, (std::vector<std::uint64_t>{1, 4, 5}));
        const file_selector& star = root(text[0] == '*' ? 0 : 1);
        const file_selector& negated = root(text[0] == '*' ? 1 : 0);
        EXPECT_TRUE(selection.isIndexSelected(1, star));
        EXPECT_FALSE(selection.isIndexSelected(0, star));
        EXPECT_FALSE(selection.isIndexSelected(0, negated));
    }
}

TEST_F(SelectionApply, IndicesPastTheDirectoryFailNamingTheSelector) {
    auto result = apply("#6-7", *sel);  // the directory block has 8 slots, used or not
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.count, 2u);

    result = apply("#8", *sel);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(selection.isValid());
    EXPECT_EQ(joined(selection.errors()), "error: index number is out of range for the container: '#8'\n");

    result = apply("#6-9", *sel);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.count, 2u);  // 6 and 7 were counted before 8 failed
    EXPECT_EQ(joined(selection.errors()), "error: index number is out of range for the container: '#6-9'\n");

    result = apply("#1-3;^#2", *sel);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(selection.entriesSelected(), 3u);
    EXPECT_EQ(selection.entriesExcluded(), 1u);
    EXPECT_TRUE(selection.isIndexSelected(1, root(0)));
    EXPECT_FALSE(selection.isIndexSelected(2, root(0)));
}

// An index given alone names an entry; a range passes the empty slots inside it.
TEST_F(SelectionApply, AnIndexGivenAloneMustNameAnEntry) {
    const std::vector<std::pair<std::string, std::string>> failing = {
        {"#7", "error: index 7 names no entry of the container: '#7'\n"},
        {"#1,6", "error: index 6 names no entry of the container: '#1,6'\n"},
        {"#5-7,6", "error: index 6 names no entry of the container: '#5-7,6'\n"},
        {"*;^#6", "error: index 6 names no entry of the container: '^#6'\n"},
    };
    for (const auto& [text, message] : failing) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(apply(text, *sel).ok);
        EXPECT_EQ(joined(selection.errors()), message);
    }
    for (const char* text : {"#4", "#1,4", "#5-7", "#6-7,1", "#3-"}) {  // EMPTY holds no data but is an entry
        SCOPED_TRACE(text);
        EXPECT_TRUE(apply(text, *sel).ok);
        EXPECT_TRUE(selection.errors().empty());
    }
}

TEST_F(SelectionApply, BlocksAreCheckedAgainstTheGeometry) {
    ASSERT_TRUE(apply("$", *sel).ok);  // the directory start, always there
    EXPECT_EQ(makeBlock(root(0).first, root(0).second), makeBlock(18, 1));

    struct block_case_t {
        const char* text;
        const char* message;  // empty when valid
    };
    const block_case_t cases[] = {
        {"%1", ""},
        {"%35", ""},
        {"%1.20", ""},
        {"%18.18", ""},
        {"%18.1,2,19.0", ""},
        {"%%18.1", ""},
        {"%36", "error: track number is out of range for the container: '%36'\n"},
        {"%0", "error: track number is out of range for the container: '%0'\n"},
        {"%18.19", "error: sector number is out of range for the container: '%18.19'\n"},
        {"%18.30", "error: sector number is out of range for the container: '%18.30'\n"},
        {"%18.1,19", "error: sector number is out of range for the container: '%18.1,19'\n"},
        {"%18.1,36.0", "error: track number is out of range for the container: '%18.1,36.0'\n"},
        {"%%18.19", "error: sector number is out of range for the container: '%%18.19'\n"},
    };
    for (const block_case_t& row : cases) {
        SCOPED_TRACE(row.text);
        const auto result = apply(row.text, *sel);
        const bool valid = row.message[0] == '\0';
        EXPECT_EQ(result.ok, valid);
        EXPECT_EQ(result.count, valid ? 1u : 0u);  // once per node, whatever its blocks
        EXPECT_EQ(joined(selection.errors()), row.message);
    }
}

TEST_F(SelectionApply, EntriesThatHoldNoContainerCannotBeDescended) {
    for (const char* text : {"HELLO:*", "EMPTY:*", "PART:*", "#0:*"}) {
        SCOPED_TRACE(text);
        const auto result = apply(text, *sel);
        EXPECT_FALSE(result.ok);
        const std::string node(text, std::string(text).find(':') + 1);
        EXPECT_EQ(joined(selection.errors()),
                  "error: couldn't descend into entry matched by selector: '" + node + "'\n");
        EXPECT_EQ(selection.frames().size(), 1u);  // no half-made frame
    }
}

TEST_F(SelectionApply, AMissingNameLeavesNothingToDescendInto) {
    const auto result = apply("NOSUCH:*", *sel);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.count, 0u);
    EXPECT_EQ(selection.frames().size(), 1u);
    EXPECT_EQ(selection.frameOf(root(0).children.at(0)), nullptr);
}

TEST_F(SelectionApply, NestedSelectorsApplyInsideTheSubdirectory) {
    const auto result = apply("SUB:*", *nest);
    ASSERT_TRUE(result.ok) << joined(selection.errors());
    ASSERT_EQ(selection.frames().size(), 2u);
    const file_selector& inside = root(0).children.at(0);
    EXPECT_EQ(inside.frame, 1u);
    EXPECT_EQ(inside.indices, (std::set<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ(nest->directoryDepth(), 0u);  // the disk is left as it was given

    const platter::selection_frame_t* frame = selection.frameOf(inside);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->disk, nest.get());
    EXPECT_EQ(entryName(*nest, frame->directory, 0), "INNER");
    ASSERT_NE(selection.frameOf(root(0)), nullptr);
    EXPECT_EQ(entryName(*nest, selection.frameOf(root(0))->directory, 0), "SUB");
}

// A root node after a nested one is matched in the root, not in the
// subdirectory the nested node entered.
TEST_F(SelectionApply, EachNodeAppliesToItsOwnFrame) {
    const auto result = apply("SUB:INNER:;FILE", *nest);
    ASSERT_TRUE(result.ok) << joined(selection.errors());
    EXPECT_EQ(root(0).children.at(0).indices, (std::set<std::uint64_t>{0}));
    EXPECT_EQ(root(1).frame, 0u);
    EXPECT_EQ(root(1).indices, (std::set<std::uint64_t>{1}));
    EXPECT_EQ(result.count, 3u);  // SUB, INNER, FILE

    EXPECT_TRUE(selection.isIndexSelectedInFrame(1, 0));   // FILE in the root
    EXPECT_FALSE(selection.isIndexSelectedInFrame(1, 1));  // UP inside SUB
    EXPECT_TRUE(selection.isIndexSelectedInFrame(0, 1));   // INNER
    EXPECT_FALSE(selection.isIndexSelectedInFrame(0, 2));  // no such frame
}

TEST_F(SelectionApply, NegationOfAnotherFrameDoesNotExclude) {
    const auto result = apply("SUB:^INNER:;*", *nest);
    ASSERT_TRUE(result.ok) << joined(selection.errors());
    const file_selector& star = root(1);
    EXPECT_TRUE(selection.isIndexSelected(0, star));  // SUB, though ^INNER holds index 0 of frame 1
    EXPECT_TRUE(selection.isIndexSelectedInFrame(0, 0));
    EXPECT_FALSE(selection.isIndexSelectedInFrame(0, 1));
}

// A directory the container refuses to enter fails the selection with the refusal's words.
TEST_F(SelectionApply, LoopsBackFailWithTheRefusal) {
    for (const char* text : {"SUB:UP:*", "SUB:SELF:*"}) {
        SCOPED_TRACE(text);
        const auto result = apply(text, *nest);
        EXPECT_FALSE(result.ok);
        const file_selector& loop = root(0).children.at(0);
        EXPECT_EQ(joined(selection.errors()), "error: entry [" + std::to_string(loop.first) +
                                                  "] leads back into an enclosing directory: '" + loop.text + "'\n");
        EXPECT_EQ(selection.frames().size(), 2u);
        EXPECT_EQ(loop.children.at(0).frame, file_selector::kNoFrame);
        EXPECT_EQ(selection.frameOf(loop.children.at(0)), nullptr);
        EXPECT_EQ(nest->directoryDepth(), 0u);
    }
}

// Subdirectories count toward the tree's depth limit, not toward the archives' 16 levels.
TEST_F(SelectionApply, SubdirectoriesNestPastTheArchiveLimit) {
    std::string text = "DEEP";
    for (int i = 0; i < 16; ++i) text += ":D";
    const auto result = apply(text + ":*", *nest);
    ASSERT_TRUE(result.ok) << joined(selection.errors());
    EXPECT_TRUE(selection.errors().empty());
    EXPECT_EQ(selection.frames().size(), 18u);
    const file_selector* deepest = &root(0);
    while (!deepest->children.empty()) deepest = &deepest->children.front();
    const platter::selection_frame_t* frame = selection.frameOf(*deepest);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->directory.depth, 17u);
    EXPECT_EQ(frame->archives, 0u);
    EXPECT_EQ(nest->directoryDepth(), 0u);
}

// Archives expanded one inside another count toward a limit of their own: the 16th below the
// container expands, the 17th is refused in the limit's words and fails the selection.
TEST_F(SelectionApply, ArchivesNestToALimitOfTheirOwn) {
    std::unique_ptr<Disk> lynx =
        openContainer(format_id::lynx, "nested.lnx", test_support::readFixture("ls/nested.lnx")).disk;
    ASSERT_NE(lynx, nullptr);
    std::string text = "NEST.LNX";
    for (int i = 1; i < 16; ++i) text += ":NEST.LNX";
    auto result = apply(text + ":*", *lynx);
    ASSERT_TRUE(result.ok) << joined(selection.errors());
    EXPECT_EQ(selection.frames().size(), 17u);
    EXPECT_EQ(selection.frames().back().archives, 16u);

    result = apply(text + ":NEST.LNX:*", *lynx);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(joined(selection.errors()),
              "error: the archive of entry [0] nests deeper than 16 archive levels: 'NEST.LNX:'\n");
    EXPECT_EQ(selection.frames().size(), 17u);
}

// Callers that list a subdirectory they entered themselves keep it entered.
TEST_F(SelectionApply, ADiskEnteredByTheCallerStaysEntered) {
    ASSERT_TRUE(apply("SUB", *nest).ok);
    dir_entry_t sub;
    ASSERT_TRUE(nest->getEntry(0, true, sub));
    track_sector_t first;
    ASSERT_TRUE(nest->openDirectory(sub, first, false));

    const auto result = apply("INNER", *nest);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(root(0).indices, (std::set<std::uint64_t>{0}));
    EXPECT_EQ(nest->directoryDepth(), 1u);
}

TEST_F(SelectionApply, EachContainerIsProcessedAfresh) {
    ASSERT_TRUE(selection.parseSelection("HELLO:*"));
    EXPECT_FALSE(selection.processSelection(*sel).ok);  // a PRG is no container
    const auto second = selection.processSelection(*nest);
    EXPECT_TRUE(second.ok);  // no HELLO here: nothing to descend into
    EXPECT_EQ(second.count, 0u);
    EXPECT_TRUE(selection.errors().empty());

    ASSERT_TRUE(selection.parseSelection("*"));
    const auto a = selection.processSelection(*nest);
    const auto b = selection.processSelection(*nest);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(selection.frames().size(), 1u);

    EXPECT_FALSE(selection.parseSelection("%x"));
    EXPECT_FALSE(selection.processSelection(*sel).ok);  // a failed parse is never applied
}

// Random selector text over the grammar's characters, applied to both
// images: a parse either fails with one message or applies without harm.
TEST_F(SelectionApply, ArbitrarySelectorsParseOrFailCleanly) {
    static constexpr char kAlphabet[] = ":;{}^$%~#.,-*?0123456789xSUBDINERFLHOP";
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::uint32_t n = next() % 24; n > 0; --n) text += kAlphabet[next() % (sizeof kAlphabet - 1)];
        SCOPED_TRACE(text);
        if (!selection.parseSelection(text)) {
            EXPECT_EQ(selection.errors().size(), 1u);
            continue;
        }
        for (Disk* disk : {sel.get(), nest.get()}) {
            const auto result = selection.processSelection(*disk);
            if (!result.ok) {
                EXPECT_FALSE(selection.errors().empty());
            }
            EXPECT_EQ(disk->directoryDepth(), 0u);
        }
    }
}

}  // namespace
}  // namespace platter
