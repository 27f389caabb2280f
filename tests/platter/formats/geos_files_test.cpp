// GEOS files on the 1571 and 1581 images cbmconvert writes: read whole as their Convert files,
// and cut short where a chain enters the file's own info or index block.

#include <gtest/gtest.h>

#include "platter/formats/disk71.hpp"
#include "platter/formats/disk81.hpp"
#include "tests/support/image_of.hpp"

namespace platter {
namespace {

template <class D>
void expectOwnBlocksEndTheRead(const std::string& fixture) {
    using Image = test_support::ImageOf<D>;
    const Image intact = Image::fromFixture(fixture);
    dir_entry_t vlir;
    dir_entry_t seq;
    ASSERT_TRUE(intact.disk->getEntry(0, false, vlir) && intact.disk->getEntry(1, false, seq)) << fixture;
    // The Convert files cbmconvert wrote them from, but for the entry's block addresses.
    for (const auto& [entry, cvt] : {std::pair{vlir, "geos/small.cvt"}, std::pair{seq, "geos/seq.cvt"}}) {
        entry_read_t read = intact.disk->readEntry(entry);
        ASSERT_TRUE(read.whole()) << fixture << " " << cvt;
        test_support::bytes_t expected = test_support::readFixture(cvt);
        for (test_support::bytes_t* bytes : {&read.bytes, &expected})
            (*bytes)[1] = (*bytes)[2] = (*bytes)[19] = (*bytes)[20] = 0;
        EXPECT_EQ(read.bytes, expected) << fixture << " " << cvt;
    }

    // The VLIR file's info link at its own index block.
    Image infoAtIndex = Image::fromFixture(fixture);
    dir_entry_t entry = vlir;
    entry.bytes[21] = entry.bytes[3], entry.bytes[22] = entry.bytes[4];
    entry_read_t read = infoAtIndex.disk->readEntry(entry);
    EXPECT_EQ(read.outcome, read_outcome::cutShort) << fixture;
    EXPECT_EQ(read.stop, (chain_stop_t{chain_end::turnsBack, entry.firstBlock(), entry.firstBlock()}));

    // The sequential file's second data block linked to its info block.
    Image intoInfo = Image::fromFixture(fixture);
    std::uint8_t* second = intoInfo.disk->sectorPointer(seq.firstBlock());
    const track_sector_t secondBlock = makeBlock(second[0], second[1]);
    std::uint8_t* link = intoInfo.disk->sectorPointer(secondBlock);
    link[0] = seq.bytes[21], link[1] = seq.bytes[22];
    read = intoInfo.disk->readEntry(seq);
    EXPECT_EQ(read.outcome, read_outcome::cutShort) << fixture;
    EXPECT_EQ(read.stop, (chain_stop_t{chain_end::turnsBack, secondBlock, seq.sideBlock()}));
    EXPECT_EQ(read.bytes.size(), 2u * 254 + 2 * 254) << "the Convert header, the info block and two data blocks";

    // Without a first data block, the blocks its entry counts beside the info block are not there.
    Image noData = Image::fromFixture(fixture);
    track_sector_t at;
    std::uint64_t slot = 0;
    ASSERT_TRUE(noData.disk->getEntryAndLocation(1, false, entry, at, slot));
    std::uint8_t* stored = noData.block(at.track, at.sector) + slot % 8 * 32;
    const auto readStored = [&] {
        noData.disk->countDirectoryEntries();
        EXPECT_TRUE(noData.disk->getEntry(1, false, entry));
        return noData.disk->readEntry(entry);
    };
    stored[3] = stored[4] = 0;
    EXPECT_EQ(readStored().outcome, read_outcome::cutShort) << fixture;
    stored[30] = 1, stored[31] = 0;
    EXPECT_TRUE(readStored().whole()) << "an empty file: " << fixture;
}

TEST(GeosFiles, OnA1571And1581TheFilesOwnBlocksEndItsChains) {
    expectOwnBlocksEndTheRead<Disk71>("geos/geos.d71");
    expectOwnBlocksEndTheRead<Disk81>("geos/geos.d81");
}

}  // namespace
}  // namespace platter
