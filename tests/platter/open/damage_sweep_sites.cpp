// The walk of an intact CBM DOS image that finds the sweep's sites: the directory and its
// entries, every file chain, GEOS info blocks and record tables, REL side sectors, and the
// directories of partitions and subdirectories at every depth, walked by handles; each link with
// the blocks it may be pointed at: also at the structure of every other directory of its tree
// (its header, BAM, directory blocks and a partition's area) and of every other file (GEOS info
// and index blocks, REL side sectors).

#include "tests/platter/open/damage_sweep_sites.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platter/core/directory_listing.hpp"
#include "platter/core/directory_roles.hpp"
#include "platter/open/nested_container.hpp"

namespace damage_sweep {

namespace {

using platter::dir_entry_t;
using platter::directory_handle_t;
using platter::Disk;
using platter::makeBlock;
using platter::track_sector_t;

// The blocks of a chain of the file of first block `file` from `start` in `directory`, as its
// reads walk it.
void fileChain(const Disk& disk, const directory_handle_t& directory, const track_sector_t& file,
               const track_sector_t& start, std::vector<track_sector_t>& blocks) {
    const platter::DirectoryRoles roles(disk, directory, file);
    disk.chainStop(roles, platter::walk_kind::file, start, &blocks);
}

std::string nameText(const dir_entry_t& entry) {
    std::string name;
    for (std::uint8_t byte : entry.name()) {
        if (byte == 0xa0) break;
        name += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
    }
    return "\"" + name + "\"";
}

// One directory the walk is in: its image (the host or a partition's view), its handle, header
// and BAM, for a partition on the host a block just outside its area, and where it stands among
// the levels walked.
struct level_t {
    const Disk& disk;
    directory_handle_t handle;
    std::string prefix;  // "", "partition " or "subdirectory "
    track_sector_t header;
    std::optional<track_sector_t> bam;
    std::optional<track_sector_t> outside;
    std::size_t id = 0;
};

// What a level's structure is to the links of the others of the same image.
struct level_structure_t {
    const Disk* disk = nullptr;
    bool partition = false;  // a partition entered in place (else a subdirectory or a top level)
    track_sector_t header;
    std::optional<track_sector_t> bam;
    std::vector<track_sector_t> directory;
    std::optional<track_sector_t> area;  // a block of a partition's area that is none of its structure
};

// A structure block of a file of a level: its GEOS info or index block, a REL side sector.
struct file_structure_t {
    std::size_t level = 0;
    track_sector_t file;  // the file's first block
    std::string what;
    track_sector_t block;
};

// How a link is pointed into the structure of the other levels and files: as any link of a chain,
// as an entry's start, which is pointed at no other file's first block (a VLIR file's index), as
// entries that share their first block share one file, or not at all.
enum class crossing { chain, entryStart, none };

// A link whose targets take the structure of the other levels and files once the walk is done:
// the level of its chain and the file it is a link of (none for a directory's).
struct crossing_t {
    std::size_t site = 0;
    std::size_t level = 0;
    track_sector_t file = platter::noBlock();
    bool entryStart = false;
};

std::optional<track_sector_t> firstBamBlock(const Disk& disk) {
    const track_sector_t header = disk.headerBlock();
    const track_sector_t start = disk.root().start;
    for (std::uint64_t track : {header.track, start.track, header.track - 1, header.track + 1}) {
        if (track == 0 || track > disk.trackCount()) continue;
        for (std::uint64_t sector = 0; sector <= disk.maxSector(track); ++sector) {
            if (disk.isBamBlock(makeBlock(track, sector))) return makeBlock(track, sector);
        }
    }
    return std::nullopt;
}

// The block `offset` blocks from a 1581 partition's first, in block order; none off the image.
std::optional<track_sector_t> blockOfRun(const Disk& disk, const dir_entry_t& entry, std::int64_t offset) {
    const std::uint64_t perTrack = disk.maxSector(entry.firstBlock().track) + 1;
    const auto first = static_cast<std::int64_t>((entry.firstBlock().track - 1) * perTrack + entry.firstBlock().sector);
    if (first + offset < 0) return std::nullopt;
    const auto at = static_cast<std::uint64_t>(first + offset);
    if (at / perTrack + 1 > disk.trackCount()) return std::nullopt;
    return makeBlock(at / perTrack + 1, at % perTrack);
}

// A block of the host just outside a 1581 partition's area.
std::optional<track_sector_t> outsideArea(const Disk& disk, const dir_entry_t& entry) {
    const bool atStart = entry.firstBlock().track == 1 && entry.firstBlock().sector == 0;
    return blockOfRun(disk, entry, atStart ? static_cast<std::int64_t>(entry.blockCount()) : -1);
}

class SiteWalk {
public:
    explicit SiteWalk(intact_t& intact)
        : intact_(intact), base_(intact.disk->providerData(0)), size_(intact.bytes.size()) {}

    image_sites_t walk() {
        const Disk& disk = *intact_.disk;
        const level_t top{
            disk, disk.root(), "", disk.headerBlock(), firstBamBlock(disk), std::nullopt, addLevel(disk, {}, false)};
        if (const std::optional<std::size_t> at = offsetOf(disk, top.header)) {
            block(*at, "the header");
            if (intact_.bytes[*at] != 0) links(top, "header", *at, top.header, blockText(top.header), false);
        }
        if (top.bam) {
            if (const std::optional<std::size_t> at = offsetOf(disk, *top.bam)) block(*at, "a BAM block");
        }
        walkLevel(top, 0);
        addCrossings();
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
    std::optional<std::size_t> offsetOf(const Disk& disk, const track_sector_t& at) const {
        const std::span<const std::uint8_t> bytes = disk.blockBytes(at);
        return bytes.size() == Disk::kBlockSize ? offsetOf(bytes.data(), bytes.size()) : std::nullopt;
    }

    void block(std::size_t at, const std::string& role) {
        sites_.blocks.push_back({role, at / Disk::kBlockSize});
    }

    // A new level of `disk`, entered from `parent`; its structure is filled in by walkLevel.
    std::size_t addLevel(const Disk& disk, std::optional<std::size_t> parent, bool partition) {
        levels_.push_back({&disk, partition, {}, {}, {}, {}});
        parents_.push_back(parent);
        return levels_.size() - 1;
    }

    // How `other` stands to `own` in the same image (relationText).
    std::optional<std::string> around(std::size_t own, std::size_t other) const {
        const level_structure_t& level = levels_[other];
        if (level.disk != levels_[own].disk) return std::nullopt;
        return relationText(parents_, own, other, level.partition ? "a partition" : "a subdirectory");
    }

    // The partition a level lies in (a top level, or a partition entered in place), and so its
    // image: a file's links outside it are "outside its area" already.
    std::pair<const Disk*, std::size_t> areaOf(std::size_t level) const {
        while (!levels_[level].partition && parents_[level]) level = *parents_[level];
        return {levels_[level].disk, level};
    }

    // The structure of every other level of a link's image, and of every other file of its
    // partition, as more targets of each link that crosses.
    void addCrossings() {
        for (const crossing_t& crossing : crossings_) {
            link_site_t& site = sites_.links[crossing.site];
            const track_sector_t intactLink = makeBlock(intact_.bytes[site.at], intact_.bytes[site.at + 1]);
            const auto add = [&](const std::string& target, const track_sector_t& to) {
                const bool taken = std::any_of(site.targets.begin(), site.targets.end(),
                                               [&](const link_target_t& existing) { return existing.block == to; });
                if (!taken && to != intactLink && to.track <= 255 && to.sector <= 255)
                    site.targets.push_back({target, to, true});
            };
            for (std::size_t other = 0; other < levels_.size(); ++other) {
                const std::optional<std::string> relation = around(crossing.level, other);
                if (!relation) continue;
                const level_structure_t& level = levels_[other];
                add("into " + *relation + "'s header", level.header);
                if (level.bam) add("into " + *relation + "'s BAM", *level.bam);
                for (const track_sector_t& block : level.directory) add("into " + *relation + "'s directory", block);
                if (level.area) add("into " + *relation + "'s area", *level.area);
            }
            for (const file_structure_t& structure : files_) {
                const bool own = structure.level == crossing.level && structure.file == crossing.file;
                const bool shared = crossing.entryStart && structure.block == structure.file;
                if (!own && !shared && areaOf(structure.level) == areaOf(crossing.level))
                    add("into another file's " + structure.what, structure.block);
            }
        }
    }

    void walkLevel(const level_t& level, int depth) {
        const Disk& disk = level.disk;
        const platter::DirectoryListing& listing = disk.entries(level.handle);
        level_structure_t& structure = levels_[level.id];
        structure.header = level.header;
        structure.bam = level.bam;
        structure.directory = listing.blocks();
        for (const track_sector_t& dirBlock : listing.blocks()) {
            if (const std::optional<std::size_t> at = offsetOf(disk, dirBlock)) {
                links(level, "directory", *at, dirBlock, blockText(dirBlock), false);
                if (depth == 0) block(*at, "a directory block");
            }
        }
        for (std::uint64_t i = 0; i < listing.count(false); ++i) {
            const platter::directory_slot_t& slot = *listing.entry(i, false);
            const std::span<const std::uint8_t> stored = disk.blockBytes(slot.place.block);
            if (stored.size() < slot.place.offset + dir_entry_t::kSize) continue;
            if (const std::optional<std::size_t> at = offsetOf(stored.data() + slot.place.offset, dir_entry_t::kSize))
                walkEntry(level, listing, slot.entry, *at, slot.place.block, depth);
        }
    }

    void walkEntry(const level_t& level, const platter::DirectoryListing& listing, const dir_entry_t& entry,
                   std::size_t at, const track_sector_t& holder, int depth) {
        const Disk& disk = level.disk;
        const std::string name = level.prefix + nameText(entry);
        const platter::nested_kind kind = platter::nestedKindOf(disk, entry);
        if (kind == platter::nested_kind::partition) {
            sites_.entries.push_back({level.prefix, name, at, entry_role::tableEntry});
            const std::shared_ptr<Disk> view = disk.openPartition(entry);
            if (!view) return;
            views_.push_back(view);
            const std::size_t id = addLevel(*view, {}, false);
            const level_t inner{*view, view->root(), "partition ", view->headerBlock(), firstBamBlock(*view), {}, id};
            headerBlocks(inner, depth + 1);
            walkLevel(inner, depth + 1);
            return;
        }
        if (kind == platter::nested_kind::directory) {
            walkDirectoryEntry(level, entry, at, holder, name, depth);
            return;
        }
        if (entry.firstBlock().track != 0)
            links(level, "entry start", at + 3, holder, name, true, true, {}, entry.firstBlock(), crossing::entryStart);
        sites_.entries.push_back({level.prefix, name, at, entry_role::file});
        // A GEOS file's links may also point into the file's own info or index block.
        std::vector<link_target_t> own;
        if (disk.isGeosFile(entry)) {
            links(level, "GEOS info", at + 21, holder, name, true, true,
                  {{"at the file's first block", entry.firstBlock()}}, entry.firstBlock());
            fileStructure(level, entry, "info block", entry.sideBlock());
            if (entry.geosStructure() == 1) {
                fileStructure(level, entry, "index block", entry.firstBlock());
                walkRecords(level, entry, name, depth);
                return;
            }
            own.push_back({"at its info block", entry.sideBlock()});
        }
        chain(level, "file", entry, entry.firstBlock(), name, depth, own);
        if (entry.fileType() == platter::kTypeRel) chain(level, "side sector", entry, entry.sideBlock(), name, depth);
        if (entry.fileType() == platter::kTypeRel && entry.sideBlock().track != 0)
            relSite(level, listing, entry, at, name);
    }

    // An entry that holds a directory: its start (the header, which is no file's link), the link of
    // that header, and the directory inside.
    void walkDirectoryEntry(const level_t& level, const dir_entry_t& entry, std::size_t at,
                            const track_sector_t& holder, const std::string& name, int depth) {
        const Disk& disk = level.disk;
        // A 1581 partition whose start is no track's first block is a reserved area of its blocks,
        // which only the BAM tells from a damaged partition.
        const bool partition = entry.fileType() == platter::kTypeCbm;
        if (entry.firstBlock().track != 0)
            links(level, "entry start", at + 3, holder, name, true, true, {}, platter::noBlock(),
                  partition ? crossing::none : crossing::entryStart);
        sites_.entries.push_back(
            {level.prefix, name, at, partition ? entry_role::partition : entry_role::subdirectory});
        const std::optional<directory_handle_t> inner = disk.enter(level.handle, entry).directory;
        if (!inner) return;
        const std::size_t id = addLevel(disk, level.id, partition);
        level_t child{disk, *inner, partition ? "partition " : "subdirectory ", inner->header, level.bam, {}, id};
        if (partition) {
            child.bam = makeBlock(inner->header.track, inner->header.sector + 1);
            child.outside = outsideArea(disk, entry);
            levels_[id].area = blockOfRun(disk, entry, static_cast<std::int64_t>(entry.blockCount()) - 1);
        }
        headerBlocks(child, depth + 1);
        if (const std::optional<std::size_t> header = offsetOf(disk, inner->header)) {
            links(child, "header", *header, inner->header, name, false);
            // A native subdirectory's header records its own block and its parent's header.
            if (disk.hasNativeSubdirectories()) {
                links(child, "header own field", *header + 0x20, inner->header, name, false, false);
                links(child, "header parent field", *header + 0x22, inner->header, name, false, false);
            }
        }
        walkLevel(child, depth + 1);
    }

    // The header and BAM block of a partition or subdirectory, by its depth (one of each depth is
    // damaged).
    void headerBlocks(const level_t& level, int depth) {
        const std::string at = " at depth " + std::to_string(depth);
        if (const std::optional<std::size_t> header = offsetOf(level.disk, level.header))
            block(*header, "a " + level.prefix + "header" + at);
        const bool own = level.prefix == "partition ";
        if (const std::optional<std::size_t> bam = level.bam && own ? offsetOf(level.disk, *level.bam) : std::nullopt)
            block(*bam, "a " + level.prefix + "BAM block" + at);
    }

    void fileStructure(const level_t& level, const dir_entry_t& entry, const std::string& what,
                       const track_sector_t& block) {
        if (block.track != 0) files_.push_back({level.id, entry.firstBlock(), what, block});
    }

    // A REL file's side sectors; its data chain may run on into the first file of the
    // directory, or into its last side sector.
    void relSite(const level_t& level, const platter::DirectoryListing& listing, const dir_entry_t& entry,
                 std::size_t at, const std::string& name) {
        const Disk& disk = level.disk;
        rel_site_t site{level.prefix + name, at, std::nullopt, {}, 0, {}};
        std::vector<track_sector_t> sides;
        fileChain(disk, level.handle, entry.firstBlock(), entry.sideBlock(), sides);
        for (const track_sector_t& side : sides) fileStructure(level, entry, "side sector", side);
        for (const track_sector_t& side : sides) {
            const std::optional<std::size_t> offset = offsetOf(disk, side);
            if (!offset) return;
            if (site.sidesAt.empty() && !site.superAt && intact_.bytes[*offset + 2] == 254)
                site.superAt = offset;
            else
                site.sidesAt.push_back(*offset);
        }
        std::vector<track_sector_t> data;
        fileChain(disk, level.handle, entry.firstBlock(), entry.firstBlock(), data);
        const std::optional<std::size_t> last = data.empty() ? std::nullopt : offsetOf(disk, data.back());
        if (!last || site.sidesAt.empty()) return;
        site.lastDataAt = *last;
        const platter::directory_slot_t* first = listing.entry(0, false);
        if (first && first->entry.firstBlock() != entry.firstBlock())
            site.runOnTargets.emplace_back("into another file", first->entry.firstBlock());
        site.runOnTargets.emplace_back("into its side sectors", sides.back());
        sites_.rels.push_back(std::move(site));
    }

    // A VLIR file: the record links of its index block and the chain of each record.
    void walkRecords(const level_t& level, const dir_entry_t& entry, const std::string& name, int depth) {
        const track_sector_t index = entry.firstBlock();
        const std::optional<std::size_t> at = offsetOf(level.disk, index);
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
            links(level, "VLIR record", *at + 2 + 2 * record, index, where, true, record != last, {}, index);
            chain(level, "VLIR record chain", entry, makeBlock(track, data[3 + 2 * record]), where, depth);
        }
    }

    void chain(const level_t& level, const std::string& what, const dir_entry_t& entry, const track_sector_t& start,
               const std::string& name, int depth, const std::vector<link_target_t>& extra = {}) {
        std::vector<track_sector_t> blocks;
        fileChain(level.disk, level.handle, entry.firstBlock(), start, blocks);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const std::optional<std::size_t> at = offsetOf(level.disk, blocks[i]);
            if (!at) continue;
            const std::string where = name + " block " + std::to_string(i);
            links(level, what, *at, blocks[i], where, true, true, extra, entry.firstBlock());
            if (depth == 0 && i < 2) block(*at, i == 0 ? "a file's first block" : "a file's second block");
            if (i + 1 == blocks.size() && intact_.bytes[*at] == 0)
                sites_.ends.push_back({level.prefix + what, where, *at});
        }
    }

    // The two link bytes at `at`, in a block `self` of the level, with every target (0/0 only
    // with `atZero`) and those of `extra`; a chain of the file of first block `file` when given.
    // It crosses into the structure of the other levels and files as `how` says (addCrossings).
    void links(const level_t& level, const std::string& chainName, std::size_t at, const track_sector_t& self,
               const std::string& where, bool fileChain, bool atZero = true,
               const std::vector<link_target_t>& extra = {}, const track_sector_t& file = platter::noBlock(),
               crossing how = crossing::chain) {
        const Disk& disk = level.disk;
        link_site_t site{level.prefix + chainName, where, at, {}};
        const auto add = [&](const std::string& target, const track_sector_t& to) {
            if (to.track <= 255 && to.sector <= 255) site.targets.push_back({target, to});
        };
        add("past the image", makeBlock(disk.trackCount() + 1, 0));
        if (self.track >= 1 && self.track <= disk.trackCount())
            add("past its track", makeBlock(self.track, disk.maxSector(self.track) + 1));
        if (level.outside) add("outside its area", *level.outside);
        add("at the header", level.header);
        if (level.bam) add("at the BAM", *level.bam);
        if (fileChain) add("at the directory", level.handle.start);
        add("at itself", self);
        if (atZero) add("at 0/0", makeBlock(0, 0));
        for (const link_target_t& target : extra) add(target.name, target.block);
        if (how != crossing::none)
            crossings_.push_back({sites_.links.size(), level.id, file, how == crossing::entryStart});
        sites_.links.push_back(std::move(site));
    }

    intact_t& intact_;
    const std::uint8_t* base_;
    std::size_t size_;
    image_sites_t sites_;
    std::vector<level_structure_t> levels_;
    std::vector<std::optional<std::size_t>> parents_;  // the level each was entered from
    std::vector<file_structure_t> files_;
    std::vector<crossing_t> crossings_;
    std::vector<std::shared_ptr<Disk>> views_;  // the partitions walked, kept open while their levels are
};

}  // namespace

std::optional<std::string> relationText(std::span<const std::optional<std::size_t>> parents, std::size_t own,
                                        std::size_t other, const std::string& entered) {
    const auto topOf = [&](std::size_t level) {
        while (parents[level]) level = *parents[level];
        return level;
    };
    const auto encloses = [&](std::size_t outer, std::size_t inner) {
        for (std::optional<std::size_t> at = parents[inner]; at; at = parents[*at])
            if (*at == outer) return true;
        return false;
    };
    if (other == own || topOf(other) != topOf(own)) return std::nullopt;
    if (encloses(other, own)) return "an enclosing directory";
    if (parents[other] == own) return entered;
    if (encloses(own, other)) return "a directory below";
    if (parents[other] == parents[own]) return "a sibling directory";
    return "a cousin directory";
}

const image_sites_t& sitesOf(intact_t& intact) {
    if (!intact.sites) intact.sites = std::make_shared<const image_sites_t>(SiteWalk(intact).walk());
    return *intact.sites;
}

}  // namespace damage_sweep
