// The tree of directories of an image, walked once from the top: where each entry leads, and the
// structure of every directory and file, which no chain but its own may enter.

#include <algorithm>
#include <set>

#include "platter/core/cbm_wildcard.hpp"
#include "platter/core/directory_roles.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/tree_walk.hpp"

namespace platter {

namespace {

structure_owner_t ownerOf(const dir_entry_t& entry, owner_kind kind) {
    structure_owner_t owner;
    std::copy(entry.name().begin(), entry.name().end(), owner.name.begin());
    owner.kind = kind;
    return owner;
}

// The first subdirectory or partition below whose report does not let the image be saved.
class SaveCheck final : public ConstTreeVisitor {
public:
    explicit SaveCheck(const Disk& top) : top_(top) {}

    nested_damage found = nested_damage::none;

    bool directory(const Disk& disk, const directory_handle_t& directory) override {
        if (&disk != &top_ || directory.atTop()) return true;
        if (!disk.damage(directory).maySave()) fail(entered_);
        return true;
    }
    void refused(const Disk& disk, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                 const dir_entry_t& entry, block_range_fault /*fault*/) override {
        fail(kindOf(disk, entry));
    }
    bool entering(const Disk& disk, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                  const dir_entry_t& entry, const directory_handle_t& /*inner*/) override {
        entered_ = kindOf(disk, entry);
        return true;
    }
    // A partition is an image of its own, checked as such.
    bool partition(const Disk& /*host*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                   const dir_entry_t& /*entry*/, const Disk& partition) override {
        if (!partition.damageBeforeSave().maySave()) fail(nested_damage::partition);
        return false;
    }

private:
    static nested_damage kindOf(const Disk& disk, const dir_entry_t& entry) {
        return disk.hasPartitionTable() || (entry.fileType() == kTypeCbm && disk.hasCbmPartitions())
                   ? nested_damage::partition
                   : nested_damage::subdirectory;
    }
    void fail(nested_damage kind) {
        found = kind;
        stop();
    }

    const Disk& top_;
    nested_damage entered_ = nested_damage::subdirectory;
};

// The entries of a tree whose names match a CBM wildcard pattern, with the path of names to them.
class NameSearch final : public TreeVisitor {
public:
    NameSearch(std::span<const std::uint8_t, 16> pattern, const Disk::walk_callback& callback,
               const Disk::stop_predicate& stop)
        : pattern_(pattern), callback_(callback), stop_(stop) {}

    bool matched = false;

    bool entry(Disk& /*disk*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
               const dir_entry_t& entry) override {
        if (cbmWildcardMatch(pattern_, entry.name())) {
            callback_(entry.bytes.data(), path_);
            matched = true;
        }
        if (stop_ && stop_()) stop();
        pending_ = entry.name();
        return true;
    }
    bool entering(Disk& /*disk*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                  const dir_entry_t& /*entry*/, const directory_handle_t& /*inner*/) override {
        push();
        return true;
    }
    // A subdirectory that leads back into one it lies in, or lies too deep, ends the search.
    void refused(Disk& disk, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                 const dir_entry_t& /*entry*/, block_range_fault fault) override {
        if (fault != block_range_fault::enclosingStart && fault != block_range_fault::tooDeep) return;
        disk.setLastError(kErrDirectoryLoop);
        matched = false;
        stop();
    }
    bool partition(Disk& /*host*/, const directory_handle_t& /*directory*/, std::uint64_t /*index*/,
                   const dir_entry_t& /*entry*/, Disk& /*partition*/) override {
        push();
        return true;
    }
    void left(Disk& /*disk*/, const directory_handle_t& /*directory*/) override {
        path_.resize(lengths_.back());
        lengths_.pop_back();
    }

private:
    void push() {
        lengths_.push_back(path_.size());
        if (!path_.empty()) path_.push_back('/');
        path_.insert(path_.end(), pending_.begin(), pending_.end());
    }

    std::span<const std::uint8_t, 16> pattern_;
    const Disk::walk_callback& callback_;
    const Disk::stop_predicate& stop_;
    Disk::bytes_t path_;
    std::vector<std::size_t> lengths_;
    std::span<const std::uint8_t> pending_;
};

}  // namespace

// Walked again when the first walk found structure two owners reached: the second ends the
// chains of both there, the top directory's too. A crossing whose owner the second walk no longer
// lists (its entry lay past where another crossing ended a chain) ends nothing: a third walk
// holds the chains against the crossings of the owners the tree holds.
const DirectoryTree& Disk::tree() const {
    if (!walks_.tree) {
        // Held while it is made: the walks of its directories look up what it has claimed so far.
        walks_.tree = std::make_unique<DirectoryTree>();
        gatherTree(*walks_.tree, false);
        if (const tree_crossings_t crossings = walks_.tree->crossings(); !crossings.empty()) {
            walks_.tree = std::make_unique<DirectoryTree>(crossings);
            gatherTree(*walks_.tree, true);
            const std::set<chain_owner_t> owners = ownersListed(*walks_.tree);
            const tree_crossings_t listed =
                crossings.between([&](const chain_owner_t& owner) { return owners.contains(owner); });
            if (listed.size() < crossings.size()) {
                walks_.tree = std::make_unique<DirectoryTree>(listed);
                gatherTree(*walks_.tree, true);
            }
        }
    }
    return *walks_.tree;
}

// The owners of structure a tree lists: every directory it reached, every entry in use that
// names a directory (entered or refused), every file.
std::set<chain_owner_t> Disk::ownersListed(const DirectoryTree& tree) const {
    std::set<chain_owner_t> owners;
    for (const directory_node_t& node : tree.nodes()) {
        owners.insert({false, node.handle.header});
        for (const directory_slot_t& slot : node.listing->slots()) {
            if (!slot.inUse) continue;
            if (!holdsDirectory(slot.entry))
                owners.insert({true, fileKeyOf(slot.entry)});
            else if (const std::optional<directory_place_t> place = directoryOf(slot.entry))
                owners.insert({false, place->header});
        }
    }
    return owners;
}

// Breadth first: the directories a directory's entries lead to are walked before any of theirs,
// so the structure nearer the top is claimed first and a chain from deeper down that runs into it
// is the one cut. Then every file's own structure blocks.
void Disk::gatherTree(DirectoryTree& tree, bool again) const {
    std::vector<structure_claim_t> claims;
    const auto claimAll = [&] {
        for (const structure_claim_t& claim : claims) tree.claim(claim);
        claims.clear();
    };
    tree.add({top_, nullptr, std::nullopt, 0, std::nullopt, {}});
    if (again) {
        // A top listed before stays the one listed where its chain ends as it did; one that ends
        // elsewhere replaces it, every one kept while a caller may hold it.
        DirectoryListing walked = walkOneDirectory(&tree, top_);
        if (!walks_.top || walked.blocks() != walks_.top->blocks() || !(walked.stop == walks_.top->stop)) {
            walks_.replacedTops.push_back(std::move(walks_.top));
            walks_.top = std::make_shared<const DirectoryListing>(std::move(walked));
        }
    } else {
        entries(top_);
    }
    tree.node(0).listing = walks_.top;
    claimDirectory(tree, 0, nullptr, claims);
    claimAll();
    for (std::size_t at = 0; at < tree.nodes().size(); ++at) {
        const directory_handle_t directory = tree.nodes()[at].handle;
        // Kept while the tree grows: a listing is shared, never moved.
        const std::shared_ptr<const DirectoryListing> listing = tree.nodes()[at].listing;
        const std::vector<directory_slot_t>& slots = listing->slots();
        std::vector<entry_outcome_t> outcomes;
        for (std::size_t number = 0; number < slots.size(); ++number) {
            const dir_entry_t& entry = slots[number].entry;
            if (isEmptyEntry(entry)) continue;
            block_range_fault fault = areaFault(directory, entry);
            if (!holdsDirectory(entry) || hasPartitionTable()) {
                if (fault != block_range_fault::none) outcomes.push_back({number, fault, std::nullopt});
                continue;
            }
            const std::optional<directory_place_t> place = directoryOf(entry);
            if (fault == block_range_fault::none && place) fault = headerReadFault(entry, *place);
            if (fault == block_range_fault::none && place) {
                if (directory.depth + 1 > kMaxDirectoryDepth)
                    fault = block_range_fault::tooDeep;
                else if (tree.directoryClaim(place->header, at) || tree.isSharedHeader(place->header))
                    fault = block_range_fault::sharedHeader;
            }
            if (fault != block_range_fault::none) {
                outcomes.push_back({number, fault, std::nullopt});
                continue;
            }
            if (!place) continue;
            std::array<std::uint8_t, 16> name{};
            std::copy(entry.name().begin(), entry.name().end(), name.begin());
            const directory_handle_t inner =
                childDirectory(directory, place->start, place->header, entry.fileType(), entry.blockCount(), name);
            const owner_kind kind =
                hasCbmPartitions() && entry.fileType() == kTypeCbm ? owner_kind::partition : owner_kind::subdirectory;
            const std::size_t child = tree.add({inner, {}, at, number, ownerOf(entry, kind), {}});
            tree.node(child).listing = std::make_shared<const DirectoryListing>(walkOneDirectory(&tree, inner));
            claimDirectory(tree, child, &entry, claims);
            claimAll();
            outcomes.push_back({number, block_range_fault::none, child});
        }
        tree.node(at).outcomes = std::move(outcomes);
    }
    if (hasPartitionTable()) return;
    for (std::size_t at = 0; at < tree.nodes().size(); ++at) {
        const std::vector<directory_slot_t>& slots = tree.nodes()[at].listing->slots();
        for (std::size_t number = 0; number < slots.size(); ++number) {
            if (!slots[number].inUse || holdsDirectory(slots[number].entry)) continue;
            claimFile(tree, at, slots[number].entry, claims);
            for (structure_claim_t& claim : claims) claim.slot = number;
            claimAll();
        }
    }
    // A sequential file that starts at a VLIR file's index.
    for (std::size_t at = 0; at < tree.nodes().size() && tree.claimsIndexes(); ++at) {
        for (const directory_slot_t& slot : tree.nodes()[at].listing->slots()) {
            const file_key_t file = fileKeyOf(slot.entry);
            if (!slot.inUse || file.indexed || holdsDirectory(slot.entry)) continue;
            if (const structure_claim_t* index = tree.indexClaim(file.first))
                tree.crossAtIndex(file, ownerOf(slot.entry, owner_kind::file), *index);
        }
    }
}

std::optional<directory_place_t> Disk::directoryOf(const dir_entry_t& entry) const {
    // A 1581 partition is entered only when it starts a track.
    if (entry.fileType() == kTypeCbm && entry.bytes[4] != 0) return std::nullopt;
    const std::uint8_t* header = blockData(entry.firstBlock());
    if (!header) return std::nullopt;
    return directory_place_t{makeBlock(header[0], header[1]), entry.firstBlock()};
}

block_range_fault Disk::headerReadFault(const dir_entry_t& entry, const directory_place_t& place) const {
    if (storageRole(place.header, walk_kind::raw) == block_role::data) return block_range_fault::none;
    return entry.fileType() == kTypeCbm && hasCbmPartitions() ? block_range_fault::unreadPartitionHeader
                                                              : block_range_fault::unreadHeader;
}

void Disk::claimDirectory(const DirectoryTree& tree, std::size_t node, const dir_entry_t* entry,
                          std::vector<structure_claim_t>& claims) const {
    const directory_node_t& directory = tree.nodes()[node];
    if (entry) {
        const entry_structure_t structure = structureOf(*entry);
        for (const structure_block_t& fixed : structure.fixed())
            claims.push_back({fixed.block, fixed.block, fixed.role, node, noBlock(), directory.owner});
    }
    for (const track_sector_t& block : directory.listing->blocks())
        claims.push_back({block, block, block_role::directory, node, noBlock(), directory.owner});
}

// Directory art names nothing; a subdirectory's blocks are its directory's. A tape's files keep
// no blocks.
void Disk::claimFile(const DirectoryTree& tree, std::size_t node, const dir_entry_t& entry,
                     std::vector<structure_claim_t>& claims) const {
    const entry_structure_t structure = structureOf(entry);
    const directory_handle_t& directory = tree.nodes()[node].handle;
    if (structure.empty() || isArt(directory, entry)) return;
    const file_key_t file = fileKeyOf(entry);
    const structure_owner_t owner = ownerOf(entry, owner_kind::file);
    const auto claim = [&](const track_sector_t& block, block_role role) {
        if (isValidBlock(block)) claims.push_back({block, block, role, node, file, owner});
    };
    for (const structure_block_t& fixed : structure.fixed()) claim(fixed.block, fixed.role);
    if (!structure.chain) return;
    const DirectoryRoles roles(*this, directory, file);
    std::vector<track_sector_t> blocks;
    // A block of structure the chain runs into is claimed too: whose it is, the tree's crossings
    // tell.
    const chain_stop_t stop = chainStop(roles, structure.chain->kind, structure.chain->start, &blocks);
    if (stop.end == chain_end::structure) blocks.push_back(stop.to);
    for (const track_sector_t& block : blocks) claim(block, structure.chain->role);
}

// Only directories, GEOS files and REL files with side sectors keep structure of their own; a
// partition of a table is an image of its own.
entry_structure_t Disk::structureOf(const dir_entry_t& entry) const {
    entry_structure_t structure;
    if (holdsDirectory(entry)) {
        if (hasPartitionTable()) return structure;
        structure.add(entry.firstBlock(), block_role::header);
        structure.chain = structure_chain_t{entry.firstBlock(), walk_kind::directory, block_role::directory};
        return structure;
    }
    if (!isCbmDosImage() || entry.sideBlock().track == 0) return structure;
    if (entry.saysGeos()) {
        structure.add(entry.sideBlock(), block_role::info);
        if (entry.geosStructure() == 1) structure.add(entry.firstBlock(), block_role::index);
    } else if (entry.fileType() == kTypeRel) {
        structure.chain = structure_chain_t{entry.sideBlock(), walk_kind::file, block_role::sideSector};
    }
    return structure;
}

bool Disk::namesStructure(const dir_entry_t& entry) const { return !structureOf(entry).empty(); }

// A structure block of the whole image is art from any depth: seen from inside a partition, one
// of the image's own lies outside the partition's area.
bool Disk::isArt(const directory_handle_t& directory, const dir_entry_t& entry) const {
    if (entry.blockCount() != 0 || holdsDirectory(entry)) return false;
    if (entry.firstBlock().track == 0) return true;
    const auto isStructureOf = [&](const directory_handle_t& seenFrom) {
        const block_role role = DirectoryRoles(*this, seenFrom).blockRole(entry.firstBlock(), walk_kind::file);
        return role == block_role::header || role == block_role::bam || role == block_role::directory ||
               role == block_role::partition;
    };
    return isStructureOf(directory) || (!directory.atTop() && isStructureOf(top_));
}

entered_directory_t Disk::enter(const directory_handle_t& directory, const dir_entry_t& entry) const {
    if (!holdsDirectory(entry)) return {};
    const DirectoryTree& tree = this->tree();
    if (const std::optional<std::size_t> node = tree.indexOf(directory)) {
        const DirectoryListing& listing = *tree.nodes()[*node].listing;
        if (const directory_slot_t* slot = listing.slotHolding(entry)) {
            const entry_outcome_t* outcome = tree.outcome(*node, listing.slotNumber(*slot));
            if (!outcome) return {};
            if (outcome->fault != block_range_fault::none) return {std::nullopt, outcome->fault};
            return {tree.nodes()[*outcome->child].handle, block_range_fault::none};
        }
    }
    // An entry the walk did not meet there leads nowhere.
    return {};
}

// The tree's walk asked the kind's rule of an entry that holds a directory once: its outcome holds it.
block_range_fault Disk::partitionFault(const directory_handle_t& directory, const dir_entry_t& entry) const {
    return holdsDirectory(entry) ? enter(directory, entry).fault : areaFault(directory, entry);
}

bool Disk::hasAreaFaults(const directory_handle_t& directory) const {
    const DirectoryListing& listing = entries(directory);
    return std::any_of(listing.slots().begin(), listing.slots().end(), [&](const directory_slot_t& slot) {
        const bool area = hasPartitionTable() || (slot.entry.fileType() == kTypeCbm && hasCbmPartitions());
        return area && !isEmptyEntry(slot.entry) && partitionFault(directory, slot.entry) != block_range_fault::none;
    });
}

std::vector<std::uint64_t> Disk::childrenOfOthers(const directory_handle_t& directory) const {
    std::vector<std::uint64_t> found;
    // A directory below the top was read from the tree, which holds its outcomes.
    if (directory.atTop()) return found;
    if (const directory_node_t* node = tree().find(directory)) {
        for (const entry_outcome_t& outcome : node->outcomes)
            if (outcome.fault == block_range_fault::foreignParent) found.push_back(outcome.slot);
    }
    return found;
}

// Walked afresh, whatever was written without the image knowing.
disk_damage_t Disk::damageBeforeSave() const {
    forgetWalks();
    disk_damage_t report = damage(top_);
    if (!report.maySave()) return report;
    SaveCheck check(*this);
    walkTree(*this, top_, check);
    report.nested = check.found;
    return report;
}

bool Disk::walkDirectory(std::span<const std::uint8_t, 16> pattern, const walk_callback& callback,
                         const stop_predicate& stop) {
    lastError_ = kErrNone;
    NameSearch search(pattern, callback, stop);
    walkTree(*this, current_, search, includeEmpty_);
    return search.matched;
}

}  // namespace platter
