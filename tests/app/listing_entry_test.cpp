/*
 * Tests the facts `ls` shows for an entry: `hashNotation`'s hex form of a hash, and `gatherEntry`,
 * which fills a `listed_entry_t` with an entry's data, size, load address, hashes, description and
 * name colour as the `entry_needs_t` flags ask. Small D64 fixtures check the colours, and damaged
 * ones check that an entry not read whole gets no hash. A 40 MiB IDE64 partition is then checked
 * two ways: by peak memory in a child and by bytes counted through a provider. Both show that
 * gathering streams the partition instead of holding it, and still gives the facts of a whole
 * read.
 */
#include "app/listing_entry.hpp"

#include "tests/support/files.hpp"
#include "tests/support/in_child.hpp"
#include "tests/support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include "platter/core/data_provider.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/fileid/describe.hpp"
#include "platter/fileid/identification_reads.hpp"
#include "platter/open/open_container.hpp"

#include <fstream>
#include <iterator>
#include <memory>
#include <xxhash.h>

#include <sys/resource.h>

namespace app {
namespace {

// Hex of the significant bytes, padded with one zero byte to an even count past a single byte.
// 0xab stays one byte "ab"; 0x1ab is two bytes, "01ab"; 0xabcdef is three bytes, padded to four as
// "00abcdef"; a seven-byte value becomes eight.
TEST(HashNotation, SignificantBytesRoundedUpToEvenCounts) {
    EXPECT_EQ(hashNotation(0), "00");
    EXPECT_EQ(hashNotation(0xab), "ab");
    EXPECT_EQ(hashNotation(0x1ab), "01ab");
    EXPECT_EQ(hashNotation(0x0000abcd), "abcd");
    EXPECT_EQ(hashNotation(0xabcdef), "00abcdef");
    EXPECT_EQ(hashNotation(0x1234567890), "001234567890");
    EXPECT_EQ(hashNotation(0x123456789abcdeull), "00123456789abcde");
    EXPECT_EQ(hashNotation(XXH32(nullptr, 0, 0)), "02cc5d05");
    EXPECT_EQ(hashNotation(XXH3_64bits(nullptr, 0)), "2d06800538d394c2");
}

// Opens the named file under ls/ as a D64 whatever its name says, keeping only the disk; callers
// assert it opened.
std::unique_ptr<platter::Disk> openLsFixture(const std::string& name) {
    const std::vector<std::uint8_t> bytes = test_support::readFixture("ls/" + name);
    return platter::openContainer(platter::format_id::d64, name, bytes).disk;
}

// Every flag but the third, the one later tests set when a description is checked, so these tests
// gather data, hashes and colour without describing.
entry_needs_t everything() { return {true, true, false, true, true}; }

// Gathers into a fresh listed_entry_t, taking the disk's root as the entry's directory.
listed_entry_t gathered(const platter::Disk& disk, const platter::dir_entry_t& entry, std::uint64_t index,
                        const entry_needs_t& needs) {
    listed_entry_t listed;
    gatherEntry(listed, disk, disk.root(), index, entry, needs);
    return listed;
}

// A missing entry fails the test, but gathering still runs on the default-built entry.
listed_entry_t gather(platter::Disk& disk, std::uint64_t index, const entry_needs_t& needs) {
    platter::dir_entry_t entry;
    EXPECT_TRUE(disk.getEntry(index, true, entry));
    return gathered(disk, entry, index, needs);
}

TEST(GatherEntry, ReadsDataHashesAndColour) {
    const std::unique_ptr<platter::Disk> disk = openLsFixture("flags.d64");
    ASSERT_TRUE(disk);
    const listed_entry_t hello = gather(*disk, 0, everything());
    EXPECT_TRUE(hello.dataRead);
    EXPECT_EQ(hello.size, 14u);
    EXPECT_EQ(hello.loadAddress, 0x0801);
    EXPECT_EQ(hello.xxh32, 0x8d5d46a3u);
    EXPECT_EQ(hello.blocks.size(), 1u);
    EXPECT_EQ(hello.nameColour.kind, forge::kAttrForeground);
    EXPECT_EQ(hello.nameColour.foreground, 10u);  // BASIC at $0801

    EXPECT_EQ(gather(*disk, 3, everything()).nameColour.foreground, 6u);  // DEL with data
    EXPECT_EQ(gather(*disk, 6, everything()).nameColour.foreground, 7u);  // SEQ at $0100
    // With no needs nothing is read, and the name gets no colour, since the colour comes from the
    // data read.
    const listed_entry_t nothing = gather(*disk, 0, {});
    EXPECT_FALSE(nothing.dataRead);
    EXPECT_EQ(nothing.nameColour.kind, forge::kAttrNothing);
}

TEST(GatherEntry, LoopingChainIsUnreadable) {
    const std::unique_ptr<platter::Disk> disk = openLsFixture("broken.d64");
    ASSERT_TRUE(disk);
    // broken.d64's first chain turns back. Gathering still returns, with no data, no load address
    // and the hash of no bytes, and the name is marked with a foreground and a background.
    const listed_entry_t looped = gather(*disk, 0, everything());
    EXPECT_FALSE(looped.dataRead);
    EXPECT_FALSE(looped.whole);
    EXPECT_EQ(looped.dataLength, 0u);
    EXPECT_FALSE(looped.hasLoadAddress);
    EXPECT_EQ(looped.xxh32, XXH32(nullptr, 0, 0));
    EXPECT_EQ(looped.nameColour.kind, forge::kAttrForegroundBackground);
    EXPECT_EQ(looped.nameColour.foreground, 14u);
    EXPECT_EQ(looped.nameColour.background, 4u);
}

// Hashes and a description stand for a file's bytes only where it reads whole: a chain that
// leaves the disk after two blocks is listed without them; an entry the tape ends inside keeps
// the bytes it holds, described, but no hash.
TEST(GatherEntry, AFileNotReadWholeHasNoHashOfItsBytes) {
    // Data, hashes and description, without the last two flags.
    const entry_needs_t facts{true, true, true, false, false};
    const auto open = [](const std::string& fixture) {
        return platter::openContainerFile(test_support::fixturePath(fixture)).disk;
    };
    const std::unique_ptr<platter::Disk> leaves = open("d64/chain_leaves.d64");
    const std::unique_ptr<platter::Disk> base = open("d64/base.d64");
    const std::unique_ptr<platter::Disk> cut = open("t64/cut.t64");
    ASSERT_TRUE(leaves && base && cut);
    // The sound twin: base.d64's fifth entry reads whole, 509 bytes, and is described.
    const listed_entry_t sound = gather(*base, 4, facts);
    EXPECT_TRUE(sound.whole);
    EXPECT_EQ(sound.size, 509u);
    EXPECT_FALSE(sound.description.empty());

    // The same entry index in the damaged image keeps no bytes at all, so no description either.
    const listed_entry_t stopped = gather(*leaves, 4, facts);
    EXPECT_FALSE(stopped.whole);
    EXPECT_FALSE(stopped.dataRead);
    EXPECT_EQ(stopped.description, "");

    // The cut tape keeps 142 bytes of its first entry: enough to describe, not enough to be whole.
    const listed_entry_t hello = gather(*cut, 0, facts);
    EXPECT_FALSE(hello.whole);
    EXPECT_TRUE(hello.dataRead);
    EXPECT_EQ(hello.size, 142u);
    EXPECT_FALSE(hello.description.empty());
}

// Counts the bytes copied out of it.
class CopyCountingProvider : public platter::DataProvider {
public:
    using DataProvider::DataProvider;
    // Counts the requested bytes before delegating, so a copy that fails still counts.
    bool copyBytes(std::uint64_t offset, std::span<std::uint8_t> out) override {
        copied += out.size();
        return DataProvider::copyBytes(offset, out);
    }
    std::uint64_t copied = 0;
};

// PART1 of x.hdd grown to span 40 MiB of patterned bytes: the listing's facts of it are those
// of its bytes read whole, and only the description holds some of them.
TEST(GatherEntry, LargePartitionListsAsReadWhole) {
    constexpr std::uint64_t kImageBytes = std::uint64_t{40} << 20;
    test_support::bytes_t bytes = test_support::readFixture("cmd/x.hdd");
    // Pads the fixture to 40 MiB with bytes (i*131)>>7 cut to a byte, so its hashes differ from
    // those of zeros. At i=1000, 131000>>7 is 1023, stored as 0xff.
    for (std::size_t i = bytes.size(); i < kImageBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 131 >> 7));
    const std::uint64_t lastSector = kImageBytes / 512 - 1;
    // Writes the image's last 512-byte sector number high byte first into the three bytes from
    // 1045. 40 MiB / 512 - 1 = 81919 = 0x013fff, so the bytes are 0x01, 0x3f, 0xff.
    for (std::size_t i = 0; i < 3; ++i) bytes[1045 + i] = static_cast<std::uint8_t>(lastSector >> (16 - 8 * i));
    const test_support::ScratchDir scratch;
    const std::unique_ptr<platter::Disk> disk = platter::openContainerFile(scratch.write("big.hdd", bytes)).disk;
    ASSERT_TRUE(disk);
    platter::dir_entry_t entry;
    ASSERT_TRUE(disk->getEntry(0, true, entry));
    // The whole read is the reference every gathered fact below is compared with.
    const platter::entry_read_t whole = disk->readEntry(entry);
    ASSERT_TRUE(whole.whole());
    ASSERT_GT(whole.bytes.size(), kImageBytes - 16 * 512);  // nearly all of the image
    const auto sameAsWhole = [&](const listed_entry_t& listed) {
        // The load address is the first two bytes, little-endian, as the partition's bytes are
        // read.
        return listed.dataRead && listed.size == whole.bytes.size() && listed.dataLength == listed.size &&
               listed.loadAddress == (whole.bytes[0] | whole.bytes[1] << 8) &&
               listed.xxh32 == XXH32(whole.bytes.data(), whole.bytes.size(), 0) &&
               listed.xxh3 == XXH3_64bits(whole.bytes.data(), whole.bytes.size());
    };
    // Run in a child so this gathering's peak memory stands apart. Data and hashes without a
    // description may raise the peak by at most 8192 KiB, a fifth of the partition.
    EXPECT_TRUE(inChild([&] {
        const auto peakKib = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            return usage.ru_maxrss;
        };
        const long before = peakKib();
        const listed_entry_t listed = gathered(*disk, entry, 0, {true, true, false, false, false});
        if (peakKib() - before > 8192) return std::string("the listing held the partition");
        return sameAsWhole(listed) ? std::string() : std::string("streamed facts differ from the whole read's");
    }));
    // Outside the child, with the description as well, the facts still equal the whole read's.
    const listed_entry_t described = gathered(*disk, entry, 0, {true, true, true, false, false});
    EXPECT_TRUE(sameAsWhole(described));
    EXPECT_EQ(described.description, platter::fileid::describe(whole.bytes));

    // Size and load address alone (ls -l) read the partition's first block, and count the rest.
    auto provider = std::make_unique<CopyCountingProvider>(bytes);
    // The reference is taken before the unique_ptr is moved into the opened image.
    const CopyCountingProvider& counter = *provider;
    const auto counted = platter::openImageOver(platter::format_id::ide64, "big.hdd", std::move(provider), true).disk;
    ASSERT_TRUE(counted);
    // The entry from the first disk is reused; both disks open the same bytes.
    const listed_entry_t sized = gathered(*counted, entry, 0, {true, false, false, false, false});
    EXPECT_TRUE(sized.dataRead);
    EXPECT_EQ(sized.size, whole.bytes.size());
    EXPECT_EQ(sized.loadAddress, whole.bytes[0] | whole.bytes[1] << 8);
    // Exactly one block is copied: the size is counted from the chain without reading the rest.
    EXPECT_EQ(counter.copied, platter::Disk::kBlockSize);

    // The description reads the partition's first and last bytes, those its detectors look at.
    const listed_entry_t headAndTail = gathered(*counted, entry, 0, {true, false, true, false, false});
    // The copy count keeps growing from the last check, so the description's share is what was
    // added after the first block.
    EXPECT_EQ(headAndTail.description, platter::fileid::describe(whole.bytes));
    EXPECT_EQ(counter.copied - platter::Disk::kBlockSize,
              platter::fileid::kIdentifiedHeadBytes + platter::fileid::kIdentifiedTailBytes);
}

}  // namespace
}  // namespace app
