#include "app/selection_report.hpp"

#include "app/damage_report.hpp"
#include "platter/petscii/petscii_text.hpp"

namespace app {

namespace {

// How the walk of each subdirectory the selection entered ended, named after the subdirectory, as
// the argument loop tells the top directory's.
void reportEnteredDirectories(const platter::CbmSelection& selection, Reporter& reporter) {
    for (std::size_t at = 1; at < selection.frames().size(); ++at) {
        const platter::selection_frame_t& frame = selection.frames()[at];
        if (frame.ownedDisk || frame.directory.atTop()) continue;
        const platter::disk_damage_t damage = frame.disk->damage(frame.directory);
        if (const auto text = directoryStopText(damage.directoryKind, damage.directory))
            reporter.warning("'" + platter::petsciiNameToUtf8(frame.directory.name, false) + "': " + *text);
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
