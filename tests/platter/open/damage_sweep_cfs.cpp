// The directories and block lists of an IDE64 image's CFS partitions as sites of the sweep: each
// partition the library opens gives its area and root directory; the directories at every depth
// and the block lists are read here by their layout (576-byte directory blocks of 36-byte
// entries, lists of 128 four-byte records, links spread over bits 4-5 of 16 bytes). Every record,
// list link, directory link and DIR entry's first sector is also pointed into every other
// directory of the partition and into every other file's block lists.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platter/core/directory_listing.hpp"
#include "platter/formats/cfs_entry.hpp"
#include "tests/platter/open/damage_sweep.hpp"
#include "tests/platter/open/damage_sweep_sites.hpp"
#include "tests/support/hdd_fixture.hpp"

namespace damage_sweep {

namespace {

using test_support::hdd::kSector;
using test_support::hdd::spreadLink;
using test_support::hdd::spreadLinkAt;

constexpr std::uint64_t kDirectoryBlockBytes = 576;
constexpr std::uint64_t kEntryBytes = 36;
constexpr std::uint64_t kListRecords = 128;
constexpr std::uint64_t kListSlots = 16;

std::uint64_t bigEndian(const Bytes& bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | bytes.at(at + i);
    return value;
}

std::uint64_t sectorOf(const platter::track_sector_t& block) { return block.track * 256 + block.sector; }

// One directory of a partition: its first sector, and the sectors of all its blocks, two a block.
struct cfs_level_t {
    std::uint64_t first = 0;
    std::string prefix;  // "" or "subdirectory "
    std::vector<std::uint64_t> sectors;
};

// A file's block list: the sector of one list, its records in use, whether its link is followed,
// and the file's first list.
struct cfs_list_t {
    std::size_t level = 0;
    std::string where;
    std::uint64_t sector = 0;
    std::uint64_t records = 0;
    bool linked = false;
    std::uint64_t file = 0;
};

// A link of a directory block (spread over its entries) or a DIR entry's first sector: the
// directory the block belongs to or that lists the entry, where it is, and the sector it names.
struct cfs_directory_link_t {
    std::size_t level = 0;
    std::string where;
    std::size_t at = 0;  // the block's offset, or the entry's field's
    bool entryStart = false;
    std::uint64_t names = 0;
};

// A sector a record or link is pointed at, by name; `crossing` for the structure of another
// directory or file.
struct cfs_target_t {
    std::string name;
    std::uint64_t sector = 0;
    bool crossing = false;
};

class CfsWalk {
public:
    CfsWalk(const Bytes& bytes, std::uint64_t start, std::uint64_t end) : bytes_(bytes), start_(start), end_(end) {}

    void walk(std::uint64_t root) { walkDirectory(root, std::nullopt, ""); }

    std::vector<damage_t> damages() const {
        std::vector<damage_t> out;
        for (const cfs_directory_link_t& link : directoryLinks_) {
            std::vector<cfs_target_t> targets = targetsOf(link.level, 0);
            if (!link.entryStart) targets.push_back({"at itself", link.at / kSector});
            for (const cfs_target_t& target : targets) {
                if (target.sector == link.names) continue;
                damage_t damage;
                damage.op = levels_[link.level].prefix + (link.entryStart ? "entry start link " : "directory link ") +
                            target.name;
                damage.where = link.where + " -> " + std::to_string(target.sector);
                if (link.entryStart)
                    damage.patches.push_back({link.at, threeBytes(target.sector)});
                else
                    damage.edit = [at = link.at + 24, to = target.sector](Bytes& bytes) {
                        spreadLink(bytes, at, kEntryBytes, to);
                    };
                damage.every = target.crossing;
                out.push_back(std::move(damage));
            }
        }
        for (const cfs_list_t& list : lists_) {
            const std::string prefix = levels_[list.level].prefix;
            std::vector<cfs_target_t> targets = targetsOf(list.level, list.file);
            for (std::uint64_t record = 0; record < list.records; ++record) {
                const std::size_t at = list.sector * kSector + record * 4 + 1;
                for (const cfs_target_t& target : targets) {
                    const std::uint64_t sector = target.sector;
                    damage_t damage;
                    damage.op = prefix + "block-list entry " + target.name;
                    damage.where = list.where + " record " + std::to_string(record) + " -> " + std::to_string(sector);
                    damage.patches.push_back({at, threeBytes(sector)});
                    damage.every = target.crossing;
                    out.push_back(std::move(damage));
                }
            }
            if (!list.linked) continue;
            targets.push_back({"at itself", list.sector});
            for (const cfs_target_t& target : targets) {
                damage_t damage;
                damage.op = prefix + "block-list link " + target.name;
                damage.where = list.where + " -> " + std::to_string(target.sector);
                damage.edit = [at = list.sector * kSector, to = target.sector](Bytes& bytes) {
                    spreadLink(bytes, at, 4, to);
                };
                damage.every = target.crossing;
                out.push_back(std::move(damage));
            }
        }
        return out;
    }

private:
    static Bytes threeBytes(std::uint64_t sector) {
        return {static_cast<std::uint8_t>(sector >> 16), static_cast<std::uint8_t>(sector >> 8),
                static_cast<std::uint8_t>(sector)};
    }

    // Where a link of directory `level` (of the file whose first list is `file`, or none) is
    // pointed: past the partition, into the free map, its own directory, every sector of every
    // other directory and every other file's lists.
    std::vector<cfs_target_t> targetsOf(std::size_t level, std::uint64_t file) const {
        std::vector<cfs_target_t> targets{{"past the partition", end_},
                                          {"into the free map", start_},
                                          {"into its directory", levels_[level].first},
                                          {"into the second sector of its directory", levels_[level].first + 1}};
        for (std::size_t other = 0; other < levels_.size(); ++other) {
            const std::optional<std::string> relation = relationText(parents_, level, other);
            if (!relation) continue;
            const std::vector<std::uint64_t>& sectors = levels_[other].sectors;
            for (std::size_t k = 0; k < sectors.size(); ++k) {
                const std::string part = k % 2 == 0 ? "into " : "into the second sector of ";
                targets.push_back({part + *relation + "'s directory", sectors[k], true});
            }
        }
        for (const cfs_list_t& other : lists_)
            if (other.file != file) targets.push_back({"into another file's block list", other.sector, true});
        return targets;
    }

    // `length` bytes from `sector` on, inside the partition and the file.
    bool inArea(std::uint64_t sector, std::uint64_t length) const {
        return sector >= start_ && sector * kSector + length <= std::min<std::uint64_t>(end_ * kSector, bytes_.size());
    }

    void walkDirectory(std::uint64_t first, std::optional<std::size_t> parent, const std::string& prefix) {
        const std::size_t level = levels_.size();
        levels_.push_back({first, prefix, {}});
        parents_.push_back(parent);
        std::vector<std::uint64_t> seen;
        for (std::uint64_t block = first; block != 0 && inArea(block, kDirectoryBlockBytes);) {
            if (std::find(seen.begin(), seen.end(), block) != seen.end()) break;
            seen.push_back(block);
            levels_[level].sectors.push_back(block);
            levels_[level].sectors.push_back(block + 1);
            const std::size_t at = block * kSector;
            for (std::uint64_t k = 0; k < 16; ++k) walkEntry(at + k * kEntryBytes, level);
            const std::uint64_t next = spreadLinkAt(bytes_, at + 24, kEntryBytes);
            directoryLinks_.push_back({level, "directory " + std::to_string(block), at, false, next});
            block = next;
        }
    }

    bool walked(std::uint64_t first) const {
        return std::any_of(levels_.begin(), levels_.end(),
                           [&](const cfs_level_t& level) { return level.first == first; });
    }

    void walkEntry(std::size_t at, std::size_t level) {
        const std::span<const std::uint8_t> raw(bytes_.data() + at, kEntryBytes);
        if ((raw[28] & 0xe1) == 0 || (raw[24] & 0x80) != 0) return;
        const std::uint64_t first = bigEndian(bytes_, at + 25, 3);
        const std::uint32_t type = platter::cfsFileType(raw);
        std::string name;
        for (std::size_t i = 0; i < 16 && raw[i] != 0; ++i) name += static_cast<char>(raw[i]);
        if (type == platter::kTypeCbm) {
            directoryLinks_.push_back({level, "\"" + name + "\"", at + 25, true, first});
            if (!walked(first) && inArea(first, kDirectoryBlockBytes)) walkDirectory(first, level, "subdirectory ");
            return;
        }
        std::uint64_t size = 0;
        for (std::size_t i = 8; i > 0; --i) size = size << 8 | raw[16 + i - 1];
        if (type == platter::kTypeRel) size >>= 8;
        if (type == platter::kTypeDel || first == 0 || size == 0) return;
        std::uint64_t records = (size + kSector - 1) / kSector;
        std::vector<std::uint64_t> seen;
        for (std::uint64_t list = first; records != 0 && inArea(list, kSector);) {
            if (std::find(seen.begin(), seen.end(), list) != seen.end()) break;
            seen.push_back(list);
            const std::uint64_t used = std::min(records, kListRecords);
            records -= used;
            lists_.push_back(
                {level, "\"" + name + "\" list " + std::to_string(seen.size() - 1), list, used, records != 0, first});
            list = spreadLinkAt(bytes_, list * kSector, 4);
        }
    }

    const Bytes& bytes_;
    std::uint64_t start_;
    std::uint64_t end_;
    std::vector<cfs_level_t> levels_;
    std::vector<std::optional<std::size_t>> parents_;  // the directory each was entered from
    std::vector<cfs_list_t> lists_;
    std::vector<cfs_directory_link_t> directoryLinks_;
};

}  // namespace

std::vector<damage_t> cfsLinks(intact_t& intact) {
    const platter::Disk& disk = *intact.disk;
    const std::uint64_t list = sectorOf(disk.root().start) * kSector;
    const platter::DirectoryListing& listing = disk.entries(disk.root());
    for (std::uint64_t index = 0; index < listing.count(false); ++index) {
        const std::shared_ptr<platter::Disk> partition = disk.openPartition(listing.entry(index, false)->entry);
        if (!partition) continue;
        // The partition's end, from the list slot that starts where the library says it does.
        const std::uint64_t start = sectorOf(partition->headerBlock());
        std::optional<std::uint64_t> end;
        for (std::uint64_t slot = 0; slot < kListSlots && list + (slot + 1) * 32 <= intact.bytes.size(); ++slot) {
            if (bigEndian(intact.bytes, list + slot * 32 + 17, 3) == start)
                end = bigEndian(intact.bytes, list + slot * 32 + 21, 3);
        }
        if (!end) continue;
        CfsWalk walk(intact.bytes, start, *end);
        walk.walk(sectorOf(partition->root().start));
        return walk.damages();
    }
    return {};
}

}  // namespace damage_sweep
