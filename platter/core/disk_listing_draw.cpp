/*
 * Draws directory listing lines into a PetsciiWriter and renders a directory tree as one stacked
 * picture. drawEntry lays out the block count, quoted name, splat and type word, followed either
 * by the lock or by the start block and a program's load address. Entries of a partition table go
 * to drawPartitionEntry instead. renderDirectoryTree renders each directory the walk reaches and
 * stacks the pictures.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "forge/numbers.hpp"
#include "forge/strings.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/library_options.hpp"
#include "platter/core/index_selection.hpp"
#include "platter/core/listing_draw.hpp"
#include "platter/core/listing_line.hpp"
#include "platter/core/listing_walk.hpp"
#include "platter/petscii/petscii_writer.hpp"

namespace platter {

namespace {

// Minimum width of the block count column; longer counts are not cut.
constexpr std::size_t kBlocksColumns = 5;
// Column where the splat goes, so that type words line up.
constexpr std::uint32_t kSplatColumn = 23;
constexpr std::size_t kPartitionNameColumn = 4;
constexpr std::size_t kPartitionTypeColumn = 21;
constexpr std::uint8_t kPadding = 0xA0;
constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint32_t kBasicLineHeader = 4;  // link and line number

}  // namespace

void Disk::drawEntry(const dir_entry_t& entry, std::uint32_t row, PetsciiWriter& writer, bool reverse) const {
    if (hasPartitionTable()) {
        drawPartitionEntry(entry, row, writer, reverse);
        return;
    }
    const listing_line_t line = listingLine(*this, entry);
    // The next cell to write; putAs writes there and moves the column past the text.
    std::uint32_t column = 0;
    const auto putAs = [&](std::string_view text, bool reversed) {
        writer.write(column, row, text, reversed);
        column += static_cast<std::uint32_t>(text.size());
    };
    const auto put = [&](std::string_view text) { putAs(text, reverse); };
    std::string blocks = std::to_string(line.blocks);
    blocks.resize(std::max(blocks.size(), kBlocksColumns), ' ');
    put(blocks);
    put("\"");
    const std::span<const std::uint8_t> name = line.trimmedName();
    const std::size_t length = name.size();
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t c = name[i];
        // Bytes other than 0 and padding are written as they stand.
        if (c != 0 && c != kPadding) {
            put(std::string(1, static_cast<char>(c)));
        } else if (!writer.carriageReturnMode()) {
            put(std::string(1, '\0'));  // a shifted space inside the name would end it for the machine's lister
        } else {
            // The machine's BASIC lister ends the line at such a byte and reads the
            // next four as the link and the number of a line of its own.
            writer.newline();
            column += kBasicLineHeader;
            // The two bytes three and four past the padding form a little-endian line number (5
            // and 0 give "5"). When the high byte lies past the name, a space (0x20) stands in for
            // it.
            if (i + 3 < length) {
                const unsigned high = i + 4 < length ? name[i + 4] : kSpace;
                put(std::to_string(name[i + 3] | high << 8));
            }
            // Together with the loop's ++i, this consumes the padding byte and the four after it.
            i += kBasicLineHeader;
        }
    }
    put("\"");
    // Pads out to the splat column; a line already past it gets no padding.
    if (column < kSplatColumn) put(std::string(kSplatColumn - column, ' '));
    put(line.splat ? "*" : " ");
    put(line.shownTypeWord());
    if (libraryOptions().listingLineOption == 0) {
        // After a reverse on in the type word the machine shows the lock and the cell the code took reversed.
        const std::string_view lock = line.locked ? "<" : " ";
        // The lock and one more cell are written reversed, whatever `reverse` is.
        if (line.reversesRest())
            putAs(std::string(lock) + " ", true);
        else
            put(lock);
    } else {
        // Shows entry bytes 3 and 4, the entry's start track and sector.
        put(forge::format(" %4u %4u", unsigned{entry.bytes[3]}, unsigned{entry.bytes[4]}));
        const std::span<const std::uint8_t> first = entry.fileType() == kTypePrg
                                                        ? std::as_const(*this).blockBytes(firstBlock(entry))
                                                        : std::span<const std::uint8_t>{};
        // For a PRG, bytes 2 and 3 of the first block give the load address (01 08 shows $0801).
        // It is omitted when both bytes are zero or the block gives no bytes.
        if (!first.empty() && (first[2] != 0 || first[3] != 0)) put(forge::format(" $%04x", first[2] | first[3] << 8));
    }
    writer.newline();
}

// The partition's number (the row below the header), its name and its type word.
void Disk::drawPartitionEntry(const dir_entry_t& entry, std::uint32_t row, PetsciiWriter& writer, bool reverse) const {
    const listing_line_t fields = listingLine(*this, entry);
    // Row 0 shows 0 and row n shows n-1, so row 3 shows " 2".
    std::string line = forge::format("%2u", row == 0 ? 0u : row - 1);
    line.resize(kPartitionNameColumn, ' ');
    for (const std::uint8_t c : fields.name) line += static_cast<char>(c == kPadding ? ' ' : c);
    // Padding also cuts a name that runs past the type column, so the type word always starts at
    // column 21.
    line.resize(kPartitionTypeColumn, ' ');
    line += fields.typeWord;
    writer.write(0, row, line, reverse);
    writer.newline();
}

std::string Disk::blocksFreeText(const directory_handle_t& directory) const {
    std::string text;
    appendBlocksFreeText(directory, text);
    return text;
}

void Disk::appendBlocksFreeText(const directory_handle_t& directory, std::string& text) const {
    // Leaves the text untouched when blocks free are not shown.
    if (!showsBlocksFree()) return;
    forge::appendDecimal(text, directoryBlocksFree(directory));
    text += " BLOCKS FREE.";
}

forge::raster_image_t Disk::renderDirectoryTree(PetsciiWriter& writer, bool recurse,
                                                std::span<const std::uint32_t> selection) {
    setLastError(kErrNone);
    const IndexSelection selected(selection);
    // Below the selected entries every subdirectory and partition is entered.
    const auto tried = [&](std::uint64_t index, const dir_entry_t&, std::size_t depth) {
        return depth > 0 || selected.contains(index);
    };
    forge::raster_image_t result;
    // The walk goes deeper only when recursing with a non-empty selection, and the selection marks
    // only the top listing.
    const bool complete =
        forEachDirectory(*this, current_, recurse && !selection.empty(), tried,
                         [&](Disk& image, const directory_handle_t& directory, std::size_t depth) {
                             const forge::raster_image_t listing = renderDirectory(
                                 image, directory, writer, depth == 0 ? selection : std::span<const std::uint32_t>{});
                             // The first picture becomes the result and later ones are stacked
                             // below it; an empty result returns false.
                             result = result.pixels.empty() ? listing : stackPictures(result, listing);
                             return !result.pixels.empty();
                         });
    // If the walk does not complete, the partial stack is dropped and an empty image is returned.
    return complete ? result : forge::raster_image_t{};
}

}  // namespace platter
