// Applying a parsed selection to a container: matching names and indices,
// checking blocks against the geometry, and descending into partitions,
// subdirectories, archives and zipcode sets.

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include "platter/selection/cbm_selection.hpp"
#include "forge/strings.hpp"
#include "platter/core/area_fault_text.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/dir_entry.hpp"
#include "platter/open/nested_container.hpp"
#include "platter/petscii/listed_name.hpp"

namespace platter {

namespace {

void markNotDescended(std::vector<file_selector>& nodes) {
    for (file_selector& node : nodes) {
        node.frame = file_selector::kNoFrame;
        markNotDescended(node.children);
    }
}

std::string quotedNode(std::string_view prefix, const file_selector& node) {
    return std::string(prefix) + "'" + node.text + "'\n";
}

std::string cannotDescend(const file_selector& node) {
    return quotedNode("error: couldn't descend into entry matched by selector: ", node);
}

// Whether the slot at `index` of the frame's directory holds an entry (one never used holds none).
bool holdsEntry(const selection_frame_t& frame, std::uint64_t index) {
    const directory_slot_t* slot = frame.disk->entries(frame.directory).entry(index, frame.disk->includeEmpty());
    return slot && !isEmptyEntry(slot->entry);
}

// Makes a set the indices it is given in ascending order, keeping the nodes of those it holds
// already: a selection applied to one container after another allocates only where their
// matches differ.
class AscendingUpdate {
public:
    explicit AscendingUpdate(std::set<std::uint64_t>& indices) : indices_(indices), at_(indices.begin()) {}

    void add(std::uint64_t index) {
        while (at_ != indices_.end() && *at_ < index) at_ = indices_.erase(at_);
        if (at_ != indices_.end() && *at_ == index)
            ++at_;
        else
            indices_.insert(at_, index);
    }
    // Drops those not given again.
    void finish() { indices_.erase(at_, indices_.end()); }

private:
    std::set<std::uint64_t>& indices_;
    std::set<std::uint64_t>::iterator at_;
};

// Sorts the names to count each one once.
std::size_t countDistinct(std::vector<std::string_view>& names) {
    std::sort(names.begin(), names.end());
    return static_cast<std::size_t>(std::unique(names.begin(), names.end()) - names.begin());
}

}  // namespace

selection_result_t CbmSelection::processSelection(Disk& disk, const directory_handle_t& directory) {
    entriesSelected_ = entriesExcluded_ = blocksSelected_ = 0;
    // A failed processing of an earlier container does not stop this one;
    // only a failed parse does.
    if (!parsed_) return {false, 0};
    // The messages of the parse were the caller's to print; processing starts a fresh list.
    resetFrames();
    if (root_.empty()) {
        valid_ = true;
        return {true, 0};
    }
    selection_frame_t top;
    top.disk = &disk;
    top.directory = directory;
    frames_.push_back(std::move(top));
    markNotDescended(root_);
    for (file_selector& node : root_) node.frame = 0;

    const bool ok = walkSelectors(
        root_, [this](file_selector& node) { return node.frame == file_selector::kNoFrame || applySelector(node); });
    valid_ = ok;
    return {ok, entriesSelected_ + blocksSelected_};
}

void CbmSelection::resetFrames() {
    frames_.clear();
    messages_.clear();
    quietable_.clear();
}

bool CbmSelection::applySelector(file_selector& node) {
    const selection_frame_t* frame = frameOf(node);
    if (!frame) return fail(cannotDescend(node));
    // A chain is followed, and "~" drops, the two link bytes a block begins with.
    const bool chain = node.kind == SelectorKind::DirectoryChain || node.kind == SelectorKind::BlockChain;
    if (!frame->disk->hasLinkBytes() && (chain || !node.wholeBlocks))
        return fail(quotedNode("error: the sectors of this container carry no link bytes: ", node));
    switch (node.kind) {
        case SelectorKind::ByFilename: applyByFilename(node, *frame); break;
        case SelectorKind::ByIndex:
        case SelectorKind::ByIndexRange:
            if (!applyByIndex(node, *frame)) return false;
            break;
        case SelectorKind::TrackData:
        case SelectorKind::BlockData:
        case SelectorKind::BlockChain: return applyBlocks(node, *frame->disk);
        case SelectorKind::DirectoryChain:
            node.first = frame->directory.start.track;
            node.second = frame->directory.start.sector;
            ++blocksSelected_;
            return true;
        case SelectorKind::None: return true;
    }
    return !node.nested || descend(node);
}

// Matches every slot, empty ones included, on the name up to its padding;
// the name is a byte buffer (an all-NUL name matches "*").
void CbmSelection::applyByFilename(file_selector& node, const selection_frame_t& frame) {
    AscendingUpdate indices(node.indices);
    node.first = 0;
    matchedNames_.clear();
    const Disk& disk = *frame.disk;
    const DirectoryListing& listing = disk.entries(frame.directory);
    const std::uint64_t count = disk.entryCount(frame.directory, disk.includeEmpty());
    for (std::uint64_t i = 0; i < count; ++i) {
        const directory_slot_t* slot = listing.entry(i, disk.includeEmpty());
        if (!slot) continue;
        const std::string_view name(reinterpret_cast<const char*>(slot->entry.name().data()), nameLength(slot->entry));
        if (!forge::wildcardMatch(name, node.name)) continue;
        node.first = i;
        indices.add(i);
        matchedNames_.push_back(name);
    }
    indices.finish();
    (node.negated ? entriesExcluded_ : entriesSelected_) += countDistinct(matchedNames_);
    matchedNames_.clear();
    node.everApplied = true;
    if (!node.indices.empty()) node.everMatched = true;
}

// An index given alone names an entry; a range takes the entries in it and passes empty slots.
bool CbmSelection::applyByIndex(file_selector& node, const selection_frame_t& frame) {
    const std::uint64_t count = frame.disk->entryCount(frame.directory, frame.disk->includeEmpty());
    for (const std::uint64_t index : node.indices) {
        if (index >= count) return fail(quotedNode("error: index number is out of range for the container: ", node));
        if (node.loneIndices.contains(index) && !holdsEntry(frame, index)) {
            const std::string prefix = "error: index " + std::to_string(index) + " names no entry of the container: ";
            return fail(quotedNode(prefix, node));
        }
        ++(node.negated ? entriesExcluded_ : entriesSelected_);
    }
    return true;
}

bool CbmSelection::applyBlocks(const file_selector& node, const Disk& disk) {
    const auto valid = [&](const track_sector_t& block) {
        if (!disk.isValidBlock(makeBlock(block.track, 0)))
            return fail(quotedNode("error: track number is out of range for the container: ", node));
        if (block.sector != 0 && !disk.isValidBlock(block))
            return fail(quotedNode("error: sector number is out of range for the container: ", node));
        return true;
    };
    if (node.kind == SelectorKind::BlockData) {
        for (const track_sector_t& block : node.blocks)
            if (!valid(block)) return false;
    } else if (!valid(makeBlock(node.first, node.second))) {
        return false;
    }
    ++blocksSelected_;
    return true;
}

bool CbmSelection::descend(file_selector& node) {
    // A name that matched nothing leaves nothing to descend into.
    if (node.kind == SelectorKind::ByFilename && node.indices.empty()) return true;
    const selection_frame_t& frame = frames_[node.frame];
    const directory_slot_t* slot = frame.disk->entries(frame.directory).entry(node.first, frame.disk->includeEmpty());
    if (!slot) return fail(cannotDescend(node));
    const dir_entry_t entry = slot->entry;
    switch (nestedKindOf(*frame.disk, entry)) {
        case nested_kind::directory: return descendIntoDirectory(node, node.first, entry);
        case nested_kind::partition: return descendIntoPartition(node, node.first, entry);
        default: return descendIntoFile(node, node.first, entry);
    }
}

bool CbmSelection::refuse(const file_selector& node, std::uint64_t index, block_range_fault fault) {
    const selection_frame_t& frame = frames_[node.frame];
    return fail("error: " + partitionFaultText(index, fault, frame.directory.start.track) + ": '" + node.text + "'\n");
}

bool CbmSelection::descendIntoDirectory(file_selector& node, std::uint64_t index, const dir_entry_t& entry) {
    const selection_frame_t& parent = frames_[node.frame];
    entered_directory_t entered = parent.disk->enter(parent.directory, entry);
    if (entered.fault != block_range_fault::none) return refuse(node, index, entered.fault);
    if (!entered.directory) return fail(cannotDescend(node));
    selection_frame_t frame;
    frame.disk = parent.disk;
    frame.directory = std::move(*entered.directory);
    appendFrame(node, std::move(frame), entry);
    return true;
}

// Whatever container the entry's data holds (an archive, a zipcode set), named after the entry.
// An area its kind cannot use (a 1581 partition that holds no directory) holds none: its fault
// says why.
bool CbmSelection::descendIntoFile(file_selector& node, std::uint64_t index, const dir_entry_t& entry) {
    const selection_frame_t& parent = frames_[node.frame];
    Disk& disk = *parent.disk;
    if (const block_range_fault fault = disk.partitionFault(parent.directory, entry);
        fault != block_range_fault::none) {
        note("error: " + partitionFaultText(index, fault, parent.directory.start.track) + "\n");
        return fail(cannotDescend(node));
    }
    if (parent.archives >= kMaxArchiveDepth)
        return fail(quotedNode("error: " + archiveTooDeepText(index) + ": ", node));
    open_result_t expanded = openNestedContainer(disk, parent.directory, entry);
    if (!expanded.failure.empty()) note("error: " + quotedName(entry.name()) + ": " + expanded.failure + "\n", true);
    if (!expanded.disk) return fail(cannotDescend(node));
    appendOpenedFrame(node, std::move(expanded.disk), disk, entry, true);
    return true;
}

// A partition opens as an image of its own over the container's bytes.
bool CbmSelection::descendIntoPartition(file_selector& node, std::uint64_t index, const dir_entry_t& entry) {
    const selection_frame_t& parent = frames_[node.frame];
    Disk& disk = *parent.disk;
    if (const block_range_fault fault = disk.partitionFault(parent.directory, entry); fault != block_range_fault::none)
        return refuse(node, index, fault);
    std::shared_ptr<Disk> partition = disk.openPartition(entry);
    if (!partition) return fail(cannotDescend(node));
    appendOpenedFrame(node, std::move(partition), disk, entry, false);
    return true;
}

void CbmSelection::appendOpenedFrame(file_selector& node, std::shared_ptr<Disk> opened, const Disk& parent,
                                     const dir_entry_t& entry, bool archive) {
    opened->setIncludeEmpty(parent.includeEmpty());
    selection_frame_t frame;
    frame.archives = archive ? 1 : 0;
    frame.disk = opened.get();
    frame.directory = opened->root();
    frame.ownedDisk = std::move(opened);
    appendFrame(node, std::move(frame), entry);
}

void CbmSelection::appendFrame(file_selector& node, selection_frame_t frame, const dir_entry_t& entry) {
    frame.parent = node.frame;
    frame.archives += frames_[node.frame].archives;
    frame.within = frames_[node.frame].within;
    std::ranges::copy(entry.name(), frame.within.emplace_back().begin());
    const std::uint64_t index = frames_.size();
    frames_.push_back(std::move(frame));
    for (file_selector& child : node.children) child.frame = index;
}

bool CbmSelection::isIndexSelected(std::uint64_t index, const file_selector& node) const {
    if (node.negated || !node.indices.contains(index)) return false;
    return !isNegatedInFrame(index, node.frame);
}

bool CbmSelection::isNegatedInFrame(std::uint64_t index, std::uint64_t frame) const {
    return !walkSelectors(root_, [&](const file_selector& other) {
        return !(other.negated && other.frame == frame && other.indices.contains(index));
    });
}

bool CbmSelection::isIndexSelectedInFrame(std::uint64_t index, std::uint64_t frame) const {
    if (frame >= frames_.size()) return false;
    bool taken = false;
    const bool excluded = !walkSelectors(root_, [&](const file_selector& node) {
        if (node.frame != frame || !node.indices.contains(index)) return true;
        if (node.negated) return false;
        taken = true;
        return true;
    });
    return taken && !excluded;
}

std::vector<std::string> CbmSelection::unmatchedNameWarnings() const {
    std::vector<std::string> warnings;
    // Below a name that matched nothing nothing was applied: only that name is named.
    const auto visit = [&](const node_list& nodes, const auto& self) -> void {
        for (const file_selector& node : nodes) {
            if (node.kind != SelectorKind::ByFilename || node.negated || node.everMatched || !node.everApplied) {
                self(node.children, self);
                continue;
            }
            std::string name = node.text;
            if (node.nested && !name.empty()) name.pop_back();
            std::string capitals = name;
            for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (name == "*") continue;  // an empty directory, nothing the user misnamed
            std::string warning = "no entry matches '" + name + "'";
            if (capitals != name) warning += "; names are PETSCII, try '" + capitals + "'";
            warnings.push_back(warning);
        }
    };
    visit(root_, visit);
    return warnings;
}

}  // namespace platter
