/*
 * Writes the listing as rows of the chosen fields joined by the delimiter, one row per entry ended
 * by a newline, through the base's writeListing and entries(); the disk and prefix go unused.
 * appendField gives each field unpadded and uncoloured, with empty text where a fact is absent.
 * The name, chain and description go through csvQuoted so that each stays one field. needs() turns
 * off the name colour, so gathering does not read a file's bytes just to colour its name.
 */
#include "app/listing_delimited.hpp"

#include "app/argument_texts.hpp"
#include "app/listing_fields.hpp"
#include "forge/numbers.hpp"
#include "forge/strings.hpp"
#include "platter/core/disk.hpp"
#include "platter/petscii/csv_field.hpp"

#include <string>

namespace app {

// The two-character escapes are replaced, "\t" first and then "\n": a delimiter given as
// backslash-t becomes a single TAB.
RenderDelimited::RenderDelimited(const std::string& delimiter)
    : delimiter_(forge::replaceAll(forge::replaceAll(delimiter, "\\t", "\t"), "\\n", "\n")) {}

entry_needs_t RenderDelimited::needs() const {
    entry_needs_t needs = Render::needs();
    needs.nameColour = false;
    return needs;
}

void RenderDelimited::renderListing(platter::Disk& /*disk*/, const std::string& /*prefix*/) {
    writeListing([&](std::string& out) {
        for (const listed_entry_t& listed : entries()) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i != 0) out += delimiter_;
                appendField(out, fields[i], listed);
            }
            out += '\n';
        }
    });
}

void RenderDelimited::appendField(std::string& out, std::int32_t id, const listed_entry_t& listed) const {
    const platter::dir_entry_t& entry = listed.entry;
    const auto zeroPadded = [&](std::uint8_t value, std::int32_t widthId) {
        const std::size_t start = out.size();
        forge::appendDecimal(out, value);
        // Without zeroPadTs there is no padding at all: track 3 sector 0 is written "3.0".
        if (settings.zeroPadTs) forge::padLeft(out, start, fieldWidth(widthId), '0');
    };
    switch (id) {
        case kFieldBlocks: forge::appendDecimal(out, listed.line.blocks); break;
        // Unlike the column form, this field is always a number: 0 when no length was kept.
        case kFieldBytes: appendNumber(out, listed.dataLength != 0 ? listed.size : 0); break;
        case kFieldIndex: forge::appendDecimal(out, listed.index); break;
        case kFieldTs:
            zeroPadded(entry.bytes[3], kFieldTrackWidth);
            out += '.';
            zeroPadded(entry.bytes[4], kFieldSectorWidth);
            break;
        case kFieldAddr:
            // With no load address read, the field is left empty rather than blank-filled.
            if (listed.dataRead && listed.hasLoadAddress) {
                out += '$';
                out += forge::toHex(listed.loadAddress, 4);
            }
            break;
        // One field whatever the name holds: not the listing form, whose closing quote may
        // stand inside the name.
        case kFieldName: out += platter::csvQuoted(wholeNameText(entry, charset())); break;
        // Clear flags add nothing, not a space, so an unlocked entry without a splat gives just
        // its type word.
        case kFieldStl:
            if (listed.line.splat) out += '*';
            out += typeText(listed.line, charset());
            if (listed.line.locked) out += '<';
            break;
        case kFieldSplat:
            if (listed.line.splat) out += '*';
            break;
        case kFieldType: out += typeText(listed.line, charset()); break;
        case kFieldLock:
            if (listed.line.locked) out += '<';
            break;
        case kFieldFile: out += path(); break;
        case kFieldXxh32:
            if (listed.whole) out += hashNotation(listed.xxh32);
            break;
        case kFieldXxh3:
            if (listed.whole) out += hashNotation(listed.xxh3);
            break;
        // One field each, whatever the delimiter: the chain holds commas, a description any text.
        case kFieldChain: out += platter::csvQuoted(chainText(listed.blocks)); break;
        case kFieldFfid: out += platter::csvQuoted(listed.description); break;
        default: break;
    }
}

}  // namespace app
