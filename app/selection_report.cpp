#include "app/selection_report.hpp"

#include "app/chain_stop_text.hpp"
#include "app/damage_report.hpp"

namespace app {

namespace {

// What its kind says of each subdirectory the selection entered and how its walk ended, told
// at the subdirectory's place, as the argument loop tells the top directory's.
void reportEnteredDirectories(const platter::CbmSelection& selection, const std::string& file, Reporter& reporter) {
    for (std::size_t at = 1; at < selection.frames().size(); ++at) {
        const platter::selection_frame_t& frame = selection.frames()[at];
        if (frame.ownedDisk || frame.directory.atTop()) continue;
        const platter::disk_damage_t damage = frame.disk->damage(frame.directory);
        const std::string place = placeText(framePlace(file, frame)) + ": ";
        for (const std::string& note : damage.directoryNotes) reporter.warning(place + note);
        if (const auto text = directoryStopText(damage.directoryKind, damage.directory))
            reporter.warning(place + *text);
    }
}

}  // namespace

message_place_t framePlace(const message_place_t& place, const platter::selection_frame_t& frame) {
    message_place_t inside = place;
    for (std::string& name : listedNames(frame.within)) inside.within.push_back(std::move(name));
    return inside;
}

void reportOpenedFrames(const platter::CbmSelection& selection, const place_of_t& placeOf, Reporter& reporter) {
    for (const platter::selection_frame_t& frame : selection.frames()) {
        if (frame.ownedDisk) reportDamage(reporter, *frame.disk, framePlace(placeOf(), frame));
    }
}

platter::selection_result_t processAndReport(platter::CbmSelection& selection, platter::Disk& disk,
                                             const std::string& file, Reporter& reporter) {
    disk.setIncludeEmpty(true);
    const platter::selection_result_t result = selection.processSelection(disk);
    reporter.relay(selection);
    reportOpenedFrames(
        selection, [&file] { return message_place_t(file); }, reporter);
    reportEnteredDirectories(selection, file, reporter);
    if (!result.ok) reporter.fail();
    return result;
}

}  // namespace app
