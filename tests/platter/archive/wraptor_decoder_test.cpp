/*
 * Checks the Wraptor stream decoder and the archive decoder built on it, using streams encoded by
 * hand. WraptorBits writes literal, copy, widen and end tokens into a bit buffer. literals() turns
 * decoded bytes into a stream of literals only, wraptorEntry wraps a stream in an entry's
 * signature, name, type and two trailing bytes, and wraptorArchive joins such entries.
 * decodeStream runs the bare stream decoder over an MsbBitReader, while decodeWraptor runs a whole
 * archive through runDecoder. The archive tests then check the entries, notes and result reported
 * for short, cut, damaged and VLIR files.
 */
#include <gtest/gtest.h>

#include "archive_test_support.hpp"
#include "platter/archive/wraptor_stream.hpp"

namespace platter::test {
namespace {

// Stream tokens, bits from bit 7 down.
struct WraptorBits {
    TestBits bits{false};
    // Bits in each copy position, starting at 8. widen() raises it by one, so later copy(),
    // widen() and end() tokens use the new width, as the decoder does once it has read a widen
    // token.
    unsigned width = 8;

    // A literal is a 0 flag followed by the byte's 8 bits, so each byte costs 9 bits.
    WraptorBits& literal(std::uint8_t byte) {
        bits.put(0, 1).put(byte, 8);
        return *this;
    }
    // A copy is a 1 flag, the position in width bits and the length in 5 bits. Position 0 is taken
    // by widen() and end(), so a copy never uses it. Position p reads ring slot p − 1: copy(4095,
    // 1) reads slot 4094.
    WraptorBits& copy(std::uint32_t position, std::uint32_t length) {
        bits.put(1, 1).put(position, width).put(length, 5);
        return *this;
    }
    // Position 0 is an escape; a 1 bit after it widens positions by one bit.
    WraptorBits& widen() {
        bits.put(1, 1).put(0, width).put(1, 1);
        ++width;
        return *this;
    }
    // The escape followed by a 0 bit ends the stream; the function returns all the bytes written
    // so far.
    bytes_t end() {
        bits.put(1, 1).put(0, width).put(0, 1);
        return bits.bytes();
    }
};

// Runs the stream decoder alone, with no archive around it; it returns false for a stream that
// ends before its end token or that widens too far.
bool decodeStream(const bytes_t& stream, bytes_t& out) {
    MsbBitReader bits(stream);
    return decodeWraptorStream(bits, out);
}

TEST(WraptorStream, WidenThenEndGivesNothing) {
    // out starts with bytes in it to show that decoding replaces them rather than appending: a
    // stream with no literal or copy leaves out empty.
    bytes_t out{1, 2, 3};
    EXPECT_TRUE(decodeStream(WraptorBits().widen().end(), out));
    EXPECT_TRUE(out.empty());
}

TEST(WraptorStream, CopiesOverlapTheirOwnOutput) {
    bytes_t out;
    // Output byte k lands in ring slot k mod 4096, and position 1 reads slot 0. So copy(1, 5)
    // starts at 'A' and reaches slots 3 and 4 as the copy itself fills them, giving ABC then
    // ABCAB.
    ASSERT_TRUE(decodeStream(WraptorBits().literal('A').literal('B').literal('C').copy(1, 5).end(), out));
    EXPECT_EQ(out, text("ABCABCAB"));
    // Slots not written yet hold 0.
    ASSERT_TRUE(decodeStream(WraptorBits().copy(100, 2).literal('X').end(), out));
    EXPECT_EQ(out, (bytes_t{0, 0, 'X'}));
}

TEST(WraptorStream, RingSlotsFollowTheOutputAcrossTheWrap) {
    const auto fullRing = [] {
        WraptorBits tokens;
        // 4096 literals fill every ring slot once. i * 7 is cut to a byte, so bytes 1 and 2 are 7
        // and 14.
        for (std::size_t i = 0; i < 4096; ++i) tokens.literal(static_cast<std::uint8_t>(i * 7));
        return tokens;
    };
    bytes_t out;
    ASSERT_TRUE(decodeStream(fullRing().end(), out));
    EXPECT_EQ(out.size(), 4096u);
    // After the wrap slot 0 holds byte 4096, written by the copy itself.
    ASSERT_TRUE(decodeStream(fullRing().copy(1, 3).end(), out));
    ASSERT_EQ(out.size(), 4099u);
    // Position 1 read slot 0 while it still held byte 0 (value 0); slots 1 and 2 still held bytes
    // 1 and 2.
    EXPECT_EQ(out[4096], 0);
    EXPECT_EQ(out[4097], 7);
    EXPECT_EQ(out[4098], 14);
}

TEST(WraptorStream, DamagedStreamsFail) {
    const auto twelveBits = [] {
        WraptorBits tokens;
        // Four widens take positions from 8 to 12 bits, enough to name all 4096 slots.
        for (int i = 0; i < 4; ++i) tokens.widen();
        return tokens;
    };
    bytes_t out;
    ASSERT_TRUE(decodeStream(twelveBits().literal('A').copy(4095, 1).end(), out));
    EXPECT_EQ(out, (bytes_t{'A', 0}));                            // slot 4094
    EXPECT_FALSE(decodeStream(twelveBits().widen().end(), out));  // positions past the ring
    // A and B take 9 bits each and the end token takes 10 (1 + 8 + 1), 28 bits in 4 bytes.
    // Dropping the last byte cuts into the end token, so the decoder fails the stream.
    bytes_t cut = WraptorBits().literal('A').literal('B').end();
    cut.pop_back();
    EXPECT_FALSE(decodeStream(cut, out));
}

struct wraptor_file_t {
    std::string name;
    std::uint8_t archivedType;  // CBM type + 1
    // The bytes the stream decodes to, starting with the 9 bytes from head().
    bytes_t decoded;
};

// The 9 bytes that open each decoded file. The first is the byte passed in: 0 for the plain files
// here, 1 for the VLIR ones. The first 7 come back as the entry's entryTail.
bytes_t head(std::uint8_t structure) { return {structure, 7, 88, 6, 1, 12, 30, 0, 0}; }

bytes_t literals(const bytes_t& decoded) {
    WraptorBits tokens;
    for (std::uint8_t byte : decoded) tokens.literal(byte);
    return tokens.end();
}

// Lays out one entry: the 4-byte signature, the name ended by a 0, the archived type, the stream,
// and then two more bytes.
bytes_t wraptorEntry(const wraptor_file_t& file, const bytes_t& stream) {
    bytes_t out{0xFF, 0x42, 0x4C, 0xFF};
    out.insert(out.end(), file.name.begin(), file.name.end());
    out.push_back(0);
    out.push_back(file.archivedType);
    out.insert(out.end(), stream.begin(), stream.end());
    out.insert(out.end(), {0x12, 0x34});
    return out;
}

bytes_t wraptorArchive(const std::vector<wraptor_file_t>& files) {
    bytes_t out;
    for (const wraptor_file_t& file : files) {
        const bytes_t entry = wraptorEntry(file, literals(file.decoded));
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

decoded_t decodeWraptor(const bytes_t& archive) { return runDecoder(archive, &ArchiveDecoder::decodeWraptor); }

bytes_t concat(std::initializer_list<bytes_t> parts) {
    bytes_t out;
    for (const bytes_t& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(WraptorDecoder, FilesTooShortForTheirKindAreSkipped) {
    const bytes_t geosShort = concat({head(0), bytes_t(509, 1)});  // 518 bytes
    const auto run = decodeWraptor(wraptorArchive({
        {"EMPTY", 3, head(0)},
        {"GEOS", 4, geosShort},
        {"NEXT", 2, concat({head(0), text("text")})},
    }));
    // EMPTY decodes to its head alone and GEOS to 518 bytes. Neither gives an entry, yet the
    // result stays done, so passing them over counts as no damage.
    EXPECT_EQ(run.result, import_result_t::done);
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(run.entries[0].name, "NEXT");
    // Archived type 2 comes out as type byte 0x81.
    EXPECT_EQ(run.entries[0].typeByte, 0x81);
    EXPECT_EQ(run.entries[0].data, text("text"));
    // entryTail holds the first 7 bytes of the head.
    EXPECT_EQ(run.entries[0].entryTail, (std::array<std::uint8_t, 7>{0, 7, 88, 6, 1, 12, 30}));
}

TEST(WraptorDecoder, EndsAndDamage) {
    // An empty archive is done with no entries; one that does not open with a signature is
    // damaged.
    EXPECT_EQ(decodeWraptor({}).result, import_result_t::done);
    const bytes_t good = wraptorArchive({{"ONE", 3, concat({head(0), text("data")})}});
    EXPECT_EQ(decodeWraptor(text("JUNK")).result, import_result_t::damaged);
    // Bytes after the last stream belong to no file; zeros are padding.
    auto run = decodeWraptor(concat({good, text("JUNK")}));
    EXPECT_EQ(run.result, import_result_t::partial);
    EXPECT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(run.notes, std::vector<std::string>{"4 bytes after file 'ONE' belong to no file; they were left out"});
    EXPECT_EQ(decodeWraptor(concat({good, bytes_t(5, 0)})).result, import_result_t::done);
    // Signature, name and type with nothing after them: a file the archive ends before.
    run = decodeWraptor(concat({good, {0xFF, 0x42, 0x4C, 0xFF, 'X', 0, 3}}));
    EXPECT_EQ(run.result, import_result_t::partial);
    ASSERT_EQ(run.entries.size(), 2u);
    EXPECT_TRUE(run.entries[1].data.empty());
    EXPECT_EQ(run.entries[1].loss, (entry_loss_t{entry_loss_t::cause::archiveEnds, std::nullopt}));
    // A stream cut short keeps what it decoded.
    bytes_t cut = good;
    // good's stream holds 13 literals (the head plus "data", 117 bits) and a 10-bit end token, 16
    // bytes in all. Cutting 4 bytes drops the two trailing bytes and 2 stream bytes, leaving 112
    // bits, which hold 12 whole literals: the head and "dat".
    cut.resize(cut.size() - 4);
    run = decodeWraptor(cut);
    EXPECT_EQ(run.result, import_result_t::partial);
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(run.entries[0].data, text("dat"));
    EXPECT_TRUE(run.entries[0].loss);
    // A name that never ends.
    run = decodeWraptor(concat({good, {0xFF, 0x42, 0x4C, 0xFF, 'X', 'Y'}}));
    EXPECT_EQ(run.result, import_result_t::partial);
    EXPECT_EQ(run.notes, std::vector<std::string>{"the archive ends inside the header after file 'ONE'"});
    // Archived types 0 and 6 name no file.
    for (const std::uint8_t type : {std::uint8_t{0}, std::uint8_t{6}}) {
        // Each bad file follows a sound one, which is kept; the bad file gives a note instead of
        // an entry.
        const auto bad = decodeWraptor(concat({good, wraptorArchive({{"BAD", type, concat({head(0), text("x")})}})}));
        EXPECT_EQ(bad.result, import_result_t::partial);
        EXPECT_EQ(bad.entries.size(), 1u);
        EXPECT_EQ(bad.notes.size(), 1u);
    }
}

// A stream whose end is lost stops at the next entry's signature instead of decoding it as
// its own data, and the entries after it are read.
TEST(WraptorDecoder, AStreamWithoutItsEndStopsAtTheNextEntry) {
    const wraptor_file_t first{"FIRST", 3, concat({head(0), text("first file")})};
    WraptorBits tokens;
    for (std::uint8_t byte : first.decoded) tokens.literal(byte);
    // The literals' bytes are taken straight from the bit buffer, with no end token after them.
    bytes_t endless = tokens.bits.bytes();
    const bytes_t after = wraptorArchive({{"AFTER", 2, concat({head(0), text("after")})}});
    const auto run = decodeWraptor(concat({wraptorEntry(first, endless), after}));
    EXPECT_EQ(run.result, import_result_t::partial);
    ASSERT_EQ(run.entries.size(), 2u);
    EXPECT_EQ(run.entries[0].data, text("first file"));
    // The loss is undecodable rather than archiveEnds, because the stream ran into the next
    // signature and not into the end of the archive; no size is known.
    EXPECT_EQ(run.entries[0].loss, (entry_loss_t{entry_loss_t::cause::undecodable, std::nullopt}));
    EXPECT_EQ(run.entries[1].name, "AFTER");
    EXPECT_EQ(run.entries[1].data, text("after"));
    EXPECT_FALSE(run.entries[1].loss);
}

bytes_t chunk(const bytes_t& data, bool more) {
    // A chunk's 2-byte little-endian word holds its size, with bit 15 set when another chunk of
    // the same record follows. For example, chunk("ABC", true) starts 03 80.
    const std::size_t word = data.size() | (more ? 0x8000 : 0);
    return concat({{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)}, data});
}

// Records are joined from chunks; one that runs past the data cuts its
// file short, and only the file.
TEST(WraptorDecoder, VlirRecordsFromChunks) {
    const bytes_t info(254, 0x11);
    const bytes_t index(254, 0x22);
    // The first two chunks join into one record. The empty last chunk is a second record, which is
    // why two records come back.
    const bytes_t records = concat({chunk(text("FIRST"), true), chunk(text(" RECORD.."), false), chunk({}, false)});
    auto run = decodeWraptor(wraptorArchive({{"VLIR", 4, concat({head(1), info, index, records})}}));
    EXPECT_EQ(run.result, import_result_t::done);
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(run.entries[0].infoBlock, info);
    EXPECT_EQ(run.entries[0].recordIndex, index);
    ASSERT_EQ(run.entries[0].records.size(), 2u);
    EXPECT_EQ(run.entries[0].records[0].bytes, text("FIRST RECORD"));  // two trailing bytes dropped

    // A chunk says more follow, but then comes a single byte where a 2-byte word should be, so the
    // records run past the data.
    const bytes_t broken = concat({head(1), info, index, chunk(text("ABC"), true), bytes_t{9}});
    run = decodeWraptor(wraptorArchive({{"BROKEN", 4, broken}, {"AFTER", 2, concat({head(0), text("x")})}}));
    EXPECT_EQ(run.result, import_result_t::partial);
    ASSERT_EQ(run.entries.size(), 2u);
    EXPECT_EQ(run.entries[0].name, "BROKEN");
    // The broken file keeps no record and is marked as lost, yet the file after it is still read.
    EXPECT_TRUE(run.entries[0].records.empty());
    EXPECT_TRUE(run.entries[0].loss);
    EXPECT_EQ(run.entries[1].name, "AFTER");
}

}  // namespace
}  // namespace platter::test
