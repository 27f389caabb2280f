#include "platter/fileid/vlir_records.hpp"

#include <algorithm>

namespace platter {

namespace {

constexpr std::size_t kTable = 508;
constexpr std::size_t kTableBytes = 254;
constexpr std::uint64_t kFirstRecord = 762;
constexpr std::uint64_t kBlockData = 254;

// The records with every empty last block left out, or every one stored; `dataEnd` receives
// where the bytes of the last record that has any end.
convert_records_t layOutRecords(std::span<const std::uint8_t> file, bool leaveOut, std::uint64_t& dataEnd) {
    convert_records_t layout;
    std::uint64_t offset = kFirstRecord;
    dataEnd = 0;
    for (std::size_t p = 0; p + 1 < kTableBytes && kTable + p + 1 < file.size(); p += 2) {
        const std::uint8_t blocks = file[kTable + p];
        const std::uint8_t lastByte = file[kTable + p + 1];
        if (blocks <= 1 && lastByte == 0) break;
        convert_record_t record{p / 2, blocks, lastByte, offset};
        record.emptyLastBlock = leaveOut && blocks >= 2 && lastByte == 1;
        record.unsized = !record.emptyLastBlock && blocks >= 2 && lastByte < 2;
        const std::uint64_t stored = blocks - (record.emptyLastBlock ? 1u : 0u);
        // A pair (1, 1) gives no bytes and still takes its block.
        if (record.emptyLastBlock || record.unsized)
            record.length = stored * kBlockData;
        else if (blocks != 0)
            record.length = (blocks - 1u) * kBlockData + lastByte - 1u;
        if (record.length != 0) dataEnd = offset + record.length;
        offset += stored * kBlockData;
        layout.records.push_back(record);
    }
    layout.end = offset;
    return layout;
}

}  // namespace

convert_records_t convertRecords(std::span<const std::uint8_t> convertFile) {
    std::uint64_t dataEnd = 0;
    convert_records_t leftOut = layOutRecords(convertFile, true, dataEnd);
    const bool anyLeftOut = std::any_of(leftOut.records.begin(), leftOut.records.end(),
                                        [](const convert_record_t& record) { return record.emptyLastBlock; });
    if (!anyLeftOut || dataEnd == convertFile.size()) return leftOut;
    return layOutRecords(convertFile, false, dataEnd);
}

std::uint64_t vlirRecordOffset(std::span<const std::uint8_t> convertFile, std::uint32_t record) {
    const std::size_t at = kTable + 2 * static_cast<std::size_t>(record);
    if (record >= kTableBytes / 2 || at + 1 >= convertFile.size()) return 0;
    if (convertFile[at] == 0 && convertFile[at + 1] == 0) return 0;
    const convert_records_t layout = convertRecords(convertFile);
    if (record < layout.records.size()) return layout.records[record].start;
    // Past the pair that ends the table: the whole blocks of every pair between.
    std::uint64_t offset = layout.end;
    for (std::size_t earlier = kTable + 2 * layout.records.size(); earlier < at; earlier += 2)
        offset += convertFile[earlier] * kBlockData;
    return offset;
}

}  // namespace platter
