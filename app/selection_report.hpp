#pragma once
// The step that cat and ch take on every container they open.

#include "app/message_place.hpp"
#include "app/reporter.hpp"
#include "platter/core/disk.hpp"
#include "platter/selection/cbm_selection.hpp"

namespace app {

// Where a frame of a selection applied at `place` lies: there, and the entries entered from it.
message_place_t framePlace(const message_place_t& place, const platter::selection_frame_t& frame);

// Reports the damage of each container the selection applied at `placeOf()` opened inside it (an
// archive, a zipcode set, a partition), at its own place; with `readsFail`, what is wrong with
// a directory a selector reads (its walk stopped early, its header links to none) as an error:
// the command's read of it is not whole.
void reportOpenedFrames(const platter::CbmSelection& selection, const place_of_t& placeOf, Reporter& reporter,
                        bool readsFail = false);

// Applies the selection to the disk of `file` with empty slots included and reports every
// message of the selection, the damage of the containers it opened and how the directory of
// each subdirectory it entered ended (as reportOpenedFrames tells it), whether it succeeded or
// not; a failed selection fails the run.
platter::selection_result_t processAndReport(platter::CbmSelection& selection, platter::Disk& disk,
                                             const std::string& file, Reporter& reporter, bool readsFail = false);

}  // namespace app
