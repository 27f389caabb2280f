/*
 * Imports a GEOS Convert file as a new file on the disk. It checks the signature, writes the info
 * block as a chain, then writes either the sequential data or each VLIR record plus a rebuilt
 * record index, and inserts a directory entry that points at them. All writes share one UndoGroup,
 * which is committed as "Insert File" only when every step succeeds. Records the file cuts short
 * are reported through `gaps`, and empty trailing blocks are added to leftOutEmptyBlocks_ only
 * after the commit.
 */
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platter/core/disk.hpp"
#include "platter/fileid/vlir_records.hpp"

namespace platter {

namespace {

// A GEOS Convert file: the directory entry (bytes 2-31 of it) at 0, the signature after the
// structure name, the info block at 254, then the data of a sequential file, or the VLIR
// record table at 508 and the records in whole blocks from 762 (convertRecords).
constexpr std::size_t kSignatureAt = 33;
constexpr std::string_view kSignature = " formatted GEOS file";
constexpr std::size_t kEntryBytes = 30;
constexpr std::size_t kStructureAt = 21;  // entry byte 23
constexpr std::size_t kBlockData = 254;
constexpr std::size_t kInfoAt = kBlockData;
constexpr std::size_t kTableAt = 2 * kBlockData;
constexpr std::size_t kRecordsAt = 3 * kBlockData;

// Rounds up to whole blocks of 254 data bytes: 0 gives 0, 254 gives 1, 255 gives 2.
std::uint64_t blocksFor(std::uint64_t bytes) { return (bytes + kBlockData - 1) / kBlockData; }

// Stores a track/sector pair in two consecutive entry bytes, each cut to 8 bits.
void setBlock(dir_entry_t& entry, std::size_t at, const track_sector_t& block) {
    entry.bytes[at] = static_cast<std::uint8_t>(block.track);
    entry.bytes[at + 1] = static_cast<std::uint8_t>(block.sector);
}

}  // namespace

bool Disk::importCvt(std::span<const std::uint8_t> data, std::int64_t position, convert_record_gaps_t* gaps) {
    lastError_ = kErrNone;
    // Cleared first so a failed import reports no gaps; it is filled only on success.
    if (gaps) *gaps = {};
    // An error already set by a callee such as writeChain is kept; only otherwise does the failure
    // become kErrImportFailed.
    const auto damaged = [this] {
        if (lastError_ == kErrNone) lastError_ = kErrImportFailed;
        return false;
    };
    // The file must reach at least the record table's offset (508 bytes), which also covers the
    // signature bytes compared at 33.
    if (data.size() < kTableAt || !std::equal(kSignature.begin(), kSignature.end(), data.begin() + kSignatureAt)) {
        return damaged();
    }
    const bool vlir = data[kStructureAt] != 0;
    // A VLIR file must hold its whole record table.
    if (vlir && data.size() < kRecordsAt) return damaged();

    UndoGroup group(*this);
    dir_entry_t entry;
    std::copy_n(data.begin(), kEntryBytes, entry.bytes.begin() + 2);
    entry.setStoredType(data[0]);
    track_sector_t block{};
    // The info block becomes a one-block chain whose first block goes into entry bytes 21 and 22.
    if (!writeChain(data.subspan(kInfoAt, kBlockData), block)) return damaged();
    setBlock(entry, 21, block);
    // Counts the info block; data, record and index blocks are added below.
    std::uint64_t blocks = 1;
    convert_record_gaps_t found;
    std::vector<track_sector_t> leftOut;

    if (!vlir) {
        block = {};
        // A sequential file with nothing past 508 writes no chain, and `block` stays zero, so the
        // entry's start is 0/0 and no blocks are added.
        if (data.size() > kTableAt && !writeChain(data.subspan(kTableAt), block)) return damaged();
        blocks += blocksFor(data.size() - kTableAt);
    } else {
        const convert_records_t layout = convertRecords(data);
        std::array<std::uint8_t, kBlockData> index{};
        for (const convert_record_t& record : layout.records) {
            // Record n owns index bytes 2n and 2n+1.
            const std::size_t p = 2 * record.record;
            if (record.unsized) found.unsized.push_back({record.record, record.lastByte, record.blocks});
            // Bytes of the record the file actually holds: a record at 1016 with length 600 in a
            // 1300-byte file gives held 284, and 316 are counted missing.
            const std::uint64_t held =
                record.start < data.size() ? std::min<std::uint64_t>(record.length, data.size() - record.start) : 0;
            if (held < record.length) {
                // While missing is still 0, this is the first record found cut.
                if (found.missing == 0) found.firstCut = record.record;
                found.lastCut = record.record;
                found.missing += record.length - held;
            }
            // A record with no bytes in the file keeps track 0 in the index, with 0xff beside it.
            if (held == 0) {
                index[p + 1] = 0xff;  // a record without data
                continue;
            }
            track_sector_t last{};
            if (!writeChain(data.subspan(record.start, held), block, &last)) return damaged();
            // Its full blocks are the record; the image keeps no block that holds nothing.
            if (record.emptyLastBlock) leftOut.push_back(last);
            // The index points at the first block of the record's chain.
            index[p] = static_cast<std::uint8_t>(block.track);
            index[p + 1] = static_cast<std::uint8_t>(block.sector);
            blocks += blocksFor(held);
        }
        if (data.size() > layout.end) found.leftOver = data.size() - layout.end;
        // The index is written last, and its first block becomes the entry's start at bytes 3 and
        // 4.
        if (!writeChain(index, block)) return damaged();
        ++blocks;
    }
    setBlock(entry, 3, block);
    // Capped at 0xffff so the count fits the 16-bit field.
    entry.setBlockCount(static_cast<std::uint16_t>(std::min<std::uint64_t>(blocks, 0xffff)));
    if (!insertEntry(position, entry)) return damaged();
    group.commit("Insert File");
    leftOutEmptyBlocks_.insert(leftOutEmptyBlocks_.end(), leftOut.begin(), leftOut.end());
    if (gaps) *gaps = found;
    return true;
}

}  // namespace platter
