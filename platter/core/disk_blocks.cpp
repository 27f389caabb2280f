/*
 * These are the Disk methods that reach block bytes through the data provider. Pointer, span and
 * copy access all go through blockPointer, which gives null for a missing provider, an invalid
 * block or a block the provider does not hold whole. Free counts per BAM block are remembered in
 * walks_.freeCounts. Sector order and track length are found by probing isValidBlock. Byte writes
 * record the old bytes for undo before they change anything.
 */
#include <algorithm>

#include "platter/core/data_provider.hpp"
#include "platter/core/disk.hpp"

namespace platter {

std::uint8_t* Disk::blockPointer(const track_sector_t& block) {
    if (!provider_ || !isValidBlock(block)) return nullptr;
    const std::uint64_t offset = blockOffset(block);
    // A block that straddles the end of the provider is not accessible. Asked before
    // `dataAt`, so a provider that reads on demand never loads such a block.
    if (provider_->available(offset) < kBlockSize) return nullptr;
    return provider_->dataAt(offset, block);
}

// An inaccessible block gives an empty span rather than a short one, so callers can tell the two
// apart by size alone.
std::span<std::uint8_t> Disk::blockBytes(const track_sector_t& block) {
    std::uint8_t* data = blockPointer(block);
    return data ? std::span<std::uint8_t>(data, blockSize()) : std::span<std::uint8_t>();
}

std::span<const std::uint8_t> Disk::blockBytes(const track_sector_t& block) const {
    const std::uint8_t* data = blockData(block);
    return data ? std::span<const std::uint8_t>(data, blockSize()) : std::span<const std::uint8_t>();
}

// Casts away const to share the one lookup path, so const and non-const readers see the same
// refusals.
const std::uint8_t* Disk::blockData(const track_sector_t& block) const {
    return const_cast<Disk*>(this)->blockPointer(block);
}

// This is a linear scan that returns the first pair stored for `bam`, so if keepFree stored one
// block twice, only the earlier count is seen.
std::optional<std::uint64_t> Disk::keptFree(const track_sector_t& bam) const {
    for (const auto& [block, count] : walks_.freeCounts)
        if (block == bam) return count;
    return std::nullopt;
}

// Appends without looking for an older pair for the same block.
std::uint64_t Disk::keepFree(const track_sector_t& bam, std::uint64_t count) const {
    walks_.freeCounts.emplace_back(bam, count);
    return count;
}

// Only the next sector is checked for validity; the fallback (next track, sector 0) is returned
// unchecked.
track_sector_t Disk::blockAfter(const track_sector_t& block) const {
    const track_sector_t next = makeBlock(block.track, block.sector + 1);
    return isValidBlock(next) ? next : makeBlock(block.track + 1, 0);
}

// Binary search for the largest valid sector below 256, assuming valid sectors run from 0 without
// gaps. With sectors 0 to 20 valid, the probes are 128, 64, 32, 16, 24, 20, 22 and 21, which
// leaves low at 20. A track with no valid sector also gives 0.
std::uint64_t Disk::maxSector(std::uint64_t track) const {
    std::uint64_t low = 0;
    std::uint64_t high = 256;
    while (high - low > 1) {
        const std::uint64_t probe = low + (high - low) / 2;
        if (isValidBlock(makeBlock(track, probe)))
            low = probe;
        else
            high = probe;
    }
    return low;
}

bool Disk::readSector(const track_sector_t& block, std::span<std::uint8_t, kBlockSize> out) {
    const std::uint8_t* data = blockPointer(block);
    if (!data) return false;
    std::copy_n(data, kBlockSize, out.begin());
    return true;
}

// With no provider, only the error byte decides.
bool Disk::isBlockReadable(const track_sector_t& block) {
    if (provider_ && !provider_->isBlockReadable(blockOffset(block))) return false;
    return !errorByteMarksBlockUnread(block);
}

std::uint64_t Disk::providerSize() const { return provider_ ? provider_->size() : 0; }

std::uint8_t* Disk::providerData(std::uint64_t offset) { return providerData(offset, track_sector_t{}); }

std::uint8_t* Disk::providerData(std::uint64_t offset, const track_sector_t& block) {
    return provider_ ? provider_->dataAt(offset, block) : nullptr;
}

bool Disk::findFreeSector(std::uint64_t track, track_sector_t& block, std::uint64_t interleave,
                          std::uint64_t sectorsOnTrack) {
    const track_sector_t start = makeBlock(track, block.sector);
    if (isBlockFree(start)) {
        block = start;
        return true;
    }
    if (sectorsOnTrack == 0) return false;
    // The search starts one interleave past the given sector. Past the end it wraps with an extra
    // step: with 21 sectors, sector 15 and interleave 10, 25 becomes 5. From there it tries each
    // sector once, wrapping to 0.
    std::uint64_t sector = block.sector + interleave;
    if (sector >= sectorsOnTrack) sector = sector - sectorsOnTrack + 1;
    for (std::uint64_t tried = 0; tried < sectorsOnTrack; ++tried) {
        if (sector >= sectorsOnTrack) sector = 0;
        const track_sector_t candidate = makeBlock(track, sector);
        if (isBlockFree(candidate)) {
            block = candidate;
            return true;
        }
        ++sector;
    }
    return false;
}

bool Disk::getDiskName(const directory_handle_t& directory, std::span<std::uint8_t, 16> out) const {
    const std::uint8_t* name = directoryName(directory);
    if (!name) return false;
    std::copy_n(name, out.size(), out.begin());
    return true;
}

bool Disk::getDiskId(const directory_handle_t& directory, std::span<std::uint8_t, 5> out) const {
    const std::uint8_t* id = directoryId(directory);
    if (!id) return false;
    std::copy_n(id, out.size(), out.begin());
    return true;
}

// An offset at or past the block end is refused. Bytes that would overrun the block are dropped.
bool Disk::setBlockBytes(const track_sector_t& block, std::uint64_t offset, std::span<const std::uint8_t> bytes,
                         const std::string& name) {
    if (offset >= kBlockSize) return false;
    std::uint8_t* data = blockPointer(block);
    if (!data) return false;
    const std::size_t n = std::min<std::size_t>(bytes.size(), kBlockSize - offset);
    const auto head = bytes.first(n);
    // Unchanged bytes leave no undo record and do not mark the disk modified.
    if (std::equal(head.begin(), head.end(), data + offset)) return true;
    // The old bytes are journaled before the copy below overwrites them.
    pushUndoRecord(kUndoBytes, block, offset, std::span<const std::uint8_t>(data + offset, n), name);
    std::copy_n(bytes.begin(), n, data + offset);
    setModified(true);
    return true;
}

}  // namespace platter
