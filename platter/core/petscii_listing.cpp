/*
 * Builds a directory listing as the PETSCII bytes a CBM machine would print. It starts with an
 * optional lower-case switch, then writes the reversed header with the disk name and id, one line
 * per shown entry and the blocks-free footer. The disk's include-empty setting is changed for the
 * build and put back at its end, so the caller finds it as it was.
 */
#include "platter/core/petscii_listing.hpp"

#include <array>
#include <string>

#include "platter/core/disk.hpp"
#include "platter/core/listing_line.hpp"
#include "platter/petscii/colour_codes.hpp"

namespace platter {

namespace {

constexpr std::uint8_t kLowerCase = 14;
constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kPadding = 0xA0;

// Control codes of a header field shown as the characters that the
// machine's screen shows for them.
std::uint8_t printableHeaderByte(std::uint8_t c) {
    // Example: 0x05 becomes 0x45 and 0x85 becomes 0x65; bytes outside both ranges pass unchanged.
    if (c < 0x20) return c | 0x40;
    if (c >= 0x80 && c <= 0x9F) return static_cast<std::uint8_t>(c - 0x20);
    return c;
}

void appendText(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

void appendHeader(Disk& disk, std::vector<std::uint8_t>& out) {
    std::array<std::uint8_t, 16> name;
    name.fill(kPadding);
    std::array<std::uint8_t, 5> id{};
    disk.getDiskName(disk.currentDirectory(), name);
    disk.getDiskId(disk.currentDirectory(), id);
    appendText(out, "0 ");
    out.push_back(kPetsciiReverseOn);
    out.push_back(kQuote);
    for (const std::uint8_t c : name) out.push_back(printableHeaderByte(c));
    out.push_back(kQuote);
    out.push_back(' ');
    for (const std::uint8_t c : id) out.push_back(printableHeaderByte(c));
    out.push_back(kPetsciiReverseOff);
    out.push_back(kPetsciiReturn);
}

// The line as the machine's BASIC lister shows what the drive sends: the type word with its
// control codes; a type 13 gets one more space, as the 1541's reverse on in its word takes no cell.
void appendEntry(const dir_entry_t& entry, const listing_line_t& line, std::vector<std::uint8_t>& out) {
    std::string blocks = std::to_string(line.blocks);
    // Block counts are padded on the right to five characters, so 12 becomes "12" followed by
    // three spaces. Longer counts are left as they are.
    blocks.resize(std::max<std::size_t>(blocks.size(), 5), ' ');
    appendText(out, blocks);
    out.push_back(kQuote);
    std::size_t used = 0;
    for (; used < line.name.size() && line.name[used] != kPadding; ++used) {
        const std::uint8_t c = line.name[used];
        // Each control byte in a name is shown reversed, in its own reverse on/off pair, as its
        // printable counterpart.
        const bool control = c < 0x20 || (c >= 0x80 && c <= 0x9F);
        if (control) out.push_back(kPetsciiReverseOn);
        out.push_back(printableHeaderByte(c));
        if (control) out.push_back(kPetsciiReverseOff);
    }
    out.push_back(kQuote);
    // Spaces after the closing quote make up for the padding cut from the name, so the splat
    // column lines up for any name of up to 16 bytes.
    out.insert(out.end(), line.name.size() - used, ' ');
    out.push_back(line.splat ? '*' : ' ');
    appendText(out, line.typeWord);
    out.push_back(line.locked ? '<' : ' ');
    out.push_back(' ');
    // Only the low four bits of the type byte are compared.
    if ((entry.typeByte() & 15) == 13) out.push_back(' ');
    out.push_back(kPetsciiReturn);
}

}  // namespace

std::vector<std::uint8_t> buildPetsciiListing(Disk& disk, Charset charset, bool includeEmpty) {
    const bool savedIncludeEmpty = disk.includeEmpty();
    disk.setIncludeEmpty(includeEmpty);
    std::vector<std::uint8_t> out;
    if (charset == Charset::lowerUpper) out.push_back(kLowerCase);
    appendHeader(disk, out);
    const std::uint64_t count = disk.countDirectoryEntries();
    dir_entry_t entry;
    for (std::uint64_t index = 0; index < count; ++index) {
        // Entries that cannot be read or are empty are skipped, and scratched ones are skipped
        // only when includeEmpty is false.
        if (!disk.getEntry(index, includeEmpty, entry) || isEmptyEntry(entry)) continue;
        if (!includeEmpty && isScratchedEntry(entry)) continue;
        appendEntry(entry, listingLine(disk, entry), out);
    }
    const std::string footer = disk.blocksFreeText(disk.currentDirectory());
    // The footer is left out when the disk gives no blocks-free text.
    if (!footer.empty()) appendText(out, footer + "             ");
    disk.setIncludeEmpty(savedIncludeEmpty);
    return out;
}

}  // namespace platter
