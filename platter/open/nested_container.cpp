#include "platter/open/nested_container.hpp"

#include "forge/strings.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/fileid/file_types.hpp"
#include "platter/fileid/format_for_type.hpp"
#include "platter/open/identified_format.hpp"
#include "platter/open/archive_builder.hpp"
#include "platter/open/open_container.hpp"
#include "platter/open/open_zipcode.hpp"
#include "platter/petscii/cbm_name.hpp"

namespace platter {

namespace {

// An expanded archive is named after its entry, and says so when its entry was read in part.
open_result_t expandArchive(const entry_read_t& read, format_id id, const archive_build_t& build,
                            const dir_entry_t& entry) {
    open_result_t expanded = archiveToDisk(read.bytes, "{memory}", id, build);
    if (!expanded.disk) return expanded;
    expanded.disk->setDiskName(entry.name());
    if (!read.whole()) expanded.disk->noteOpenedFromPart(read);
    return expanded;
}

// The set the entry is a part of. A part that is not whole is one the set cannot read, as it
// reads its other parts.
open_result_t openSetOfPart(const Disk& disk, const directory_handle_t& directory, const dir_entry_t& entry,
                            const entry_read_t& read) {
    return openZipcodeSet(disk, directory, entry, read.whole() ? &read.bytes : nullptr);
}

// Identified as a kind that holds files (not a disk image), which no importer expands.
bool isUnsupportedArchive(std::uint32_t type) {
    const format_id id = formatIdForType(type);
    const container_format_t* row = formatById(id);
    return fileid::findType(type).container != 0 && id != format_id::zipcode &&
           archiveFormatOfType(type) == format_id::none && !(row && isImageKind(*row));
}

// The data expanded as the entry's name says: a zipcode part, or the archive row of its extension.
open_result_t openByEntryName(const Disk& disk, const directory_handle_t& directory, const dir_entry_t& entry,
                              const entry_read_t& read) {
    if (read.bytes.empty()) return {};
    if (isZipcodePartEntry(entry)) return openSetOfPart(disk, directory, entry, read);
    const container_format_t* row = formatByExtension(forge::toLower(nameExtension(entry.name())));
    if (!row || !(row->category & kCategoryArchive)) return {};
    return expandArchive(read, row->id, {}, entry);
}

}  // namespace

std::string archiveTooDeepText(std::uint64_t index) {
    return "the archive of entry [" + std::to_string(index) + "] nests deeper than " +
           std::to_string(kMaxArchiveDepth) + " archive levels";
}

nested_kind nestedKindOf(const Disk& disk, const dir_entry_t& entry) {
    if (disk.hasPartitionTable()) return nested_kind::partition;
    if (disk.holdsDirectory(entry)) return nested_kind::directory;
    return isArchiveEntry(disk, &entry) ? nested_kind::archive : nested_kind::file;
}

nested_open_t openNestedContainer(const Disk& disk, const directory_handle_t& directory, const dir_entry_t& entry) {
    // The bytes cat of the entry gives, whole or cut short, are what is identified and expanded.
    const entry_read_t read = disk.readEntry(directory, entry);
    const bool nothingRead = read.bytes.empty() && !read.whole();
    const std::uint32_t type = read.bytes.empty() ? 0 : firstIdentifiedType(read.bytes);
    if (formatIdForType(type) == format_id::zipcode || (nothingRead && isZipcodePartEntry(entry)))
        return {openSetOfPart(disk, directory, entry, read)};
    if (nothingRead) return {{nullptr, "could not expand the archive: the entry could not be read"}};
    if (const format_id id = archiveFormatOfType(type); id != format_id::none) {
        archive_build_t build;
        build.typeId = type;
        nested_open_t nested{expandArchive(read, id, build, entry)};
        if (!nested.disk) nested.failure = notExpandedText(nested);
        return nested;
    }
    if (isUnsupportedArchive(type)) return {{}, nested_data::unsupportedArchive};
    // No archive kind: the caller says so, whatever the attempt by the name found, but for an
    // archive or set of the kind its name gives that opens whole, which is what it holds.
    nested_open_t nested{openByEntryName(disk, directory, entry, read), nested_data::notArchive};
    nested.failure.clear();
    if (nested.disk && nested.disk->damage().whole()) nested.data = nested_data::archive;
    return nested;
}

}  // namespace platter
