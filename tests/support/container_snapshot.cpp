#include "tests/support/container_snapshot.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platter/core/data_provider.hpp"
#include "platter/core/directory_listing.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/open/identified_format.hpp"
#include "platter/open/nested_container.hpp"
#include "platter/open/open_argument.hpp"
#include "platter/open/open_container.hpp"
#include "tests/support/files.hpp"

namespace test_support {

namespace {

using platter::Disk;
using platter::dir_entry_t;

// Far more than any fixture holds: a directory turned into a loop of entries ends here.
constexpr std::uint64_t kMaxEntries = 2000;
// As deep as the tree goes: an intact tree is read whole to its limit.
constexpr std::size_t kMaxDepth = Disk::kMaxDirectoryDepth;

std::string keyOf(const std::string& path, const dir_entry_t& entry) {
    std::string key = path + "/";
    for (std::uint8_t byte : entry.name()) key += static_cast<char>(byte);
    return key + ":" + std::to_string(entry.typeByte());
}

void walk(Disk& disk, const platter::directory_handle_t& directory, const std::string& path, std::size_t depth,
          snapshot_t& seen) {
    if (!disk.damage(directory).whole()) seen.reportNamed = true;
    const platter::DirectoryListing& listing = disk.entries(directory);
    std::vector<dir_entry_t> entries;
    for (std::uint64_t i = 0; i < std::min(listing.count(false), kMaxEntries); ++i)
        entries.push_back(listing.entry(i, false)->entry);
    for (const dir_entry_t& entry : entries) {
        const std::string key = keyOf(path, entry);
        platter::entry_read_t read = disk.readEntry(directory, entry);
        const platter::nested_kind kind = platter::nestedKindOf(disk, entry);
        const bool holdsEntries = kind == platter::nested_kind::directory || kind == platter::nested_kind::partition;
        // An area's bytes hold the damage itself: what it holds is compared entry by entry.
        if (holdsEntries) read.bytes.clear();
        seen.entries.push_back({key, read.whole(), std::move(read.bytes)});
        if (depth >= kMaxDepth || !holdsEntries) continue;
        if (disk.partitionFault(directory, entry) != platter::block_range_fault::none) {
            seen.entries.push_back({key + " (its area)", false, {}});
            continue;
        }
        if (kind == platter::nested_kind::directory) {
            if (const std::optional<platter::directory_handle_t> inner = disk.enter(directory, entry).directory)
                walk(disk, *inner, key, depth + 1, seen);
        } else if (const std::shared_ptr<Disk> partition = disk.openPartition(entry)) {
            walk(*partition, partition->root(), key, depth + 1, seen);
        }
    }
}

}  // namespace

std::unique_ptr<Disk> openCopy(const std::string& name, std::vector<std::uint8_t> bytes) {
    // A kind read on demand opens the file itself, by its extension whatever its size: its copy
    // opens from the bytes, as the file would.
    const platter::container_format_t* row =
        platter::formatByExtension(std::filesystem::path(name).extension().string());
    if (row && row->readsOnDemand)
        return platter::openImageOver(row->id, name, std::make_unique<platter::DataProvider>(std::move(bytes), name),
                                      true)
            .disk;
    const std::uint32_t type = platter::firstIdentifiedType(bytes);
    // In its fixture's folder, where a zipcode part finds the other parts of its set.
    return platter::openIdentifiedArgument(fixturePath(name).string(), std::move(bytes), type).disk;
}

snapshot_t snapshotOf(Disk* disk) {
    snapshot_t seen;
    if (!disk) return seen;
    seen.opened = true;
    walk(*disk, disk->root(), "", 0, seen);
    return seen;
}

}  // namespace test_support
