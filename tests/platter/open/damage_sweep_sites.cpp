// The walk of an intact CBM DOS image that finds the sweep's sites: the directory and its
// entries, every file chain, GEOS info blocks and record tables, REL side sectors, and the
// directories of partitions and subdirectories, each link with the blocks it may be pointed at:
// a file's links also at the header, BAM and directory of every directory around its own.

#include "tests/platter/open/damage_sweep_sites.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platter/core/directory_roles.hpp"
#include "platter/open/nested_container.hpp"

namespace damage_sweep {

namespace {

using platter::Disk;
using platter::dir_entry_t;
using platter::makeBlock;
using platter::track_sector_t;

// The blocks of a file's chain from `start` in the directory the disk is in, as its reads walk it.
void fileChain(const Disk& disk, const track_sector_t& start, std::vector<track_sector_t>& blocks) {
    const platter::DirectoryRoles roles(disk, disk.currentDirectory(), start);
    disk.chainStop(roles, platter::walk_kind::file, start, &blocks);
}

constexpr int kMaxSiteDepth = 2;

std::string nameText(const dir_entry_t& entry) {
    std::string name;
    for (std::uint8_t byte : entry.name()) {
        if (byte == 0xa0) break;
        name += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
    }
    return "\"" + name + "\"";
}

// One directory the walk is in: its image (the host or a partition's view), its header and
// BAM, for a partition on the host a block just outside its area, and where it stands among
// the levels walked.
struct level_t {
    Disk& disk;
    std::string prefix;  // "", "partition " or "subdirectory "
    track_sector_t header;
    std::optional<track_sector_t> bam;
    std::optional<track_sector_t> outside;
    std::size_t id = 0;
};

// What a level's links may be pointed into from another level of the same image.
struct level_structure_t {
    const Disk* disk = nullptr;
    bool partition = false;  // a partition entered in place (else a subdirectory or a top level)
    track_sector_t header;
    std::optional<track_sector_t> bam;
    track_sector_t directory;
};

std::optional<track_sector_t> firstBamBlock(Disk& disk) {
    const track_sector_t header = disk.headerBlock();
    const track_sector_t start = disk.directoryStart();
    for (std::uint64_t track : {header.track, start.track, header.track - 1, header.track + 1}) {
        if (track == 0 || track > disk.trackCount()) continue;
        for (std::uint64_t sector = 0; sector <= disk.maxSector(track); ++sector) {
            if (disk.isBamBlock(makeBlock(track, sector))) return makeBlock(track, sector);
        }
    }
    return std::nullopt;
}

// A block of the host just outside a 1581 partition's area.
std::optional<track_sector_t> outsideArea(Disk& disk, const dir_entry_t& entry) {
    const std::uint64_t perTrack = disk.maxSector(entry.firstBlock().track) + 1;
    const std::uint64_t first = (entry.firstBlock().track - 1) * perTrack + entry.firstBlock().sector;
    const std::uint64_t outside = first > 0 ? first - 1 : first + entry.blockCount();
    if (outside / perTrack + 1 > disk.trackCount()) return std::nullopt;
    return makeBlock(outside / perTrack + 1, outside % perTrack);
}

class SiteWalk {
public:
    explicit SiteWalk(intact_t& intact)
        : intact_(intact), base_(intact.disk->providerData(0)), size_(intact.bytes.size()) {}

    image_sites_t walk() {
        Disk& disk = *intact_.disk;
        const level_t top{disk, "", disk.headerBlock(), firstBamBlock(disk), std::nullopt, addLevel(disk, {}, false)};
        if (const std::optional<std::size_t> at = offsetOf(disk, top.header)) {
            block(*at, "the header");
            if (intact_.bytes[*at] != 0) links(top, "header", *at, top.header, blockText(top.header), false);
        }
        if (top.bam) {
            if (const std::optional<std::size_t> at = offsetOf(disk, *top.bam)) block(*at, "a BAM block");
        }
        walkLevel(top, 0);
        addStructureAround();
        return std::move(sites_);
    }

private:
    std::optional<std::size_t> offsetOf(const std::uint8_t* data, std::size_t length) const {
        if (!data || !base_ || data < base_ || data + length > base_ + size_) return std::nullopt;
        const std::size_t offset = static_cast<std::size_t>(data - base_);
        // Kinds whose file is not their blocks (raw tracks, packed images) have no sites.
        if (std::memcmp(intact_.bytes.data() + offset, data, length) != 0) return std::nullopt;
        return offset;
    }
    std::optional<std::size_t> offsetOf(Disk& disk, const track_sector_t& at) const {
        return offsetOf(disk.blockPointer(at), Disk::kBlockSize);
    }

    void block(std::size_t at, const std::string& role) {
        sites_.blocks.push_back({role, at / Disk::kBlockSize});
    }

    // A new level of `disk`, entered from `parent`; its structure is filled in by walkLevel.
    std::size_t addLevel(const Disk& disk, std::optional<std::size_t> parent, bool partition) {
        levels_.push_back({&disk, partition, {}, {}, {}});
        parents_.push_back(parent);
        return levels_.size() - 1;
    }

    // How `other` stands to `own` in the same image (relationText).
    std::optional<std::string> around(std::size_t own, std::size_t other) const {
        const level_structure_t& level = levels_[other];
        if (level.disk != levels_[own].disk) return std::nullopt;
        return relationText(parents_, own, other, level.partition ? "a partition" : "a subdirectory");
    }

    // The header, BAM and first directory block of every level around a file's own, as more
    // targets of each of its links.
    void addStructureAround() {
        for (const auto& [site, own] : fileLinks_) {
            std::vector<std::pair<std::string, track_sector_t>>& targets = sites_.links[site].targets;
            const auto add = [&](const std::string& target, const track_sector_t& to) {
                const bool taken = std::any_of(targets.begin(), targets.end(),
                                               [&](const auto& existing) { return existing.second == to; });
                if (!taken && to.track <= 255 && to.sector <= 255) targets.emplace_back(target, to);
            };
            for (std::size_t other = 0; other < levels_.size(); ++other) {
                const std::optional<std::string> relation = around(own, other);
                if (!relation) continue;
                const level_structure_t& level = levels_[other];
                add("into " + *relation + "'s header", level.header);
                if (level.bam) add("into " + *relation + "'s BAM", *level.bam);
                add("into " + *relation + "'s directory", level.directory);
            }
        }
    }

    void walkLevel(const level_t& level, int depth) {
        Disk& disk = level.disk;
        levels_[level.id].header = level.header;
        levels_[level.id].bam = level.bam;
        levels_[level.id].directory = disk.directoryStart();
        const std::vector<track_sector_t> directory = disk.directoryChain();
        for (const track_sector_t& dirBlock : directory) {
            if (const std::optional<std::size_t> at = offsetOf(disk, dirBlock)) {
                links(level, "directory", *at, dirBlock, blockText(dirBlock), false);
                if (depth == 0) block(*at, "a directory block");
            }
        }
        for (std::uint64_t i = 0; i < 2000; ++i) {
            track_sector_t holder;
            std::uint64_t slot = 0;
            const std::uint8_t* stored = disk.locateEntry(i, false, &holder, &slot);
            if (!stored) break;
            const dir_entry_t entry = dir_entry_t::fromBytes(std::span<const std::uint8_t>(stored, dir_entry_t::kSize));
            if (const std::optional<std::size_t> at = offsetOf(stored, dir_entry_t::kSize))
                walkEntry(level, entry, *at, holder, depth);
        }
    }

    void walkEntry(const level_t& level, const dir_entry_t& entry, std::size_t at, const track_sector_t& holder,
                   int depth) {
        Disk& disk = level.disk;
        const std::string name = level.prefix + nameText(entry);
        const platter::nested_kind kind = platter::nestedKindOf(disk, entry);
        if (kind == platter::nested_kind::partition) {
            sites_.entries.push_back({level.prefix, name, at, entry_role::tableEntry});
            const std::shared_ptr<Disk> view = depth < kMaxSiteDepth ? disk.openPartition(entry) : nullptr;
            if (!view) return;
            const std::size_t id = addLevel(*view, {}, false);
            walkLevel(level_t{*view, "partition ", view->headerBlock(), firstBamBlock(*view), {}, id}, depth + 1);
            return;
        }
        // The start of an entry that holds a directory is no file's link.
        if (entry.firstBlock().track != 0)
            links(level, "entry start", at + 3, holder, name, true, true, kind != platter::nested_kind::directory);
        if (kind == platter::nested_kind::directory) {
            const bool partition = entry.fileType() == platter::kTypeCbm;
            sites_.entries.push_back(
                {level.prefix, name, at, partition ? entry_role::partition : entry_role::subdirectory});
            track_sector_t first;
            if (depth >= kMaxSiteDepth || !disk.openDirectory(entry, first, false)) return;
            const std::size_t id = addLevel(disk, level.id, partition);
            level_t inner{disk, partition ? "partition " : "subdirectory ", entry.firstBlock(), level.bam, {}, id};
            if (partition) {
                inner.bam = makeBlock(entry.firstBlock().track, entry.firstBlock().sector + 1);
                inner.outside = outsideArea(disk, entry);
            }
            walkLevel(inner, depth + 1);
            disk.closeDirectory(false);
            return;
        }
        sites_.entries.push_back({level.prefix, name, at, entry_role::file});
        // A GEOS file's links may also point into the file's own info or index block.
        std::vector<std::pair<std::string, track_sector_t>> own;
        if (disk.isGeosFile(entry)) {
            links(level, "GEOS info", at + 21, holder, name, true, true, true,
                  {{"at the file's first block", entry.firstBlock()}});
            if (entry.geosStructure() == 1) {
                walkRecords(level, entry, name, depth);
                return;
            }
            own.emplace_back("at its info block", entry.sideBlock());
        }
        chain(level, "file", entry.firstBlock(), name, depth, own);
        if (entry.fileType() == platter::kTypeRel) chain(level, "side sector", entry.sideBlock(), name, depth);
        if (entry.fileType() == platter::kTypeRel && entry.sideBlock().track != 0) relSite(level, entry, at, name);
    }

    // A REL file's side sectors; its data chain may run on into the first file of the
    // directory, or into its last side sector.
    void relSite(const level_t& level, const dir_entry_t& entry, std::size_t at, const std::string& name) {
        Disk& disk = level.disk;
        rel_site_t site{level.prefix + name, at, std::nullopt, {}, 0, {}};
        std::vector<track_sector_t> sides;
        fileChain(disk, entry.sideBlock(), sides);
        for (const track_sector_t& side : sides) {
            const std::optional<std::size_t> offset = offsetOf(disk, side);
            if (!offset) return;
            if (site.sidesAt.empty() && !site.superAt && intact_.bytes[*offset + 2] == 254)
                site.superAt = offset;
            else
                site.sidesAt.push_back(*offset);
        }
        std::vector<track_sector_t> data;
        fileChain(disk, entry.firstBlock(), data);
        const std::optional<std::size_t> last = data.empty() ? std::nullopt : offsetOf(disk, data.back());
        if (!last || site.sidesAt.empty()) return;
        site.lastDataAt = *last;
        dir_entry_t first;
        if (disk.getEntry(0, false, first) && first.firstBlock() != entry.firstBlock())
            site.runOnTargets.emplace_back("into another file", first.firstBlock());
        site.runOnTargets.emplace_back("into its side sectors", sides.back());
        sites_.rels.push_back(std::move(site));
    }

    // A VLIR file: the record links of its index block and the chain of each record.
    void walkRecords(const level_t& level, const dir_entry_t& entry, const std::string& name, int depth) {
        Disk& disk = level.disk;
        const track_sector_t index = entry.firstBlock();
        const std::optional<std::size_t> at = offsetOf(disk, index);
        if (!at) return;
        const std::uint8_t* data = intact_.bytes.data() + *at;
        std::size_t last = 0;
        for (std::size_t record = 0; record < 127; ++record)
            if (data[2 + 2 * record] != 0) last = record;
        for (std::size_t record = 0; record < 127; ++record) {
            const std::uint8_t track = data[2 + 2 * record];
            if (track == 0) continue;
            const std::string where = name + " record " + std::to_string(record);
            // The last record's link at 0/0 is the table's end mark: a valid file of one record
            // fewer, which no reader can tell from this one, so that copy is not made.
            links(level, "VLIR record", *at + 2 + 2 * record, index, where, true, record != last);
            chain(level, "VLIR record chain", makeBlock(track, data[3 + 2 * record]), where, depth);
        }
    }

    void chain(const level_t& level, const std::string& what, const track_sector_t& start, const std::string& name,
               int depth, const std::vector<std::pair<std::string, track_sector_t>>& extra = {}) {
        std::vector<track_sector_t> blocks;
        fileChain(level.disk, start, blocks);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const std::optional<std::size_t> at = offsetOf(level.disk, blocks[i]);
            if (!at) continue;
            const std::string where = name + " block " + std::to_string(i);
            links(level, what, *at, blocks[i], where, true, true, true, extra);
            if (depth == 0 && i < 2) block(*at, i == 0 ? "a file's first block" : "a file's second block");
            if (i + 1 == blocks.size() && intact_.bytes[*at] == 0)
                sites_.ends.push_back({level.prefix + what, where, *at});
        }
    }

    // The two link bytes at `at`, in a block `self` of the level, with every target (0/0 only
    // with `atZero`, the structure of the levels around only for a file's link `intoAround`) and
    // those of `extra`.
    void links(const level_t& level, const std::string& chainName, std::size_t at, const track_sector_t& self,
               const std::string& where, bool fileChain, bool atZero = true, bool intoAround = true,
               const std::vector<std::pair<std::string, track_sector_t>>& extra = {}) {
        Disk& disk = level.disk;
        link_site_t site{level.prefix + chainName, where, at, {}};
        const auto add = [&](const std::string& target, const track_sector_t& to) {
            if (to.track <= 255 && to.sector <= 255) site.targets.emplace_back(target, to);
        };
        add("past the image", makeBlock(disk.trackCount() + 1, 0));
        if (self.track >= 1 && self.track <= disk.trackCount())
            add("past its track", makeBlock(self.track, disk.maxSector(self.track) + 1));
        if (level.outside) add("outside its area", *level.outside);
        add("at the header", level.header);
        if (level.bam) add("at the BAM", *level.bam);
        if (fileChain) add("at the directory", disk.directoryStart());
        add("at itself", self);
        if (atZero) add("at 0/0", makeBlock(0, 0));
        for (const auto& [target, to] : extra) add(target, to);
        if (fileChain && intoAround) fileLinks_.emplace_back(sites_.links.size(), level.id);
        sites_.links.push_back(std::move(site));
    }

    intact_t& intact_;
    const std::uint8_t* base_;
    std::size_t size_;
    image_sites_t sites_;
    std::vector<level_structure_t> levels_;
    std::vector<std::optional<std::size_t>> parents_;  // the level each was entered from
    // The links of files (site index) and the level each stands in.
    std::vector<std::pair<std::size_t, std::size_t>> fileLinks_;
};

}  // namespace

std::optional<std::string> relationText(std::span<const std::optional<std::size_t>> parents, std::size_t own,
                                        std::size_t other, const std::string& entered) {
    const auto encloses = [&](std::size_t outer, std::size_t inner) {
        for (std::optional<std::size_t> at = parents[inner]; at; at = parents[*at])
            if (*at == outer) return true;
        return false;
    };
    if (other == own) return std::nullopt;
    if (encloses(other, own)) return "an enclosing directory";
    if (parents[other] == own) return entered;
    if (parents[other] && encloses(*parents[other], own)) return "a neighbouring directory";
    return std::nullopt;
}

const image_sites_t& sitesOf(intact_t& intact) {
    if (!intact.sites) intact.sites = std::make_shared<const image_sites_t>(SiteWalk(intact).walk());
    return *intact.sites;
}

}  // namespace damage_sweep
