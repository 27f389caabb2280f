/*
 * Reads and saves CMD hard disk (DHD) images, which use the shared CMD layout with the file's own
 * size and no drive track. open places a BufferedDataProvider under the image before the generic
 * open runs. saveAs writes a DHD target by streaming that provider's bytes with the changes
 * applied, and hands any other target to the generic save.
 */
#include "platter/formats/disk_dhd.hpp"

#include <memory>

#include "forge/save_file.hpp"
#include "platter/core/buffered_data_provider.hpp"
#include "platter/core/format_registry.hpp"

namespace platter {

namespace {

// The table lies on track 5 and holds 256 entries; partitions start behind the system header
// (block 1057), so none covers the table or the header.
constexpr cmd_layout_t kDhdLayout{format_id::dhd, 0, 0, makeBlock(4, 0), makeBlock(5, 33), 4, 32, 529, 12, 128};

}  // namespace

DiskDHM::DiskDHM() : DiskD2M(kDhdLayout) {}

// The provider's pointer is kept in file_ before ownership moves to the Disk, so saveAs can still
// reach the provider.
bool DiskDHM::open(const path& file, bool existing, bool format, std::uint32_t formatArg) {
    auto provider = std::make_unique<BufferedDataProvider>();
    file_ = provider.get();
    adoptDataProvider(std::move(provider));
    return Disk::open(file, existing, format, formatArg);
}

std::optional<forge::save_failure_t> DiskDHM::saveAs(const path& target, const listing_request_t& request,
                                                     const forge::save_terms_t& terms) {
    const container_format_t* row = formatByExtension(target.extension().string());
    // A target of another known kind, or an image that has no buffered provider, takes the generic
    // save.
    if (!file_ || (row && row->id != format_id::dhd)) return Disk::saveAs(target, request, terms);
    setLastError(kErrNone);
    if (std::optional<forge::save_failure_t> refused = refusedSave()) return refused;
    // A target with no known extension is saved with .dhd.
    const path out = row ? target : path(target).replace_extension(".dhd");
    std::optional<forge::save_failure_t> failure = saveThrough(out, [this](forge::SaveSink& sink) {
        return file_->copyWithChanges([&sink](std::span<const std::uint8_t> piece) { return sink.write(piece); });
    }, terms);
    if (failure) return failure;
    // Only after a successful write is the provider told its changes are saved, the path updated
    // and the image marked unmodified.
    file_->changesSaved(out);
    setPathForFormat(out);
    setModified(false);
    return std::nullopt;
}

}  // namespace platter
