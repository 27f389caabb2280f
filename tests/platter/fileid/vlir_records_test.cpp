/*
 * Checks the VLIR record table on hand-built buffers. The table sits from offset 508, with one
 * byte pair per record, and the record data starts at 762 in whole blocks of 254 bytes.
 * vlirRecordOffset walks the pairs, adding each record's block count to find where a record
 * starts. convertRecords also decides whether a record's last block was left out of the file.
 */
#include "platter/fileid/vlir_records.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace platter {
namespace {

TEST(VlirRecordOffset, RecordsTakeWholeBlocks) {
    std::vector<std::uint8_t> file(1000, 0);
    // Pairs (2, 10), (1, 200) and (3, 5) for records 0 to 2; the first byte of a pair is the
    // record's block count.
    file[508] = 2;
    file[509] = 10;
    file[510] = 1;
    file[511] = 200;
    file[512] = 3;
    file[513] = 5;
    EXPECT_EQ(vlirRecordOffset(file, 0), 762u);
    // Record 0 takes 2 blocks and record 1 takes 1, so record 2 starts at 762 + 508 + 254 = 1524.
    EXPECT_EQ(vlirRecordOffset(file, 2), 762u + 2 * 254 + 254);
    EXPECT_EQ(vlirRecordOffset(file, 3), 0u);  // 0/0: no record
    // Cut to 511 bytes, the second byte of record 1's pair at 511 is gone, so no offset is given.
    EXPECT_EQ(vlirRecordOffset(std::span<const std::uint8_t>(file).first(511), 1), 0u);
    // Record 500's pair would lie at 508 + 1000, past this 1000-byte file.
    EXPECT_EQ(vlirRecordOffset(file, 500), 0u);
}

// A pair (n >= 2, 1) gives a last block that holds nothing: the file left it out exactly where
// the records, so read, end at the file's end. Record 0 is (3, 1) or (3, 0), record 1 (1, 11),
// 10 bytes.
TEST(ConvertRecords, AnEmptyLastBlockIsLeftOutWhereTheRecordsThenEndAtTheFilesEnd) {
    struct case_t {
        const char* name;
        std::uint8_t lastByte;
        std::size_t size;
        bool leftOut;
    };
    // Record 0 as 2 stored blocks plus record 1's 10 bytes: 762 + 508 + 10 = 1280 bytes; `three`
    // adds the empty block as stored.
    const std::size_t two = 762 + 2 * 254 + 10;
    const std::size_t three = two + 254;
    for (const case_t& c : {case_t{"left out", 1, two, true}, case_t{"stored", 1, three, false},
                            case_t{"a byte short", 1, two - 1, false}, case_t{"a byte over", 1, two + 1, false},
                            case_t{"byte 0, which no file leaves out", 0, two, false}}) {
        std::vector<std::uint8_t> file(c.size, 0);
        file[508] = 3;
        file[509] = c.lastByte;
        file[510] = 1;
        file[511] = 11;
        const convert_records_t layout = convertRecords(file);
        ASSERT_EQ(layout.records.size(), 2u) << c.name;
        const convert_record_t& first = layout.records[0];
        EXPECT_EQ(first.emptyLastBlock, c.leftOut) << c.name;
        EXPECT_EQ(first.unsized, !c.leftOut) << c.name;
        // Left out, record 0 spans 508 bytes; stored, it spans 762 bytes. In both cases its length
        // counts whole blocks.
        EXPECT_EQ(first.length, (c.leftOut ? 2u : 3u) * 254) << c.name;
        const std::uint64_t second = 762 + (c.leftOut ? 2u : 3u) * 254;
        EXPECT_EQ(layout.records[1].start, second) << c.name;
        EXPECT_EQ(layout.records[1].length, 10u) << c.name;
        // Record 1 holds 10 bytes but still takes one whole block of 254 in the layout's end.
        EXPECT_EQ(layout.end, second + 254) << c.name;
        EXPECT_EQ(vlirRecordOffset(file, 1), second) << c.name;
    }
}

}  // namespace
}  // namespace platter
