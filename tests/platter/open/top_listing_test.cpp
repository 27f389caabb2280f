// A listing of the top directory gathers the tree only where structure below meets its chain;
// whatever it gathered, it is the listing the whole tree gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platter/core/directory_listing.hpp"
#include "platter/core/disk.hpp"
#include "tests/support/container_snapshot.hpp"
#include "tests/support/files.hpp"

namespace platter {
namespace {

struct top_seen_t {
    std::vector<track_sector_t> blocks;
    chain_stop_t stop;
    std::uint64_t entries = 0;
    bool operator==(const top_seen_t&) const = default;
};

top_seen_t topOf(const Disk& disk) {
    const DirectoryListing& listing = disk.entries(disk.root());
    return {listing.blocks(), listing.stop, listing.count(true)};
}

TEST(TopListing, IsTheListingTheWholeTreeGives) {
    const std::set<std::string> kinds{".dnp", ".d81", ".d1m", ".d2m", ".d4m", ".d64", ".d71", ".hdd", ".dhd"};
    const std::filesystem::path root = test_support::fixturePath("");
    std::size_t images = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        if (!item.is_regular_file() || !kinds.contains(item.path().extension().string())) continue;
        const std::string name = std::filesystem::relative(item.path(), root).string();
        const std::unique_ptr<Disk> disk = test_support::openCopy(name, test_support::readBytes(item.path()));
        if (!disk) continue;
        const top_seen_t listed = topOf(*disk);
        disk->tree();
        EXPECT_EQ(topOf(*disk), listed) << name;
        ++images;
    }
    EXPECT_GT(images, 50u);
}

}  // namespace
}  // namespace platter
