/*
 * Turns the text of one selector into a file_selector. parseSelector runs parseNode, which drops
 * the last character of a nested node and a leading '^' (negation), then picks a parser by the
 * first character: '$' for the directory chain, '%' for tracks, blocks or chains, '#' for indices,
 * and anything else as a PETSCII filename pattern. Each parser fills kind, first/second and the
 * node's sets, and reports a problem through a Failure, so every error path is a single return.
 * Negation is checked only after a successful parse.
 */
#include "platter/selection/selection_node_parser.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include "forge/numbers.hpp"
#include "forge/strings.hpp"
#include "platter/petscii/token_escapes.hpp"

namespace platter {

namespace {

// Tracks, sectors and indices are 16-bit; a larger number is refused rather
// than cut to its low bits.
constexpr std::int64_t kMaxNumber = 0xFFFF;

// Returns nullopt unless forge::isNumber accepts the text and the parsed value lies in 0..0xFFFF,
// so "70000" or "-1" fail instead of being cut or wrapped.
std::optional<std::uint64_t> readNumber(std::string_view text) {
    if (!forge::isNumber(text, 0)) return std::nullopt;
    const std::int64_t value = forge::parseNumber(text);
    if (value < 0 || value > kMaxNumber) return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

// Collects the one message of a failing parse: prefix + "'" + text + "'\n".
class Failure {
public:
    explicit Failure(std::string& message) : message_(message) {}
    // Always returns false, so a parser can write `return fail(...)`. The message is replaced, not
    // appended to, so only one failure is kept: fail("error: invalid track number: ", "%x") leaves
    // "error: invalid track number: '%x'\n".
    bool operator()(std::string_view prefix, std::string_view quoted) const {
        message_.assign(prefix);
        message_.append("'").append(quoted).append("'\n");
        return false;
    }

private:
    // A reference to the caller's string, so a Failure must not outlive it.
    std::string& message_;
};

bool parseChain(file_selector& node, std::string_view rest, const Failure& fail) {
    const std::vector<std::string> fields = forge::split(rest, '.', true);
    // Exactly two fields: "18.1" gives first 18 and second 1, while "18" or "18.1.2" is refused.
    // Every message here quotes the whole node text, not the field.
    if (fields.size() != 2)
        return fail("error: chain notation ('%%') requires a starting track and sector pair; found: ", node.text);
    if (fields[0].empty()) return fail("error: selection missing a track number: ", node.text);
    if (fields[1].empty()) return fail("error: selection missing a sector number: ", node.text);
    const auto track = readNumber(fields[0]);
    if (!track) return fail("error: invalid track number: ", node.text);
    const auto sector = readNumber(fields[1]);
    if (!sector) return fail("error: invalid sector number: ", node.text);
    node.first = *track;
    node.second = *sector;
    return true;
}

// "T.S" appends that block, "S" a sector on the track of the block before it.
bool parseBlockList(file_selector& node, const std::vector<std::string>& fields, const Failure& fail) {
    // Example: the fields "18.1", "4", "19.0" append 18.1, 18.4 and 19.0. The node's first/second
    // then end as 19/0, the last block.
    for (const std::string& field : fields) {
        const std::vector<std::string> parts = forge::split(field, '.', true);
        if (parts.size() == 2) {
            if (parts[0].empty()) return fail("error: selection missing a track number: ", field);
            if (parts[1].empty()) return fail("error: selection missing a sector number: ", field);
            const auto track = readNumber(parts[0]);
            if (!track) return fail("error: invalid track number: ", field);
            const auto sector = readNumber(parts[1]);
            if (!sector) return fail("error: invalid sector number: ", field);
            node.blocks.push_back(makeBlock(*track, *sector));
        } else if (parts.size() == 1) {
            // A bare sector borrows the track of the block before it, so it cannot come first:
            // "%4,18.1" is refused.
            if (node.blocks.empty())
                return fail("error: the first entry of a chain list must be a starting track and sector pair; found: ",
                            field);
            const auto sector = readNumber(field);
            if (!sector) return fail("error: invalid sector number: ", field);
            node.blocks.push_back(makeBlock(node.blocks.back().track, *sector));
        } else {
            return fail("error: unexpected characters found in selection: ", node.text);
        }
    }
    // blocks is not empty here, because the caller only calls this with at least one field and
    // each field either appends a block or returns.
    node.first = node.blocks.back().track;
    node.second = node.blocks.back().sector;
    return true;
}

// After the "%": "%T", "%T.S[,S|,T.S...]", "%%T.S", each optionally "~" first.
bool parseTrackOrBlocks(file_selector& node, std::string_view rest, const Failure& fail) {
    // The chain marker is taken before '~', so "%%~18.1" is accepted as a chain with wholeBlocks
    // cleared.
    const bool chain = !rest.empty() && rest.front() == '%';
    if (chain) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '~') {
        node.wholeBlocks = false;
        rest.remove_prefix(1);
    }
    if (chain) {
        node.kind = SelectorKind::BlockChain;
        return parseChain(node, rest, fail);
    }
    const std::vector<std::string> fields = forge::split(rest, ',', false);
    // Makes sure parseBlockList never gets an empty field list.
    if (fields.empty()) return fail("error: selection missing a track number: ", node.text);
    // One field with no '.' is a whole track: "%18" gives TrackData with first 18 and second 0.
    // "%18,4" has no '.' but two fields, so it goes to the block list and fails there on the bare
    // first sector.
    if (fields.size() == 1 && rest.find('.') == std::string_view::npos) {
        node.kind = SelectorKind::TrackData;
        const auto track = readNumber(rest);
        if (!track) return fail("error: invalid track number: ", node.text);
        node.first = *track;
        node.second = 0;
        return true;
    }
    node.kind = SelectorKind::BlockData;
    return parseBlockList(node, fields, fail);
}

// "#N[-M][,...]"; messages quote the working text.
bool parseIndices(file_selector& node, std::string_view work, const Failure& fail) {
    // substr(1) drops the '#'. Example: "#3,5-7" gives indices {3,5,6,7} and loneIndices {3}.
    const std::vector<std::string> items = forge::split(work.substr(1), ',', false);
    if (items.empty()) return fail("error: selection missing an index number: ", work);
    for (const std::string& item : items) {
        const std::vector<std::string> parts = forge::split(item, '-', false);
        if (parts.empty()) return fail("error: selection missing an index number: ", work);
        if (parts.size() > 2) return fail("error: unexpected characters found in selection: ", work);
        const auto from = readNumber(parts[0]);
        if (!from) return fail("error: invalid index number: ", work);
        // kind, first and second are rewritten for each item, so they describe the last item only:
        // "#5-7,3" ends as ByIndex with first = second = 3, while "#3,5-7" ends as ByIndexRange
        // with 5/7.
        node.kind = SelectorKind::ByIndex;
        node.first = node.second = *from;
        if (parts.size() == 1) node.loneIndices.insert(*from);
        if (parts.size() == 2) {
            const auto to = readNumber(parts[1]);
            if (!to) return fail("error: invalid ending index number: ", work);
            // A reversed range such as "#7-5" is refused rather than swapped.
            if (*from > *to) return fail("error: index range makes no sense: ", work);
            node.kind = SelectorKind::ByIndexRange;
            node.second = *to;
        }
        // second is at most 0xFFFF and index is 64-bit, so this loop always ends. A full
        // "#0-65535" inserts 65536 values.
        for (std::uint64_t index = node.first; index <= node.second; ++index) node.indices.insert(index);
    }
    return true;
}

bool parsePattern(file_selector& node, std::string_view work, const Failure& fail) {
    std::vector<std::uint8_t> petscii;
    // The pattern is converted with the upperGraphics charset. A conversion failure gives only
    // "error: while parsing '<text>'".
    if (!escapedTextToPetscii(work, petscii, Charset::upperGraphics, false)) return fail("error: while parsing ", work);
    node.kind = SelectorKind::ByFilename;
    node.name.assign(petscii.begin(), petscii.end());
    return true;
}

bool parseNode(file_selector& node, std::string_view selectionText, std::string& message) {
    const Failure fail(message);
    // An empty entry quotes the whole selection list, because the node has no text to show.
    if (node.text.empty()) return fail("error: empty entry found in selection list ", selectionText);

    std::string_view work = node.text;
    if (node.nested) work.remove_suffix(1);
    if (!work.empty() && work.front() == '^') {
        // A lone "^" is refused, and so is "^" followed by the nested node's last character, since
        // that character was dropped above.
        if (work.size() == 1) return fail("error: empty negation selector found in selection list ", work);
        work.remove_prefix(1);
        node.negated = true;
    }
    // '$' may be followed only by '~': "$" and "$~" are accepted, and "$x" is refused.
    if (!work.empty() && work.front() == '$') {
        std::string_view rest = work.substr(1);
        if (!rest.empty() && rest.front() == '~') {
            node.wholeBlocks = false;
            rest.remove_prefix(1);
        }
        if (!rest.empty()) return fail("error: unexpected characters found after directory selection: ", node.text);
        node.kind = SelectorKind::DirectoryChain;
        return true;
    }
    if (!work.empty() && work.front() == '%') return parseTrackOrBlocks(node, work.substr(1), fail);
    if (!work.empty() && work.front() == '#') return parseIndices(node, work, fail);
    return parsePattern(node, work, fail);
}

}  // namespace

// On failure the node can be left partly filled, and message holds the one error line.
bool parseSelector(file_selector& node, std::string_view selectionText, std::string& message) {
    if (!parseNode(node, selectionText, message)) return false;
    // Negation takes entries out of a selection; blocks, tracks and chains have no such set.
    const bool entries = node.kind == SelectorKind::ByFilename || node.kind == SelectorKind::ByIndex ||
                         node.kind == SelectorKind::ByIndexRange;
    // "^%18", "^$" and "^%%18.1" parse but are refused here, while "^#3" and "^NAME" are kept.
    if (node.negated && !entries) return Failure(message)("error: only entries can be negated: ", node.text);
    return true;
}

}  // namespace platter
