/*
 * Tests HeadTailSource, which is fed a file's bytes with take() and then closed with finish(). A
 * file held entirely reads back unchanged. Of a larger file it keeps only the first
 * kIdentifiedHeadBytes and the last kIdentifiedTailBytes, even when neighbouring pieces are handed
 * on too. FileBytes over the source gives an empty span for any range that is not wholly kept.
 */
#include "platter/fileid/head_tail_source.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platter/fileid/file_bytes.hpp"
#include "platter/fileid/identification_reads.hpp"

namespace platter::fileid {
namespace {

using Bytes = std::vector<std::uint8_t>;

// i * 7 % 251 repeats only every 251 bytes, so a piece returned from the wrong offset almost
// surely differs from the expected one; for example byte 40 is 280 % 251 = 29.
Bytes pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 % 251);
    return bytes;
}

// Hands the file on in pieces, those between `skipFrom` and `skipTo` counted unread.
void feed(HeadTailSource& kept, const Bytes& file, std::size_t piece, std::size_t skipFrom = 0,
          std::size_t skipTo = 0) {
    // The last piece is cut short to what remains, so a size that is not a multiple of `piece` is
    // still handed on whole.
    for (std::size_t at = 0; at < file.size(); at += piece) {
        const std::span<const std::uint8_t> bytes = std::span(file).subspan(at, std::min(piece, file.size() - at));
        // Only pieces lying wholly inside [skipFrom, skipTo) are dropped; with the defaults 0 and
        // 0 no piece of positive size can satisfy at + size <= 0, so every piece is taken.
        if (at >= skipFrom && at + bytes.size() <= skipTo) continue;
        kept.take(bytes, at);
    }
    // The size is given here and not taken from the pieces, so a source whose last pieces were
    // skipped still knows the file's length.
    kept.finish(file.size());
}

TEST(HeadTailSource, AFileNoLargerThanWhatIdentificationReadsIsKeptWhole) {
    const Bytes file = pattern(kIdentifiedHeadBytes + kIdentifiedTailBytes + 1000);
    HeadTailSource kept;
    feed(kept, file, 100000);
    ASSERT_TRUE(kept.holdsAll());
    EXPECT_TRUE(std::ranges::equal(kept.all(), file));
    // The 20 bytes straddle the point where a head would end, and they still come back as one span
    // because the whole file is held.
    const std::span<const std::uint8_t> across = kept.bytesAt(kIdentifiedHeadBytes - 10, 20);
    EXPECT_TRUE(std::ranges::equal(across, std::span(file).subspan(kIdentifiedHeadBytes - 10, 20)));
}

TEST(HeadTailSource, ALargerFileKeepsItsHeadAndTail) {
    const Bytes file = pattern(kIdentifiedHeadBytes + 5 * kIdentifiedTailBytes + 123);
    HeadTailSource kept;
    // Pieces from head + 4096 up to the last two tails are skipped, so the 4096 bytes after the
    // head and one tail's worth of bytes before the tail are handed on but not kept.
    feed(kept, file, 4096, kIdentifiedHeadBytes + 4096, file.size() - 2 * kIdentifiedTailBytes);
    EXPECT_FALSE(kept.holdsAll());
    EXPECT_EQ(kept.size(), file.size());
    const FileBytes bytes(kept);
    EXPECT_TRUE(std::ranges::equal(bytes.subspan(0, 300), std::span(file).first(300)));
    // Asking for 1000 bytes where only 300 remain gives those 300, not an empty span.
    EXPECT_TRUE(std::ranges::equal(bytes.subspan(file.size() - 300, 1000), std::span(file).last(300)));
    EXPECT_EQ(bytes[file.size() - kIdentifiedTailBytes], file[file.size() - kIdentifiedTailBytes]);
    // Between the two nothing is kept, and a range that leaves either reads as none.
    EXPECT_TRUE(bytes.subspan(kIdentifiedHeadBytes + 10, 1).empty());
    // One byte inside the head and one past it: a range that is only partly kept reads as empty.
    EXPECT_TRUE(bytes.subspan(kIdentifiedHeadBytes - 1, 2).empty());
    EXPECT_TRUE(bytes.subspan(file.size() - kIdentifiedTailBytes - 1, 2).empty());

    // Bytes that do not reach the end (the read stopped early) are no tail.
    HeadTailSource stopped;
    // skipTo equal to the file size drops every piece after the first skipped one, so nothing
    // reaching the end arrives, and finish() still records the full size.
    feed(stopped, file, 4096, kIdentifiedHeadBytes + 4096, file.size());
    EXPECT_EQ(stopped.size(), file.size());
    EXPECT_TRUE(FileBytes(stopped).subspan(file.size() - 1, 1).empty());
}

}  // namespace
}  // namespace platter::fileid
