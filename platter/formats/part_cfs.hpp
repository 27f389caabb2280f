#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platter/formats/disk_ide64.hpp"

namespace platter {

// A CFS partition of an IDE64 image. Its directories are chains of 576-byte blocks of 16
// entries, shown as CBM entries; a file's sectors are named by block-list sectors and stored
// interleaved. It reads the image's bytes directly, sector numbers being the image's own.
class PartCFS : public DiskIDE64 {
public:
    PartCFS();

    // Opens the partition [start, end) (byte offsets) with its root directory at `rootSector`
    // over the image's bytes.
    void attach(DataProvider& image, std::uint64_t start, std::uint64_t end, std::uint64_t rootSector,
                const path& where);
    PartitionTie& tie() { return tie_; }

    void close() override { tie_.untie(); }
    void parseImage() override;
    bool hasPartitionTable() const override { return false; }
    // Type 5 is a CFS directory.
    bool holdsDirectory(const dir_entry_t& entry) const override { return entry.fileType() == kTypeCbm; }
    bool showsEntryFlags() const override { return true; }
    std::string typeWord(const dir_entry_t& entry) const override;
    std::uint64_t entryBlocks(const dir_entry_t& entry) const override { return entry.blockCount(); }
    std::shared_ptr<Disk> openPartition(const dir_entry_t& /*entry*/) const override { return nullptr; }

    bool isValidBlock(const track_sector_t& block) const override;
    bool isBlockFree(const track_sector_t& block) const override;
    track_sector_t firstBlock(const dir_entry_t& entry) const override;
    // A DIR entry whose first directory block lies outside the partition, or starts the
    // directory it is listed in or one that encloses it.
    block_range_fault areaFault(const directory_handle_t& directory, const dir_entry_t& entry) const override;
    entry_read_t readEntryData(const directory_handle_t& directory, const dir_entry_t& entry,
                               std::vector<track_sector_t>* blocks, const entry_sink_t* sink) const override;
    std::uint64_t fileSize(std::uint64_t index) override;

protected:
    // Chains of 576-byte blocks of 16 entries, linked by a sector number spread over them.
    DirectoryListing readDirectory(const directory_handle_t& directory, const BlockRoles& roles) const override;
    // A directory walk's blocks lie wholly inside the area, a block list's sectors inside it,
    // and neither enters the free map; either lacks what the image file ends before.
    block_role layoutRole(const directory_handle_t& directory, const track_sector_t& block,
                          walk_kind kind) const override;
    block_role storageRole(const track_sector_t& block, walk_kind kind) const override;
    // The sectors of the free map at the start of the area.
    block_role structureRole(const directory_handle_t& directory, const track_sector_t& block) const override;
    // A DIR entry's first directory block.
    std::optional<directory_place_t> directoryOf(const dir_entry_t& entry) const override;
    // Every entry: a DIR entry its directory, a file its block lists.
    bool namesStructure(const dir_entry_t& /*entry*/) const override { return true; }
    // Its directories and block lists are no chains of linked blocks: the tree tells.
    bool namedStructureMeetsChain(const DirectoryListing& top) const override { return namesAnyStructure(top); }
    // A directory block and the sector it reaches into.
    void claimDirectory(const DirectoryTree& tree, std::size_t node, const dir_entry_t* entry,
                        std::vector<structure_claim_t>& claims) const override;
    // A file's block-list sectors.
    void claimFile(const DirectoryTree& tree, std::size_t node, const dir_entry_t& entry,
                   std::vector<structure_claim_t>& claims) const override;

private:
    // A directory block of the area: its bytes, and the block after it.
    struct directory_chain_t;

    // The CBM entry a raw 36-byte entry shows as.
    dir_entry_t cbmEntryOf(std::span<const std::uint8_t> raw) const;
    // The raw entry a synthesized one of `directory` was made from, or empty.
    std::span<const std::uint8_t> rawEntryOf(const directory_handle_t& directory, const dir_entry_t& entry) const;
    // The file's size in bytes, as its size field says.
    static std::uint64_t sizeField(std::span<const std::uint8_t> raw);
    // That size capped at the partition's size.
    std::uint64_t sizeOf(std::span<const std::uint8_t> raw) const;
    // The file's bytes through its block lists, as far as they go up to `wanted` bytes.
    entry_read_t readBlockLists(const directory_handle_t& directory, std::uint64_t firstList,
                                std::uint64_t wanted) const;
    // A whole sector of the partition's area, whether or not the image file still holds it.
    bool inArea(std::uint64_t sector) const;
    // A whole sector of the partition that the image file holds.
    bool holdsSector(std::uint64_t sector) const;

    std::uint64_t start_ = 0;
    std::uint64_t end_ = 0;
    PartitionTie tie_{*this};
};

}  // namespace platter
