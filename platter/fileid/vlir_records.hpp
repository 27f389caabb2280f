#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platter {

// Byte offset of a VLIR record's data in a GEOS Convert file, 0 for an empty record or one
// whose table entry lies outside the file. Records occupy whole 254-byte blocks from 762 on,
// as convertRecords lays them out.
std::uint64_t vlirRecordOffset(std::span<const std::uint8_t> convertFile, std::uint32_t record);

// One record of a GEOS Convert file's table: its (blocks, last-block byte + 1) pair and where
// the bytes the pair gives it lie in the file, which may end before them.
struct convert_record_t {
    std::size_t record = 0;
    std::uint8_t blocks = 0;
    std::uint8_t lastByte = 0;
    std::uint64_t start = 0;
    std::uint64_t length = 0;
    // A pair of two or more blocks whose byte, 0 or 1, says no size: its blocks are kept whole.
    bool unsized = false;
    // A pair of two or more blocks whose byte, 1, gives a last block that holds nothing, which
    // the file left out: its bytes fill the blocks before it.
    bool emptyLastBlock = false;
};

// The records of a GEOS Convert file of VLIR structure up to the pair that ends its table,
// and where the blocks of the last one end. Each record is stored as its bytes padded to
// whole blocks, the file's last record unpadded. A converter may store the empty last block
// of a record or leave it out: it was left out where the records so read end exactly at the
// file's end, else it is kept whole with the record's other blocks.
struct convert_records_t {
    std::vector<convert_record_t> records;
    std::uint64_t end = 0;
};
convert_records_t convertRecords(std::span<const std::uint8_t> convertFile);

}  // namespace platter
