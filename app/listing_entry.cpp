#include "app/listing_entry.hpp"

#include "app/entry_byte_facts.hpp"
#include "forge/numbers.hpp"
#include "platter/core/disk.hpp"
#include "platter/open/open_container.hpp"
#include "platter/fileid/describe.hpp"
#include "platter/fileid/head_tail_source.hpp"
#include "platter/fileid/identification_reads.hpp"

#include <algorithm>
#include <optional>
#include <span>

namespace app {

namespace {

constexpr std::uint32_t kWhite = 7;

forge::text_attr_t foregroundOnly(std::uint32_t colour) { return {forge::kAttrForeground, colour, forge::kNoColor}; }

forge::text_attr_t foregroundOn(std::uint32_t colour, std::uint32_t background) {
    return {forge::kAttrForegroundBackground, colour, background};
}

// Bright green for the usual BASIC starts; then, each overriding the one
// before: partitions cyan, archives bright blue, DEL yellow, GEOS USR white on blue.
forge::text_attr_t nameColour(const platter::Disk& disk, const listed_entry_t& listed) {
    if (disk.hasPartitionTable()) return foregroundOnly(3);
    if (!listed.dataRead) return foregroundOn(14, 4);
    if (listed.size == 0 || !listed.hasLoadAddress) return foregroundOnly(kWhite);
    const bool basicStart = listed.loadAddress == 0x0801 || listed.loadAddress == 0x1C01;
    forge::text_attr_t colour = foregroundOnly(basicStart ? 10 : kWhite);
    const std::uint8_t type = listed.entry.fileType();
    if (type == platter::kTypeCbm || type == platter::kTypeDir) colour = foregroundOnly(3);
    if (platter::isArchiveEntry(disk, &listed.entry)) colour = foregroundOnly(9);
    if (type == platter::kTypeDel) colour = foregroundOnly(6);
    if (type == platter::kTypeUsr && disk.isGeosFile(listed.entry)) colour = foregroundOn(kWhite, 1);
    return colour;
}

// Reads the entry once, taking every fact as the bytes go by; the description keeps what
// identification looks at (the first and last bytes of a file larger than that).
void readFacts(listed_entry_t& listed, const platter::Disk& disk, const platter::directory_handle_t& directory,
               const platter::dir_entry_t& entry, const entry_needs_t& needs, bool readsData) {
    EntryByteFacts facts(needs.hashes);
    platter::fileid::HeadTailSource kept;
    std::vector<platter::track_sector_t>* blocks = needs.blocks ? &listed.blocks : nullptr;
    const bool describes = needs.description;
    const platter::entry_sink_t take(
        [&](std::span<const std::uint8_t> piece, std::uint64_t at) {
            facts.take(piece);
            if (describes) kept.take(piece, at);
        },
        describes ? std::max(facts.wantedBytes(), platter::fileid::kIdentifiedHeadBytes) : facts.wantedBytes(),
        describes ? platter::fileid::kIdentifiedTailBytes : 0);
    // What a file cut short holds is listed as what it holds; one whose chain stopped early
    // (it turns back or leaves) is listed as unreadable, with a warning where it stopped.
    const platter::entry_read_t read = disk.readEntry(directory, entry, take, blocks);
    listed.whole = read.whole();
    listed.dataRead = listed.whole || (read.outcome == platter::read_outcome::cutShort && read.stop.whole());
    listed.size = listed.dataRead ? read.size() : 0;
    listed.chainStop = read.stop;
    listed.sideSectors = read.sideSectors;
    if (read.outcome == platter::read_outcome::areaFault) listed.area = read.area;
    if (readsData && listed.dataRead) {
        listed.dataLength = listed.size;
        kept.finish(listed.size);
    }
    // Bytes of a file not listed as read count as none.
    if (listed.dataLength == 0) facts = EntryByteFacts(needs.hashes);
    const std::optional<std::uint16_t> loadAddress = facts.loadAddress();
    listed.hasLoadAddress = loadAddress.has_value();
    listed.loadAddress = loadAddress.value_or(0);
    if (needs.hashes) {
        listed.xxh32 = facts.xxh32();
        listed.xxh3 = facts.xxh3();
    }
    // A file whose data could not be read is described as nothing, not as an empty file.
    if (needs.description && listed.dataRead)
        listed.description = platter::fileid::describe(platter::fileid::FileBytes(kept));
}

}  // namespace

void gatherEntry(listed_entry_t& listed, const platter::Disk& disk, const platter::directory_handle_t& directory,
                 std::uint64_t index, const platter::dir_entry_t& entry, const entry_needs_t& needs) {
    listed.index = index;
    listed.entry = entry;
    listed.line = platter::listingLine(disk, entry);
    // A partition's colour needs none of its bytes, which may be megabytes, and its table's
    // entries have no chains of blocks. What is not read keeps its value as constructed.
    const bool readsData = needs.data || (needs.nameColour && !disk.hasPartitionTable());
    const bool readsBlocks = needs.blocks && !disk.hasPartitionTable();
    if (readsData || readsBlocks) readFacts(listed, disk, directory, entry, needs, readsData);
    if (needs.nameColour) listed.nameColour = nameColour(disk, listed);
}

std::string hashNotation(std::uint64_t value) {
    unsigned bytes = 1;
    while (bytes < 8 && (value >> (8 * bytes)) != 0) ++bytes;
    if (bytes > 1 && bytes % 2 != 0) ++bytes;
    return forge::toHex(value, 2 * bytes);
}

}  // namespace app
