#include "app/listing_canonical.hpp"

#include "forge/numbers.hpp"
#include "forge/strings.hpp"
#include "forge/terminal.hpp"
#include "platter/core/disk.hpp"

#include <array>
#include <string>

namespace app {

namespace {

constexpr forge::text_attr_t kWhite{forge::kAttrForeground, 7, forge::kNoColor};
constexpr std::size_t kBlocksField = 5;

}  // namespace

void RenderCanonical::renderListing(platter::Disk& disk, const std::string& prefix) {
    renderLines(disk, prefix, [&](std::string& out, const listed_entry_t& listed) { appendEntry(out, listed); });
}

// blocks (left-aligned in 5), the quoted name padded to 16, splat, type, lock.
void RenderCanonical::appendEntry(std::string& out, const listed_entry_t& listed) const {
    const platter::listing_line_t& line = listed.line;
    appendAttributes(out, kWhite);
    const std::size_t blocks = out.size();
    forge::appendDecimal(out, line.blocks);
    forge::padRight(out, blocks, kBlocksField);
    appendQuotedName(out, listed);
    out += line.splat ? '*' : ' ';
    appendTypeWord(out, line, charset());
    if (line.reversesRest()) {
        // After the reverse on the machine shows the lock column and the cell after it reversed.
        const std::array<std::uint8_t, 2> rest = {static_cast<std::uint8_t>(line.locked ? '<' : ' '), ' '};
        appendPetscii(out, rest, true);
    } else {
        out += line.locked ? '<' : ' ';
    }
}

}  // namespace app
