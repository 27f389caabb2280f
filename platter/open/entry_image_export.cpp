/*
 * Saves an archive entry of a disk as an image file of its own. The shared opener expands the
 * entry, the result is saved under hostPath, and the image's last error is copied back onto the
 * source disk.
 */
#include "platter/open/entry_image_export.hpp"

#include "platter/core/disk.hpp"
#include "platter/open/nested_container.hpp"

namespace platter {

const entry_image_opener_t& archiveEntryOpener() {
    static const entry_image_opener_t opener{
        [](const Disk& disk, const dir_entry_t& entry) { return nestedKindOf(disk, entry) == nested_kind::archive; },
        [](const Disk& disk, const directory_handle_t& directory, const dir_entry_t& entry) {
            return openNestedContainer(disk, directory, entry).disk;
        },
    };
    return opener;
}

bool exportEntryAsImage(Disk& disk, std::uint64_t index, const std::filesystem::path& hostPath) {
    const entry_image_opener_t& opener = archiveEntryOpener();
    dir_entry_t entry;
    std::unique_ptr<Disk> image;
    // A missing index or an entry that is no archive leaves image null and ends in
    // kErrExtractRead.
    if (disk.getEntry(index, disk.includeEmpty(), entry) && opener.holdsContainer(disk, entry)) {
        image = opener.open(disk, disk.currentDirectory(), entry);
    }
    if (!image) {
        disk.setLastError(kErrExtractRead);
        return false;
    }
    image->setPathForFormat(hostPath);
    // saveAs returns a failure only when saving failed, hence the negation.
    const bool saved = !image->saveAs(image->imagePath());
    disk.setLastError(image->lastError());
    return saved;
}

}  // namespace platter
