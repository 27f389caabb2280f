#include "app/selection_report.hpp"

#include "app/damage_report.hpp"
#include "platter/petscii/petscii_text.hpp"

namespace app {

namespace {

// What its kind says of each subdirectory the selection entered and how its walk ended, named
// after the subdirectory, as the argument loop tells the top directory's.
void reportEnteredDirectories(const platter::CbmSelection& selection, Reporter& reporter) {
    for (std::size_t at = 1; at < selection.frames().size(); ++at) {
        const platter::selection_frame_t& frame = selection.frames()[at];
        if (frame.ownedDisk || frame.directory.atTop()) continue;
        const platter::disk_damage_t damage = frame.disk->damage(frame.directory);
        const std::string name = "'" + platter::petsciiNameToUtf8(frame.directory.name, false) + "': ";
        for (const std::string& note : damage.directoryNotes) reporter.warning(name + note);
        if (const auto text = directoryStopText(damage.directoryKind, damage.directory))
            reporter.warning(name + *text);
    }
}

}  // namespace

void reportOpenedFrames(const platter::CbmSelection& selection, Reporter& reporter) {
    for (const platter::selection_frame_t& frame : selection.frames()) {
        if (frame.ownedDisk) reportDamage(reporter, *frame.disk, frame.openedFrom);
    }
}

platter::selection_result_t processAndReport(platter::CbmSelection& selection, platter::Disk& disk,
                                             Reporter& reporter) {
    disk.setIncludeEmpty(true);
    const platter::selection_result_t result = selection.processSelection(disk);
    reporter.relay(selection);
    reportOpenedFrames(selection, reporter);
    reportEnteredDirectories(selection, reporter);
    if (!result.ok) reporter.fail();
    return result;
}

}  // namespace app
