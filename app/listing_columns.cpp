/*
 * Renders each gathered entry as one line of the chosen fields, separated by single spaces,
 * through the base class's renderLines, which hands over the line buffer and each entry in turn.
 * appendField picks one field's text by its id and pads it to the width fieldWidth gives that id,
 * so the columns line up from line to line. appendCounted handles the numeric fields: it colours
 * the number, right-aligns it and turns the foreground back to white. A field whose fact was not
 * read still fills its width with blanks, so the columns after it stay in place.
 */
#include "app/listing_columns.hpp"

#include "app/argument_texts.hpp"
#include "app/listing_fields.hpp"
#include "forge/numbers.hpp"
#include "forge/strings.hpp"
#include "forge/terminal.hpp"
#include "platter/core/disk.hpp"

#include <string>
#include <string_view>

namespace app {

namespace {

// The background stays kNoColor, so only the text colour changes.
constexpr forge::text_attr_t foreground(std::uint32_t colour) {
    return {forge::kAttrForeground, colour, forge::kNoColor};
}

}  // namespace

void RenderColumns::renderListing(platter::Disk& disk, const std::string& prefix) {
    renderLines(disk, prefix, [&](std::string& out, const listed_entry_t& listed) {
        // Fields follow the order in the fields list; a space goes before every field but the
        // first, so this loop adds no separator at either end of the line.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i != 0) out += ' ';
            appendField(out, fields[i], listed);
        }
    });
}

// A number right-aligned to its field's width, in its own colour, back to white after it.
void RenderColumns::appendCounted(std::string& out, std::uint32_t colour, std::int32_t id,
                                  std::uint64_t value) const {
    appendAttributes(out, foreground(colour));
    // The offset is taken after the colour attribute, so padLeft measures only the digits: 12 in a
    // width of 5 becomes "   12".
    const std::size_t start = out.size();
    // Only the bytes field goes through the base's appendNumber form; the other counts are plain
    // decimals.
    if (id == kFieldBytes)
        appendNumber(out, value);
    else
        forge::appendDecimal(out, value);
    forge::padLeft(out, start, fieldWidth(id));
    // Returning to colour 7 keeps the next separator and field from taking the number's colour.
    appendAttributes(out, foreground(7));
}

void RenderColumns::appendField(std::string& out, std::int32_t id, const listed_entry_t& listed) const {
    const platter::dir_entry_t& entry = listed.entry;
    const std::string_view splat = listed.line.splat ? "*" : " ";
    const std::string_view lock = listed.line.locked ? "<" : " ";
    // Offset where this field's text begins; rightAligned and the blank address pad measure their
    // width from here.
    const std::size_t start = out.size();
    // The text right-aligned in a width.
    const auto rightAligned = [&](std::string_view text, std::uint64_t width) {
        out += text;
        forge::padLeft(out, start, width);
    };
    switch (id) {
        case kFieldBlocks: appendCounted(out, 11, id, listed.line.blocks); break;
        case kFieldBytes:
            // A size appears only when the data was read and a nonzero length was kept; otherwise
            // a padded blank holds the column.
            if (listed.dataRead && listed.dataLength != 0) {
                appendCounted(out, 3, id, listed.size);
            } else {
                rightAligned(" ", fieldWidth(id));
            }
            break;
        case kFieldIndex: appendCounted(out, 15, id, listed.index); break;
        case kFieldTs: {
            appendAttributes(out, foreground(13));
            // Track and sector come from entry bytes 3 and 4. With zero padding, track 1 sector 7
            // at widths 2 and 2 gives "01.07"; without it, " 1.7 ", the track right-aligned and
            // the sector left-aligned so the dot stays in one column.
            const char fill = settings.zeroPadTs ? '0' : ' ';
            const std::size_t track = out.size();
            forge::appendDecimal(out, entry.bytes[3]);
            forge::padLeft(out, track, fieldWidth(kFieldTrackWidth), fill);
            out += '.';
            const std::size_t sector = out.size();
            forge::appendDecimal(out, entry.bytes[4]);
            if (settings.zeroPadTs)
                forge::padLeft(out, sector, fieldWidth(kFieldSectorWidth), fill);
            else
                forge::padRight(out, sector, fieldWidth(kFieldSectorWidth));
            appendAttributes(out, foreground(7));
            break;
        }
        case kFieldAddr:
            if (listed.dataRead && listed.hasLoadAddress) {
                out += '$';
                out += forge::toHex(listed.loadAddress, 4);
            } else {
                out += "  ";
                // Padding counts from one past the start, so the blank spans the field width plus
                // one cell, the cell that "$" takes when an address is shown.
                forge::padLeft(out, start + 1, fieldWidth(kFieldAddr));
            }
            break;
        case kFieldName:
            appendAttributes(out, foreground(7));
            appendQuotedName(out, listed);
            break;
        case kFieldStl:
            out += splat;
            out += typeText(listed.line, charset());
            // Padding runs from the start of the splat over the three columns' combined width, so
            // the lock mark lands at the right edge of the group.
            rightAligned(lock, fieldWidth(kFieldSplat) + fieldWidth(kFieldType) + fieldWidth(kFieldLock));
            break;
        case kFieldSplat: rightAligned(splat, fieldWidth(kFieldSplat)); break;
        case kFieldType: rightAligned(typeText(listed.line, charset()), fieldWidth(kFieldType)); break;
        case kFieldLock: rightAligned(lock, fieldWidth(kFieldLock)); break;
        case kFieldFile:
            appendAttributes(out, foreground(7));
            out += path();
            break;
        // A hash stands for the file's bytes only where they were all read.
        case kFieldXxh32:
            appendAttributes(out, foreground(7));
            if (listed.whole) out += hashNotation(listed.xxh32);
            break;
        case kFieldXxh3:
            appendAttributes(out, foreground(7));
            if (listed.whole) out += hashNotation(listed.xxh3);
            break;
        // Chain and description text are appended unpadded and without a colour change.
        case kFieldChain: out += chainText(listed.blocks); break;
        case kFieldFfid: out += listed.description; break;
        default: break;
    }
}

}  // namespace app
