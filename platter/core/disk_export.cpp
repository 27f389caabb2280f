/*
 * Writes directory entries out as host files. writeHostFile converts an entry's bytes to suit the
 * host extension's format and hands the result to emitListing: a picture, a text or RTF/HTML
 * document, a P00 file with its header, or the raw bytes. extractEntryAs reads the entry's data
 * first. exportFiles walks the directory tree with a FileExport visitor, which mirrors
 * subdirectories and partitions as host directories, picks each entry's format by the export mode
 * and keeps the first failure code as lastError_.
 */
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/core/host_names.hpp"
#include "platter/core/library_options.hpp"
#include "platter/core/listing_draw.hpp"
#include "platter/core/tree_walk.hpp"
#include "platter/core/picture_export.hpp"
#include "platter/petscii/html_converter.hpp"
#include "platter/petscii/p00_header.hpp"
#include "platter/petscii/petscii_text.hpp"
#include "platter/petscii/petscii_writer.hpp"
#include "platter/petscii/render_settings.hpp"
#include "platter/petscii/rtf_converter.hpp"
#include "platter/picture/paint_identify.hpp"
#include "platter/picture/paint_type_ids.hpp"

namespace platter {

namespace {

// The generator that extracted documents name (listings name the library option's).
constexpr const char* kExportGenerator = "Tomekeeper Library";

// An RTF or HTML document of PETSCII text, laid out as the writer draws it, titled with the
// host path. Line ends go through the converter as carriage returns, so that empty lines stay.
Disk::bytes_t textDocument(format_id form, std::span<const std::uint8_t> text, const std::string& title,
                           const PetsciiWriter& writer) {
    // A copy is drawn into, so clearing its output and switching carriage-return mode leave the
    // caller's writer as it was.
    PetsciiWriter drawer(writer);
    drawer.clearOutput();
    drawer.setCarriageReturnMode(true);
    std::unique_ptr<Converter> converter;
    if (form == format_id::rtf) {
        converter = std::make_unique<RTFConverter>(&drawer);
    } else {
        const library_options_t& options = libraryOptions();
        converter = std::make_unique<HTMLConverter>(
            &drawer,
            html_document_options_t{options.htmlFragment != 0, options.htmlInlineCss != 0, options.htmlCssFile});
    }
    converter->writeHeader(kExportGenerator, title, 1, true);
    converter->writeTitle(title, false);
    bitmap_render_settings_t settings = renderSettingsFor(drawer, {text.begin(), text.end()});
    layoutPetsciiText(settings, &drawer);
    converter->writeFooter();
    return drawer.output();
}

// The row an export writes an entry of the CBM type as; null to leave the entry out.
const container_format_t* exportRow(export_mode mode, std::uint8_t type) {
    switch (mode) {
        case export_mode::native: return formatByCbmType(type);
        case export_mode::p00: {
            // The library's level exports the first SEQ, PRG and REL of these pairs.
            static constexpr std::uint8_t kExportOrder[] = {kTypeSeq, kTypePrg, kTypeRel};
            const std::int32_t level = libraryOptions().p00ExportLevel;
            // The level is how many of the order are exported: level 2 takes SEQ and PRG but not
            // REL, a level of 0 or below takes none, and one above 3 acts as 3.
            for (std::int32_t i = 0; i < level && i < 3; ++i) {
                if (kExportOrder[i] == type) return formatById(p00FormatForType(type));
            }
            return nullptr;
        }
        case export_mode::text: return type == kTypeSeq ? formatById(format_id::txt) : nullptr;
    }
    return nullptr;
}

bool makeDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    // The error_code overloads keep a failure from throwing; checking is_directory afterwards also
    // accepts a directory that already existed.
    std::filesystem::create_directories(directory, error);
    return std::filesystem::is_directory(directory, error);
}

// One exportFiles run, a visitor of the tree walk: the host directories it is in, the names
// handed out and the first failure. A subdirectory or a partition of a partition table goes into
// a host directory named after it.
class FileExport final : public TreeVisitor {
public:
    FileExport(const export_options_t& options, const PetsciiWriter& writer, const std::filesystem::path& target)
        : options_(options), writer_(writer), hosts_{{target, {}}} {}

    std::uint32_t failure() const { return failure_; }

    bool directory(Disk& /*disk*/, const directory_handle_t& /*directory*/) override {
        // The back of hosts_ is the target itself or the directory goBelow pushed for this
        // subdirectory or partition.
        if (makeDirectory(hosts_.back().path)) return true;
        fail(kErrOpenFile);
        return false;
    }
    bool entry(Disk& disk, const directory_handle_t& directory, std::uint64_t /*index*/,
               const dir_entry_t& entry) override {
        // pending_ is set before any return, because goBelow names the host directory of a
        // subdirectory or partition after this entry.
        pending_ = hostEntryName(entry.name());
        if (disk.hasPartitionTable() || disk.holdsDirectory(entry)) return true;
        // Type 7 names no kind of file.
        if (entry.fileType() == 7 || disk.isHeaderTrackEntry(entry)) return false;
        if (!options_.archivesAsImages) {
            exportFile(disk, directory, entry);
        } else if (!isZipcodePartEntry(entry)) {
            exportImage(disk, directory, entry, pending_);
        } else if (const std::string set = zipcodeSetName(entry); hosts_.back().zipcodeSets.insert(set).second) {
            // The parts of a set make one image, named after the set.
            exportImage(disk, directory, entry,
                        hostEntryName({reinterpret_cast<const std::uint8_t*>(set.data()), set.size()}));
        }
        // File entries return false whether or not they were written.
        return false;
    }
    bool entering(Disk& /*disk*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                  const dir_entry_t& /*entry*/, const directory_handle_t& /*inner*/) override {
        return goBelow();
    }
    // Entries that open no image (the system area) are left out.
    bool partition(Disk& /*host*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                   const dir_entry_t& /*entry*/, Disk& /*partition*/) override {
        return goBelow();
    }
    // Drops the innermost host directory, so later entries go back into the one above it.
    void left(Disk& /*disk*/, const directory_handle_t& /*directory*/) override { hosts_.pop_back(); }

private:
    struct host_directory_t {
        std::filesystem::path path;
        std::set<std::string> zipcodeSets;
    };

    bool goBelow() {
        // The empty extension makes a directory name; an empty path means no name could be
        // claimed.
        const std::filesystem::path below = names_.claim(hosts_.back().path, pending_, "");
        if (below.empty()) {
            fail(kErrOpenFile);
            return false;
        }
        hosts_.push_back({below, {}});
        return true;
    }

    void exportFile(Disk& disk, const directory_handle_t& directory, const dir_entry_t& entry) {
        const container_format_t* row = exportRow(options_.mode, entry.fileType());
        if (!row) return;
        // The row's extension decides which conversion writeHostFile applies to the file.
        const std::filesystem::path file = names_.claim(hosts_.back().path, pending_, row->extension);
        if (file.empty()) {
            fail(kErrExtractWrite);
        } else if (!disk.extractEntryAs(directory, entry, file, entry.name(), writer_)) {
            fail(disk.lastError());
        }
    }

    void exportImage(Disk& disk, const directory_handle_t& directory, const dir_entry_t& entry,
                     const std::string& name) {
        const entry_image_opener_t& opener = *options_.archivesAsImages;
        // An entry for which the opener holds no container is skipped, with no failure recorded.
        if (!opener.holdsContainer(disk, entry)) return;
        const std::unique_ptr<Disk> image = opener.open(disk, directory, entry);
        if (!image) {
            fail(kErrExtractRead);
            return;
        }
        const std::filesystem::path& host = hosts_.back().path;
        // Setting the path lets the image choose the extension of its format. The result is split
        // into stem and extension for the claim.
        image->setPathForFormat(host / name);
        const std::filesystem::path named = image->imagePath();
        const std::filesystem::path file = names_.claim(host, named.stem().string(), named.extension().string());
        if (file.empty() || image->saveAs(file)) fail(file.empty() ? kErrExtractWrite : image->lastError());
    }

    void fail(std::uint32_t code) {
        // Only the first failure is kept; later ones do not replace it.
        if (failure_ == kErrNone) failure_ = code;
    }

    const export_options_t& options_;
    const PetsciiWriter& writer_;
    std::vector<host_directory_t> hosts_;
    HostNames names_;
    std::string pending_;  // the host name of the entry met last
    std::uint32_t failure_ = kErrNone;
};

}  // namespace

bool Disk::writeHostFile(const path& hostPath, std::span<const std::uint8_t> data, const dir_entry_t& entry,
                         const PetsciiWriter& writer) {
    lastError_ = kErrNone;
    // An unknown extension falls back to PRG, which the default case writes as raw bytes.
    const container_format_t* row = formatByExtension(hostPath.extension().string());
    const format_id form = row ? row->id : format_id::prg;
    bytes_t converted;
    std::span<const std::uint8_t> content = data;
    switch (form) {
        case format_id::bmp:
        case format_id::png: {
            const picture_file kind = form == format_id::png ? picture_file::png : picture_file::bmp;
            if (!exportAsPicture(identifyPaintType(entry.bytes, data), data, kind, writer, converted)) {
                lastError_ = kErrExtractWrite;
                return false;
            }
            content = converted;
            break;
        }
        case format_id::rtf:
        case format_id::htm:
        case format_id::txt:
            // Text forms convert only data identified as SEQ text. Anything else is written to the
            // .rtf, .htm or .txt file unchanged.
            if (identifyPaintType(entry.bytes, data) != paint_type::seq) break;
            if (form == format_id::txt) {
                const std::string text = petsciiBytesToText(data, TextMode::plain, false, false);
                converted.assign(text.begin(), text.end());
            } else {
                converted = textDocument(form, data, hostPath.string(), writer);
            }
            content = converted;
            break;
        default:
            if (!isP00Family(form)) break;
            // The header is built from the entry bytes, whose name extractEntryAs has just
            // replaced, and the data follows it.
            converted.resize(kP00HeaderSize);
            buildP00Header(std::span<std::uint8_t, kP00HeaderSize>(converted.data(), kP00HeaderSize), entry.bytes);
            converted.insert(converted.end(), data.begin(), data.end());
            content = converted;
            break;
    }
    // The code emitListing returns becomes lastError_, so kErrNone means the file was written.
    lastError_ = emitListing({hostPath, nullptr}, content);
    return lastError_ == kErrNone;
}

bool Disk::extractEntryAs(std::uint64_t index, const path& hostPath, std::span<const std::uint8_t, 16> name,
                          const PetsciiWriter& writer) {
    dir_entry_t entry;
    if (!getEntry(index, includeEmpty_, entry)) {
        lastError_ = kErrExtractRead;
        return false;
    }
    return extractEntryAs(current_, entry, hostPath, name, writer);
}

// An entry without data reads as no file, but for a DEL entry.
bool Disk::extractEntryAs(const directory_handle_t& directory, dir_entry_t entry, const path& hostPath,
                          std::span<const std::uint8_t, 16> name, const PetsciiWriter& writer) {
    lastError_ = kErrNone;
    const entry_read_t read = readEntry(directory, entry);
    // A DEL entry with no readable data counts as extracted, although no host file is written.
    if (!read.whole() || read.bytes.empty()) {
        if (entry.fileType() == kTypeDel) return true;
        lastError_ = kErrExtractRead;
        return false;
    }
    // The given name replaces the entry's own before writing, so a P00 header carries it.
    entry.setName(name);
    if (writeHostFile(hostPath, read.bytes, entry, writer)) return true;
    // Any failure inside writeHostFile is reported here as kErrExtractWrite, replacing the code it
    // set.
    lastError_ = kErrExtractWrite;
    return false;
}

bool Disk::exportFiles(const path& target, const export_options_t& options) {
    lastError_ = kErrNone;
    // The run keeps a reference to its writer, so the fallback is declared before the run and
    // outlives it.
    const PetsciiWriter fallback = listingWriter();
    FileExport run(options, options.writer ? *options.writer : fallback, target);
    walkTree(*this, current_, run, includeEmpty_);
    lastError_ = run.failure();
    return lastError_ == kErrNone;
}

bool Disk::isHeaderTrackEntry(const dir_entry_t& entry) const {
    const std::uint8_t type = entry.fileType();
    // A DEL or USR entry whose track byte names the track of the header block.
    return (type == kTypeDel || type == kTypeUsr) && entry.bytes[3] == headerBlock_.track;
}

}  // namespace platter
