#include "app/selection_report.hpp"

#include "app/damage_report.hpp"
#include "platter/petscii/petscii_text.hpp"

namespace app {

namespace {

// The level what is wrong with the frame's directory itself is told at: with `readsFail`, an
// error where a selector reads that directory.
forge::message_level directoryDamageLevel(const platter::CbmSelection& selection, std::uint64_t frame, bool readsFail) {
    bool read = false;
    if (readsFail) {
        selection.walkPreorder([&](const platter::file_selector& node) {
            read = node.frame == frame && platter::readsDirectory(node.kind);
            return !read;
        });
    }
    return read ? forge::message_level::error : forge::message_level::warning;
}

// What its kind says of each subdirectory the selection entered and how its walk ended, named
// after the subdirectory, as the argument loop tells the top directory's.
void reportEnteredDirectories(const platter::CbmSelection& selection, Reporter& reporter, bool readsFail) {
    for (std::size_t at = 1; at < selection.frames().size(); ++at) {
        const platter::selection_frame_t& frame = selection.frames()[at];
        if (frame.ownedDisk || frame.directory.atTop()) continue;
        const platter::disk_damage_t damage = frame.disk->damage(frame.directory);
        const std::string name = "'" + platter::petsciiNameToUtf8(frame.directory.name, false) + "': ";
        const forge::message_level level = directoryDamageLevel(selection, at, readsFail);
        for (const std::string& note : damage.directoryNotes) reporter.report({level, name + note});
        if (const auto text = directoryStopText(damage.directoryKind, damage.directory))
            reporter.report({level, name + *text});
    }
}

}  // namespace

void reportOpenedFrames(const platter::CbmSelection& selection, Reporter& reporter, bool readsFail) {
    for (std::size_t at = 0; at < selection.frames().size(); ++at) {
        const platter::selection_frame_t& frame = selection.frames()[at];
        if (frame.ownedDisk)
            reportDamage(reporter, *frame.disk, frame.openedFrom, directoryDamageLevel(selection, at, readsFail));
    }
}

platter::selection_result_t processAndReport(platter::CbmSelection& selection, platter::Disk& disk, Reporter& reporter,
                                             bool readsFail) {
    disk.setIncludeEmpty(true);
    const platter::selection_result_t result = selection.processSelection(disk);
    reporter.relay(selection);
    reportOpenedFrames(selection, reporter, readsFail);
    reportEnteredDirectories(selection, reporter, readsFail);
    if (!result.ok) reporter.fail();
    return result;
}

}  // namespace app
