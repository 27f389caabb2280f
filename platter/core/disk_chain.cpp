#include <algorithm>
#include <array>
#include <cstring>

#include "platter/core/chain_walk.hpp"
#include "platter/core/data_provider.hpp"
#include "platter/core/directory_roles.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/last_block_byte.hpp"
#include "platter/core/side_sectors.hpp"

namespace platter {

namespace {

constexpr std::uint64_t kDataPerBlock = 254;

void appendData(Disk::bytes_t* out, const std::uint8_t* from, std::size_t count) {
    if (out) out->insert(out->end(), from, from + count);
}

// A chain read whole up to `last` (`bytes` of data): when the last block's byte says no size,
// its data are kept whole (the chain gave none of them) and the read is cut short, naming it.
void keepUnsizedLastBlock(const Disk& disk, const track_sector_t& last, std::uint64_t bytes,
                          std::optional<std::size_t> record, entry_read_t& read) {
    if (last.track == 0) return;
    const std::span<const std::uint8_t> block = disk.blockBytes(last);
    if (block.size() < Disk::kBlockSize || !saysNoSize(block[1])) return;
    read.bytes.insert(read.bytes.end(), block.begin() + 2, block.end());
    read.outcome = read_outcome::cutShort;
    if (!read.unsized) read.unsized = unsized_chain_t{record, block[1], bytes / kDataPerBlock + 1};
}

// A chain of a GEOS file that enters one of the file's own blocks (its info or index block)
// turns back there: the data it read before that block stay, from `dataAt` of the output.
bool cutAtOwnBlock(std::span<const track_sector_t> chain, std::span<const track_sector_t> own,
                   const track_sector_t& before, std::size_t dataAt, entry_read_t& read) {
    const auto into = std::find_first_of(chain.begin(), chain.end(), own.begin(), own.end());
    if (into == chain.end()) return false;
    const auto kept = static_cast<std::size_t>(into - chain.begin());
    read.bytes.resize(dataAt + kept * kDataPerBlock);
    read.stop = chain_stop_t{chain_end::turnsBack, kept == 0 ? before : *(into - 1), *into};
    read.outcome = read_outcome::cutShort;
    return true;
}

}  // namespace

chain_stop_t Disk::followChain(const BlockRoles& roles, walk_kind kind, const track_sector_t& start,
                               chain_data_t& out) const {
    if (start.track == 0) {
        out.last = makeBlock(0, start.sector);
        return {};
    }
    ChainWalk walk(roles, kind, start);
    while (walk.going()) {
        const track_sector_t block = walk.block();
        const std::uint8_t* at = walkRead(walk);
        if (!at) break;
        if (out.blocks) out.blocks->push_back(block);
        const std::uint8_t linkTrack = at[0];
        const std::uint8_t linkSector = at[1];
        if (linkTrack != 0) {
            appendData(out.data, at + 2, kDataPerBlock);
            out.size += kDataPerBlock;
            walk.follow(makeBlock(linkTrack, linkSector));
            continue;
        }
        const std::uint64_t used = out.wholeLastBlock ? kDataPerBlock : (linkSector >= 2 ? linkSector - 1u : 0);
        appendData(out.data, at + 2, used);
        out.last = block;
        out.size += linkSector != 0 ? linkSector - 1u : 0;
        walk.finish();
    }
    return walk.stop();
}

bool Disk::readChain(std::uint64_t track, std::uint64_t sector, std::uint32_t bamMode, std::uint64_t* size,
                     bytes_t* data, track_sector_t* last, std::vector<track_sector_t>* blocks, bool wholeLastBlock,
                     chain_stop_t* stop, walk_kind kind) {
    const track_sector_t start = makeBlock(track, sector);
    const DirectoryRoles roles(*this, current_, kind == walk_kind::file ? start : noBlock());
    // BAM bits change after the walk: a change forgets the walks its roles look up.
    std::vector<track_sector_t> walked;
    chain_data_t read{data, bamMode != 0 || blocks ? &walked : nullptr, wholeLastBlock};
    const chain_stop_t ended = followChain(roles, kind, start, read);
    if (blocks) blocks->insert(blocks->end(), walked.begin(), walked.end());
    if (bamMode != 0) {
        for (const track_sector_t& block : walked)
            if (isBlockFree(block) == (bamMode == 1)) toggleBlock(block);
    }
    if (size) *size = read.size;
    if (last) *last = read.last;
    if (stop) *stop = ended;
    switch (ended.end) {
        case chain_end::ended: return true;
        case chain_end::unreadable: lastError_ = kErrUnreadableBlock; break;
        case chain_end::leaves:
        case chain_end::missing: lastError_ = kErrPastImage; break;
        case chain_end::turnsBack:
        case chain_end::structure: break;  // a loop keeps the last error, as one into structure
    }
    return false;
}

// A block the walk read is one of the provider's whole blocks: blockRole said so.
const std::uint8_t* Disk::walkRead(ChainWalk& walk) const {
    return walk.read() && provider_ ? provider_->dataAt(blockOffset(walk.block()), walk.block()) : nullptr;
}

block_role Disk::structureRole(const directory_handle_t& directory, const track_sector_t& block) const {
    if (block == headerBlock_ || block == directory.header || directory.headsEntered(block)) return block_role::header;
    return isBamBlock(block) ? block_role::bam : block_role::data;
}

block_role Disk::layoutRole(const directory_handle_t& directory, const track_sector_t& block, walk_kind kind) const {
    if (!holdsBlock(directory, block)) return block_role::outside;
    return kind == walk_kind::raw ? block_role::data : structureRole(directory, block);
}

block_role Disk::storageRole(const track_sector_t& block, walk_kind /*kind*/) const {
    if (!provider_) return block_role::lacking;
    const std::uint64_t offset = blockOffset(block);
    if (provider_->available(offset) < kBlockSize) return block_role::lacking;
    if (!provider_->isBlockReadable(offset)) return block_role::noData;
    return errorByteMarksBlockUnread(block) ? block_role::noData : block_role::data;
}

block_range_fault Disk::blockRangeFault(const directory_handle_t& directory, std::uint64_t track, std::uint64_t sector,
                                        std::uint64_t count) const {
    if (count == 0) return block_range_fault::none;
    track_sector_t block = makeBlock(track, sector);
    // A block of the image that the partition listing the run does not hold lies outside that partition.
    const auto outside = [&](const track_sector_t& at, block_range_fault ofImage, block_range_fault ofParent) {
        return !directory.atTop() && isValidBlock(at) ? ofParent : ofImage;
    };
    if (!holdsBlock(directory, block))
        return outside(block, block_range_fault::outsideImage, block_range_fault::outsideParent);
    for (std::uint64_t done = 0; done < count; ++done, block = blockAfter(block)) {
        if (!holdsBlock(directory, block))
            return outside(block, block_range_fault::pastEnd, block_range_fault::pastParentEnd);
        if (block.track == directory.start.track) return block_range_fault::directoryTrack;
        if (!provider_ || provider_->available(blockOffset(block)) < kBlockSize) return block_range_fault::pastEnd;
    }
    return block_range_fault::none;
}

block_range_fault Disk::areaFault(const directory_handle_t& directory, const dir_entry_t& entry) const {
    if (!holdsDirectory(entry)) return block_range_fault::none;
    if (entry.fileType() == kTypeCbm) {
        if (const block_range_fault area =
                blockRangeFault(directory, entry.bytes[3], entry.bytes[4], entry.blockCount());
            area != block_range_fault::none || entry.bytes[4] != 0)
            return area;
    }
    // A subdirectory (a partition that starts a track is one): its header links to a directory
    // of its own, never to one it is entered from.
    const std::uint8_t* header = blockData(entry.firstBlock());
    if (header && directory.startsEnclosing(makeBlock(header[0], header[1]))) return block_range_fault::enclosingStart;
    return block_range_fault::none;
}

// The blocks of an area, read whole or not at all: a damaged area gives none of them.
bool Disk::readArea(const directory_handle_t& directory, const dir_entry_t& entry, bytes_t* out,
                    std::vector<track_sector_t>* blocks) const {
    if (blockRangeFault(directory, entry.bytes[3], entry.bytes[4], entry.blockCount()) != block_range_fault::none)
        return false;
    track_sector_t block = makeBlock(entry.bytes[3], entry.bytes[4]);
    for (std::uint64_t done = 0; done < entry.blockCount(); ++done, block = blockAfter(block)) {
        const std::uint8_t* bytes = blockData(block);
        if (!bytes || storageRole(block, walk_kind::raw) != block_role::data) return false;
        appendData(out, bytes, kBlockSize);
        if (blocks) blocks->push_back(block);
    }
    return true;
}

bool Disk::readBlockRange(std::uint64_t track, std::uint64_t sector, std::uint64_t count, std::uint32_t bamMode,
                          bytes_t* out, std::vector<track_sector_t>* blocks) {
    // Checked whole first: a damaged area gives none of its blocks and changes no BAM bit.
    if (blockRangeFault(current_, track, sector, count) != block_range_fault::none) {
        lastError_ = kErrPastImage;
        return false;
    }
    track_sector_t block = makeBlock(track, sector);
    for (std::uint64_t done = 0; done < count; ++done, block = blockAfter(block)) {
        const std::uint8_t* bytes = blockPointer(block);
        if (!bytes) {
            lastError_ = kErrPastImage;
            return false;
        }
        if (!isBlockReadable(block)) {
            lastError_ = kErrUnreadableBlock;
            return false;
        }
        if (bamMode == 1) {
            if (isBlockFree(block)) toggleBlock(block);
        } else if (bamMode != 0) {
            if (!isBlockFree(block)) toggleBlock(block);
        }
        appendData(out, bytes, kBlockSize);
        if (blocks) blocks->push_back(block);
    }
    return true;
}

bool Disk::readFileBlocks(const directory_handle_t& directory, const dir_entry_t& entry, std::uint32_t bamMode,
                          std::vector<track_sector_t>& blocks) {
    // A tape, a partition table and a partition of block lists keep no chains of blocks.
    if (!isCbmDosImage() || hasPartitionTable()) return true;
    const bool geos = isGeosFile(entry);
    if (entry.fileType() == kTypeCbm && hasCbmPartitions() && !geos) {
        if (bamMode == 0) return readArea(directory, entry, nullptr, &blocks);
        return readBlockRange(entry.bytes[3], entry.bytes[4], entry.blockCount(), bamMode, nullptr, &blocks);
    }
    const walk_kind kind = entryWalkKind(entry);
    const DirectoryRoles roles(*this, directory, entry);
    const auto readPart = [&](const track_sector_t& start) {
        std::vector<track_sector_t> walked;
        chain_data_t read{nullptr, &walked};
        const bool whole = followChain(roles, kind, start, read).whole();
        blocks.insert(blocks.end(), walked.begin(), walked.end());
        if (bamMode != 0) {
            for (const track_sector_t& block : walked)
                if (isBlockFree(block) == (bamMode == 1)) toggleBlock(block);
        }
        return whole;
    };
    if (!geos) {
        if (!readPart(entry.firstBlock())) return false;
        return entry.fileType() != kTypeRel || readPart(entry.sideBlock());
    }
    bool ok = readPart(entry.sideBlock()) && readPart(entry.firstBlock());
    if (ok && entry.geosStructure() == 1) {
        // Copy the index first: freeing the records journals but the block stays put.
        std::array<std::uint8_t, kBlockSize> index{};
        ok = readSector(entry.firstBlock(), index);
        for (std::size_t i = 2; ok && i + 1 < kBlockSize; i += 2) {
            if (index[i] == 0) {
                if (index[i + 1] == 0) break;
                continue;
            }
            ok = readPart(makeBlock(index[i], index[i + 1]));
        }
    }
    return ok;
}

void Disk::readGeosFile(const directory_handle_t& directory, const dir_entry_t& entry, entry_read_t& read,
                        std::vector<track_sector_t>* blocks) const {
    const DirectoryRoles roles(*this, directory, fileKeyOf(entry));
    bytes_t& out = read.bytes;
    const bool vlir = entry.geosStructure() == 1;
    out.resize(kDataPerBlock, 0);
    std::copy(entry.bytes.begin() + 2, entry.bytes.end(), out.data());
    const char* signature = vlir ? "PRG formatted GEOS file V1.0" : "SEQ formatted GEOS file V1.0";
    std::memcpy(out.data() + 30, signature, std::strlen(signature));

    // The info block first: without it there is no GEOS Convert form.
    const track_sector_t infoBlock = entry.sideBlock();
    ChainWalk infoWalk(roles, walk_kind::file, infoBlock, 1);
    const std::uint8_t* info = walkRead(infoWalk);
    if (!info) {
        out.clear();
        read.stop = infoWalk.stop();
        read.outcome = read_outcome::unreadable;
        return;
    }
    if (blocks) blocks->push_back(infoBlock);
    out.insert(out.end(), info + 2, info + kBlockSize);
    if (!vlir) {
        // No first data block: data the entry counts beside its info block are not there.
        if (entry.firstBlock().track == 0) {
            if (entry.blockCount() > 1) read.outcome = read_outcome::cutShort;
            return;
        }
        std::vector<track_sector_t> chain;
        const std::size_t dataAt = out.size();
        chain_data_t data{&out, &chain};
        read.stop = followChain(roles, walk_kind::file, entry.firstBlock(), data);
        if (cutAtOwnBlock(chain, std::span(&infoBlock, 1), infoBlock, dataAt, read)) return;
        if (blocks) blocks->insert(blocks->end(), chain.begin(), chain.end());
        read.outcome = read.stop.whole() ? read_outcome::whole : read_outcome::cutShort;
        if (read.whole()) keepUnsizedLastBlock(*this, data.last, data.size, std::nullopt, read);
        return;
    }
    // An index block that is the info block holds no record table of its own.
    if (entry.firstBlock() == infoBlock) {
        read.stop = chain_stop_t{chain_end::turnsBack, infoBlock, infoBlock};
        read.outcome = read_outcome::cutShort;
        return;
    }
    ChainWalk indexWalk(roles, walk_kind::file, entry.firstBlock(), 1);
    std::array<std::uint8_t, kBlockSize> index{};
    if (const std::uint8_t* stored = walkRead(indexWalk)) {
        std::copy_n(stored, kBlockSize, index.begin());
    } else {
        read.stop = indexWalk.stop();
        read.outcome = read_outcome::cutShort;
        return;
    }
    if (blocks) blocks->push_back(entry.firstBlock());
    // The record table becomes (block count, last-byte index) pairs: 00 00
    // ends it, 00 FF marks an empty record.
    const std::size_t tableAt = out.size();
    out.resize(tableAt + kDataPerBlock, 0);
    bool ended = false;
    for (std::size_t i = 2; i + 1 < kBlockSize; i += 2) {
        const std::size_t at = tableAt + i - 2;
        const std::size_t record = (i - 2) / 2;
        if (ended) {
            // A record after the pair that ends the table: the table was ended early.
            if (index[i] != 0) read.outcome = read_outcome::cutShort;
            continue;
        }
        if (index[i] == 0) {
            if (index[i + 1] == 0) {
                ended = true;
                continue;
            }
            out[at] = 0;
            out[at + 1] = 0xff;
            continue;
        }
        const std::size_t padded = (out.size() + kDataPerBlock - 1) / kDataPerBlock * kDataPerBlock;
        out.resize(padded, 0);
        std::vector<track_sector_t> recordBlocks;
        chain_data_t data{&out, &recordBlocks};
        read.stop = followChain(roles, walk_kind::file, makeBlock(index[i], index[i + 1]), data);
        const std::array<track_sector_t, 2> own{entry.firstBlock(), infoBlock};
        if (cutAtOwnBlock(recordBlocks, own, entry.firstBlock(), padded, read)) return;
        if (!read.stop.whole()) {
            read.outcome = read_outcome::cutShort;
            return;
        }
        if (blocks) blocks->insert(blocks->end(), recordBlocks.begin(), recordBlocks.end());
        const std::size_t before = out.size();
        std::uint64_t size = data.size;
        keepUnsizedLastBlock(*this, data.last, size, record, read);
        size += out.size() - before;
        const std::uint64_t count = recordBlocks.size();
        const std::uint64_t lastBytes = size - kDataPerBlock * (count - 1);
        if (count > kConvertRecordBlocks) read.recordsCountedShort.push_back({record, count});
        // A record whose empty last block its GEOS Convert file left out gets its pair back.
        const bool leftOut =
            lastBytes == kDataPerBlock && count < kConvertRecordBlocks &&
            std::find(leftOutEmptyBlocks_.begin(), leftOutEmptyBlocks_.end(), data.last) != leftOutEmptyBlocks_.end();
        out[at] = static_cast<std::uint8_t>(std::min(count + (leftOut ? 1 : 0), kConvertRecordBlocks));
        out[at + 1] = static_cast<std::uint8_t>(leftOut ? 1 : lastBytes + 1);
    }
}

void Disk::noteEntryDamage(const dir_entry_t& entry, read_outcome outcome, std::string text) {
    damagedEntries_.emplace_back(entry, outcome);
    if (!text.empty()) noteDamage(std::move(text));
}

entry_read_t Disk::readEntry(const directory_handle_t& directory, const dir_entry_t& entry,
                             std::vector<track_sector_t>* blocks) const {
    return readEntryChecked(directory, entry, blocks, nullptr);
}

entry_read_t Disk::readEntry(const directory_handle_t& directory, const dir_entry_t& entry, const entry_sink_t& sink,
                             std::vector<track_sector_t>* blocks) const {
    entry_read_t read = readEntryChecked(directory, entry, blocks, &sink);
    read.take(read.bytes, &sink);
    read.bytes = {};
    return read;
}

// An area its kind cannot use is refused before any of it is read.
entry_read_t Disk::readEntryChecked(const directory_handle_t& directory, const dir_entry_t& entry,
                                    std::vector<track_sector_t>* blocks, const entry_sink_t* sink) const {
    if (const block_range_fault area = partitionFault(directory, entry); area != block_range_fault::none) {
        entry_read_t refused;
        refused.outcome = read_outcome::areaFault;
        refused.area = area;
        return refused;
    }
    entry_read_t read = readEntryData(directory, entry, blocks, sink);
    const auto noted = std::find_if(damagedEntries_.begin(), damagedEntries_.end(), [&](const auto& damaged) {
        return std::equal(entry.bytes.begin() + 2, entry.bytes.end(), damaged.first.bytes.begin() + 2);
    });
    if (noted != damagedEntries_.end() && read.whole()) {
        read.outcome = noted->second;
        read.namedByContainer = true;
    }
    return read;
}

entry_read_t Disk::readEntryData(const directory_handle_t& directory, const dir_entry_t& entry,
                                 std::vector<track_sector_t>* blocks, const entry_sink_t* /*sink*/) const {
    entry_read_t read;
    // A GEOS file by its entry whose info block the image lacks is read as one: it fails there.
    if (isGeosFile(entry) || (entry.saysGeos() && entry.bytes[24] != 0)) {
        readGeosFile(directory, entry, read, blocks);
        return read;
    }
    if (entry.fileType() == kTypeCbm && hasCbmPartitions()) {
        if (!readArea(directory, entry, &read.bytes, nullptr)) {
            read.bytes.clear();
            read.outcome = read_outcome::unreadable;
        }
        return read;
    }
    // No first block, or directory art: an entry without data (a DEL entry, or one of no
    // blocks) is whole and empty, any other holds nothing that can be read.
    if (entry.firstBlock().track == 0 || isArt(directory, entry)) {
        if (entry.fileType() != kTypeDel && entry.blockCount() != 0) read.outcome = read_outcome::unreadable;
        return read;
    }
    // A REL file with side sectors is held against them, which needs its chain's blocks.
    const bool listed = entry.fileType() == kTypeRel && entry.sideBlock().track != 0;
    std::vector<track_sector_t> chain;
    const walk_kind kind = entryWalkKind(entry);
    const DirectoryRoles roles(*this, directory, entry);
    chain_data_t data{&read.bytes, listed ? &chain : blocks};
    read.stop = followChain(roles, kind, entry.firstBlock(), data);
    read.outcome = outcomeOf(read.stop, !read.bytes.empty());
    if (listed) {
        holdAgainstSideSectors(*this, roles, entry, chain, read);
        if (blocks) blocks->insert(blocks->end(), chain.begin(), chain.end());
    }
    if (read.whole()) keepUnsizedLastBlock(*this, data.last, data.size, std::nullopt, read);
    return read;
}

std::uint64_t Disk::readImageBytes(std::uint64_t offset, std::uint64_t end, entry_read_t& read,
                                   const entry_sink_t* sink) const {
    constexpr std::uint64_t kPiece = std::uint64_t{1} << 20;
    DataProvider* provider = dataProvider();
    if (provider == nullptr || offset >= end) return offset;
    std::vector<std::uint8_t> piece;
    if (sink == nullptr) read.bytes.reserve(read.bytes.size() + static_cast<std::size_t>(end - offset));
    // Where the last bytes a sink wants begin.
    const std::uint64_t lastFrom = sink && sink->wantedLast < end - offset ? end - sink->wantedLast : offset;
    while (offset < end) {
        auto length = static_cast<std::size_t>(std::min(kPiece, end - offset));
        // A sink that wants a few first bytes is read the blocks that hold them.
        if (sink && read.streamed < sink->wanted && sink->wanted - read.streamed < length) {
            const std::uint64_t blocks = (sink->wanted - read.streamed + kBlockSize - 1) / kBlockSize;
            length = static_cast<std::size_t>(std::min<std::uint64_t>(length, blocks * kBlockSize));
        }
        // Between the first bytes and the last ones the sink wants, a piece the file holds is
        // counted, not read.
        if (sink && read.streamed >= sink->wanted && offset < lastFrom) {
            length = static_cast<std::size_t>(std::min<std::uint64_t>(length, lastFrom - offset));
            if (provider->holdsRange(offset, length)) {
                read.streamed += length;
                offset += length;
                continue;
            }
        }
        // Bytes the read keeps are copied in place, behind those before them.
        std::vector<std::uint8_t>& into = sink ? piece : read.bytes;
        const std::size_t at = sink ? 0 : into.size();
        into.resize(at + length);
        if (!provider->copyBytes(offset, {into.data() + at, length})) {
            into.resize(at);
            break;
        }
        if (sink) read.take(piece, sink);
        offset += length;
    }
    return offset;
}

bool Disk::readFileByIndex(std::uint64_t index, bool includeEmpty, bytes_t& out) {
    const std::uint8_t* stored = locateEntry(index, includeEmpty);
    if (!stored) return false;
    const dir_entry_t entry = dir_entry_t::fromBytes(std::span<const std::uint8_t>(stored, dir_entry_t::kSize));
    // An entry without data reads as no file, but for a DEL entry.
    entry_read_t read = readEntry(entry);
    if (!read.whole() || read.bytes.empty()) return entry.fileType() == kTypeDel;
    out.insert(out.end(), read.bytes.begin(), read.bytes.end());
    return true;
}

std::uint64_t Disk::fileSize(std::uint64_t index) {
    const std::uint8_t* stored = entryAt(index);
    if (!stored) return 0;
    const dir_entry_t entry = dir_entry_t::fromBytes(std::span<const std::uint8_t>(stored, dir_entry_t::kSize));
    const entry_read_t read = readEntry(entry);
    return read.whole() ? read.bytes.size() : 0;
}

bool Disk::nextBlock(track_sector_t& block) {
    const std::uint8_t* bytes = blockPointer(block);
    if (!bytes || bytes[0] == 0) return false;
    block = makeBlock(bytes[0], bytes[1]);
    return true;
}

chain_stop_t Disk::chainStop(const BlockRoles& roles, walk_kind kind, const track_sector_t& start,
                             std::vector<track_sector_t>* blocks) const {
    // A CBM link to track 0 leads nowhere: an empty chain.
    if (start.track == 0 && !isValidBlock(start)) return chain_stop_t{};
    ChainWalk walk(roles, kind, start);
    while (walk.going()) {
        const track_sector_t block = walk.block();
        const std::uint8_t* data = walkRead(walk);
        if (!data) break;
        if (blocks) blocks->push_back(block);
        walk.follow(data[0] == 0 ? noBlock() : makeBlock(data[0], data[1]));
    }
    return walk.stop();
}

}  // namespace platter
