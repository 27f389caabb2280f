/*
 * Tests the words the app gives for damage found in images. chainStopText tells where a chain
 * stopped; damageMessages and saveRefusalText turn a disk_damage_t into lines and a reason to
 * refuse a save. readProblemText names an entry whose read was not whole. DamageThroughCommands
 * then patches base.d64 and runs the zt program's ls, cat and ch. It checks that the same words
 * appear with the right exit status, and that a damaged image is not written back.
 */
#include "app/chain_stop_text.hpp"
#include "app/damage_report.hpp"

#include <gtest/gtest.h>

#include "app/entry_read_report.hpp"
#include "platter/core/dir_entry.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/d64_image.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run_zt.hpp"
#include "tests/support/scratch_dir.hpp"

namespace app {
namespace {

using platter::chain_end;
using platter::chain_stop_t;
using platter::makeBlock;
using platter::noBlock;
using platter::read_outcome;

// Keeps only the text of each message, dropping its level, so lists can be compared as strings.
std::vector<std::string> texts(const std::vector<forge::message_t>& messages) {
    std::vector<std::string> out;
    for (const forge::message_t& message : messages) out.push_back(message.text);
    return out;
}

TEST(DamageReport, EachStopOfAChainHasItsWords) {
    const auto a = makeBlock(18, 1);
    const auto b = makeBlock(99, 0);
    // A stop holds its kind, the block the chain was at and the block it went to; a loop names
    // only the block it was at, 18.1 here, not 18.0.
    EXPECT_EQ(chainStopText("the directory chain", {chain_end::turnsBack, a, makeBlock(18, 0)}),
              "the directory chain turns back at block 18.1");
    EXPECT_EQ(chainStopText("the directory chain", {chain_end::leaves, a, b}),
              "the directory chain leaves the disk at 18.1 \u2192 99.0");
    // With no block the chain was at, a chain that leaves is told as starting outside the disk.
    EXPECT_EQ(chainStopText("the partition table", {chain_end::leaves, noBlock(), b}),
              "the partition table starts outside the disk, at 99.0");
    EXPECT_EQ(chainStopText("its chain", {chain_end::unreadable, a, makeBlock(18, 4)}),
              "its chain ends at block 18.4, which cannot be read");
    EXPECT_EQ(chainStopText("its chain", {chain_end::missing, a, makeBlock(19, 0)}),
              "its chain ends at block 19.0, which the file ends before");
    // An empty stop gives an empty string, which callers can use to tell nothing stopped.
    EXPECT_EQ(chainStopText("its chain", {}), "");
}

// Structure an entry names says whose it is.
TEST(DamageReport, AChainIntoAnotherDirectorysStructureNamesItsEntry) {
    const auto a = makeBlock(1, 6);
    // Every case runs from 1.6 into 70.1; the owner's name and kind choose the words, with 'PART'
    // quoted.
    const auto stop = [&](platter::block_role role, platter::owner_kind kind) {
        chain_stop_t into{chain_end::structure, a, makeBlock(70, 1), role};
        into.owner = platter::structure_owner_t{test_support::cbmName("PART", false), kind};
        return into;
    };
    using platter::owner_kind;
    EXPECT_EQ(chainStopText("its chain", stop(platter::block_role::bam, owner_kind::partition)),
              "its chain runs into the BAM of partition 'PART' at 70.1");
    EXPECT_EQ(chainStopText("its chain", stop(platter::block_role::partition, owner_kind::partition)),
              "its chain runs into partition 'PART' at 70.1");
    EXPECT_EQ(chainStopText("its chain", stop(platter::block_role::directory, owner_kind::subdirectory)),
              "its chain runs into the directory of subdirectory 'PART' at 70.1");
    EXPECT_EQ(chainStopText("its chain", stop(platter::block_role::index, owner_kind::file)),
              "its chain runs into the index block of 'PART' at 70.1");
    EXPECT_EQ(chainStopText("its chain", stop(platter::block_role::sideSector, owner_kind::file)),
              "its chain runs into a side sector of 'PART' at 70.1");
    // With no owner set, the role alone is named.
    EXPECT_EQ(chainStopText("its chain", {chain_end::structure, a, makeBlock(1, 34), platter::block_role::directory}),
              "its chain runs into the directory at 1.34");
}

// One line a fact, in this order; the generic words for a cut image give way to a kind's
// own, and a directory block the file ends before is the cut image's.
TEST(DamageReport, AReportIsToldLineByLineOnce) {
    platter::disk_damage_t damage;
    // No damage gives no messages at all.
    EXPECT_TRUE(damageMessages(damage, std::string("x.d64")).empty());
    damage.missesBlocks = true;
    damage.directory = {chain_end::missing, makeBlock(18, 1), makeBlock(18, 4)};
    // The chain that ends at 18.4, a block the file ends before, gives no line of its own beside
    // the missing blocks.
    EXPECT_EQ(texts(damageMessages(damage, std::string("x.d64"))),
              std::vector<std::string>{"'x.d64': blocks past the end of the image are missing"});
    damage.notes = {"tracks 2-17 past the end of the file are missing"};
    damage.directory = {chain_end::leaves, makeBlock(18, 1), makeBlock(99, 0)};
    damage.directoryKind = platter::directory_kind::partitionTable;
    // With notes set the generic missing-blocks line gives way to the note, and the
    // partition-table kind renames the chain.
    EXPECT_EQ(texts(damageMessages(damage, std::string("x.g64"))),
              (std::vector<std::string>{"'x.g64': tracks 2-17 past the end of the file are missing",
                                        "'x.g64': the partition table leaves the disk at 18.1 \u2192 99.0"}));
    EXPECT_FALSE(damage.maySave());
    // Blocks past the end of the image forbid a save, with this reason.
    EXPECT_EQ(saveRefusalText(damage), "some blocks of the container hold no data");
    // A container inside another is told where it lies: the file, and the entries entered.
    EXPECT_EQ(texts(damageMessages(damage, message_place_t{"x.hdd", {"PART 1", "SUB"}})).front(),
              "'x.hdd' PART 1/SUB: tracks 2-17 past the end of the file are missing");

    platter::disk_damage_t odd;
    odd.sizeUnknown = true;
    EXPECT_EQ(texts(damageMessages(odd, std::string("odd.d64"))),
              std::vector<std::string>{"'odd.d64': the image's size is not one its format knows"});
    // An unknown size is both told and a reason to refuse a save.
    EXPECT_EQ(saveRefusalText(odd), "the size of the container is not one its format knows");
    // A directory that ends at a block whose read failed is the image's content, which a save keeps.
    platter::disk_damage_t failedRead;
    failedRead.directory = {chain_end::unreadable, makeBlock(18, 1), makeBlock(18, 4)};
    failedRead.directoryAtFailedRead = true;
    // The flag makes an unreadable directory stop savable, since the failed read is part of the
    // image.
    EXPECT_TRUE(failedRead.maySave());
    platter::disk_damage_t looping;
    looping.directory = {chain_end::turnsBack, makeBlock(18, 4), makeBlock(18, 1)};
    // A looping chain has no reason of its own and gets the generic refusal.
    EXPECT_EQ(saveRefusalText(looping), "the container is damaged");
    platter::disk_damage_t nested;
    nested.nested = platter::nested_damage::subdirectory;
    EXPECT_FALSE(nested.maySave());
    // Each kind of nested damage forbids a save with its own words.
    EXPECT_EQ(saveRefusalText(nested), "a subdirectory of the container is damaged");
    nested.nested = platter::nested_damage::partition;
    EXPECT_EQ(saveRefusalText(nested), "a partition of the container is damaged");
}

// A command that reads the directory fails by what is wrong with the directory itself: those
// lines alone are errors.
TEST(DamageReport, TheDirectorysOwnDamageIsToldAtTheLevelAsked) {
    platter::disk_damage_t damage;
    damage.notes = {"a note of its kind"};
    damage.directoryNotes = {"the header block 1.37 links to no directory block"};
    damage.directory = {chain_end::turnsBack, makeBlock(18, 4), makeBlock(18, 1)};
    const message_place_t place(std::string("x.d64"));
    // Notes stay warnings while directory notes and the directory's stop take the level asked, in
    // the order notes, directory notes, chain stop.
    const std::vector<forge::message_t> messages = damageMessages(damage, place, forge::message_level::error);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].level, forge::message_level::warning);
    EXPECT_EQ(messages[1].level, forge::message_level::error);
    EXPECT_EQ(messages[2].level, forge::message_level::error);
    EXPECT_EQ(messages[2].text, "'x.d64': the directory chain turns back at block 18.4");
    // Without a level asked, all three lines are warnings.
    for (const forge::message_t& message : damageMessages(damage, place))
        EXPECT_EQ(message.level, forge::message_level::warning) << message.text;
}

TEST(EntryReadReport, AReadThatIsNotWholeIsNamedOnceWithWhy) {
    platter::entry_read_t read;
    // A read left as constructed has no problem to name.
    EXPECT_EQ(readProblemText(read, 3, 18), std::nullopt);
    read.outcome = read_outcome::unreadable;
    EXPECT_EQ(readProblemText(read, 3, 18), "entry [3] could not be read");
    // Its first block, in the words a read of that block gives, or where its chain stopped.
    read.stop = {chain_end::unreadable, platter::noBlock(), makeBlock(1, 0)};
    // The extra text, the block's read words, follows in parentheses.
    EXPECT_EQ(readProblemText(read, 3, 18, "21, read error (no sync)"),
              "entry [3] could not be read: block 1.0 holds no data (21, read error (no sync))");
    read.stop = {chain_end::missing, platter::noBlock(), makeBlock(35, 2)};
    EXPECT_EQ(readProblemText(read, 3, 18), "entry [3] could not be read: block 35.2 holds no data");
    read.stop = {chain_end::structure, platter::noBlock(), makeBlock(18, 0), platter::block_role::bam};
    // A chain into the BAM has no owner and names only the role.
    EXPECT_EQ(readProblemText(read, 3, 18), "entry [3] could not be read: its chain runs into the BAM at 18.0");
    read.stop = {};
    read.outcome = read_outcome::areaFault;
    read.area = platter::block_range_fault::pastEnd;
    EXPECT_EQ(readProblemText(read, 3, 40), "the partition of entry [3] runs past the end of the image");
    read.outcome = read_outcome::cutShort;
    read.stop = {chain_end::leaves, makeBlock(17, 3), makeBlock(99, 0)};
    EXPECT_EQ(readProblemText(read, 3, 18), "entry [3] is cut short: its chain leaves the disk at 17.3 \u2192 99.0");
    read.bytes.assign(512, 0);
    read.expected = 70000;
    // Once bytes and an expected size are set, the count is told instead of the chain stop, which
    // is still set.
    EXPECT_EQ(readProblemText(read, 3, 18), "entry [3] is cut short: 512 of 70000 bytes could be read");
    // A chain whose last block says no size, a record's named as the record.
    read.unsized = platter::unsized_chain_t{std::nullopt, 0, 2};
    // The unsized chain takes precedence over the byte count; its 2 blocks are named in the
    // plural.
    EXPECT_EQ(readProblemText(read, 3, 18),
              "entry [3] gives its last block the byte 0, which says no size; its 2 blocks were kept whole");
    read.unsized->record = 4;
    EXPECT_EQ(readProblemText(read, 3, 18),
              "record 4 of entry [3] gives its last block the byte 0, which says no size; its 2 blocks were kept "
              "whole");
    // Its container's report named it already.
    read.namedByContainer = true;
    // An entry its container already reported is not named again, whatever else is set.
    EXPECT_EQ(readProblemText(read, 3, 18), std::nullopt);
}

// base.d64 keeps its entries in 18/1 and 18/4; LOCKED (entry 4) has two blocks.
class DamageThroughCommands : public ::testing::Test {
protected:
    // Each call copies base.d64, applies the patch and overwrites the same b.d64, so a test's
    // patched images share one path.
    std::string patched(const std::function<void(test_support::Bytes&)>& patch) {
        test_support::Bytes bytes = test_support::readFixture("d64/base.d64");
        patch(bytes);
        return scratch_.write("b.d64", bytes).string();
    }
    static std::size_t offsetOf(std::uint64_t track, std::uint64_t sector) {
        // Tracks before 18 hold 21 blocks and track 18 starts at block 357, with 19 per track
        // after it; 18.1 is at 358 × 256 = 91648.
        return ((track - 1) * 21 - (track > 18 ? (track - 18) * 2 : 0) + sector) * 256;
    }
    const test_support::ScratchDir scratch_;
};

TEST_F(DamageThroughCommands, ADirectoryChainThatLeavesTheDiskListsWhatItReadAndSaysWhere) {
    const std::string path = patched([](test_support::Bytes& bytes) {
        // The first two bytes of 18/1, its link, now point at track 99, off the disk.
        test_support::put(bytes, offsetOf(18, 1), {99, 0});
    });
    const test_support::zt_run_t ls = test_support::runZt({"ls", path});
    EXPECT_EQ(ls.status, 0);
    EXPECT_EQ(ls.errors, "warning: '" + path + "': the directory chain leaves the disk at 18.1 \u2192 99.0\n");
    // The listing still reaches its free-block count despite the broken chain.
    EXPECT_NE(ls.out.find("652 BLOCKS FREE."), std::string::npos) << ls.out;
    // A damaged image is never written back.
    const test_support::zt_run_t ch = test_support::runZt({"ch", "-e", "23", path + ":%1.0"});
    EXPECT_EQ(ch.status, 1);
    EXPECT_NE(ch.errors.find("': the container is damaged; it is left unchanged"), std::string::npos) << ch.errors;
    // The image keeps its size of 174848 bytes; the refused ch wrote nothing.
    EXPECT_EQ(test_support::readBytes(path).size(), 174848u);
}

TEST_F(DamageThroughCommands, AFileWhoseChainLeavesTheDiskIsWrittenAsFarAsItGoesAndFails) {
    std::size_t first = 0;
    const std::string path = patched([&](test_support::Bytes& bytes) {
        const std::size_t entry = offsetOf(18, 1) + 4 * 32;
        // Bytes 3 and 4 of entry 4 give its first block; that block's link is pointed off the
        // disk.
        first = offsetOf(bytes[entry + 3], bytes[entry + 4]);
        test_support::put(bytes, first, {99, 0});
    });
    const test_support::zt_run_t cat = test_support::runZt({"cat", path + ":#4"});
    EXPECT_EQ(cat.status, 1);
    // Only the first block's 254 bytes of data are written before the chain leaves.
    EXPECT_EQ(cat.out.size(), 254u);
    EXPECT_NE(cat.errors.find("': entry [4] is cut short: its chain leaves the disk at "), std::string::npos)
        << cat.errors;
    // A listing that reads the files says where, as for a loop.
    const test_support::zt_run_t ls = test_support::runZt({"ls", "-l", path});
    EXPECT_EQ(ls.status, 0);
    EXPECT_NE(ls.errors.find("'" + path + "': the chain of entry [4] leaves the disk at "), std::string::npos)
        << ls.errors;
}

// A last block whose byte says no size is kept whole and named; an entry of blocks that
// starts nowhere holds nothing: both fail the read.
TEST_F(DamageThroughCommands, ALastBlockThatSaysNoSizeOrAStartAtNothingIsNamedAndFails) {
    struct case_t {
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
        std::size_t written;
        std::string error;
    };
    // Entry 0 begins 18/1, so offset 3 is its first block's track and sector, which the third case
    // clears.
    const std::size_t helloEntry = offsetOf(18, 1);
    for (const case_t& c : {case_t{offsetOf(1, 0),
                                   {0, 1},
                                   254,
                                   "entry [0] gives its last block the byte 1, which says no size; its 1 block was "
                                   "kept whole"},
                            case_t{offsetOf(1, 0),
                                   {0, 0},
                                   254,
                                   "entry [0] gives its last block the byte 0, which says no size; its 1 block was "
                                   "kept whole"},
                            case_t{helloEntry + 3, {0, 0}, 0, "entry [0] could not be read"}}) {
        const std::string path =
            patched([&](test_support::Bytes& bytes) { std::copy(c.bytes.begin(), c.bytes.end(), &bytes[c.offset]); });
        const test_support::zt_run_t cat = test_support::runZt({"cat", path + ":#0"});
        EXPECT_EQ(cat.status, 1) << c.error;
        EXPECT_EQ(cat.out.size(), c.written) << c.error;
        EXPECT_EQ(cat.errors, "error: '" + path + "': " + c.error + "\n");
    }
}

// Error tables of DOS error numbers, 0 for a good block: 18/4 error 20 and 1/0 (the first
// block of HELLO) error 23; then the header alone error 23, in a table whose first byte (0)
// leaves it stored as it is.
TEST_F(DamageThroughCommands, ABlockWhoseErrorByteRecordsAFailedReadHoldsNoDataAndTheImageStillSaves) {
    // The 683 bytes of the table are zero, a good block, except the marked ones, indexed by block
    // number from offsetOf / 256.
    const auto withErrors = [](std::vector<std::pair<std::size_t, std::uint8_t>> marks) {
        return [marks = std::move(marks)](test_support::Bytes& bytes) {
            test_support::Bytes table(683);
            for (const auto& [block, error] : marks) table.at(block) = error;
            bytes.insert(bytes.end(), table.begin(), table.end());
        };
    };
    // 18.4 is block 361, given error 20; block 0 is 1.0, given 23.
    const std::string path = patched(withErrors({{offsetOf(18, 4) / 256, 20}, {0, 23}}));
    const std::string stop = "warning: 'b.d64': the directory chain ends at block 18.4, which cannot be read\n";
    const test_support::zt_run_t ls = test_support::runZt({"ls", path});
    EXPECT_EQ(ls.status, 0);
    EXPECT_EQ(ls.errors, "warning: '" + path + "': the directory chain ends at block 18.4, which cannot be read\n");
    // Neither the entry nor block 18.4 yields any byte, and the errors come in argument order.
    const test_support::zt_run_t cat = test_support::runZt({"cat", path + ":#0", path + ":%18.4"});
    EXPECT_EQ(cat.status, 1);
    EXPECT_EQ(cat.out, "");
    // An index read from the directory that stopped fails by the stop; a block read does not.
    const std::string readStop = "error: 'b.d64': the directory chain ends at block 18.4, which cannot be read\n";
    // Only this repeated stop is told with the file name alone, not the path ls gives.
    EXPECT_EQ(cat.errors, readStop + "error: '" + path +
                              "': entry [0] could not be read: block 1.0 holds no data (23, read error (checksum "
                              "error in data block))\n" +
                              stop +
                              "error: block 18.4 holds no data (20, read error (header block not found)); skipped\n");

    const std::string header = patched(withErrors({{offsetOf(18, 0) / 256, 23}}));
    // Only the header block is marked, so ch writes 1.0 and succeeds, with a warning.
    const test_support::zt_run_t ch = test_support::runZt({"ch", "-e", "21", header + ":%1.0"});
    EXPECT_EQ(ch.status, 0);
    EXPECT_EQ(ch.errors,
              "warning: 'b.d64': the header block 18.0 holds no data (23, read error (checksum error in data "
              "block))\nnotice: overwriting container with modified copy\n");
    const test_support::Bytes saved = test_support::readBytes(header);
    ASSERT_EQ(saved.size(), 174848u + 683u);
    // The save keeps the error table, and its byte for 18.0, block 357, is still 23.
    EXPECT_EQ(saved[174848 + offsetOf(18, 0) / 256], 23);
}

}  // namespace
}  // namespace app
