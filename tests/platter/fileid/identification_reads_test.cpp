#include "platter/fileid/identification_reads.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platter/fileid/describe.hpp"
#include "platter/fileid/head_tail_source.hpp"
#include "platter/fileid/identify.hpp"
#include "tests/platter/fileid/recording_source.hpp"
#include "tests/support/files.hpp"

namespace platter::fileid {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every range read lies in one of the two spans [from, to).
::testing::AssertionResult readOnlyWithin(const RecordingSource& source,
                                          std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> spans) {
    for (const auto& [offset, end] : source.asked) {
        bool inside = false;
        for (const auto& [from, to] : spans) inside = inside || (from <= offset && end <= to);
        if (!inside) return ::testing::AssertionFailure() << "read " << offset << " to " << end;
    }
    return ::testing::AssertionSuccess();
}

TEST(IdentificationReads, EveryFixtureIsNamedAlikeReadOnDemand) {
    std::size_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(test_support::fixturePath(""))) {
        if (!item.is_regular_file()) continue;
        const Bytes bytes = test_support::readBytes(item.path());
        RecordingSource source(bytes, 7);  // the text classifier's count in pieces of 7 bytes
        EXPECT_EQ(describe(FileBytes(source)), describe(bytes)) << item.path();
        ++files;
    }
    EXPECT_GT(files, 100u);
}

TEST(IdentificationReads, AFixedSizeImageIsNamedFromItsFirstAndHeaderBlocks) {
    const Bytes d64 = test_support::readFixture("ls/t.d64");
    RecordingSource source(d64, 4096);
    EXPECT_EQ(describe(FileBytes(source)), describe(d64));
    EXPECT_TRUE(readOnlyWithin(source, {{0, 256}, {0x16500, 0x16600}}));
}

// Whatever a file holds, identification reads its head and its tail only: a 4 GiB file that
// starts as a picture loaded at $4000 (whose last bytes are looked at), a BASIC program, a
// Sidplayer tune's voice lengths and zeros.
TEST(IdentificationReads, AFileOfAnySizeIsReadAtItsHeadAndTailOnly) {
    constexpr std::uint64_t kSize = std::uint64_t{4} << 30;
    for (const Bytes& head : {Bytes{0x00, 0x40}, Bytes{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x99, 0x22, 0x22, 0x00},
                              Bytes{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes{}}) {
        RecordingSource source(
            kSize, [&head](std::uint64_t at) { return at < head.size() ? head[at] : 0; }, 1 << 20);
        describe(FileBytes(source));
        EXPECT_TRUE(readOnlyWithin(source, {{0, kIdentifiedHeadBytes}, {kSize - kIdentifiedTailBytes, kSize}}));
    }
}

// A file larger than what identification keeps of it, read in order with its middle counted
// unread, is named as the whole file is.
TEST(IdentificationReads, AFileKeptByItsHeadAndTailIsNamedAsWhole) {
    constexpr std::size_t kSize = std::size_t{20} << 20;
    Bytes amica(kSize, 0x20);
    amica[0] = 0x00, amica[1] = 0x40, amica[kSize - 2] = 0xC2, amica[kSize - 1] = 0x00;
    Bytes cruncher(kSize, 0xEA);  // THE Cruncher AB's code 308 bytes before the end
    const Bytes code = {0xCE, 0x30, 0xD0, 0x58, 0x38, 0x2E, 0x11, 0xD0};
    std::copy(code.begin(), code.end(), cruncher.end() - 308);
    Bytes text;  // lines, then past the text sample bytes no text holds
    while (text.size() < kTextSampleBytes) text.insert(text.end(), {'h', 'e', 'l', 'l', 'o', '\n'});
    text.resize(kSize, 0);
    for (const Bytes& file : {amica, cruncher, text}) {
        HeadTailSource kept;
        constexpr std::size_t kPiece = 1 << 20;
        for (std::size_t at = 0; at < kSize; at += kPiece) {
            if (at >= kIdentifiedHeadBytes && at + kPiece <= kSize - kIdentifiedTailBytes) continue;
            kept.take(std::span(file).subspan(at, kPiece), at);
        }
        kept.finish(kSize);
        EXPECT_FALSE(kept.holdsAll());
        EXPECT_EQ(describe(FileBytes(kept)), describe(file));
        EXPECT_NE(describe(file), "...");
    }
}

}  // namespace
}  // namespace platter::fileid
