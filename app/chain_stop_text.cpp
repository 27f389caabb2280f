/*
 * Turns chain-stop records and error bytes into the English phrases used in damage messages.
 * chainStopText says how a chain ended and at which block. structureText names the structure a
 * chain ran into, together with the entry that owns it when there is one. directoryStopText
 * chooses the subject for a directory or partition table and drops stops that get no text. Block
 * positions go through chainText, so a single block always reads as track.sector.
 */
#include "app/chain_stop_text.hpp"

#include "app/argument_texts.hpp"
#include "platter/core/error_byte.hpp"
#include "platter/formats/gcr_blocks.hpp"
#include "platter/petscii/listed_name.hpp"

namespace app {

namespace {

// A one-block chain always prints its track, as in "18.1".
std::string blockText(const platter::track_sector_t& block) { return chainText({block}); }

// "the header", or whose it is when an entry names it: "the header of partition 'part'", "the
// index block of 'GEOWRITE'".
std::string structureText(const platter::chain_stop_t& stop) {
    std::string owner;
    // An owning file is named only by its quoted name, while subdirectories and partitions get a
    // prefix word.
    if (stop.owner) {
        switch (stop.owner->kind) {
            case platter::owner_kind::subdirectory: owner = "subdirectory "; break;
            case platter::owner_kind::partition: owner = "partition "; break;
            case platter::owner_kind::file: break;
        }
        owner += platter::quotedName(stop.owner->name);
    }
    const std::string of = owner.empty() ? "" : " of " + owner;
    switch (stop.role) {
        case platter::block_role::header: return "the header" + of;
        case platter::block_role::bam: return "the BAM" + of;
        // For the partition role the owner alone is the phrase, or "a partition" when there is
        // none.
        case platter::block_role::partition: return owner.empty() ? "a partition" : owner;
        case platter::block_role::info: return "the info block" + of;
        case platter::block_role::index: return "the index block" + of;
        case platter::block_role::sideSector: return "a side sector" + of;
        case platter::block_role::blockList: return "a block list" + of;
        case platter::block_role::fileData: return "the data" + of;
        default: break;
    }
    // Any role not listed above, including the default, is described as the directory.
    return "the directory" + of;
}

}  // namespace

std::optional<std::string> directoryStopText(platter::directory_kind kind, const platter::chain_stop_t& stop) {
    // A block that the file ends before is told as the blocks a cut image misses.
    if (stop.whole() || stop.end == platter::chain_end::missing) return std::nullopt;
    return chainStopText(
        kind == platter::directory_kind::partitionTable ? "the partition table" : "the directory chain", stop);
}

std::string chainStopText(std::string_view subject, const platter::chain_stop_t& stop) {
    const std::string chain(subject);
    switch (stop.end) {
        case platter::chain_end::ended: break;
        case platter::chain_end::turnsBack: return chain + " turns back at block " + blockText(stop.from);
        case platter::chain_end::leaves:
            // With no from block, the chain's very first link already lay outside the disk.
            if (stop.from.isNone()) return chain + " starts outside the disk, at " + blockText(stop.to);
            return chain + " leaves the disk at " + blockText(stop.from) + " \u2192 " + blockText(stop.to);
        case platter::chain_end::unreadable:
            return chain + " ends at block " + blockText(stop.to) + ", which cannot be read";
        case platter::chain_end::missing:
            return chain + " ends at block " + blockText(stop.to) + ", which the file ends before";
        case platter::chain_end::structure:
            return chain + " runs into " + structureText(stop) + " at " + blockText(stop.to);
    }
    return {};
}

std::string_view errorByteText(std::uint8_t byte) {
    const std::uint8_t code = platter::errorByteCode(byte);
    // Codes below kGcrHeaderNotFound give an empty view, and so no text.
    return code >= platter::kGcrHeaderNotFound ? platter::gcrErrorText(code) : std::string_view();
}

std::string blockWithoutDataText(const platter::track_sector_t& block, std::string_view cause) {
    std::string text = "block " + blockText(block) + " holds no data";
    // The cause is added in parentheses only when one is given, as in "block 18.1 holds no data
    // (cause)".
    if (!cause.empty()) text += " (" + std::string(cause) + ")";
    return text;
}

}  // namespace app
