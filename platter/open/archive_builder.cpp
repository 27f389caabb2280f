/*
 * Expands archive bytes into a new disk image, trying a D64, then a D81, then a DNP. Each attempt
 * makes an empty image of that kind, names it after the path and runs the archive kind's importer
 * on it. A result of full moves on to the next kind, while damaged or unread ends the search with
 * no image. The first image that takes the files has any DNP cut to its used tracks, its last
 * error set from the damage report, and its modified flag cleared.
 */
#include "platter/open/archive_builder.hpp"

#include <array>

#include "platter/archive/archive_importers.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/core/host_entry_names.hpp"
#include "platter/fileid/format_for_type.hpp"
#include "platter/open/format_classes.hpp"

namespace platter {

namespace {

constexpr std::uint64_t kLargestD64Archive = 174847;
constexpr std::uint32_t kDnpArchiveSize = 0x10000;  // formats the largest DNP
constexpr std::uint64_t kDnpTrackBytes = 65536;

void nameDiskAfter(Disk& disk, const std::filesystem::path& path) {
    std::array<std::uint8_t, 16> name;
    // Every position the name does not fill keeps 0xA0, since petsciiNameFromPath writes only as
    // many bytes as the name needs.
    name.fill(0xA0);
    petsciiNameFromPath(path.string(), name);
    disk.setDiskName(name);
}

// A DNP made as large as it gets keeps only the tracks up to the highest one in use.
void shrinkNativeImage(Disk& disk) {
    std::uint64_t min = 0, max = 0, current = 0;
    // Resizes only when the smallest size sizeRange reports is below the current one; for example,
    // min 3 gives 3 * 65536 = 196608 bytes.
    if (disk.formatId() == format_id::dnp && disk.sizeRange(min, max, current) && min < current)
        disk.resize(min * kDnpTrackBytes);
}

}  // namespace

open_result_t archiveToDisk(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path, format_id id,
                            const archive_build_t& build) {
    const format_class_t* line = formatClass(id);
    if (!line || !line->importArchive) return {};
    std::vector<format_id> kinds = {format_id::d64, format_id::d81, format_id::dnp};
    // Drops the D64 so the search starts at D81; for example, a 200000-byte archive leaves {d81,
    // dnp}.
    if (build.startWithD81 || bytes.size() > kLargestD64Archive) kinds.erase(kinds.begin());
    for (const format_id kind : kinds) {
        std::unique_ptr<Disk> disk = makeDiskOfFormat(kind);
        if (!disk) continue;
        // A failed open ends the whole search rather than trying the next kind; the DNP gets the
        // size argument that formats it largest.
        if (!disk->open(path, false, true, kind == format_id::dnp ? kDnpArchiveSize : 0)) return {};
        nameDiskAfter(*disk, path);
        disk->setPathForFormat(path);
        ArchiveDamage damage;
        std::string unread;
        const archive_source_t source{bytes, build.typeId, build.title, &damage, &unread};
        const import_result_t result = line->importArchive(*disk, source);
        // When the DNP is full too, the loop runs out and the empty result at the end is returned.
        if (result == import_result_t::full) continue;
        if (result == import_result_t::damaged) return {};
        if (result == import_result_t::unread) return {nullptr, unread};
        shrinkNativeImage(*disk);
        // An importer that named what it found has said it all.
        if (result == import_result_t::partial && damage.empty()) damage.note(kPartlyExpandedText);
        // The error is set only from the damage report, so a partial import always reports
        // kErrArchiveImport through the note added just above.
        disk->setLastError(damage.empty() ? kErrNone : kErrArchiveImport);
        damage.noteIn(*disk);
        // The importer's writes marked the image modified; clearing the flag hands it back as
        // freshly opened.
        disk->setModified(false);
        return {std::move(disk), {}};
    }
    return {};
}

std::string notExpandedText(const open_result_t& result) {
    return result.failure.empty() ? "could not expand the archive." : result.failure;
}

format_id archiveFormatOfType(std::uint32_t typeId) {
    const format_id id = formatIdForType(typeId);
    const container_format_t* row = formatById(id);
    // A type whose registry row is missing or not in the archive category yields none.
    return row && row->category == kCategoryArchive ? id : format_id::none;
}

open_result_t archiveToDiskByType(const std::vector<std::uint8_t>& bytes, std::uint32_t typeId,
                                  const std::filesystem::path& path, archive_build_t build) {
    const format_id id = archiveFormatOfType(typeId);
    if (id == format_id::none) return {};
    // The caller's build is taken by value, so the identified type overrides whatever typeId it
    // carried.
    build.typeId = typeId;
    return archiveToDisk(bytes, path, id, build);
}

}  // namespace platter
