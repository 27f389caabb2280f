/*
 * Builds directory listings as CSV, text, RTF or HTML documents. CSV walks the tree with a
 * CsvLines visitor that appends one line per entry. Text draws each directory through a
 * PetsciiWriter, moving its output into one document. In both, the result goes to emitListing,
 * whose error decides success. RTF and HTML wrap the caller's writer in a converter and leave the
 * walk and output to convertListing.
 */
#include <string>

#include "forge/strings.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/library_options.hpp"
#include "platter/core/index_selection.hpp"
#include "platter/core/listing_convert.hpp"
#include "platter/core/listing_draw.hpp"
#include "platter/core/listing_line.hpp"
#include "platter/core/listing_walk.hpp"
#include "platter/core/tree_walk.hpp"
#include "platter/petscii/csv_field.hpp"
#include "platter/petscii/html_converter.hpp"
#include "platter/petscii/petscii_writer.hpp"
#include "platter/petscii/rtf_converter.hpp"
#include "platter/petscii/text_converters.hpp"

namespace platter {

namespace {

// Appends the text's bytes with no terminator.
void append(std::vector<std::uint8_t>& document, std::string_view text) {
    document.insert(document.end(), text.begin(), text.end());
}

// Lines of the entries from the current directory down, each directory's entries right after
// the entry that holds them; the partitions of a partition table are not entered. A partition
// table's lines give the partition's number where the others give the blocks. `skipped` holds
// indices of every directory's entries.
class CsvLines final : public TreeVisitor {
public:
    // Keeps references to the selection, prefix, suffix and document, so they must outlive the
    // visitor; writeListingCsv holds them as locals through the walk.
    CsvLines(bool recurse, const IndexSelection& skipped, const std::string& prefix, const std::string& suffix,
             std::vector<std::uint8_t>& document)
        : recurse_(recurse), skipped_(skipped), prefix_(prefix), suffix_(suffix), document_(document) {}

    bool entry(Disk& disk, const directory_handle_t& /*directory*/, std::uint64_t index,
               const dir_entry_t& entry) override {
        // A skipped entry writes no line and returns false; others return recurse_.
        if (skipped_.contains(index)) return false;
        const listing_line_t line = listingLine(disk, entry);
        // On a partition table the index is shown as two digits (7 gives "07"); otherwise the
        // entry's block count, such as "12", is shown.
        const std::string first = disk.hasPartitionTable()
                                      ? forge::format("%02llu", static_cast<unsigned long long>(index))
                                      : std::to_string(line.blocks);
        // Each line is prefix, first field, the name as a CSV field, the shown type word, then the
        // suffix.
        append(document_, forge::format("%s%s,%s,%s%s\n", prefix_.c_str(), first.c_str(),
                                        petsciiToCsvField(line.name, false).c_str(), line.shownTypeWord().c_str(),
                                        suffix_.c_str()));
        return recurse_;
    }
    // Partitions are never entered, so a partition table lists only its own entries.
    bool partition(Disk& /*host*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                   const dir_entry_t& /*entry*/, Disk& /*partition*/) override {
        return false;
    }

private:
    bool recurse_;
    const IndexSelection& skipped_;
    const std::string& prefix_;
    const std::string& suffix_;
    std::vector<std::uint8_t>& document_;
};

}  // namespace

bool Disk::writeListingCsv(const listing_output_t& out, bool recurse, std::span<const std::uint32_t> skip) {
    lastError_ = kErrNone;
    const std::uint8_t* name = directoryName(current_);
    const std::uint8_t* id = directoryId(current_);
    // The header line needs both the directory name and id; without either, nothing is written and
    // kErrNoDiskName is set.
    if (!name || !id) {
        lastError_ = kErrNoDiskName;
        return false;
    }
    // A path holding a comma or a quote must stay one field.
    const std::string prefix = csvQuote(imagePath().string()) + ",";
    // When csvOption is set, ",0" ends every line, the header line included.
    const std::string suffix = libraryOptions().csvOption != 0 ? ",0" : "";
    std::vector<std::uint8_t> document;
    // The header line uses 0 in the block column, followed by the 16-byte name and the 5-byte id,
    // and appears only when nothing is skipped.
    if (skip.empty()) {
        append(document,
               forge::format("%s0,%s,%s%s\n", prefix.c_str(), petsciiToCsvField(std::span(name, 16), false).c_str(),
                             petsciiToCsvField(std::span(id, 5), false).c_str(), suffix.c_str()));
    }
    const IndexSelection skipped(skip);
    CsvLines lines(recurse, skipped, prefix, suffix, document);
    walkTree(*this, current_, lines, includeEmpty_);
    // The emit result becomes lastError_, so success means emitListing reported kErrNone.
    lastError_ = emitListing(out, document);
    return lastError_ == kErrNone;
}

bool Disk::writeListingText(const listing_output_t& out, bool recurse, std::span<const std::uint32_t> shown) {
    lastError_ = kErrNone;
    PetsciiWriter writer = listingWriter();
    AsciiConverter ascii(&writer);
    std::vector<std::uint8_t> document;
    // The image path heads the document only when the output is not a stream.
    if (!out.stream) append(document, imagePath().string() + "\r\n");
    bool drawn = false;
    forEachDirectory(*this, current_, recurse, nullptr,
                     [&](Disk& image, const directory_handle_t& directory, std::size_t depth) {
                         // A blank line separates each nested directory from the listing before
                         // it.
                         if (depth > 0) append(document, "\r\n");
                         // The `shown` selection and its marking apply only to directories of this
                         // disk; directories reached in other images are drawn whole.
                         const bool own = &image == this;
                         drawDirectory(image, directory, writer, own ? shown : std::span<const std::uint32_t>{},
                                       own && !shown.empty());
                         // If no directory drew anything, the call fails with kErrDrawFailed and
                         // emits nothing.
                         drawn |= !writer.output().empty();
                         document.insert(document.end(), writer.output().begin(), writer.output().end());
                         // Cleared so the next directory's output does not repeat this one.
                         writer.clearOutput();
                         return true;
                     });
    if (!drawn) {
        lastError_ = kErrDrawFailed;
        return false;
    }
    lastError_ = emitListing(out, document);
    return lastError_ == kErrNone;
}

bool Disk::writeListingRtf(const listing_output_t& out, bool recurse, PetsciiWriter& writer,
                           std::span<const std::uint32_t> shown, bool withTitles) {
    RTFConverter rtf(&writer);
    return convertListing(rtf, *this, out, recurse, shown, withTitles);
}

bool Disk::writeListingHtml(const listing_output_t& out, bool recurse, PetsciiWriter& writer,
                            std::span<const std::uint32_t> shown, bool withTitles) {
    const library_options_t& options = libraryOptions();
    // The converter takes three options: fragment output, inline CSS, and a CSS file.
    HTMLConverter html(&writer, {options.htmlFragment != 0, options.htmlInlineCss != 0, options.htmlCssFile});
    return convertListing(html, *this, out, recurse, shown, withTitles);
}

}  // namespace platter
