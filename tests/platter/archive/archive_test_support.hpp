/*
 * Test helpers that run an ArchiveDecoder over a byte span and copy everything its sink receives
 * into owned values, so tests can compare results with == after the decoder is gone. runDecoder
 * builds an EntryCollector, hands its sink to the decoder, calls one decode member through a
 * member pointer, then gathers the entries, title, notes and unread text. decode picks that member
 * from a fixture's extension. TestBits builds bit streams in either bit order for hand-made
 * compressed bodies, and readManifest, typeName and crcOf describe what fixtures should yield.
 */
#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <cstdint>
#include <string>
#include <vector>

#include "platter/archive/archive_decoder.hpp"
#include "platter/archive/extractor_stubs.hpp"
#include "forge/crc32.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/files.hpp"

namespace platter::test {

// What a sink was handed, copied out of the decoder's buffers.
struct collected_entry_t {
    std::string name;  // up to the padding
    std::uint8_t typeByte = 0;
    std::array<std::uint8_t, 7> entryTail{};
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> infoBlock;
    std::vector<std::uint8_t> recordIndex;
    std::vector<vlir_record_t> records;
    std::optional<entry_loss_t> loss;
    bool failsCheck = false;

    // The defaulted comparison covers every field, loss and failsCheck included, so a test that
    // ignores the check result must first copy it from the entry it compares against.
    bool operator==(const collected_entry_t&) const = default;
};

// An entry name up to its padding.
inline std::string shownName(const entry_name_t& name) {
    std::string shown;
    for (std::uint8_t c : name) {
        // Stops at the first 0xA0, so a name without one is shown at its full length.
        if (c == 0xA0) break;
        shown += static_cast<char>(c);
    }
    return shown;
}

// A sink that keeps every entry and answers `answer`.
struct EntryCollector {
    std::vector<collected_entry_t> entries;
    import_result_t answer = import_result_t::done;

    entry_sink sink() {
        // The lambda captures this, so the collector must outlive every call the decoder makes to
        // the sink; runDecoder keeps both in one scope.
        return [this](const archive_entry_t& entry) {
            collected_entry_t copy;
            copy.name = shownName(entry.name);
            copy.typeByte = entry.typeByte;
            copy.entryTail = entry.entryTail;
            // Copied element by element so the collected entry stays valid once the sink returns.
            copy.data.assign(entry.data.begin(), entry.data.end());
            copy.infoBlock.assign(entry.infoBlock.begin(), entry.infoBlock.end());
            copy.recordIndex.assign(entry.recordIndex.begin(), entry.recordIndex.end());
            copy.records = entry.records;
            copy.loss = entry.loss;
            copy.failsCheck = entry.failsCheck;
            entries.push_back(std::move(copy));
            // The same answer goes back for every entry; a test passing full sees the decoder stop
            // after the first one.
            return answer;
        };
    }
};

using bytes_t = test_support::Bytes;
using test_support::text;

inline bytes_t readFixture(const std::string& name) { return test_support::readFixture("archive/" + name); }

// Bits written from bit 7 of each byte downward (LHA, Wraptor) or from bit 0
// upward (ARC); fields go first bit most significant unless said otherwise.
class TestBits {
public:
    explicit TestBits(bool lowBitFirst) : lowBitFirst_(lowBitFirst) {}
    TestBits& put(std::uint32_t value, unsigned width) {
        // Counts i down from width-1 to 0 without wrapping the unsigned value: put(6, 3) writes
        // the bits 1, 1, 0.
        for (unsigned i = width; i-- > 0;) bit((value >> i) & 1);
        return *this;
    }
    TestBits& putLowFirst(std::uint32_t value, unsigned width) {
        // putLowFirst(6, 3) writes 0, 1, 1, the reverse of put.
        for (unsigned i = 0; i < width; ++i) bit((value >> i) & 1);
        return *this;
    }
    bytes_t bytes() const {
        bytes_t out = out_;
        // A partly filled last byte is appended with its unused bits zero, on a copy, so bytes()
        // can be called again and more bits added.
        if (count_ > 0) out.push_back(current_);
        return out;
    }

private:
    void bit(std::uint32_t b) {
        // With bit 0 first the third bit of a byte lands in bit 2; with bit 7 first, in bit 5.
        const unsigned shift = lowBitFirst_ ? count_ : 7 - count_;
        current_ = static_cast<std::uint8_t>(current_ | (b << shift));
        if (++count_ == 8) {
            out_.push_back(current_);
            current_ = 0;
            count_ = 0;
        }
    }
    bool lowBitFirst_;
    bytes_t out_;
    std::uint8_t current_ = 0;
    unsigned count_ = 0;
};

struct decoded_t {
    // Left as damaged only until runDecoder stores the decoder's answer.
    import_result_t result = import_result_t::damaged;
    std::vector<collected_entry_t> entries;
    bytes_t title;
    std::vector<std::string> failedChecks;  // names up to their padding
    std::vector<std::string> notes;
    std::string unread;
};

// Runs one decoder over the archive with a collecting sink.
inline decoded_t runDecoder(std::span<const std::uint8_t> archive, import_result_t (ArchiveDecoder::*decodeKind)(),
                            import_result_t answer = import_result_t::done) {
    EntryCollector collector;
    collector.answer = answer;
    ArchiveDecoder decoder(archive, collector.sink());
    decoded_t out;
    out.result = (decoder.*decodeKind)();
    out.entries = std::move(collector.entries);
    out.title = decoder.title();
    // Built from failsCheck after decoding, in the order the sink saw the entries.
    for (const collected_entry_t& entry : out.entries)
        if (entry.failsCheck) out.failedChecks.push_back(entry.name);
    out.notes = decoder.notes();
    out.unread = decoder.unread();
    return out;
}

// Decodes a fixture by its extension: .arc, .sda, .lzh, .wr3, .ark, .lbr, .spy.
inline decoded_t decode(const std::string& archive, std::span<const std::uint8_t> bytes) {
    // With no dot, rfind gives npos and npos + 1 wraps to 0, so the whole name is the kind and the
    // archive falls through to decodeArc.
    const std::string kind = archive.substr(archive.rfind('.') + 1);
    if (kind == "sda")
        return runDecoder(skipSdaStub(bytes).value_or(std::span<const std::uint8_t>{}), &ArchiveDecoder::decodeArc);
    if (kind == "lzh") return runDecoder(bytes, &ArchiveDecoder::decodeLha);
    if (kind == "wr3") return runDecoder(bytes, &ArchiveDecoder::decodeWraptor);
    if (kind == "ark") return runDecoder(bytes, &ArchiveDecoder::decodeArkive);
    if (kind == "lbr") return runDecoder(bytes, &ArchiveDecoder::decodeLibrary);
    if (kind == "spy") return runDecoder(bytes, &ArchiveDecoder::decodeSpyne);
    return runDecoder(bytes, &ArchiveDecoder::decodeArc);
}

// One line of tests/data/archive/expected.txt: an entry index (or "title"), the
// type name, size, CRC-32 and name of what the archive holds.
struct expected_entry_t {
    std::string index;
    std::string type;
    std::size_t size = 0;
    std::uint32_t crc = 0;
    std::string name;
};

// The entries tests/data/archive/expected.txt lists, by archive.
inline std::map<std::string, std::vector<expected_entry_t>> readManifest() {
    std::map<std::string, std::vector<expected_entry_t>> archives;
    std::istringstream in(test_support::readText(test_support::fixturePath("archive/expected.txt")));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string archive;
        expected_entry_t entry;
        // std::hex stays set on this line's stream, but only the CRC is read after it.
        fields >> archive >> entry.index >> entry.type >> entry.size >> std::hex >> entry.crc;
        fields.get();
        // get() drops the one separator, so the name keeps any spaces it holds.
        std::getline(fields, entry.name);
        archives[archive].push_back(entry);
    }
    return archives;
}

inline std::string typeName(std::uint8_t typeByte) {
    static const char* const kNames[] = {"DEL", "SEQ", "PRG", "USR", "REL", "CBM", "DIR", "???"};
    // Only the low three bits pick a name: 0x82 gives PRG and 0x84 gives REL.
    return kNames[typeByte & 7];
}

inline std::uint32_t crcOf(std::span<const std::uint8_t> bytes) { return forge::crc32(0, bytes); }

}  // namespace platter::test
