/*
 * Words why an entry of a container could not be read whole, each message naming it as "entry
 * [N]". readProblemText chooses among unreadable, partition-fault and cut-short texts by the
 * read's outcome, and entryReadProblem adds the disk's error byte for an unreadable first block.
 * The side-sector texts, the text for an archive expanded from a cut entry and the warnings for
 * VLIR records counted short use the same pieces. Everything returns text, and the caller decides
 * how to report it.
 */
#include "app/entry_read_report.hpp"

#include "app/argument_texts.hpp"
#include "app/chain_stop_text.hpp"
#include "platter/core/area_fault_text.hpp"
#include "platter/core/dir_entry.hpp"
#include "platter/core/disk.hpp"
#include "platter/petscii/listed_name.hpp"

#include <initializer_list>
#include <string_view>

namespace app {

namespace {

std::string blockOrNone(const platter::track_sector_t& block) {
    // A listed or found block can be none, which reads as "no block" rather than as a chain.
    return block.isNone() ? "no block" : chainText({block});
}

// Concatenates the pieces into one string. The std::string temporaries passed in live until the
// call ends.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) text += piece;
    return text;
}

// The disagreement, after "entry [N] does not agree with its side sectors: ".
std::string sideSectorDetail(const platter::side_sector_fault_t& fault) {
    using platter::side_sector_problem;
    const std::string side = "side sector " + chainText({fault.block});
    const std::string value = std::to_string(fault.value);
    const std::string expected = std::to_string(fault.expected);
    const std::string index = std::to_string(fault.index);
    switch (fault.problem) {
        // A stopped chain is worded by sideSectorText, so this case gives no detail.
        case side_sector_problem::chainStops: break;  // told as a chain of its own
        case side_sector_problem::number:
            return joined(
                {side, " gives its number in its group as ", value, ", where their chain has it as ", expected});
        case side_sector_problem::recordLength:
            return joined({side, " gives the record length ", value, ", where the entry gives ", expected});
        case side_sector_problem::groupList:
            return joined({side, " names ", blockOrNone(fault.listed), " as side sector ", index,
                           " of its group, where their chain has ", blockOrNone(fault.found)});
        case side_sector_problem::superGroup:
            return joined({"the super ", side, " names ", blockOrNone(fault.listed), " as the first of group ", index,
                           ", where their chain has ", blockOrNone(fault.found)});
        case side_sector_problem::chainEndsEarly:
            // For example, value 3 and expected 5 give "its chain ends after 3 of the 5 blocks
            // they list".
            return joined({"its chain ends after ", value, " of the ", expected, " blocks they list"});
        case side_sector_problem::chainRunsOn:
            // With no block to show, the chain ran on from the first block.
            if (fault.block.isNone()) return "they list none of its chain's blocks";
            return joined({"its chain runs on past the ", expected, " blocks they list, at ", chainText({fault.block}),
                           " \u2192 ", chainText({fault.found})});
        case side_sector_problem::blockDiffers:
            return joined({"block ", index, " of its chain is ", chainText({fault.found}), ", where they list ",
                           blockOrNone(fault.listed)});
    }
    return {};
}

std::string sideSectorText(const platter::side_sector_fault_t& fault, const std::string& entry) {
    if (fault.problem == platter::side_sector_problem::chainStops)
        return chainStopText("the side-sector chain of " + entry, fault.stop);
    return joined({entry, " does not agree with its side sectors: ", sideSectorDetail(fault)});
}

// Why a read that gave the bytes up to where the file stops early is not whole, with `entry`
// naming the entry.
std::string cutShortText(const platter::entry_read_t& read, const std::string& entry) {
    // The checks run in order: an unsized last block, then a known expected size, then a stopped
    // chain, then side sectors, and a plain "cut short" when none applies.
    if (read.unsized) {
        const platter::unsized_chain_t& chain = *read.unsized;
        const std::string subject = chain.record ? "record " + std::to_string(*chain.record) + " of " + entry : entry;
        return platter::unsizedLastBlockText(subject, chain.lastByte, chain.blocks);
    }
    if (read.expected) {
        // For example, 300 bytes read of 508 expected gives "entry [4] is cut short: 300 of 508
        // bytes could be read".
        return entry + " is cut short: " + std::to_string(read.size()) + " of " + std::to_string(*read.expected) +
               " bytes could be read";
    }
    if (!read.stop.whole()) return entry + " is cut short: " + chainStopText("its chain", read.stop);
    if (read.sideSectors) return sideSectorText(*read.sideSectors, entry);
    return entry + " is cut short";
}

// Why nothing of a file could be read: its first block, in the words a read of that block gives,
// or where its chain stopped before it gave a byte.
std::string unreadableText(const platter::chain_stop_t& stop, const std::string& entry, std::string_view cause) {
    const std::string text = entry + " could not be read";
    switch (stop.end) {
        // A chain that just ended gave no bytes, and there is no block to blame.
        case platter::chain_end::ended: return text;
        case platter::chain_end::unreadable:
        // Both an unreadable and a missing first block are worded as a block without data, with
        // `cause` as the reason.
        case platter::chain_end::missing: return text + ": " + blockWithoutDataText(stop.to, cause);
        default: return text + ": " + chainStopText("its chain", stop);
    }
}

}  // namespace

std::string sideSectorFaultText(const platter::side_sector_fault_t& fault, std::uint64_t index) {
    return sideSectorText(fault, "entry [" + std::to_string(index) + "]");
}

std::optional<std::string> readProblemText(const platter::entry_read_t& read, std::uint64_t index,
                                           std::uint64_t directoryTrack, std::string_view stopCause) {
    // A whole read, or one the container names itself, gives no text.
    if (read.whole() || read.namedByContainer) return std::nullopt;
    const std::string entry = "entry [" + std::to_string(index) + "]";
    switch (read.outcome) {
        case platter::read_outcome::whole: break;
        case platter::read_outcome::unreadable: return unreadableText(read.stop, entry, stopCause);
        case platter::read_outcome::areaFault: return platter::partitionFaultText(index, read.area, directoryTrack);
        case platter::read_outcome::cutShort: return cutShortText(read, entry);
    }
    return std::nullopt;
}

std::optional<std::string> entryReadProblem(platter::Disk& disk, const platter::entry_read_t& read, std::uint64_t index,
                                            std::uint64_t directoryTrack) {
    // The error byte is looked up only when the chain stopped at an unreadable block; otherwise
    // the cause is empty.
    const bool failedRead =
        read.outcome == platter::read_outcome::unreadable && read.stop.end == platter::chain_end::unreadable;
    return readProblemText(read, index, directoryTrack,
                           failedRead ? errorByteText(disk.errorCode(read.stop.to)) : std::string_view());
}

std::string openedFromPartText(const platter::entry_read_t& read) {
    const std::uint64_t bytes = read.size();
    return cutShortText(read, "the entry") + "; the archive was expanded from the " + std::to_string(bytes) +
           (bytes == 1 ? " byte read" : " bytes read");
}

std::vector<std::string> recordsCountedShortWarnings(const platter::entry_read_t& read,
                                                     const platter::dir_entry_t& entry, platter::Charset charset) {
    std::vector<std::string> warnings;
    // Returns early so an entry with nothing short never formats its name.
    if (read.recordsCountedShort.empty()) return warnings;
    const std::string name = platter::quotedName(entry.name(), charset);
    for (const platter::vlir_record_blocks_t& record : read.recordsCountedShort) {
        // One warning per record, each giving its block count against kConvertRecordBlocks.
        warnings.push_back("record " + std::to_string(record.record) + " of " + name + " has " +
                           std::to_string(record.blocks) + " blocks; a GEOS Convert file can hold " +
                           std::to_string(platter::kConvertRecordBlocks));
    }
    return warnings;
}

}  // namespace app
