/*
 * Checks a REL file's data chain against its side sectors. readSideSectors walks the side-sector
 * chain once and collects each side sector's number, record length and group list, the data blocks
 * they list, and the super side sector's group table. structureFault finds the first inconsistency
 * among those. holdAgainstSideSectors compares the listed blocks with the walked data chain, trims
 * the read bytes to the agreeing prefix, and records any fault as cutting the read short.
 */
#include "platter/core/side_sectors.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "platter/core/disk.hpp"
#include "platter/core/entry_read.hpp"

namespace platter {

namespace {

constexpr std::size_t kGroupSize = 6;
constexpr std::size_t kGroupListAt = 4;
constexpr std::size_t kPointersAt = 16;
constexpr std::size_t kPointers = 120;
constexpr std::uint8_t kSuperMark = 254;
constexpr std::size_t kSuperGroupsAt = 3;
constexpr std::size_t kSuperGroups = 126;
constexpr std::size_t kDataPerBlock = 254;

// The block a slot of two bytes names; a slot on track 0 names none.
track_sector_t slotBlock(std::span<const std::uint8_t> block, std::size_t at) {
    // Example: bytes 0x12 0x03 name track 18 sector 3, and a first byte of 0 names no block
    // whatever follows.
    return block[at] == 0 ? noBlock() : makeBlock(block[at], block[at + 1]);
}

struct side_sector_t {
    track_sector_t block;
    std::uint8_t number = 0;
    std::uint8_t recordLength = 0;
    std::array<track_sector_t, kGroupSize> group;
};

// What the side sectors say, read once: each side sector's own fields, the data blocks they
// list in order, and the super side sector's groups when there is one.
struct side_sectors_t {
    std::vector<side_sector_t> sides;
    std::vector<track_sector_t> data;
    std::optional<track_sector_t> superBlock;
    std::array<track_sector_t, kSuperGroups> groups;
    chain_stop_t stop;
};

side_sectors_t readSideSectors(const Disk& disk, const BlockRoles& roles, const track_sector_t& start) {
    side_sectors_t read;
    ChainWalk walk(roles, walk_kind::file, start);
    while (walk.going() && walk.read()) {
        const std::span<const std::uint8_t> block = disk.blockBytes(walk.block());
        if (block.size() < Disk::kBlockSize) break;
        // Only the first block of the chain can be the super side sector, and only when its byte 2
        // holds 254. A later block with 254 there is read as an ordinary side sector and then
        // fails its number check.
        if (walk.count() == 1 && block[2] == kSuperMark) {
            read.superBlock = walk.block();
            for (std::size_t g = 0; g < kSuperGroups; ++g) read.groups[g] = slotBlock(block, kSuperGroupsAt + 2 * g);
        } else {
            // Bytes 2 and 3 hold the side sector's number within its group and the record length.
            side_sector_t side{walk.block(), block[2], block[3], {}};
            for (std::size_t k = 0; k < kGroupSize; ++k) side.group[k] = slotBlock(block, kGroupListAt + 2 * k);
            read.sides.push_back(side);
            // The pointers up to the first free slot; a side sector before the last lists all of its slots.
            const bool last = block[0] == 0;
            for (std::size_t k = 0; k < kPointers; ++k) {
                const track_sector_t pointer = slotBlock(block, kPointersAt + 2 * k);
                // In a side sector before the last, empty slots are kept as noBlock, so each
                // listed block keeps its position k * 120 + j.
                if (last && pointer.isNone()) break;
                read.data.push_back(pointer);
            }
        }
        walk.follow(slotBlock(block, 0));
    }
    read.stop = walk.stop();
    return read;
}

// The first thing the side sectors say of themselves that is not so.
std::optional<side_sector_fault_t> structureFault(const side_sectors_t& read, std::uint8_t recordLength) {
    // A broken side-sector chain is reported before anything else, since the fields read from it
    // are incomplete.
    if (!read.stop.whole()) return side_sector_fault_t{.problem = side_sector_problem::chainStops, .stop = read.stop};
    const auto chained = [&](std::size_t index) {
        return index < read.sides.size() ? read.sides[index].block : noBlock();
    };
    for (std::size_t i = 0; i < read.sides.size(); ++i) {
        const side_sector_t& side = read.sides[i];
        // Side sectors are numbered 0 to 5 within each group, so the eighth one (i = 7) must say
        // 1.
        if (side.number != i % kGroupSize)
            return side_sector_fault_t{.problem = side_sector_problem::number,
                                       .block = side.block,
                                       .value = side.number,
                                       .expected = i % kGroupSize};
        if (side.recordLength != recordLength)
            return side_sector_fault_t{.problem = side_sector_problem::recordLength,
                                       .block = side.block,
                                       .value = side.recordLength,
                                       .expected = recordLength};
        // For i = 7, groupStart is 6, so its group list must name chained side sectors 6 to 11.
        // Slots past the chain's end must name none.
        const std::size_t groupStart = i - i % kGroupSize;
        for (std::size_t k = 0; k < kGroupSize; ++k) {
            if (side.group[k] != chained(groupStart + k))
                return side_sector_fault_t{.problem = side_sector_problem::groupList,
                                           .block = side.block,
                                           .listed = side.group[k],
                                           .found = chained(groupStart + k),
                                           .index = k};
        }
    }
    if (!read.superBlock) return std::nullopt;
    // All 126 group slots are checked, and more if the chain has more groups than the table can
    // name. A slot past the last group must be empty, and a group beyond 126 is reported as listed
    // none. Example: 8 side sectors make 2 groups, so slots 0 and 1 must name sides 0 and 6, and
    // slots 2 to 125 must name none.
    const std::size_t groups = std::max(kSuperGroups, (read.sides.size() + kGroupSize - 1) / kGroupSize);
    for (std::size_t g = 0; g < groups; ++g) {
        const track_sector_t listed = g < kSuperGroups ? read.groups[g] : noBlock();
        if (listed != chained(g * kGroupSize))
            return side_sector_fault_t{.problem = side_sector_problem::superGroup,
                                       .block = *read.superBlock,
                                       .listed = listed,
                                       .found = chained(g * kGroupSize),
                                       .index = g};
    }
    return std::nullopt;
}

}  // namespace

void holdAgainstSideSectors(const Disk& disk, const BlockRoles& roles, const dir_entry_t& entry,
                            const std::vector<track_sector_t>& chain, entry_read_t& read) {
    const side_sectors_t sides = readSideSectors(disk, roles, entry.sideBlock());
    const std::vector<track_sector_t>& listed = sides.data;
    std::optional<side_sector_fault_t> fault = structureFault(sides, entry.recordLength());
    std::size_t agreed = 0;
    while (agreed < chain.size() && agreed < listed.size() && chain[agreed] == listed[agreed]) ++agreed;
    if (agreed < chain.size()) {
        // Every block before one that follows holds a whole block of data.
        read.bytes.resize(std::min(read.bytes.size(), agreed * kDataPerBlock));
        read.stop = chain_stop_t{};
        // A structure fault found earlier is kept in place of the block comparison.
        if (!fault && agreed < listed.size()) {
            fault = side_sector_fault_t{.problem = side_sector_problem::blockDiffers,
                                        .listed = listed[agreed],
                                        .found = chain[agreed],
                                        .index = agreed};
        } else if (!fault) {
            // The chain is longer than the list. block is the last agreeing block, or none when
            // not even the first block agrees.
            fault = side_sector_fault_t{.problem = side_sector_problem::chainRunsOn,
                                        .block = agreed == 0 ? noBlock() : chain[agreed - 1],
                                        .found = chain[agreed],
                                        .expected = listed.size()};
        }
    } else if (!fault && read.stop.whole() && chain.size() < listed.size()) {
        fault = side_sector_fault_t{
            .problem = side_sector_problem::chainEndsEarly, .value = chain.size(), .expected = listed.size()};
    }
    // With no fault the read is left as it was. Any fault is stored and marks the outcome as cut
    // short.
    if (!fault) return;
    read.sideSectors = fault;
    read.outcome = read_outcome::cutShort;
}

}  // namespace platter
