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

// An entry's name without its padding (0xA0, or the zeros some tools write).
std::string nameText(const dir_entry_t& entry) {
    std::string text(entry.name().begin(), entry.name().end());
    return text.substr(0, text.find_first_of(std::string("\xa0\0", 2)));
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

// The top's last directory block linked on to a block of structure an entry names: its plain
// listing ends there as the tree's does. Fails where either the tree's claims or the listing's
// look at its chain leaves out a kind of structure.
TEST(TopListing, EndsWhereItsChainRunsIntoStructureAnEntryNames) {
    enum class target_t { sideBlock, firstBlock, directory };
    const struct {
        const char* fixture;
        const char* entry;
        target_t target;
        block_role role;
    } rows[] = {
        {"d64/rel.d64", "RELFILE", target_t::sideBlock, block_role::sideSector},
        {"d64/rel.d64", "SMALLREL", target_t::sideBlock, block_role::sideSector},
        {"geos/records.d64", "SMALL VLIR", target_t::sideBlock, block_role::info},
        {"geos/records.d64", "SMALL VLIR", target_t::firstBlock, block_role::index},
        {"cmd/x.dnp", "SUB", target_t::directory, block_role::directory},
    };
    for (const auto& row : rows) {
        std::vector<std::uint8_t> bytes = test_support::readFixture(row.fixture);
        track_sector_t target;
        std::uint64_t linkAt = 0;
        {
            const std::unique_ptr<Disk> intact = test_support::openCopy(row.fixture, bytes);
            ASSERT_NE(intact, nullptr) << row.fixture;
            const DirectoryListing& listing = intact->entries(intact->root());
            const directory_slot_t* slot = nullptr;
            for (const directory_slot_t& each : listing.slots())
                if (nameText(each.entry) == row.entry) slot = &each;
            ASSERT_NE(slot, nullptr) << row.entry;
            target = row.target == target_t::sideBlock    ? slot->entry.sideBlock()
                     : row.target == target_t::firstBlock ? slot->entry.firstBlock()
                                                          : intact->enter(intact->root(), slot->entry).directory->start;
            linkAt = intact->blockOffset(listing.blocks().back());
        }
        bytes[linkAt] = static_cast<std::uint8_t>(target.track);
        bytes[linkAt + 1] = static_cast<std::uint8_t>(target.sector);
        const std::unique_ptr<Disk> damaged = test_support::openCopy(row.fixture, bytes);
        ASSERT_NE(damaged, nullptr) << row.fixture;
        const chain_stop_t stop = damaged->entries(damaged->root()).stop;
        EXPECT_EQ(stop.end, chain_end::structure) << row.fixture << " " << row.entry;
        EXPECT_EQ(stop.to, target) << row.fixture << " " << row.entry;
        EXPECT_EQ(stop.role, row.role) << row.fixture << " " << row.entry;
    }
}

}  // namespace
}  // namespace platter
