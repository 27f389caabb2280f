#include "platter/fileid/text_classifier.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "platter/fileid/identification_reads.hpp"
#include "platter/fileid/type_ids.hpp"
#include "tests/platter/fileid/recording_source.hpp"
#include "tests/support/bytes.hpp"

namespace platter::fileid {
namespace {

using test_support::Bytes;
using test_support::text;

std::uint32_t classify(const Bytes& data) { return detectTextOrData(data).type; }
std::uint32_t classify(const std::string& chars) { return classify(text(chars)); }

// Lines of `width` characters (line end included) up to `size` bytes.
std::string lines(std::size_t size, std::string_view lineEnd, char letter = 'a', std::size_t width = 20) {
    std::string out;
    while (out.size() < size) {
        out.append(width - lineEnd.size(), letter);
        out += lineEnd;
    }
    out.resize(size);
    return out;
}

TEST(TextClassifier, WordsWithoutLineEnds) {
    EXPECT_EQ(classify(std::string("hello")), type_id::unix_text);
    EXPECT_EQ(classify(Bytes{0xC8, 0xC5, 0xCC, 0xCC, 0xCF}), type_id::petscii);
    EXPECT_EQ(classify(Bytes{}), type_id::unknown);
    EXPECT_EQ(detectTextOrData(text("hello")).score, 100u);
}

TEST(TextClassifier, LineEnds) {
    EXPECT_EQ(classify(std::string("hello\nworld\n")), type_id::unix_text);
    EXPECT_EQ(classify(std::string("hello\r\nworld\r\n")), type_id::dos_text);
    EXPECT_EQ(classify(std::string("hello\rworld\r")), type_id::mac_text);
    EXPECT_EQ(classify(std::string("HELLO\rWORLD\r")), type_id::petscii);
    EXPECT_EQ(classify(lines(100, "\r\n")), type_id::dos_text);
    EXPECT_EQ(classify(lines(100, "\n")), type_id::unix_text);
    EXPECT_EQ(classify(lines(100, "\r")), type_id::mac_text);
    EXPECT_EQ(classify(lines(2000, "\n")), type_id::unix_text);
    EXPECT_EQ(classify(lines(2000, "\r\n")), type_id::dos_text);
    EXPECT_EQ(classify(lines(2000, "\r")), type_id::mac_text);
}

TEST(TextClassifier, PetsciiText) {
    Bytes capitals;
    while (capitals.size() < 100) {
        for (int i = 0; i < 19; ++i) capitals.push_back(static_cast<std::uint8_t>(0xC1 + i % 26));
        capitals.push_back(13);
    }
    EXPECT_EQ(classify(capitals), type_id::petscii);
    // A listing full of colour and cursor codes inside quotes is still PETSCII.
    Bytes listing;
    while (listing.size() < 600) {
        for (const int byte : {0x99, 0x22, 0x1C, 0x11, 0x11, 0x12, 0xC8, 0xC9, 0x22, 0x0D}) listing.push_back(static_cast<std::uint8_t>(byte));
    }
    EXPECT_EQ(classify(listing), type_id::petscii);
}

TEST(TextClassifier, BinaryData) {
    Bytes controls(2000, 'a');
    for (std::size_t i = 0; i < controls.size(); i += 7) controls[i] = 1;
    EXPECT_EQ(classify(controls), type_id::unknown);
    EXPECT_EQ(classify(Bytes(2000, 'a')), type_id::unix_text);
    std::string noisy = lines(2000, "\n");
    for (std::size_t i = 3; i < noisy.size(); i += 5) noisy[i] = 2;  // 20 % control bytes
    EXPECT_EQ(classify(noisy), type_id::unknown);
}

// `lines` with `count` control bytes (1) spread over its first lines.
std::string withControls(std::string chars, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) chars[1 + i * 3] = 1;
    return chars;
}

TEST(TextClassifier, ControlBytesInShortFiles) {
    // Two control bytes are tolerated in short DOS and Unix files whatever their share.
    EXPECT_EQ(classify(withControls(lines(30, "\r\n", 'a', 10), 2)), type_id::dos_text);
    EXPECT_EQ(classify(withControls(lines(30, "\n", 'a', 10), 2)), type_id::unix_text);
    // A third makes the share decide: 5 % is too many for DOS or Unix text.
    EXPECT_EQ(classify(withControls(lines(60, "\r\n", 'a', 10), 3)), type_id::text);
    EXPECT_EQ(classify(withControls(lines(60, "\n", 'a', 10), 3)), type_id::text);
    EXPECT_EQ(classify(withControls(lines(79, "\n", 'a', 10), 3)), type_id::unix_text);
    EXPECT_EQ(classify(withControls(lines(100, "\r\n", 'a', 10), 4)), type_id::dos_text);
    EXPECT_EQ(classify(withControls(lines(100, "\r\n", 'a', 10), 6)), type_id::text);
    EXPECT_EQ(classify(withControls(lines(100, "\r\n", 'a', 10), 11)), type_id::unknown);
    EXPECT_EQ(classify(withControls(lines(200, "\n", 'a', 10), 9)), type_id::unix_text);
    EXPECT_EQ(classify(withControls(lines(200, "\n", 'a', 10), 10)), type_id::text);
}

TEST(TextClassifier, CountsLineEndsAndIgnoredBytes) {
    // CR LF counts once; the lone LF after it is a Unix line end.
    EXPECT_EQ(classify(std::string("ab\r\n\ncd\r\n")), type_id::dos_text);
    EXPECT_EQ(classify(std::string("ab\r\n\n\ncd\n")), type_id::unix_text);
    // Tabs and PETSCII colour code 5 are not control bytes.
    EXPECT_EQ(classify(std::string("a\tb\x05"
                                   "c")),
              type_id::unix_text);
    EXPECT_EQ(classify(std::string("a\x01"
                                   "b")),
              type_id::unknown);
}

// Lines of screen codes in quotes, some quoted stretches longer than a run the counter takes at
// once; with `codeOutside`, now and then a code outside the quotes too.
Bytes quotedLines(std::mt19937& random, bool codeOutside) {
    Bytes file;
    while (file.size() < 2000) {
        file.push_back('"');
        for (std::size_t i = random() % 150; i > 0; --i) file.push_back(random() % 5 < 3 ? 0x12 : 0xC5);
        file.push_back('"');
        if (codeOutside && random() % 8 == 0) file.push_back(0x12);
        file.push_back(13);
    }
    return file;
}

// Counted in one piece (a run of bytes at a time where no quote or line end breaks it) or
// handed on a byte or a few at a time (a CR LF split between two pieces), a file is judged alike.
TEST(TextClassifier, JudgesAlikeInPiecesOfAnySize) {
    std::mt19937 random(11);
    constexpr std::uint8_t kBytes[] = {'"', 13, 10, 'a', 'Z', 0xC5, 0, 5, 9, 27, 28, ' '};
    std::set<std::uint32_t> judged;
    for (int round = 0; round < 400; ++round) {
        // Mostly one byte, the others sprinkled in; or quoted codes, so that the judgements differ.
        const std::uint8_t usual = kBytes[random() % std::size(kBytes)];
        Bytes file(random() % 2000 + 1, usual);
        for (std::uint8_t& byte : file) {
            if (random() % 16 == 0) byte = kBytes[random() % std::size(kBytes)];
        }
        if (round % 4 == 0) file = quotedLines(random, round % 8 == 0);
        const std::uint32_t whole = classify(file);
        judged.insert(whole);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{63}, std::size_t{65}}) {
            RecordingSource source(file, piece);
            EXPECT_EQ(detectTextOrData(FileBytes(source)).type, whole) << round << " in pieces of " << piece;
        }
    }
    EXPECT_GE(judged.size(), 5u);
    EXPECT_EQ(classify(quotedLines(random, false)), type_id::petscii);
    EXPECT_EQ(classify(quotedLines(random, true)), type_id::unknown);
}

// The bytes past the text sample are not counted.
TEST(TextClassifier, JudgesALargeFileByItsFirstBytes) {
    Bytes file = text(lines(kTextSampleBytes, "\n"));
    EXPECT_EQ(classify(file), type_id::unix_text);
    file.resize(file.size() + (std::size_t{4} << 20), 0);
    EXPECT_EQ(classify(file), type_id::unix_text);
    std::fill_n(file.begin(), kTextSampleBytes / 4, 1);  // control bytes where they are counted
    EXPECT_EQ(classify(file), type_id::unknown);
}

// However large the file, no byte past the sample is read: an image of many megabytes costs
// its identification 32 KiB.
TEST(TextClassifier, ReadsNoBytePastItsSample) {
    constexpr std::uint64_t kSize = std::uint64_t{16} << 20;
    RecordingSource source(kSize, [](std::uint64_t at) { return at % 40 == 39 ? 10 : 'a'; }, 4096);
    EXPECT_EQ(detectTextOrData(FileBytes(source)).type, type_id::unix_text);
    ASSERT_FALSE(source.asked.empty());
    for (const auto& [offset, end] : source.asked) EXPECT_LE(end, kTextSampleBytes) << offset;
    EXPECT_EQ(kTextSampleBytes, std::uint64_t{32} << 10);
}

}  // namespace
}  // namespace platter::fileid
