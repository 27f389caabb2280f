/*
 * Turns identification results into registry format ids, treating bytes that hold a DNP specially
 * because no detector names them.
 */
#include "platter/open/identified_format.hpp"

#include "forge/paths.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/fileid/file_types.hpp"
#include "platter/fileid/format_for_type.hpp"
#include "platter/fileid/identify.hpp"
#include "platter/fileid/type_ids.hpp"
#include "platter/formats/disk_np.hpp"

namespace platter {

namespace {

format_id extensionKind(std::string_view path) {
    const container_format_t* row = formatByExtension(forge::fileExtension(path));
    return row ? row->id : format_id::none;
}

}  // namespace

std::uint32_t firstIdentifiedType(const fileid::FileBytes& bytes) {
    const std::uint32_t type = fileid::identify(bytes).front().type;
    // The unknown type is reported as 0, the value the other functions here treat as nothing
    // identified.
    return type == fileid::type_id::unknown ? 0 : type;
}

std::uint32_t typeToOpen(const fileid::FileBytes& bytes) {
    if (!holdsNativePartition(bytes)) return firstIdentifiedType(bytes);
    const std::uint32_t type = fileid::identifyContainer(bytes).front().type;
    return type == fileid::type_id::unknown ? 0 : type;
}

bool holdsNativePartition(const fileid::FileBytes& bytes) {
    const std::uint64_t size = bytes.size();
    // The checks run cheapest first: a zero size, or a size one byte past whole tracks, fails
    // before any BAM bytes are read.
    return size != 0 && size % DiskNP::kTrackBytes == 0 && size <= DiskNP::kMaxTracks * DiskNP::kTrackBytes &&
           DiskNP::isBamHead(bytes.subspan(DiskNP::kBamHeadAt, Disk::kBlockSize));
}

bool isNamedType(std::uint32_t type) {
    // A descendant of error, such as a too-small file, counts as unnamed just like error itself.
    return type != 0 && type != fileid::type_id::error && !fileid::isDescendantOf(type, fileid::type_id::error);
}

format_id identifiedFormat(std::span<const std::uint8_t> bytes, std::string_view path) {
    return formatOfIdentified(firstIdentifiedType(bytes), bytes, extensionKind(path));
}

format_id formatOfIdentified(std::uint32_t type, const FileBlockReader& read, format_id named) {
    // Type 0 gives none without consulting the header or the extension.
    return type == 0 ? format_id::none : kindNamedByHeader(formatIdForType(type), read, named);
}

format_id formatOfIdentified(std::uint32_t type, const fileid::FileBytes& bytes, format_id named) {
    return formatOfIdentified(
        type,
        [&bytes](std::uint64_t offset) {
            const std::span<const std::uint8_t> block = bytes.subspan(offset, Disk::kBlockSize);
            // A block cut short at the file's end reads as empty rather than partial, so the
            // header check never sees a short block.
            return block.size() == Disk::kBlockSize ? block : std::span<const std::uint8_t>();
        },
        named);
}

format_id formatOfUnnamed(const fileid::FileBytes& bytes, const container_format_t* byExtension) {
    // The DNP test comes before the extension, so a DNP under any extension opens as one.
    if (holdsNativePartition(bytes)) return format_id::dnp;
    return byExtension ? byExtension->id : format_id::none;
}

}  // namespace platter
