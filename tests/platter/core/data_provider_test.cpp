/*
 * Checks the providers that image bytes are read through. DataProvider keeps bytes in memory,
 * PassThruDataProvider is a window onto a parent, and BufferedDataProvider and FileDataProvider
 * read a file's 256-byte blocks when asked and keep them. PartialDataProvider marks blocks as
 * holding no data, and ProviderByteSource reads through a provider. TempFile gives each test a
 * file of its own, which it can rewrite or shrink under a loaded provider to show which bytes were
 * kept and which are read afresh. The copy tests compare copyBytes with what dataAt shows and
 * check that copying keeps no new blocks.
 */
#include "platter/core/buffered_data_provider.hpp"
#include "platter/core/data_provider.hpp"
#include "platter/core/file_data_provider.hpp"
#include "platter/core/partial_data_provider.hpp"
#include "platter/core/pass_thru_data_provider.hpp"
#include "platter/core/provider_byte_source.hpp"

#include "forge/files.hpp"
#include "tests/support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

namespace platter {
namespace {

// Passed wherever dataAt wants a block; no test here varies it.
const track_sector_t kAnyBlock = makeBlock(1, 0);

// Byte i holds i mod 256, because the uint8_t count wraps: byte 299 is 43 and byte 4040 is 200.
std::vector<std::uint8_t> sequence(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

// One file in a scratch directory of its own.
class TempFile {
public:
    explicit TempFile(const std::vector<std::uint8_t>& bytes) { write(bytes); }
    void write(const std::vector<std::uint8_t>& bytes) const { test_support::writeBytes(path_, bytes); }
    const std::filesystem::path& path() const { return path_; }

private:
    test_support::ScratchDir scratch_;
    // Declared after scratch_, so the scratch directory exists before the file's path is taken
    // from it.
    std::filesystem::path path_ = scratch_.file("provider.bin");
};

TEST(DataProvider, PointsUpToTheEndButReportsNothingReadableThere) {
    DataProvider provider;
    provider.assign(sequence(10));
    // The pointer at the very end (offset 10 of 10) is given, but one past it is not. available
    // counts from the offset to the end: 10 − 4 = 6.
    EXPECT_NE(provider.dataAt(10, kAnyBlock), nullptr);
    EXPECT_EQ(provider.dataAt(11, kAnyBlock), nullptr);
    EXPECT_EQ(provider.available(10), 0u);
    EXPECT_EQ(provider.available(4), 6u);
    EXPECT_EQ(*provider.dataAt(4, kAnyBlock), 4);
}

TEST(DataProvider, LoadsAWholeFileAndFailsOnAMissingOne) {
    TempFile file(sequence(300));
    DataProvider provider;
    ASSERT_TRUE(provider.load(file.path()));
    EXPECT_EQ(provider.size(), 300u);
    EXPECT_EQ(provider.name(), file.path().string());

    DataProvider missing;
    // A failed load leaves the provider empty.
    EXPECT_FALSE(missing.load(file.path().string() + ".absent"));
    EXPECT_EQ(missing.size(), 0u);
}

TEST(PassThruDataProvider, IsAWindowThatNeverReachesPastItselfOrItsParent) {
    DataProvider parent;
    parent.assign(sequence(1000));
    PassThruDataProvider window(parent, 512, 300);
    // Offsets in the window are the parent's offsets less 512.
    EXPECT_EQ(*window.dataAt(0, kAnyBlock), parent.dataAt(512, kAnyBlock)[0]);
    // Unlike a plain provider at its end, the window gives no pointer at its own end, offset 300.
    EXPECT_EQ(window.dataAt(300, kAnyBlock), nullptr);
    EXPECT_EQ(window.available(299), 1u);
    EXPECT_FALSE(window.isBlockReadable(300));
    // A window of 300 bytes from 900 is clipped by the 1000-byte parent, so only 100 bytes are
    // available.
    EXPECT_EQ(PassThruDataProvider(parent, 900, 300).available(0), 100u);
    PassThruDataProvider empty(parent, 0, 0);
    EXPECT_EQ(empty.dataAt(0, kAnyBlock), nullptr);
    EXPECT_FALSE(empty.load("/nonexistent"));  // never reloads the parent
    EXPECT_EQ(parent.size(), 1000u);
}

TEST(BufferedDataProvider, ReadsEachBlockOnceAndKeepsIt) {
    TempFile file(sequence(512));
    BufferedDataProvider provider;
    ASSERT_TRUE(provider.load(file.path()));
    provider.setSize(512);
    std::uint8_t* first = provider.dataAt(256, kAnyBlock);
    ASSERT_NE(first, nullptr);
    // Byte 257 of the sequence is 1.
    EXPECT_EQ(first[1], 1);

    // The cached copy answers even after the file changes.
    file.write(std::vector<std::uint8_t>(512, 0xEE));
    EXPECT_EQ(provider.dataAt(256, kAnyBlock), first);
    EXPECT_EQ(first[1], 1);
    // A different offset is a different block.
    EXPECT_EQ(provider.dataAt(257, kAnyBlock)[0], 0xEE);
}

TEST(BufferedDataProvider, ZeroFillsAShortLastBlockAndFailsPastTheEnd) {
    TempFile file(sequence(300));
    BufferedDataProvider provider;
    provider.load(file.path());
    provider.setSize(300);
    const std::uint8_t* last = provider.dataAt(256, kAnyBlock);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last[43], 43);  // the file's last byte
    EXPECT_EQ(last[44], 0);
    EXPECT_EQ(last[255], 0);
    EXPECT_EQ(provider.dataAt(512, kAnyBlock), nullptr);
    // available(256) is the whole 256-byte block, though the file holds only 44 bytes there, while
    // available(300) is 0.
    EXPECT_EQ(provider.available(256), 256u);
    EXPECT_EQ(provider.available(300), 0u);
}

TEST(BufferedDataProvider, WritesOnlyCachedBlocksAndNeedsItsFile) {
    TempFile file(sequence(512));
    BufferedDataProvider provider;
    provider.load(file.path());
    provider.setSize(512);
    std::array<std::uint8_t, 256> block;
    block.fill(0x55);
    // Block 0 has not been read, so the write is refused, and the read after it still shows the
    // file's byte 0.
    EXPECT_FALSE(provider.writeBlock(0, block));
    EXPECT_EQ(provider.dataAt(0, kAnyBlock)[0], 0);
    // dataAt has now cached block 0, so the same write is taken.
    EXPECT_TRUE(provider.writeBlock(0, block));
    EXPECT_EQ(provider.dataAt(0, kAnyBlock)[0], 0x55);

    BufferedDataProvider missing;
    // The load fails; even with a size set, dataAt gives no block.
    missing.load("/nonexistent/zt/image.dhd");
    missing.setSize(1024);
    EXPECT_EQ(missing.dataAt(0, kAnyBlock), nullptr);
}

// It reads ahead 4 KiB (16 blocks) of what is asked for.
TEST(FileDataProvider, ReadsBlocksWhenFirstAskedAndKeepsThem) {
    constexpr std::size_t kAhead = 4096;
    TempFile file(sequence(kAhead + 700));
    FileDataProvider provider;
    ASSERT_TRUE(provider.load(file.path()));
    EXPECT_EQ(provider.size(), kAhead + 700);
    std::uint8_t* first = provider.dataAt(0, kAnyBlock);
    ASSERT_NE(first, nullptr);
    // Asking for offset 0 reads 16 blocks, 4096 bytes, at once.
    EXPECT_EQ(provider.loadedBlockCount(), 16u);
    first[5] = 0x99;  // an edit stays in the provider
    // Blocks not read yet come from the file as it is now; read ones stay as they were.
    file.write(std::vector<std::uint8_t>(kAhead + 700, 0xEE));
    EXPECT_EQ(provider.dataAt(0, kAnyBlock)[5], 0x99);
    // The file is 4796 bytes, so 100 remain from 4696.
    EXPECT_EQ(provider.available(kAhead + 600), 100u);
    const std::uint8_t* range = provider.rangeAt(kAhead - 56, 400);
    ASSERT_NE(range, nullptr);
    // The range starts in a block that was read, where byte 4040 is 200. It reaches byte 4096, the
    // first byte not read before the rewrite, so range[56] comes from the rewritten file.
    EXPECT_EQ(range[0], 200);
    EXPECT_EQ(range[56], 0xEE);
    // 4696 + 101 runs one past the end, so no pointer is given.
    EXPECT_EQ(provider.rangeAt(kAhead + 600, 101), nullptr);
    EXPECT_FALSE(provider.readFailed());

    // Growing keeps every byte, the new ones zero.
    provider.setSize(kAhead + 1024);
    EXPECT_EQ(provider.dataAt(0, kAnyBlock)[5], 0x99);
    // Byte 4795 is the old last byte, read from the rewritten file; offset 4864 lies in the grown
    // part and reads 0.
    EXPECT_EQ(provider.dataAt(kAhead + 600, kAnyBlock)[99], 0xEE);
    EXPECT_EQ(provider.dataAt(kAhead + 768, kAnyBlock)[0], 0);
}

// Identification keeps what it reads of a file, as the image built over the provider keeps it;
// its scan of a file larger than any whole read passes through a buffer instead.
TEST(ProviderByteSource, KeepsWhatItReadsButForAScanOfALargeFile) {
    TempFile file(sequence(8192));
    FileDataProvider provider;
    ASSERT_TRUE(provider.load(file.path()));
    ProviderByteSource source(provider);
    // Byte 5001 of the sequence is 137 after the cast.
    EXPECT_EQ(source.bytesAt(5000, 2)[1], static_cast<std::uint8_t>(5001));
    // 8000 + 193 runs one byte past the 8192-byte file, so nothing comes back.
    EXPECT_TRUE(source.bytesAt(8000, 193).empty());
    std::uint64_t scanned = 0;
    const auto count = [&scanned](std::span<const std::uint8_t> piece) { scanned += piece.size(); };
    EXPECT_TRUE(source.scan(0, 8192, count));
    // Scanning all 8192 bytes left all 32 blocks in the provider.
    EXPECT_EQ(provider.loadedBlockCount(), 32u);

    // Growing the file past kLargestWholeRead keeps its first 8192 bytes and zero-fills the rest.
    std::filesystem::resize_file(file.path(), forge::kLargestWholeRead + 1);
    FileDataProvider large;
    ASSERT_TRUE(large.load(file.path()));
    ProviderByteSource largeSource(large);
    scanned = 0;
    EXPECT_TRUE(largeSource.scan(100, std::uint64_t{3} << 20, count));
    EXPECT_EQ(scanned, std::uint64_t{3} << 20);
    // The scan covered all 3 MiB, yet left no block in the provider.
    EXPECT_EQ(large.loadedBlockCount(), 0u);
    EXPECT_EQ(largeSource.bytesAt(8191, 2)[0], 255);
    // bytesAt still keeps what it reads: reading at 8191 loads 16 blocks, and 8191 mod 256 is 255.
    EXPECT_EQ(large.loadedBlockCount(), 16u);
}

TEST(FileDataProvider, BlocksAFileNoLongerHoldsAreUnreadableNotJunk) {
    TempFile file(sequence(8192));
    FileDataProvider provider;
    ASSERT_TRUE(provider.load(file.path()));
    ASSERT_NE(provider.dataAt(0, kAnyBlock), nullptr);
    std::filesystem::resize_file(file.path(), 300);
    // The block at 512 was among the 16 loaded by dataAt(0) before the shrink, so it still
    // answers. The block at 5120 was not, and the 300-byte file no longer holds it.
    EXPECT_NE(provider.dataAt(512, kAnyBlock), nullptr);
    EXPECT_EQ(provider.dataAt(5120, kAnyBlock), nullptr);
    EXPECT_FALSE(provider.isBlockReadable(4096));
    // readFailed records that a read came up short.
    EXPECT_TRUE(provider.readFailed());
    provider.setSize(8192);
    // After setSize, the block that could not be read gives zeros.
    EXPECT_EQ(provider.dataAt(5120, kAnyBlock)[0], 0);
    EXPECT_FALSE(provider.load("/nonexistent/zt/image.d64"));
}

// A range asked at once answers as its blocks asked one by one: through a window, and from a
// file that lost its tail.
TEST(DataProvider, ARangeIsReadableExactlyWhenEachOfItsBlocksIs) {
    PartialDataProvider partial;
    partial.assign(sequence(4096));
    partial.markNoData(1024);
    EXPECT_TRUE(partial.isRangeReadable(0, 1024));
    // The block at 1024 has no data: bytes 0 to 1023 stay clear of it, while bytes 768 to 1279
    // cover it.
    EXPECT_FALSE(partial.isRangeReadable(768, 512));
    PassThruDataProvider window(partial, 512, 1024);
    EXPECT_TRUE(window.isRangeReadable(0, 512));
    // Window offset 256 is parent offset 768, so 512 bytes reach the block at 1024.
    EXPECT_FALSE(window.isRangeReadable(256, 512));
    // 768 + 512 = 1280 runs past the window's 1024 bytes, while 512 + 512 just fits.
    EXPECT_FALSE(PassThruDataProvider(partial, 2048, 1024).isRangeReadable(768, 512));
    EXPECT_TRUE(PassThruDataProvider(partial, 2048, 1024).isRangeReadable(512, 512));

    TempFile file(sequence(8192));
    FileDataProvider provider;
    ASSERT_TRUE(provider.load(file.path()));
    std::filesystem::resize_file(file.path(), 4096);
    EXPECT_TRUE(provider.isRangeReadable(0, 4096));
    // Nothing was read before the shrink, and bytes 3840 to 4351 reach past the 4096 bytes left in
    // the file.
    EXPECT_FALSE(provider.isRangeReadable(3840, 512));
}

// What dataAt shows of the 300 bytes from 100, an edit of the block at 256 included, after the
// blocks at 0 and 256 were read.
std::vector<std::uint8_t> shownBytes(DataProvider& provider) {
    provider.dataAt(0, kAnyBlock);
    // Byte 266 becomes 0x99, which is index 166 of the bytes collected from offset 100.
    provider.dataAt(256, kAnyBlock)[10] = 0x99;
    std::vector<std::uint8_t> shown;
    // Each byte is read through its block's aligned offset, at & ~255.
    for (std::uint64_t at = 100; at < 400; ++at) shown.push_back(provider.dataAt(at & ~std::uint64_t{255}, kAnyBlock)[at % 256]);
    return shown;
}

// Every provider copies what dataAt shows, edits included; those that read a file keep none of
// what they read for the copy, and a range past the end is no copy.
TEST(DataProviderCopy, CopiesWhatDataAtShowsAndKeepsNothingNew) {
    TempFile file(sequence(8192));
    DataProvider memory(sequence(8192));
    FileDataProvider onDemand;
    ASSERT_TRUE(onDemand.load(file.path()));
    BufferedDataProvider buffered;
    ASSERT_TRUE(buffered.load(file.path()));
    DataProvider parent(sequence(8192 + 512));
    PassThruDataProvider window(parent, 512, 8192);
    std::vector<std::uint8_t> windowed = sequence(8192 + 512);
    windowed.erase(windowed.begin(), windowed.begin() + 512);
    // The window shows the parent less its first 512 bytes, which windowed holds for comparison.
    // Each shownBytes edit lands in that provider's own bytes; the window's edit lands in parent.
    for (DataProvider* provider : std::initializer_list<DataProvider*>{&memory, &onDemand, &buffered, &window}) {
        const std::vector<std::uint8_t> shown = shownBytes(*provider);
        // The counts are taken after shownBytes, so the checks below see only what the copies add.
        const std::size_t loaded = onDemand.loadedBlockCount();
        const std::size_t cached = buffered.cachedBlockCount();
        std::vector<std::uint8_t> copy(300);
        ASSERT_TRUE(provider->copyBytes(100, copy));
        EXPECT_EQ(copy, shown);
        // Far from anything read so far.
        std::vector<std::uint8_t> far(1000);
        ASSERT_TRUE(provider->copyBytes(6000, far));
        const std::vector<std::uint8_t>& source = provider == &window ? windowed : sequence(8192);
        EXPECT_TRUE(std::equal(far.begin(), far.end(), source.begin() + 6000));
        EXPECT_EQ(onDemand.loadedBlockCount(), loaded);
        EXPECT_EQ(buffered.cachedBlockCount(), cached);
        // 8000 + 1000 runs past 8192, so the copy fails.
        EXPECT_FALSE(provider->copyBytes(8000, far));
    }
}

TEST(DataProviderCopy, AFileThatShrankFailsTheCopyAndSaysSo) {
    TempFile file(sequence(8192));
    FileDataProvider onDemand;
    ASSERT_TRUE(onDemand.load(file.path()));
    BufferedDataProvider buffered;
    ASSERT_TRUE(buffered.load(file.path()));
    std::filesystem::resize_file(file.path(), 4096);
    std::vector<std::uint8_t> copy(2048);
    // Bytes 1024 to 3071 are still within the 4096 bytes left; bytes 4000 to 6047 are not, and the
    // file provider then reports readFailed.
    EXPECT_TRUE(onDemand.copyBytes(1024, copy));
    EXPECT_FALSE(onDemand.copyBytes(4000, copy));
    EXPECT_TRUE(onDemand.readFailed());
    EXPECT_FALSE(buffered.copyBytes(4000, copy));
}

}  // namespace
}  // namespace platter
