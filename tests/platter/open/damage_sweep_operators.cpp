// The operators of the sweep: each finds its sites in the intact image and gives the damaged
// copies it makes there.

#include <algorithm>
#include <set>

#include "tests/platter/open/damage_sweep_sites.hpp"

namespace damage_sweep {

namespace {

// Writes the low `width` bytes of `value`, least significant first, and drops any higher bits:
// le(0x1234, 2) gives {0x34, 0x12}, and le(0x1234, 1) gives {0x34}.
Bytes le(std::uint64_t value, std::size_t width) {
    Bytes out(width);
    for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return out;
}

// Gives the same bytes as le in reverse order, most significant first: be(0x010203, 3) gives {1,
// 2, 3}.
Bytes be(std::uint64_t value, std::size_t width) {
    Bytes out = le(value, width);
    std::reverse(out.begin(), out.end());
    return out;
}

// The loop walks from the field's last byte down to its first, so each earlier byte ends up lower
// in the value: bytes {0x34, 0x12} read as 0x1234. bytes.at throws if the field runs past the end.
std::uint64_t readLe(const Bytes& bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes.at(at + i);
    return value;
}

// The loop walks the bytes in order, each shifting the value up by a byte: {0x12, 0x34} read as
// 0x1234.
std::uint64_t readBe(const Bytes& bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | bytes.at(at + i);
    return value;
}

using labelled_t = std::vector<std::pair<std::string, std::uint64_t>>;

// A field one lower, one higher, 0 and its maximum (and any `extra`), each value once and
// none the field holds.
labelled_t fieldValues(std::uint64_t value, std::uint64_t max, const labelled_t& extra = {}) {
    labelled_t out;
    const auto add = [&](const std::string& label, std::uint64_t v) {
        // Skips a value the field already holds, because that copy would be unchanged. Skips a
        // value above `max`, because it cannot fit the field. Skips a value already listed, so the
        // first label given keeps it. For example, value 0 with max 255 yields only "one higher" 1
        // and "at its maximum" 255.
        if (v == value || v > max) return;
        for (const auto& taken : out)
            if (taken.second == v) return;
        out.emplace_back(label, v);
    };
    // These guards stop value - 1 from wrapping below 0 and value + 1 from passing `max`.
    if (value > 0) add("one lower", value - 1);
    if (value < max) add("one higher", value + 1);
    add("0", 0);
    add("at its maximum", max);
    for (const auto& [label, v] : extra) add(label, v);
    return out;
}

// Makes a damage with one patch: damage_t::apply writes `bytes` over a fresh copy of the intact
// image at `at` with bounds-checked writes, so the copy keeps its size.
damage_t patched(std::string op, std::string where, std::size_t at, Bytes bytes) {
    damage_t damage;
    damage.op = std::move(op);
    damage.where = std::move(where);
    damage.patches.push_back({at, std::move(bytes)});
    return damage;
}

// Makes a damage whose `edit` may reshape the copy freely, growing or shrinking it. apply runs the
// edit after any patches.
damage_t edited(std::string op, std::string where, std::function<void(Bytes&)> edit) {
    damage_t damage;
    damage.op = std::move(op);
    damage.where = std::move(where);
    damage.edit = std::move(edit);
    return damage;
}

}  // namespace

// The returned operator truncates the image to each size in `sizes` and to points of its own
// length. The std::set merges duplicate points among the image's own sizes only.
operator_t cuts(std::vector<std::size_t> sizes) {
    return [sizes](intact_t& intact) {
        const std::size_t size = intact.bytes.size();
        std::set<std::size_t> own{size - 1, size / 2, size / 4, 256, 32};
        if (size > 256) own.insert(size - 256);
        std::vector<damage_t> out;
        const auto cutTo = [&](const std::string& op, std::size_t to) {
            // A size of 0, or one not below the image's size, cuts nothing and is skipped. For a
            // 100-byte image the own points are {25, 32, 50, 99, 256}, so 256 is dropped and the
            // cuts are to 25, 32, 50 and 99.
            if (to == 0 || to >= size) return;
            damage_t damage = edited(op, std::to_string(to) + " bytes", [to](Bytes& bytes) { bytes.resize(to); });
            // violation treats a cut differently: a read that is no longer whole does not count as
            // naming a cut, so only the damage report can name it.
            damage.cut = true;
            out.push_back(std::move(damage));
        };
        for (std::size_t to : sizes) cutTo("cut to a smaller kind's size", to);
        for (std::size_t to : own) cutTo("cut", to);
        return out;
    };
}

// Each link site gets one copy per target, with the two link bytes set to the target's track and
// sector. links() and addCrossings admit only targets whose track and sector are at most 255, so
// the byte casts lose nothing.
std::vector<damage_t> chainLinks(intact_t& intact) {
    std::vector<damage_t> out;
    for (const link_site_t& site : sitesOf(intact).links) {
        for (const link_target_t& target : site.targets) {
            const platter::track_sector_t& block = target.block;
            out.push_back(
                patched(site.chain + " link " + target.name, site.where + " -> " + blockText(block), site.at,
                        Bytes{static_cast<std::uint8_t>(block.track), static_cast<std::uint8_t>(block.sector)}));
            // Carries over the target's crossing mark, which addCrossings sets on the targets it
            // adds into other levels' and files' structure.
            out.back().every = target.crossing;
        }
    }
    return out;
}

std::vector<damage_t> lastBlockBytes(intact_t& intact) {
    std::vector<damage_t> out;
    for (const chain_end_t& end : sitesOf(intact).ends) {
        // chain() records an end only where a chain's last block has a 0 link track, so the byte
        // after that track is the last-block byte.
        const std::uint8_t value = intact.bytes.at(end.at + 1);
        for (const auto& [label, v] : fieldValues(value, 255, {{"1", 1}})) {
            // 0 and 1 say no size, whichever way they were reached.
            const std::string name = v <= 1 ? std::to_string(v) : label;
            out.push_back(patched(end.chain + " last-block byte " + name, end.where + " = " + std::to_string(v),
                                  end.at + 1, Bytes{static_cast<std::uint8_t>(v)}));
        }
    }
    return out;
}

std::vector<damage_t> entryBlockCounts(intact_t& intact) {
    std::vector<damage_t> out;
    for (const entry_site_t& entry : sitesOf(intact).entries) {
        // Only plain files are damaged here. Partitions are handled by partitionSizes and
        // partition-table entries by cmdTableFields.
        if (entry.role != entry_role::file) continue;
        // The block count is the 16-bit little-endian field at entry + 30, swept over its whole
        // range.
        for (const auto& [label, v] : fieldValues(readLe(intact.bytes, entry.at + 30, 2), 0xffff))
            out.push_back(patched(entry.prefix + "entry block count " + label, entry.where, entry.at + 30, le(v, 2)));
    }
    return out;
}

std::vector<damage_t> sideSectorFields(intact_t& intact) {
    std::vector<damage_t> out;
    const Bytes& bytes = intact.bytes;
    const auto field = [&](const std::string& op, const std::string& where, std::size_t at,
                           const labelled_t& extra = {}) {
        // Damages a one-byte field with every value fieldValues gives over 0..255, plus `extra`,
        // and puts the new value in the "where" text.
        for (const auto& [label, v] : fieldValues(bytes.at(at), 255, extra))
            out.push_back(
                patched(op + " " + label, where + " = " + std::to_string(v), at, Bytes{static_cast<std::uint8_t>(v)}));
    };
    // A slot that names a block: cleared, or one sector on; an empty one set to `fill`.
    const auto slot = [&](const std::string& op, const std::string& where, std::size_t at, std::uint8_t fill) {
        const std::uint8_t track = bytes.at(at);
        const std::uint8_t sector = bytes.at(at + 1);
        // An empty slot (track 0) can only be filled, so it gets the single damage `fill`/0.
        if (track == 0) {
            out.push_back(patched(op + " set", where, at, Bytes{fill, 0}));
            return;
        }
        out.push_back(patched(op + " at 0/0", where, at, Bytes{0, 0}));
        // The cast wraps sector 255 to 0.
        out.push_back(patched(op + " one sector on", where, at, Bytes{track, static_cast<std::uint8_t>(sector + 1)}));
    };
    for (const rel_site_t& rel : sitesOf(intact).rels) {
        field("REL record length in its entry", rel.where, rel.entryAt + 23);
        // links() places an entry's start link at entry + 3, so `fill` is the track of the REL
        // file's first block.
        const std::uint8_t fill = bytes.at(rel.entryAt + 3);
        // relSite adds a rel site only when it has at least one side sector, so size() - 1 is a
        // valid index. Only the first and the last side sector are damaged.
        for (std::size_t k : {std::size_t{0}, rel.sidesAt.size() - 1}) {
            const std::size_t at = rel.sidesAt[k];
            const std::string where = rel.where + " side sector " + std::to_string(k);
            field("side-sector number", where, at + 2, {{"the super side sector's mark", 254}});
            field("side-sector record length", where, at + 3);
            // Six group slots of two bytes each start at side-sector offset 4.
            for (std::size_t g = 0; g < 6; ++g)
                slot("side-sector group list", where + " slot " + std::to_string(g), at + 4 + 2 * g, fill);
            // The first, a middle and the last pointer, and the first free slot after them.
            std::size_t used = 0;
            while (used < 120 && bytes.at(at + 16 + 2 * used) != 0) ++used;
            // `used` counts pointers from offset 16 up to the first 0 track, capped at 120. The
            // set merges repeated picks. With 5 used, pointers 0, 2 and 4 and free slot 5 are
            // picked. With 120 used, the free slot clamps to 119, so no free slot is picked.
            for (std::size_t p : std::set<std::size_t>{0, used / 2, used - 1, std::min<std::size_t>(used, 119)})
                slot("side-sector pointer", where + " pointer " + std::to_string(p), at + 16 + 2 * p, fill);
        }
        if (rel.superAt) {
            const std::size_t at = *rel.superAt;
            field("super side sector mark", rel.where, at + 2);
            // Side sectors are grouped six to a group, rounding up: 7 side sectors make 2 groups,
            // so groups 0, 1 and the first unused slot 2 are damaged.
            const std::size_t groups = (rel.sidesAt.size() + 5) / 6;
            for (std::size_t g : std::set<std::size_t>{0, groups - 1, groups})
                slot("super side sector group", rel.where + " group " + std::to_string(g), at + 3 + 2 * g, fill);
        }
        // The link of the last data block, which is 0 when intact, is pointed at each run-on
        // target that relSite found.
        for (const auto& [target, block] : rel.runOnTargets)
            out.push_back(
                patched("REL chain runs on " + target, rel.where, rel.lastDataAt,
                        Bytes{static_cast<std::uint8_t>(block.track), static_cast<std::uint8_t>(block.sector)}));
    }
    // Side sectors are read with the file: damage to them is named even where the data read agree.
    for (damage_t& damage : out) damage.mustBeNamed = true;
    return out;
}

std::vector<damage_t> partitionSizes(intact_t& intact) {
    std::vector<damage_t> out;
    // These sizes join the usual four sizes. Any that equals the entry's own size, or a value
    // already listed, is skipped.
    const labelled_t odd{{"of 1 block", 1}, {"of one track", 40}, {"of two tracks", 80},
                         {"of 119 blocks", 119}, {"of 121 blocks", 121}};
    for (const entry_site_t& entry : sitesOf(intact).entries) {
        if (entry.role != entry_role::partition) continue;
        for (const auto& [label, v] : fieldValues(readLe(intact.bytes, entry.at + 30, 2), 0xffff, odd))
            out.push_back(patched(entry.prefix + "partition size " + label, entry.where + " = " + std::to_string(v),
                                  entry.at + 30, le(v, 2)));
    }
    return out;
}

std::vector<damage_t> cmdTableFields(intact_t& intact) {
    std::vector<damage_t> out;
    for (const entry_site_t& entry : sitesOf(intact).entries) {
        // Entries whose byte at +2 is 0xff are not damaged. The other entries have a 3-byte
        // big-endian start at +21 and a 2-byte big-endian size at +30.
        if (entry.role != entry_role::tableEntry || intact.bytes.at(entry.at + 2) == 0xff) continue;
        for (const auto& [label, v] : fieldValues(readBe(intact.bytes, entry.at + 21, 3), 0xffffff))
            out.push_back(patched("partition table start " + label, entry.where + " = " + std::to_string(v),
                                  entry.at + 21, be(v, 3)));
        for (const auto& [label, v] : fieldValues(readBe(intact.bytes, entry.at + 30, 2), 0xffff))
            out.push_back(patched("partition table size " + label, entry.where + " = " + std::to_string(v),
                                  entry.at + 30, be(v, 2)));
    }
    return out;
}

std::vector<damage_t> errorBytes(intact_t& intact) {
    std::vector<damage_t> out;
    const std::size_t blocks = intact.disk->totalBlocks();
    // The error table is added only to an image that is exactly its blocks. An image of any other
    // length gets no damage here.
    if (intact.bytes.size() != blocks * platter::Disk::kBlockSize) return out;
    // Appends one byte per block, all 1, then puts `code` at the chosen block's byte. With 10
    // blocks, index 3 and code 5, the appended bytes are 1, 1, 1, 5, 1, 1, 1, 1, 1, 1.
    const auto table = [blocks](std::size_t index, std::uint8_t code) {
        return [blocks, index, code](Bytes& bytes) {
            bytes.resize(bytes.size() + blocks, 1);
            if (code != 1) bytes.at(bytes.size() - blocks + index) = code;
        };
    };
    // Index 0 with code 1 leaves every byte at 1, so this copy differs from the image only by the
    // table it gains.
    out.push_back(edited("error table, every block good", "", table(0, 1)));
    // 20-24, 27 and 29 as the table stores them.
    const std::uint8_t codes[] = {2, 3, 4, 5, 6, 9, 11};
    std::set<std::string> seen;
    for (const block_site_t& site : sitesOf(intact).blocks) {
        // The first block of each role; every code on a directory block and a file's first.
        if (!seen.insert(site.role).second) continue;
        const bool everyCode = site.role == "a directory block" || site.role == "a file's first block";
        for (std::uint8_t code : codes) {
            // Roles other than the two named ones get code 5 only.
            if (!everyCode && code != 5) continue;
            damage_t damage = edited("error byte on " + site.role,
                                     "code " + std::to_string(code) + " on block " + std::to_string(site.index),
                                     table(site.index, code));
            damage.mustBeNamed = true;
            out.push_back(std::move(damage));
        }
        // Some tools write the DOS error number (21 for code 3) among the codes of good blocks.
        if (!everyCode) continue;
        damage_t number = edited("error byte as a DOS number on " + site.role,
                                 "21 on block " + std::to_string(site.index), table(site.index, 21));
        number.mustBeNamed = true;
        out.push_back(std::move(number));
    }
    return out;
}

std::vector<damage_t> t64Fields(intact_t& intact) {
    std::vector<damage_t> out;
    const Bytes& bytes = intact.bytes;
    // Below 0x40 bytes there is no full header. The header's directory size at 0x22 and entry
    // count at 0x24 are 16-bit little-endian.
    if (bytes.size() < 0x40) return out;
    const std::uint64_t slots = readLe(bytes, 0x22, 2);
    for (const auto& [label, v] : fieldValues(slots, 0xffff))
        out.push_back(patched("tape directory size " + label, std::to_string(v), 0x22, le(v, 2)));
    for (const auto& [label, v] : fieldValues(readLe(bytes, 0x24, 2), 0xffff))
        out.push_back(patched("tape entry count " + label, std::to_string(v), 0x24, le(v, 2)));
    std::vector<std::size_t> used;
    // Directory slots are 32 bytes each, starting at 0x40, bounded by the header's slot count and
    // by the file's end. A slot whose first byte is nonzero counts as used. `k` counts used slots
    // only, so "entry 1" is the second used slot.
    for (std::size_t i = 0; i < slots && 0x40 + 32 * (i + 1) <= bytes.size(); ++i)
        if (bytes[0x40 + 32 * i] != 0) used.push_back(0x40 + 32 * i);
    for (std::size_t k = 0; k < used.size(); ++k) {
        const std::size_t at = used[k];
        const std::string where = "entry " + std::to_string(k);
        for (const auto& [label, v] : fieldValues(readLe(bytes, at + 2, 2), 0xffff))
            out.push_back(patched("tape start address " + label, where, at + 2, le(v, 2)));
        for (const auto& [label, v] : fieldValues(readLe(bytes, at + 4, 2), 0xffff))
            out.push_back(patched("tape end address " + label, where, at + 4, le(v, 2)));
        const labelled_t odd{{"inside the tape header", 10}, {"inside the directory", 0x40}};
        // The file offset is the 4-byte little-endian field at slot + 8.
        for (const auto& [label, v] : fieldValues(readLe(bytes, at + 8, 4), 0xffffffff, odd))
            out.push_back(patched("tape offset " + label, where, at + 8, le(v, 4)));
        if (k > 0) {
            // The previous used entry's offset is reused as is, and also set two bytes past
            // itself.
            const std::uint64_t before = readLe(bytes, used[k - 1] + 8, 4);
            out.push_back(patched("tape offset shared with the entry before", where, at + 8, le(before, 4)));
            out.push_back(patched("tape offset inside the entry before", where, at + 8, le(before + 2, 4)));
        }
    }
    return out;
}

namespace {

// The text fields of a Lynx directory: each number's digits, and where the text ends.
struct lynx_field_t {
    std::string name;
    std::size_t at = 0;
    std::size_t length = 0;
    std::uint64_t value = 0;
};

std::vector<lynx_field_t> lynxFieldsOf(const Bytes& bytes, std::size_t& textEnd) {
    std::vector<lynx_field_t> fields;
    const std::uint8_t stubEnd[] = {0, 0, 0, 0x0d};
    // The text starts after the first run 0, 0, 0, 0x0d. Without that run there are no fields and
    // textEnd stays unchanged.
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(stubEnd), std::end(stubEnd));
    if (found == bytes.end()) return fields;
    std::size_t at = static_cast<std::size_t>(found - bytes.begin()) + 4;
    std::vector<std::pair<std::size_t, std::size_t>> tokens;  // [start, end) of each line
    // Lines ending in 0x0d are collected until a 0 byte is reached. A line that reaches the end of
    // the file without 0x0d stops the scan. textEnd is where the scan stopped.
    while (at < bytes.size() && bytes[at] != 0) {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] != 0x0d) ++end;
        if (end == bytes.size()) break;
        tokens.emplace_back(at, end);
        at = end + 1;
    }
    textEnd = at;
    // Skips a line's leading non-digits and reads the first run of digits, recording its offset
    // and length. For a line " 12 BLOCKS", the field starts at '1' with length 2 and value 12. A
    // line without digits gives no field.
    const auto number = [&](std::size_t token, const std::string& name) {
        if (token >= tokens.size()) return;
        std::size_t digit = tokens[token].first;
        while (digit < tokens[token].second && (bytes[digit] < '0' || bytes[digit] > '9')) ++digit;
        std::size_t end = digit;
        std::uint64_t value = 0;
        while (end < tokens[token].second && bytes[end] >= '0' && bytes[end] <= '9') value = value * 10 + (bytes[end++] - '0');
        if (end > digit) fields.push_back({name, digit, end - digit, value});
    };
    number(0, "lynx directory block count");
    number(1, "lynx entry count");
    for (std::size_t token = 2; token + 3 < tokens.size(); token += 4) {
        number(token + 1, "lynx block count");
        number(token + 3, "lynx last-block byte");
    }
    return fields;
}

}  // namespace

std::vector<damage_t> lynxFields(intact_t& intact) {
    std::vector<damage_t> out;
    std::size_t textEnd = 0;
    const std::vector<lynx_field_t> fields = lynxFieldsOf(intact.bytes, textEnd);
    std::size_t entry = 0;
    for (const lynx_field_t& field : fields) {
        // The other counts are swept up to 999.
        const std::uint64_t max = field.name == "lynx last-block byte" ? 255 : 999;
        const std::string where = field.name == "lynx block count" ? "entry " + std::to_string(entry) : "";
        // `entry` advances after each entry's last-block byte, so the next block count is labelled
        // with the next entry's number.
        if (field.name == "lynx last-block byte") ++entry;
        for (const auto& [label, v] : fieldValues(field.value, max)) {
            // The digits replaced, the directory's padding after its text taking up the difference.
            out.push_back(edited(field.name + " " + label, where + " = " + std::to_string(v),
                                 [field, v, textEnd](Bytes& bytes) {
                                     // Digits can change length, so the padding just after the
                                     // text absorbs the difference and the image keeps its size.
                                     // Changing "12" to "9" shifts the rest left by one, and a 0
                                     // is inserted at textEnd - 1. Changing "12" to "999" erases
                                     // the byte now at textEnd + 1, which was the first padding
                                     // byte.
                                     const std::string digits = std::to_string(v);
                                     bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(field.at),
                                                 bytes.begin() + static_cast<std::ptrdiff_t>(field.at + field.length));
                                     bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(field.at), digits.begin(),
                                                  digits.end());
                                     const std::ptrdiff_t end =
                                         static_cast<std::ptrdiff_t>(textEnd + digits.size() - field.length);
                                     if (digits.size() > field.length)
                                         bytes.erase(bytes.begin() + end, bytes.begin() + end +
                                                         static_cast<std::ptrdiff_t>(digits.size() - field.length));
                                     else
                                         bytes.insert(bytes.begin() + end, field.length - digits.size(), 0);
                                 }));
        }
    }
    return out;
}

std::vector<damage_t> appendedJunk(intact_t&) {
    std::vector<damage_t> out;
    // Two copies are made, with 1 and 1024 bytes appended. The pattern is 0x5a + 7i, truncated to
    // a byte: 0x5a, 0x61, 0x68 and so on.
    for (std::size_t length : {1u, 1024u}) {
        out.push_back(edited("junk appended", std::to_string(length) + " bytes", [length](Bytes& bytes) {
            for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<std::uint8_t>(0x5a + i * 7));
        }));
    }
    return out;
}

std::vector<damage_t> m2iLines(intact_t& intact) {
    std::vector<damage_t> out;
    const std::string text(intact.bytes.begin(), intact.bytes.end());
    // Every file line's host name and type letter, the first line being the disk's name.
    std::size_t start = text.find('\n');
    // Lines are numbered from 2 because the search starts after the first line. The host name is
    // the text between a line's last two colons. In "p:hello.prg:HELLO" it is "hello.prg". A line
    // with fewer than two colons, or one starting with its only colon, is skipped.
    for (int line = 2; start != std::string::npos && start + 1 < text.size(); ++line) {
        const std::size_t at = start + 1;
        start = text.find('\n', at);
        const std::string fields = text.substr(at, (start == std::string::npos ? text.size() : start) - at);
        const std::size_t last = fields.rfind(':');
        const std::size_t before =
            last == std::string::npos || last == 0 ? std::string::npos : fields.rfind(':', last - 1);
        if (before == std::string::npos) continue;
        const std::string where = "line " + std::to_string(line);
        const auto withHost = [&](const std::string& label, const std::string& host) {
            out.push_back(edited("M2I host " + label, where, [at, before, last, host](Bytes& bytes) {
                // The offsets are line start plus position in the line, taken from the intact
                // text. apply runs each edit on a fresh intact copy, so they remain valid.
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at + before + 1),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + last));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + before + 1), host.begin(), host.end());
            }));
        };
        withHost("missing", "gone.prg");
        withHost("outside its folder", "../core/hello.prg");
        withHost("absolute", "/dev/null");
        withHost("a directory", ".");
        withHost("empty", "");
        // Overwrites the line's first byte with the type letter 'X'.
        out.push_back(patched("M2I type letter unknown", where, at, Bytes{'X'}));
    }
    return out;
}

std::vector<damage_t> appendedZeros(intact_t&) {
    std::vector<damage_t> out;
    // Two fill bytes and two lengths give four copies, each appended to the image's end.
    for (const std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0x1a}}) {
        for (std::size_t length : {254u, 1024u}) {
            out.push_back(edited("fill appended", std::to_string(length) + " bytes of " + std::to_string(fill),
                                 [fill, length](Bytes& bytes) { bytes.insert(bytes.end(), length, fill); }));
        }
    }
    return out;
}

}  // namespace damage_sweep
