/*
 * Applies a selection to a disk and reports what it met. processAndReport runs the selection and
 * relays its messages. It then tells the damage of frames that own a disk and the directory damage
 * of entered subdirectory frames. A frame's damage becomes an error instead of a warning only when
 * readsFail is set and one of its selectors reads a directory.
 */
#include "app/selection_report.hpp"

#include "app/chain_stop_text.hpp"
#include "app/damage_report.hpp"
#include "platter/core/area_fault_text.hpp"

namespace app {

namespace {

// The level what is wrong with the frame's directory itself is told at: with `readsFail`, an
// error where a selector reads that directory.
forge::message_level directoryDamageLevel(const platter::CbmSelection& selection, std::uint64_t frame, bool readsFail) {
    bool read = false;
    if (readsFail) {
        selection.walkPreorder([&](const platter::file_selector& node) {
            // read is set anew at every node, so the result relies on the walk ending at the node
            // where the callback returns false; otherwise a later node would clear it.
            read = node.frame == frame && platter::readsDirectory(node.kind);
            return !read;
        });
    }
    return read ? forge::message_level::error : forge::message_level::warning;
}

// What its kind says of each subdirectory the selection entered and how its walk ended, told
// at the subdirectory's place, as the argument loop tells the top directory's.
void reportEnteredDirectories(const platter::CbmSelection& selection, const std::string& file, Reporter& reporter,
                              bool readsFail) {
    // Starts at 1, so the first frame is never told here.
    for (std::size_t at = 1; at < selection.frames().size(); ++at) {
        const platter::selection_frame_t& frame = selection.frames()[at];
        // Frames owning their disk get reportDamage from reportOpenedFrames; only subdirectories
        // below a disk's top are told here.
        if (frame.ownedDisk || frame.directory.atTop()) continue;
        const platter::disk_damage_t damage = frame.disk->damage(frame.directory);
        const std::string place = placeText(framePlace(file, frame)) + ": ";
        const forge::message_level level = directoryDamageLevel(selection, at, readsFail);
        for (const std::string& note : damage.directoryNotes) reporter.report({level, place + note});
        if (const auto text = directoryStopText(damage.directoryKind, damage.directory))
            reporter.report({level, place + *text});
        // Each slot in childrenOfOthers becomes a foreignParent fault, placed by the track the
        // subdirectory starts on.
        for (const std::uint64_t slot : damage.childrenOfOthers)
            reporter.report({level, place + platter::partitionFaultText(slot, platter::block_range_fault::foreignParent,
                                                                         frame.directory.start.track)});
    }
}

}  // namespace

message_place_t framePlace(const message_place_t& place, const platter::selection_frame_t& frame) {
    message_place_t inside = place;
    // The names of frame.within are moved out of the temporary list and appended after the
    // caller's, whose place is left as it was.
    for (std::string& name : listedNames(frame.within)) inside.within.push_back(std::move(name));
    return inside;
}

void reportOpenedFrames(const platter::CbmSelection& selection, const place_of_t& placeOf, Reporter& reporter,
                        bool readsFail) {
    for (std::size_t at = 0; at < selection.frames().size(); ++at) {
        const platter::selection_frame_t& frame = selection.frames()[at];
        if (frame.ownedDisk)
            reportDamage(reporter, *frame.disk, framePlace(placeOf(), frame),
                         directoryDamageLevel(selection, at, readsFail));
    }
}

platter::selection_result_t processAndReport(platter::CbmSelection& selection, platter::Disk& disk,
                                             const std::string& file, Reporter& reporter, bool readsFail) {
    // Set before processing, so the selection sees empty slots too.
    disk.setIncludeEmpty(true);
    const platter::selection_result_t result = selection.processSelection(disk);
    // Relayed first, so the selection's own messages come before any damage report.
    reporter.relay(selection);
    reportOpenedFrames(
        selection, [&file] { return message_place_t(file); }, reporter, readsFail);
    reportEnteredDirectories(selection, file, reporter, readsFail);
    // Failing comes last, so a failed selection still reports all the damage found.
    if (!result.ok) reporter.fail();
    return result;
}

}  // namespace app
