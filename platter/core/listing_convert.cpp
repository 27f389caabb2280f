/*
 * Draws the listing of the current directory as PETSCII text through a converter, and with
 * `recursive` the directories below it too. It emits the text to `out` and records the outcome as
 * the disk's last error.
 */
#include "platter/core/listing_convert.hpp"

#include <string>

#include "platter/core/disk.hpp"
#include "platter/core/listing_draw.hpp"
#include "platter/core/listing_walk.hpp"
#include "platter/core/library_options.hpp"
#include "platter/petscii/converter.hpp"
#include "platter/petscii/petscii_writer.hpp"

namespace platter {

bool convertListing(Converter& converter, Disk& disk, const listing_output_t& out, bool recursive,
                    std::span<const std::uint32_t> selection, bool withTitles) {
    disk.setLastError(kErrNone);
    PetsciiWriter& writer = converter.sink();
    writer.clearOutput();
    // A set stream means the text is appended: header and footer are left out, and writeTitle is
    // told true for every title.
    const bool appending = out.stream != nullptr;
    if (!appending) converter.writeHeader(libraryOptions().generatorName, disk.imagePath().string(), 1, true);
    bool drawn = false;
    forEachDirectory(disk, disk.currentDirectory(), recursive, nullptr,
                     [&](Disk& image, const directory_handle_t& directory, std::size_t) {
                         converter.writeTitle(image.imagePath().string(), !withTitles || appending);
                         const std::size_t before = writer.output().size();
                         // A partition is listed whole; the selection picks entries of the image itself.
                         const bool own = &image == &disk;
                         drawDirectory(image, directory, writer, own ? selection : std::span<const std::uint32_t>{},
                                       own && !selection.empty());
                         // Only a directory that adds output counts. If none does, nothing is
                         // emitted and kErrDrawFailed is set.
                         drawn |= writer.output().size() != before;
                         writer.newline();
                         return true;
                     });
    if (!drawn) {
        writer.clearOutput();
        disk.setLastError(kErrDrawFailed);
        return false;
    }
    converter.endText(appending);
    if (!appending) converter.writeFooter();
    disk.setLastError(emitListing(out, writer.output()));
    // The writer is emptied after emitting, so the next listing starts clean.
    writer.clearOutput();
    return disk.lastError() == kErrNone;
}

}  // namespace platter
