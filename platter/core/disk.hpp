#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "forge/raster_image.hpp"
#include "forge/save_file.hpp"
#include "platter/core/block_range_fault.hpp"
#include "platter/core/block_role.hpp"
#include "platter/core/convert_records.hpp"
#include "platter/core/dir_entry.hpp"
#include "platter/core/directory_handle.hpp"
#include "platter/core/directory_listing.hpp"
#include "platter/core/directory_tree.hpp"
#include "platter/core/disk_damage.hpp"
#include "platter/core/entry_read.hpp"
#include "platter/core/entry_structure.hpp"
#include "platter/core/export_options.hpp"
#include "platter/core/listing_output.hpp"
#include "platter/core/track_sector.hpp"
#include "platter/core/undo_journal.hpp"
#include "platter/core/zipcode_part.hpp"
#include "platter/ids/format_id.hpp"
#include "platter/petscii/file_type_names.hpp"

namespace platter {

class DataProvider;
class PetsciiWriter;
struct container_format_t;

// Last-error codes kept in an image.
enum disk_error : std::uint32_t {
    kErrNone = 0,
    kErrImportFailed = 1,
    kErrDiskFull = 2,
    kErrHostRead = 3,
    kErrStreamWrite = 4,
    kErrOpenFile = 5,
    kErrExtractRead = 6,
    kErrExtractWrite = 7,
    kErrImageWrite = 8,
    kErrPastImage = 9,
    kErrNoPartitionRoom = 12,
    kErrArchiveImport = 13,
    kErrDirectoryLoop = 17,
    kErrDrawFailed = 19,
    kErrNoDiskName = 20,
    kErrBadSize = 21,
    kErrUnreadableBlock = 22,
    kErrNotPartition = 23,
    kErrInsertEntry = 24,
    kErrNoPartitionSpace = 25,
};

// The shape of an image, which its class sets with setGeometry and changes with resizeImage.
struct disk_geometry_t {
    std::uint64_t trackCount = 0;
    std::uint64_t sectorsPerTrack = 0;  // the most sectors any track holds
    std::uint64_t totalBlocks = 0;      // blocks of the image; the error table holds one byte each
    bool operator==(const disk_geometry_t&) const = default;
};

// Fields of a GEOS info block with their place and setter name.
enum class geos_info_field { LoadAddress, EndAddress, StartAddress, Class, Author, Creator, Description };

// The abstract container image: 256-byte blocks by track and sector over a
// DataProvider, the directory, file chains, the undo journal and the last
// error. A format class supplies geometry, BAM, directory order, allocation,
// name/id and formatting; everything else is written here in terms of those.
//
// Block pointers and views stay valid only until the provider is resized (extendDisk,
// resize, undo of those); never hold one across such calls.
//
// A format class sets its shape and fixed blocks through the protected setters; the state
// below is private to this base.
class Disk {
    friend class DirectoryRoles;

public:
    static constexpr std::uint64_t kBlockSize = 256;
    static constexpr std::uint64_t kEntriesPerBlock = 8;
    // The one depth limit of a tree: subdirectories and partitions lie at most this many levels
    // below the top (deeper ones are refused, tooDeep); nested directory recursion stops here
    // with kErrDirectoryLoop.
    static constexpr std::size_t kMaxDirectoryDepth = 64;

    using path = std::filesystem::path;
    using bytes_t = std::vector<std::uint8_t>;
    // Walk callback: (stored entry bytes, path of PETSCII names joined by '/').
    using walk_callback = std::function<void(const std::uint8_t* entry, const bytes_t& dirPath)>;
    using stop_predicate = std::function<bool()>;

    explicit Disk(format_id id);
    virtual ~Disk();
    Disk(const Disk&) = delete;
    Disk& operator=(const Disk&) = delete;

    // ---- Lifecycle (disk_model.cpp) ----
    virtual bool open(const path& file, bool existing, bool format = false, std::uint32_t formatArg = 0);
    // Opens `bytes`, read from `file` by the caller, as an existing image: the same as
    // `open(file, true)` without reading the file again, so it also serves pipes and
    // standard input. The bytes become the content of an owned provider without a copy;
    // an image that already has a provider gets them assigned instead. Both ways of
    // opening end in `parseImage`, the hook a class reads its layout in, and fail when it
    // found no image of the class at all.
    bool openBytes(const path& file, bytes_t bytes);
    // The same over a provider that holds the file `file` (one that reads it on demand).
    bool openProvider(path file, std::unique_ptr<DataProvider> provider);
    virtual void close() {}
    virtual bool loadImage(const path& file);
    virtual void parseImage() {}
    // Writes the image to where it came from, as saveAs does.
    virtual std::optional<forge::save_failure_t> save(const forge::save_terms_t& terms = {}) {
        return saveAs(imagePath_, {}, terms);
    }
    // The extension of `target` chooses what is written: a listing document or picture of the
    // directory, or else the image's blocks (and error bytes) under the image's extension when
    // the registry knows none. Everything goes through the save routine (forge/save_file.hpp);
    // an image whose damage report does not allow it is refused (last error 8). `terms` go to
    // the save routine with the image's file. Nothing on success, else why not.
    virtual std::optional<forge::save_failure_t> saveAs(const path& target, const listing_request_t& request = {},
                                                        const forge::save_terms_t& terms = {});
    virtual void setModified(bool on) { modified_ = on; }
    virtual bool resize(std::uint64_t bytes);

    // ---- Identity ----
    format_id formatId() const { return formatId_; }
    virtual bool isResizable() const { return true; }
    virtual bool hasCbmPartitions() const { return false; }
    virtual bool hasNativeSubdirectories() const { return false; }
    // A partition (type 5) on an image with CBM partitions, or a subdirectory (type 6) on one
    // with native subdirectories. Elsewhere, as on a 1541, such entries are chained files.
    virtual bool holdsDirectory(const dir_entry_t& entry) const {
        return (entry.fileType() == kTypeCbm && hasCbmPartitions()) ||
               (entry.fileType() == kTypeDir && hasNativeSubdirectories());
    }
    virtual bool hasPartitionTable() const { return false; }
    virtual bool isCbmDosImage() const { return true; }
    // The type names its DOS shows, and the type word of one entry in a listing.
    virtual type_name_table typeNameTable() const { return type_name_table::dos1541; }
    virtual std::string typeWord(const dir_entry_t& entry) const {
        return fileTypeName(typeNameTable(), entry.typeByte());
    }
    // Whether its listings end with a blocks-free line.
    virtual bool showsBlocksFree() const { return true; }
    // Whether its entries carry the CBM closed and locked flags (a partition table's do not).
    virtual bool showsEntryFlags() const { return true; }
    // The size of an entry in 256-byte blocks as a listing shows it.
    virtual std::uint64_t entryBlocks(const dir_entry_t& entry) const { return entry.blockCount(); }
    virtual bool makeGeosDisk() { return false; }
    virtual bool isGeosDisk() const { return false; }
    virtual bool canMakeGeosDisk() const { return false; }
    virtual bool sizeRange(std::uint64_t& min, std::uint64_t& max, std::uint64_t& current);
    virtual bool extendDisk(bool /*grow*/) { return false; }
    virtual std::uint64_t defaultSubdirectorySize() const { return 0; }
    virtual bool createSubdirectory(std::uint64_t /*index*/, std::uint64_t /*blocks*/) { return false; }

    // ---- What a format class supplies ----
    virtual std::uint64_t blocksFree() const = 0;
    virtual bool isValidBlock(const track_sector_t& block) const = 0;
    // Whether `block` lies in the area of `directory`: a block of the image, and of the partition
    // it lies in (a kind whose partitions are entered answers for their area).
    virtual bool holdsBlock(const directory_handle_t& /*directory*/, const track_sector_t& block) const {
        return isValidBlock(block);
    }
    virtual bool isBlockFree(const track_sector_t& block) const = 0;
    // Flips the BAM bit (journals kind 10). Invalid blocks: false, nothing journalled.
    virtual bool toggleBlock(const track_sector_t& block) = 0;
    virtual bool isBamBlock(const track_sector_t& block) const = 0;
    virtual std::uint64_t blockOffset(const track_sector_t& block) const = 0;
    // The format's fixed directory order; a sector of kNoSector in gives the
    // first block, kNoSector out ends the directory.
    virtual bool nextDirectorySector(track_sector_t& block) = 0;
    // Next free block after `block` ({0,0}: the first block of a file) in the
    // format's order; stored back into `block`; null when the image is full.
    virtual std::uint8_t* allocateBlock(track_sector_t& block, bool markUsed) = 0;
    virtual const std::uint8_t* diskName() const = 0;  // 16 bytes, or null
    virtual const std::uint8_t* diskId() const = 0;    // id1 id2 0xA0 dos1 dos2, or null
    virtual void initBam() = 0;
    virtual bool formatImage(std::uint32_t formatArg) = 0;
    virtual void snapshotBam() = 0;

    // ---- Blocks (disk_blocks.cpp) ----
    // The bytes of one block: 256, or a kind's own sector size (an IDE64 sector's 512).
    virtual std::uint64_t blockSize() const { return kBlockSize; }
    // Whether bytes 0 and 1 of a block link it to the next, as on every CBM drive; a kind whose
    // directories and files are linked otherwise (IDE64) has no chain of blocks to follow.
    virtual bool hasLinkBytes() const { return true; }
    // The block's blockSize() bytes; empty when the block is invalid or not all of it lies
    // inside the data.
    std::span<std::uint8_t> blockBytes(const track_sector_t& block);
    std::span<const std::uint8_t> blockBytes(const track_sector_t& block) const;
    // Null unless the block is valid and all of its blockSize() bytes lie inside the provider.
    virtual std::uint8_t* blockPointer(const track_sector_t& block);
    virtual std::uint64_t maxSector(std::uint64_t track) const;
    // The block after `block` in the image's order: the next sector, or the next track's first
    // (which the image need not have).
    track_sector_t blockAfter(const track_sector_t& block) const;
    // The sectors of `track`; none for a track the image does not have.
    std::uint64_t sectorCount(std::uint64_t track) const {
        return isValidBlock(makeBlock(track, 0)) ? maxSector(track) + 1 : 0;
    }
    std::uint8_t* sectorPointer(std::uint64_t track, std::uint64_t sector) {
        return blockPointer(makeBlock(track, sector));
    }
    std::uint8_t* sectorPointer(const track_sector_t& block) { return blockPointer(block); }
    bool readSector(const track_sector_t& block, std::span<std::uint8_t, kBlockSize> out);
    // False for a block whose provider could not decode it, or whose error byte records a read
    // the drive could not make; a kind that keeps its own bytes has every other block readable.
    bool isBlockReadable(const track_sector_t& block);
    // A block's bytes, or null when the image lacks the block or it holds no data.
    std::uint8_t* readableBlock(const track_sector_t& block) {
        std::uint8_t* data = blockPointer(block);
        return data && isBlockReadable(block) ? data : nullptr;
    }
    std::uint64_t providerSize() const;
    std::uint8_t* providerData(std::uint64_t offset);
    std::uint8_t* providerData(std::uint64_t offset, const track_sector_t& block);
    bool toggleBlockAt(std::uint64_t track, std::uint64_t sector) { return toggleBlock(makeBlock(track, sector)); }
    bool findFreeSector(std::uint64_t track, track_sector_t& block, std::uint64_t interleave,
                        std::uint64_t sectorsOnTrack);
    // The name, id and free blocks the header of `directory` shows: those of a 1581 partition or
    // a subdirectory with a header of its own, the image's elsewhere.
    virtual const std::uint8_t* directoryName(const directory_handle_t& /*directory*/) const { return diskName(); }
    virtual const std::uint8_t* directoryId(const directory_handle_t& /*directory*/) const { return diskId(); }
    virtual std::uint64_t directoryBlocksFree(const directory_handle_t& /*directory*/) const { return blocksFree(); }
    bool getDiskName(const directory_handle_t& directory, std::span<std::uint8_t, 16> out) const;
    bool getDiskId(const directory_handle_t& directory, std::span<std::uint8_t, 5> out) const;
    // Copies bytes into a block at an offset (cut at the block's end; nothing
    // from offset 256 on), journalled as kind 1 under `name`.
    bool setBlockBytes(const track_sector_t& block, std::uint64_t offset, std::span<const std::uint8_t> bytes,
                       const std::string& name = "Set Bytes");

    // Uses a provider the caller keeps alive; `adoptDataProvider` hands ownership over.
    void setDataProvider(DataProvider* provider);
    void adoptDataProvider(std::unique_ptr<DataProvider> provider);
    // Adopts `provider` and hands back the one it replaces when this image owned that one.
    std::unique_ptr<DataProvider> replaceDataProvider(std::unique_ptr<DataProvider> provider);
    DataProvider* dataProvider() const { return provider_; }
    void setPathForFormat(const path& file);

    // ---- Error bytes (disk_errors.cpp) ----
    virtual bool toggleErrorCodeMode();
    virtual bool toggleErrorBytes();
    virtual std::uint8_t errorCode(const track_sector_t& block);
    virtual bool setErrorCode(const track_sector_t& block, std::uint32_t code);
    bool setErrorBytes(bool present, std::uint8_t fillCode);
    void loadErrorBytes(std::uint64_t count);
    std::uint8_t* errorBytePointer(const track_sector_t& block);
    const bytes_t& errorBytes() const;
    // Whether the block's error byte records a read the drive could not make, while its provider
    // holds its bytes: the image's own content, which a save keeps. Asks only the error bytes
    // loaded so far (a kind that loads them late answers through its provider until then).
    bool recordsFailedRead(const track_sector_t& block) const;
    // Whether error bytes are loaded, asked without completing the image: when none are, no
    // block records a failed read.
    bool errorBytesLoaded() const { return hasErrorBytes_ && !errorBytes_.empty(); }

    // ---- Directories (disk_directory.cpp, disk_tree.cpp) ----
    // The top directory.
    const directory_handle_t& root() const { return top_; }
    // The slots of a directory, its chain walked once by the chain rule until the image changes.
    const DirectoryListing& entries(const directory_handle_t& directory) const;
    // The directory an entry of `directory` holds, or why it holds none that may be entered.
    entered_directory_t enter(const directory_handle_t& directory, const dir_entry_t& entry) const;
    // Every directory of the image walked from the top, with the structure of all of them and
    // of their files: made once, when first asked, until the image changes.
    const DirectoryTree& tree() const;

    // The entries a listing of `directory` counts: with empty slots, every slot of a CBM chain;
    // without, those in use. A kind that counts its entries otherwise answers for them.
    virtual std::uint64_t entryCount(const directory_handle_t& directory, bool withEmpty) const;

    // The editing adapters over the directory they are in (openDirectory, closeDirectory),
    // counted as entryCount counts them.
    std::uint64_t countDirectoryEntries();
    // Stored entry bytes (32) of the index-th entry, or null.
    virtual std::uint8_t* locateEntry(std::uint64_t index, bool includeEmpty, track_sector_t* block = nullptr,
                                      std::uint64_t* slot = nullptr);
    std::uint8_t* entryAt(std::uint64_t index) { return locateEntry(index, includeEmpty_); }
    bool getEntry(std::uint64_t index, bool includeEmpty, dir_entry_t& out);
    bool getEntryAndLocation(std::uint64_t index, bool includeEmpty, dir_entry_t& out, track_sector_t& block,
                                     std::uint64_t& slot);
    virtual track_sector_t firstBlock(const dir_entry_t& entry) const { return entry.firstBlock(); }
    // The blocks of the current directory chain in order, up to a link past the image, a
    // block met before or a block that cannot be read.
    std::vector<track_sector_t> directoryChain() const { return entries(current_).blocks(); }
    // Enters the directory the entry holds, as enter() gives it; `first` receives its first block.
    bool openDirectory(const dir_entry_t& entry, track_sector_t& first, bool recordUndo);
    // The image a partition-table entry holds, shared with whoever has it open already; null for
    // an entry that holds none. The view never outlives this image's bytes: closing or destroying
    // the image empties every view still open.
    virtual std::shared_ptr<Disk> openPartition(const dir_entry_t& /*entry*/) const { return nullptr; }
    bool closeDirectory(bool recordUndo);
    std::size_t directoryDepth() const { return current_.depth; }
    // The directory the editing adapters work in: the top one, or the one entered last.
    const directory_handle_t& currentDirectory() const { return current_; }
    // Calls `callback` for every entry whose name matches the 16-byte CBM wildcard pattern,
    // descending into subdirectories and partitions (the tree walk); true when any matched.
    bool walkDirectory(std::span<const std::uint8_t, 16> pattern, const walk_callback& callback,
                       const stop_predicate& stop = {});
    virtual std::uint16_t loadAddress(std::uint64_t index);
    virtual std::string fileInfoText(std::uint64_t /*index*/) { return {}; }
    virtual const container_format_t* fileTypeInfo(const dir_entry_t& entry) const;
    bool isGeosFile(const dir_entry_t& entry) const;
    std::uint16_t geosInfoWord(const dir_entry_t& entry, geos_info_field field);
    std::string geosInfoText(const dir_entry_t& entry, geos_info_field field);
    bool setGeosInfoWord(const dir_entry_t& entry, geos_info_field field, std::uint16_t value);
    bool setGeosInfoText(const dir_entry_t& entry, geos_info_field field, const std::string& text);

    // ---- File chains (disk_chain.cpp) ----
    // bamMode 0 leaves the BAM alone, 1 marks every block used, 2 marks it free. The walk
    // follows the chain rule (chain_walk.hpp) as a walk of `kind` in the directory the editing
    // adapters are in (a file's chain as the chain of the file that starts there); `stop`, when
    // given, says where it ended.
    bool readChain(std::uint64_t track, std::uint64_t sector, std::uint32_t bamMode, std::uint64_t* size,
                   bytes_t* data = nullptr, track_sector_t* last = nullptr,
                   std::vector<track_sector_t>* blocks = nullptr, bool wholeLastBlock = false,
                   chain_stop_t* stop = nullptr, walk_kind kind = walk_kind::file);
    bool readChain(const track_sector_t& start, std::uint32_t bamMode, std::uint64_t* size) {
        return readChain(start.track, start.sector, bamMode, size);
    }
    // The `count` blocks from `track`/`sector` on in block order, across track ends; nothing
    // when blockRangeFault finds one (last error 9).
    bool readBlockRange(std::uint64_t track, std::uint64_t sector, std::uint64_t count, std::uint32_t bamMode,
                        bytes_t* out, std::vector<track_sector_t>* blocks = nullptr);
    // What keeps those blocks from all being blocks of the area of `directory`, without reading them.
    block_range_fault blockRangeFault(const directory_handle_t& directory, std::uint64_t track, std::uint64_t sector,
                                      std::uint64_t count) const;
    // The fault of the area an entry of `directory` reserves (a partition's blocks, a
    // subdirectory's header): the one rule by which such an entry is read, entered, opened and
    // listed. The kind's rule (areaFault), and the tree's: the header or directory of another
    // entry's subdirectory. None for every other entry.
    block_range_fault partitionFault(const directory_handle_t& directory, const dir_entry_t& entry) const;
    block_range_fault partitionFault(const dir_entry_t& entry) const { return partitionFault(current_, entry); }
    // Every block of an entry's file, appended to `blocks`: its chains (a GEOS file's info
    // block, index and records), a REL file's side sectors, a partition's area; `bamMode` as
    // readChain's. Nothing for kinds whose files are no chains of blocks.
    bool readFileBlocks(const directory_handle_t& directory, const dir_entry_t& entry, std::uint32_t bamMode,
                        std::vector<track_sector_t>& blocks);
    bool readFileBlocks(const dir_entry_t& entry, std::uint32_t bamMode, std::vector<track_sector_t>& blocks) {
        return readFileBlocks(current_, entry, bamMode, blocks);
    }
    // An entry's file in `directory`: a chained file's data, a GEOS file in the GEOS Convert
    // form, a partition's area; and whether that is all of it (an entry noted damaged is not).
    // `blocks`, when given, receives the blocks of the chains it read.
    entry_read_t readEntry(const directory_handle_t& directory, const dir_entry_t& entry,
                           std::vector<track_sector_t>* blocks = nullptr) const;
    // The same read with the bytes handed to `sink` in order instead of kept: a partition's
    // area goes a megabyte at a time, so an area of any size costs that; a file its kind reads
    // whole is handed on whole.
    entry_read_t readEntry(const directory_handle_t& directory, const dir_entry_t& entry, const entry_sink_t& sink,
                           std::vector<track_sector_t>* blocks = nullptr) const;
    // The same in the directory the editing adapters are in.
    entry_read_t readEntry(const dir_entry_t& entry, std::vector<track_sector_t>* blocks = nullptr) const {
        return readEntry(current_, entry, blocks);
    }
    virtual bool readFileByIndex(std::uint64_t index, bool includeEmpty, bytes_t& out);
    virtual std::uint64_t fileSize(std::uint64_t index);
    // Follows a block's link; false at the chain's end or for an unreadable block.
    virtual bool nextBlock(track_sector_t& block);
    // Where the chain of linked blocks from `start` ends, walked with `roles` by the chain rule;
    // `blocks`, when given, receives those it read.
    chain_stop_t chainStop(const BlockRoles& roles, walk_kind kind, const track_sector_t& start,
                           std::vector<track_sector_t>* blocks = nullptr) const;
    // Where the walk of `directory` ended (an entered directory's from the link of its header).
    chain_stop_t directoryStop(const directory_handle_t& directory) const;

    // ---- Undo journal (disk_undo.cpp) ----
    bool pushUndoRecord(std::uint32_t kind, const track_sector_t& block, std::uint64_t value,
                        std::span<const std::uint8_t> bytes = {}, const std::string& name = {});
    bool pushUndo(std::uint32_t kind, std::uint64_t track, std::uint64_t sector, std::uint64_t value,
                  std::span<const std::uint8_t> bytes = {}, const std::string& name = {}) {
        return pushUndoRecord(kind, makeBlock(track, sector), value, bytes, name);
    }
    bool beginUndoGroup();
    bool endUndoGroup(const std::string& name);
    bool undo();
    std::string lastUndoName() const;
    const UndoJournal& journal() const { return journal_; }
    // While set, edits are not journalled (an image's initial contents).
    void setUndoSuspended(bool on) { journal_.setSuspended(on); }
    // A class's own reversal of a record; false = not handled.
    virtual bool undoRecord(const undo_record_t& /*record*/) { return false; }

    // Begins a group; commit(name) ends it, otherwise the destructor rolls it back.
    class UndoGroup {
    public:
        explicit UndoGroup(Disk& disk) : disk_(disk) { disk_.beginUndoGroup(); }
        ~UndoGroup();
        UndoGroup(const UndoGroup&) = delete;
        UndoGroup& operator=(const UndoGroup&) = delete;
        void commit(const std::string& name);

    private:
        Disk& disk_;
        bool done_ = false;
    };

    // ---- Entry editing (disk_edit.cpp, disk_entry_fields.cpp) ----
    virtual void setFileName(dir_entry_t& entry, std::span<const std::uint8_t, 16> name, std::uint64_t index);
    virtual void setFileType(dir_entry_t& entry, std::uint8_t type, std::uint64_t index);
    virtual void setLocked(dir_entry_t& entry, bool locked, std::uint64_t index);
    virtual void setSplat(dir_entry_t& entry, bool splat, std::uint64_t index);
    virtual void setFileSize(dir_entry_t& entry, std::uint16_t blocks, std::uint64_t index);
    virtual void setTime(dir_entry_t& entry, std::span<const std::uint8_t, 5> stamp, std::uint64_t index);
    virtual void setStartTrack(dir_entry_t& entry, std::uint8_t value, std::uint64_t index);
    virtual void setStartSector(dir_entry_t& entry, std::uint8_t value, std::uint64_t index);
    virtual void setSideTrack(dir_entry_t& entry, std::uint8_t value, std::uint64_t index);
    virtual void setSideSector(dir_entry_t& entry, std::uint8_t value, std::uint64_t index);
    virtual void setRecordLength(dir_entry_t& entry, std::uint8_t value, std::uint64_t index);
    virtual void setGeosType(dir_entry_t& entry, std::uint8_t value, std::uint64_t index);
    virtual void setGeosStructure(dir_entry_t& entry, std::uint8_t value, std::uint64_t index);
    void setDiskName(std::span<const std::uint8_t, 16> name);
    virtual void setDiskId(std::span<const std::uint8_t, 5> id);
    // Copies 16 name bytes into the stored entry without a record.
    virtual std::uint8_t* writeEntryName(std::uint64_t index, std::span<const std::uint8_t, 16> name);
    virtual void swapEntries(std::uint64_t a, std::uint64_t b);
    virtual std::uint64_t moveEntry(bool up, std::uint64_t index);
    // A negative index on an empty directory means the first slot; an index
    // past the end appends. Fails with kErrInsertEntry.
    virtual bool insertEntry(std::int64_t index, const dir_entry_t& entry, std::uint32_t word = 0);
    virtual void markDeleted(dir_entry_t& entry, std::uint64_t index, bool includeEmpty);
    virtual void deleteFile(std::uint64_t index, bool freeBlocks, bool wipe);
    virtual bool findFreeDirectoryBlock(track_sector_t& block);
    void updateParentDirectory();
    // Points the header of the subdirectory whose entry is stored in `slot` back at that slot;
    // nothing on images without native subdirectories or when the entry's first block is no
    // subdirectory header.
    bool setParentLink(const entry_slot_t& slot);
    // Moves the entries first..last so that they stand before entry `to`, as one group "Move File".
    virtual bool moveEntries(std::uint64_t first, std::uint64_t last, std::uint64_t to);
    // Reorders the visible entries by name (unsigned bytes) or block count, stably, along the
    // directory's own chain; the BAM is left alone. True on success.
    virtual bool sortDirectory(bool ascending, bool bySize);
    // Stores the block count the file's chains really take.
    virtual bool recalculateFileSize(std::uint64_t index);
    // Bytes and blocks of a VLIR file's records; false when its index or a record cannot be read.
    bool vlirFileSize(const dir_entry_t& entry, std::uint64_t& bytes, std::uint64_t& blocks);
    // Appends the 256 bytes of every readable block, track by track.
    void collectBlocks(bytes_t& out);

    // ---- Entry names (disk_entry_names.cpp) ----
    // Flips the case of the letters of a name: mode 0 lower (0x61-0x7A), 1 upper (0x41-0x5A),
    // 2 both. Without `apply` only says whether anything would change.
    bool changeFileNameCase(int mode, std::uint64_t index, bool apply);
    bool changeEntryNameCase(int mode, dir_entry_t& entry, std::uint64_t index, bool apply);
    // Trims a name and pads it: mode 0 left with 0xA0, 1 left with spaces, 2 right, 3 centred.
    bool expandFileName(int mode, std::uint64_t index);
    bool expandEntryName(dir_entry_t& entry, int mode, std::uint64_t index);
    // The index of the first entry whose name (up to its first 0xA0) equals `name`'s; with
    // `prgOnly` only PRG entries take part.
    bool findEntryByName(std::span<const std::uint8_t, 16> name, std::uint64_t& index, bool prgOnly);

    // ---- Maintenance (disk_maintenance.cpp) ----
    // Marks every block of the current directory chain free (release) or used, under a BAM snapshot.
    void markDirectoryChain(bool release);
    // Moves the used entries up over the empty slots and ends the chain after the last of them,
    // as one group "Compact Directory"; false when there was nothing to do.
    virtual bool compactDirectory();
    // Fills every unused block (free in the BAM and reached by nothing, see ReachableBlocks)
    // and the unused tail of each file's last block with `value`, as one group "Fill Free Blocks".
    bool fillFreeBlocks(std::uint8_t value);
    bool fillFileTails(std::uint8_t value);

    // ---- Zipcode parts (disk_zipcode.cpp) ----
    // Decodes part `number` (1-5) of a four/five-part set into this image's blocks; part 5
    // first makes the image 40 tracks. Nothing for a part that does not load as that part
    // (loadsAsZip4Part) or a number outside 1-5; else what its records left undone: the blocks
    // of its tracks they left empty, those whose run-length record does not decode to a block
    // (a run past its end), which are left empty, and the first record that no whole part
    // holds (a second one of a block, one of a block outside its tracks), which ends the
    // decoding as a record cut short by the end of the part does.
    std::optional<zip4_part_gaps_t> unpackZip4Part(std::span<const std::uint8_t> part, unsigned number);

    // ---- Listings (disk_listing_draw.cpp, disk_listing_documents.cpp) ----
    // One line of the CBM directory listing at a row of the writer, ended with its newline.
    virtual void drawEntry(const dir_entry_t& entry, std::uint32_t row, PetsciiWriter& writer, bool reverse) const;
    // The line of a partition-table entry.
    void drawPartitionEntry(const dir_entry_t& entry, std::uint32_t row, PetsciiWriter& writer, bool reverse) const;
    // "%d BLOCKS FREE."; empty for kinds whose listings show no such line.
    std::string blocksFreeText(const directory_handle_t& directory) const;
    // The same, appended to `text`.
    void appendBlocksFreeText(const directory_handle_t& directory, std::string& text) const;
    // The listing of the current directory and, with `recurse`, of the
    // subdirectories and partitions of the selected entries, stacked.
    virtual forge::raster_image_t renderDirectoryTree(PetsciiWriter& writer, bool recurse,
                                                      std::span<const std::uint32_t> selection);
    // Documents of the directory. The CSV listing leaves the indices out; the
    // drawn ones show only them when there are any.
    virtual bool writeListingCsv(const listing_output_t& out, bool recurse, std::span<const std::uint32_t> skip);
    virtual bool writeListingText(const listing_output_t& out, bool recurse, std::span<const std::uint32_t> shown);
    virtual bool writeListingRtf(const listing_output_t& out, bool recurse, PetsciiWriter& writer,
                                 std::span<const std::uint32_t> shown, bool withTitles);
    virtual bool writeListingHtml(const listing_output_t& out, bool recurse, PetsciiWriter& writer,
                                  std::span<const std::uint32_t> shown, bool withTitles);

    // ---- Extracting files to the host (disk_export.cpp) ----
    // Writes an entry's data as the host file `hostPath`, in the form its extension names:
    // .p00/.s00/.r00/.u00 behind their 26-byte header; PETSCII text converted for .txt, .rtf
    // and .htm(l); a .bmp or .png picture of PETSCII text, a character set or a paint picture;
    // the data as it is otherwise. Saved through the save routine; last error 5 when the file
    // could not be made, 4 when writing it failed, 7 when the data has no picture.
    bool writeHostFile(const path& hostPath, std::span<const std::uint8_t> data, const dir_entry_t& entry,
                       const PetsciiWriter& writer);
    // The index-th entry's file as writeHostFile writes it, `name` standing for the entry's
    // name. Empty data writes nothing and succeeds. Last error 6 when the data cannot be
    // read, 7 when the host file cannot be written.
    bool extractEntryAs(std::uint64_t index, const path& hostPath, std::span<const std::uint8_t, 16> name,
                        const PetsciiWriter& writer);
    bool extractEntryAs(const directory_handle_t& directory, dir_entry_t entry, const path& hostPath,
                        std::span<const std::uint8_t, 16> name, const PetsciiWriter& writer);
    // Every file of the current directory into the host directory `target` (created as
    // needed), each subdirectory and partition into a directory of its own below it. Files are
    // named after their entries (hostEntryName) with the extension of their form; a name that
    // is taken gets "~2", "~3" ..., so nothing on the host is written over. The walk goes on
    // after a failed entry; false, with its last error, when any failed.
    virtual bool exportFiles(const path& target, const export_options_t& options);
    // A DEL or USR entry whose file starts on the header track; exports leave it out.
    virtual bool isHeaderTrackEntry(const dir_entry_t& entry) const;

    // ---- Writing files (disk_import.cpp) ----
    virtual bool importHostFile(const path& file, std::int64_t position);
    virtual bool importFile(std::span<const std::uint8_t, 16> name, std::int64_t position,
                            std::span<const std::uint8_t> data, std::uint8_t recordLength,
                            const container_format_t* row);
    // Rebuilds the GEOS file of a GEOS Convert file (info block, sequential data or VLIR
    // records and their index) as a new entry at `position`. Nothing stays on the image when
    // it fails: last error 2 or 24 when there was no room, 1 for a damaged file. Records the
    // file ends before are stored as far as it holds them (an empty record when it holds none),
    // data after the last record is left out, and a record whose last-block byte gives no size
    // keeps its blocks whole; `gaps`, when given, receives all three. A record whose empty last
    // block the file left out is stored as its full blocks, and its GEOS Convert form read from
    // the image gives its table pair as the file did.
    bool importCvt(std::span<const std::uint8_t> data, std::int64_t position, convert_record_gaps_t* gaps = nullptr);
    // Writes `data` as a new chain from `first`; `last`, when given, receives its last block.
    bool writeChain(std::span<const std::uint8_t> data, track_sector_t& first, track_sector_t* last = nullptr);
    bool createSideSectors(const track_sector_t& first, std::uint8_t recordLength, track_sector_t& side);
    bool writeRawBlocks(std::span<const std::uint8_t> data, track_sector_t start);

    // ---- Damage ----
    // Everything known to be wrong with the image as `directory` lists it, told once by whoever
    // reads it. What the walk of the directory met is the one its listing made, kept until the
    // image changes.
    disk_damage_t damage(const directory_handle_t& directory) const;
    disk_damage_t damage() const { return damage(current_); }
    // The report a save is decided on: the top directory's, and the tree's below it, each
    // subdirectory and partition entered once, as ls -D enters them.
    disk_damage_t damageBeforeSave() const;
    // The host file lost bytes it had while it was read (the report's `sourceChanged`, asked alone).
    bool sourceChanged() const;
    // Damage that a reader is told of once, one text each, in its kind's own words (the tracks
    // a G64 ends before, a tape entry whose data run past the end of the file); none for a
    // whole image, and none for a cut image whose end is all it lacks.
    virtual std::vector<std::string> damageNotes() const { return {}; }
    // Whether an entry of `directory` reserves an area its kind cannot use (partitionFault); the
    // listing and the reading of that entry name it.
    bool hasAreaFaults(const directory_handle_t& directory) const;
    // The subdirectories a directory below the top lists whose headers name another parent.
    std::vector<std::uint64_t> childrenOfOthers(const directory_handle_t& directory) const;
    // What its opener knows the image lacks, in its words (a zipcode part that is missing, an
    // archive's file that was cut short): a note of the damage report.
    void noteDamage(std::string text) { openerNotes_.push_back(std::move(text)); }
    // What its opener knows of one entry it made, whose file is not whole (an archive's file
    // cut short by the end of the archive, or missing from it): `readEntry` of that entry
    // gives `outcome`, named by the report, whose notes hold `text` (empty when the note of
    // another entry names this one too).
    void noteEntryDamage(const dir_entry_t& entry, read_outcome outcome, std::string text);
    // Blocks its opener could not fill (a zipcode part missing or not decoded) are empty: like
    // one that misses blocks, such an image is never saved.
    void markIncomplete() { incomplete_ = true; }
    // Opened from the bytes that `read` of an entry of another container gave, which are not
    // all of its file: the report says so, and the image is never whole.
    void noteOpenedFromPart(const entry_read_t& read);

    // ---- State ----
    std::uint32_t lastError() const { return lastError_; }
    void setLastError(std::uint32_t code) { lastError_ = code; }
    bool isModified() const { return modified_; }
    bool includeEmpty() const { return includeEmpty_; }
    void setIncludeEmpty(bool on) {
        if (on != includeEmpty_) walks_.entryCount.reset();
        includeEmpty_ = on;
    }
    bool hasErrorBytes() const;
    bool errorCodeMode() const { return errorCodeMode_; }
    bool growsOnDemand() const { return growsOnDemand_; }
    const disk_geometry_t& geometry() const { return geometry_; }
    std::uint64_t trackCount() const { return geometry_.trackCount; }
    std::uint64_t sectorsPerTrack() const { return geometry_.sectorsPerTrack; }
    std::uint64_t totalBlocks() const { return geometry_.totalBlocks; }
    std::uint64_t defaultImageSize() const { return defaultImageSize_; }
    // The entries of the current directory as the last count or edit left them (an insert adds
    // its entry), kept with the walks made: counted again once an edit may have changed them.
    std::uint64_t keptEntryCount();
    const track_sector_t& directoryStart() const { return current_.start; }
    const track_sector_t& headerBlock() const { return headerBlock_; }
    const track_sector_t& auxiliaryBlock() const { return auxBlock_; }
    int highestFileType() const { return highestFileType_; }
    const path& imagePath() const { return imagePath_; }
    const path& sourcePath() const { return sourcePath_; }

protected:
    UndoJournal& undoJournal() { return journal_; }
    // The entry's file as its kind reads it, and whether that is all of it: the one hook by
    // which an entry is read. `blocks` as readEntry's; `sink`, when given, may take the bytes
    // as they are read (`entry_read_t::take`), and readEntry hands on those the result keeps.
    virtual entry_read_t readEntryData(const directory_handle_t& directory, const dir_entry_t& entry,
                                       std::vector<track_sector_t>* blocks, const entry_sink_t* sink) const;
    // Takes the image's bytes from `offset` up to `end` into `read` a megabyte at a time,
    // straight from the provider, which keeps none of them. Where it stopped: `end`, or the
    // start of the first piece the provider could not give whole.
    std::uint64_t readImageBytes(std::uint64_t offset, std::uint64_t end, entry_read_t& read,
                                 const entry_sink_t* sink) const;
    // A class that reads its blocks on first use reads the rest here and
    // loads its error bytes: called before the error table is looked at and
    // before the image is resized or written.
    virtual void completeImage() {}
    // The layout check of a fixed-geometry image: the default image size, or
    // that size followed by one error byte per block; any other size is
    // flagged as unknown (error 21).
    void parseFixedSizeImage();
    // The slots of the visible entries from `index` on up to the first free
    // slot after them, which comes last (a new directory block when needed).
    bool findEntrySlot(std::uint64_t index, std::vector<entry_slot_t>& slots);
    // Writes `newBytes` at `offset` of the stored entry and the caller's copy
    // when they differ (compared with the stored entry, or with the copy),
    // journalling the old bytes under an entry kind.
    void setEntryField(dir_entry_t& entry, std::uint64_t index, std::size_t offset,
                       std::span<const std::uint8_t> newBytes, std::uint32_t kind, const std::string& name,
                       bool compareStored = false);
    // Journals the stored entry's type byte as a kind-1 record.
    bool recordTypeByte(std::uint64_t index, const std::string& name);
    std::uint8_t* slotPointer(const entry_slot_t& slot);
    // Every entry slot of the current directory chain, eight a block.
    std::vector<entry_slot_t> directorySlots() const;
    // Writes `entries` (bytes 2-31) into the first slots and clears the others, journalling each
    // block that changes, and relinks moved subdirectories; true when anything changed.
    bool rewriteDirectorySlots(const std::vector<entry_slot_t>& slots, const std::vector<dir_entry_t>& entries);

    // ---- How a kind lays out its directories (disk_directory.cpp, disk_tree.cpp, disk_top_chain.cpp) ----
    // The walk of one directory: its chain walked with `roles` by the chain rule, its slots in
    // order, and where it ended. A CBM chain of blocks of eight entries here; a kind whose
    // directory is laid out otherwise walks it.
    virtual DirectoryListing readDirectory(const directory_handle_t& directory, const BlockRoles& roles) const;
    // Whether a block's bytes show it the header of one of the kind's directories, which no
    // directory block is, whether or not an entry the tree reached names it.
    virtual bool headsDirectory(std::span<const std::uint8_t, kBlockSize> /*bytes*/,
                                const track_sector_t& /*block*/) const {
        return false;
    }
    // What `block` is to the layout of the kind for a walk of `kind` in `directory`: outside its
    // area, its structure (structureRole; none for a raw walk), or data.
    virtual block_role layoutRole(const directory_handle_t& directory, const track_sector_t& block,
                                  walk_kind kind) const;
    // Whether the image holds the bytes of `block` for a walk of `kind`: lacking (its file ends
    // before it), no data (not decoded, or an error byte records a failed read), or data.
    virtual block_role storageRole(const track_sector_t& block, walk_kind kind) const;
    // The kind's rule for the area an entry of `directory` reserves (partitionFault adds the
    // tree's): a CBM partition's run, a subdirectory's header linking back into a directory
    // it lies in; a kind with areas of its own answers for them.
    virtual block_range_fault areaFault(const directory_handle_t& directory, const dir_entry_t& entry) const;
    // Where the directory an entry that holds one lies: the link of its header, and the header.
    // None when its header cannot be read, and for a 1581 partition that does not start a track.
    virtual std::optional<directory_place_t> directoryOf(const dir_entry_t& entry) const;
    // Why the header of the directory an entry holds, at `place`, cannot be read: it holds no data
    // (an error byte records a failed read, its file ends before it), whatever its bytes say. A
    // kind whose directories keep more fixed blocks (a 1581 partition's BAM) answers for them.
    virtual block_range_fault headerReadFault(const dir_entry_t& entry, const directory_place_t& place) const;
    // Directory art: an entry of no blocks, not holding a directory, whose first block is none
    // (0/0) or a header, BAM or directory block; an entry without data, which names nothing.
    bool isArt(const directory_handle_t& directory, const dir_entry_t& entry) const;
    // The structure a directory of the tree keeps (`node`, reached through `entry` from its
    // parent; none at the top): its header, its blocks, a partition's BAM and area.
    virtual void claimDirectory(const DirectoryTree& tree, std::size_t node, const dir_entry_t* entry,
                                std::vector<structure_claim_t>& claims) const;
    // The structure an entry names (entry_structure.hpp): the header and chain of the directory it
    // holds, a GEOS file's info and index block, a REL file's side sectors. The tree's claims and
    // the top listing's look at its chain ask this alone.
    entry_structure_t structureOf(const dir_entry_t& entry) const;
    // Whether an entry names structure the tree claims; a kind whose files keep other blocks
    // answers for them.
    virtual bool namesStructure(const dir_entry_t& entry) const;
    // Whether the structure the entries of the top and of every directory below it name (the
    // header and chain of a directory, a GEOS file's info and index block, a REL file's side
    // sectors) meets the top's own chain: only then may the tree end that chain earlier than the
    // top's walk, so a listing of the top gathers no tree otherwise. A kind whose directories are
    // no chains of linked blocks, or whose partitions claim more than their chains, answers for them.
    virtual bool namedStructureMeetsChain(const DirectoryListing& top) const;
    // Whether an entry in use of the top names structure at all: what a kind that cannot tell
    // more answers.
    bool namesAnyStructure(const DirectoryListing& top) const;
    // A file's own structure blocks in directory `node`: a GEOS file's info and index block, a
    // REL file's side sectors; a kind whose files keep other blocks answers for them.
    virtual void claimFile(const DirectoryTree& tree, std::size_t node, const dir_entry_t& entry,
                           std::vector<structure_claim_t>& claims) const;
    // What its kind says of one directory in its own words (a header that links to none).
    virtual std::vector<std::string> directoryNotes(const directory_handle_t& /*directory*/) const { return {}; }
    // What reading a chain of linked blocks gives: its data (when kept), its blocks (when
    // wanted), the bytes the chain holds and its last block.
    struct chain_data_t {
        bytes_t* data = nullptr;
        std::vector<track_sector_t>* blocks = nullptr;
        bool wholeLastBlock = false;  // the last block's data whole, whatever its last-used byte
        std::uint64_t size = 0;
        track_sector_t last = noBlock();
    };
    // Follows the chain from `start` with `roles` by the chain rule, as a walk of `kind`.
    chain_stop_t followChain(const BlockRoles& roles, walk_kind kind, const track_sector_t& start,
                             chain_data_t& out) const;
    // A CBM partition's blocks of `directory`, whole or none; false for a damaged area.
    bool readArea(const directory_handle_t& directory, const dir_entry_t& entry, bytes_t* out,
                  std::vector<track_sector_t>* blocks) const;
    // The shape and the fixed blocks of the kind, set by a class (in its constructor and parseImage).
    void setGeometry(const disk_geometry_t& geometry) { geometry_ = geometry; }
    void setDefaultImageSize(std::uint64_t bytes) { defaultImageSize_ = bytes; }
    void setHeaderBlock(const track_sector_t& block) { headerBlock_ = block; }
    void setDirectoryStart(const track_sector_t& block) {
        top_.start = block;
        if (current_.atTop()) current_ = top_;
    }
    // An image that is a partition of a partition table lies a level below the table: its
    // directories count from there toward kMaxDirectoryDepth.
    void setPartitionOfTable() {
        top_.depth = 1;
        if (current_.atTop()) current_ = top_;
    }
    void setHighestFileType(int type) { highestFileType_ = type; }
    void setGrowsOnDemand(bool on) { growsOnDemand_ = on; }
    // Some valid block lies (partly) past the end of the data: a truncated image. One look at
    // the last block, as blocks lie in the file in geometry order; a kind whose file can lack
    // blocks before its end says so too.
    virtual bool missesBlocks() const;
    // From parseImage: the bytes hold no image of the class at all (a packed file that does not
    // unpack), so opening fails.
    void markUnreadable() { unreadable_ = true; }
    // A size the class does not know: sets the flag and last error 21.
    void markSizeUnknown() {
        sizeUnknown_ = true;
        lastError_ = kErrBadSize;
    }
    // A change of size: the data becomes `bytes` long and the shape `geometry`, journalled with
    // the old shape, size and the bytes cut off, so that undo restores all of them.
    bool resizeImage(const disk_geometry_t& geometry, std::uint64_t bytes);
    // The content of the image file that saveAs writes: every block in order, then the error
    // bytes. A kind whose file is not made of whole blocks writes its own bytes.
    virtual bool writeImage(forge::SaveSink& sink) const;
    // Saves `out` with the writer through the save routine; on a failure sets last error 5
    // (nothing was created) or 8 and gives the routine's failure.
    std::optional<forge::save_failure_t> saveThrough(const path& out, const forge::SaveWriter& writer,
                                                     const forge::save_terms_t& terms);
    // Why the image may not be saved, as a save failure; nothing when its damage allows it.
    std::optional<forge::save_failure_t> refusedSave();
    // What `block` is to the structure of the image as `directory` sees it: its header, a
    // directory entered's header, a BAM block, or data. A kind whose BAM track holds other
    // blocks too answers for them.
    virtual block_role structureRole(const directory_handle_t& directory, const track_sector_t& block) const;
    // A subdirectory's entry reads the directory's own chain (its header, then its directory
    // blocks) as a directory walk goes; every other entry's chains are a file's.
    walk_kind entryWalkKind(const dir_entry_t& entry) const {
        return holdsDirectory(entry) ? walk_kind::directory : walk_kind::file;
    }
    // Reads through blockPointer from a query that changes nothing visible (a provider may
    // fetch a block on demand).
    const std::uint8_t* blockData(const track_sector_t& block) const;
    // The free count of the BAM that starts at `bam`: `count()` is asked once, and its figure
    // kept until the image changes (every change forgets it, as it forgets the walks made).
    template <class Count>
    std::uint64_t keptFreeCount(const track_sector_t& bam, Count count) const {
        if (const std::optional<std::uint64_t> kept = keptFree(bam)) return *kept;
        return keepFree(bam, count());
    }
    // The bytes of the block a walk is at, once the walk has read it: null when it holds no
    // data (not in the file, not readable), which ends the walk.
    const std::uint8_t* walkRead(ChainWalk& walk) const;

private:
    // What every way of opening ends with, once the provider holds the image; false when the
    // class found no image in it.
    bool finishOpen();
    // The block's place in the error bytes loaded so far, or none.
    std::optional<std::size_t> errorByteIndex(const track_sector_t& block) const;
    // Whether the block's error byte, among those loaded so far, records a failed read.
    bool errorByteMarksBlockUnread(const track_sector_t& block) const;
    // The header and BAM blocks whose error bytes record a read the drive could not make.
    std::vector<recorded_error_t> unreadHeaderBlocks() const;
    // Every change of the image may change its directories: the walks made are forgotten, and the
    // current directory's entry count unless `keepsEntryCount` (the change wrote no block of it).
    void forgetWalks(bool keepsEntryCount = false) const {
        ++walks_.changes;
        // Edits come in runs: most find nothing else made since the last.
        if (!walks_.holdsWalks()) {
            if (!keepsEntryCount) walks_.entryCount.reset();
            return;
        }
        // The kept count takes its listing before the walks holding it go.
        if (!keepsEntryCount || !holdCountedListing()) walks_.entryCount.reset();
        walks_.forgetWalksMade();
    }
    // The tree of directories, gathered by its one walk (disk_tree.cpp).
    void gatherTree(DirectoryTree& tree, bool again) const;
    // The owners of structure a tree lists.
    std::set<chain_owner_t> ownersListed(const DirectoryTree& tree) const;
    // The walk of one directory of the tree, its chain ending at the structure claimed so far.
    DirectoryListing walkOneDirectory(const DirectoryTree* tree, const directory_handle_t& directory) const;
    std::optional<std::uint64_t> keptFree(const track_sector_t& bam) const;
    std::uint64_t keepFree(const track_sector_t& bam, std::uint64_t count) const;
    // The tree when one is made or being made, else none; asks no walk.
    const DirectoryTree* treeSoFar() const { return walks_.tree.get(); }
    // Counts the changes that forgot the walks made: what was looked up in one holds while it stays.
    std::uint64_t walkChanges() const { return walks_.changes; }
    // The entry count after `entry` was inserted into a directory of `before` entries.
    // The current directory's entry count (empty slots counted as includeEmpty_ says), with the
    // chain it was counted in: the listing's blocks and those inserts added since. A journalled
    // write to any other block keeps it.
    struct entry_count_t {
        std::uint64_t count = 0;
        std::shared_ptr<const DirectoryListing> listing;
        std::vector<track_sector_t> added;
    };
    // Takes the listing the kept entry count was made from; false when no walk holds it.
    bool holdCountedListing() const;
    // Whether `block` is one of the chain the kept entry count was made from.
    bool countedChainHolds(const track_sector_t& block) const;
    void countInsertedEntry(entry_count_t before, const dir_entry_t& entry, const entry_slot_t& filled);
    // Counts the current directory's entries and keeps the count, with the blocks it was counted in.
    std::uint64_t keepEntryCount() const;
    // Whether a journalled edit of `kind` at `block` leaves the current directory's entry count.
    bool keepsEntryCount(std::uint32_t kind, const track_sector_t& block) const;
    // Slot `index` of the current directory, walked afresh when the block of the entry that went
    // out last to be written has changed.
    const directory_slot_t* currentSlot(std::uint64_t index, bool includeEmpty);
    // Whether a block's bytes are those of the block of the entry that went out last.
    bool sameAsHandedOut(const std::uint8_t* block) const;
    void revertRecord(const undo_record_t& record);
    // readEntry's one body, with or without a sink.
    entry_read_t readEntryChecked(const directory_handle_t& directory, const dir_entry_t& entry,
                                  std::vector<track_sector_t>* blocks, const entry_sink_t* sink) const;
    void readGeosFile(const directory_handle_t& directory, const dir_entry_t& entry, entry_read_t& read,
                      std::vector<track_sector_t>* blocks) const;
    const std::uint8_t* geosInfoBlock(const dir_entry_t& entry) const;
    void restoreGeometry(const undo_record_t& record);

    format_id formatId_;
    std::uint64_t defaultImageSize_ = 0;
    bytes_t errorBytes_;
    DataProvider* provider_ = nullptr;
    std::unique_ptr<DataProvider> ownedProvider_;
    path imagePath_;
    path sourcePath_;
    track_sector_t auxBlock_{};
    track_sector_t headerBlock_{};
    int highestFileType_ = kTypeRel;
    std::uint32_t lastError_ = kErrNone;
    bool modified_ = false;
    bool hasErrorBytes_ = false;
    bool errorCodeMode_ = false;
    bool includeEmpty_ = false;
    bool growsOnDemand_ = false;
    bool sizeUnknown_ = false;
    bool incomplete_ = false;
    bool unreadable_ = false;
    disk_geometry_t geometry_;
    UndoJournal journal_;
    // The top directory, and the one the editing adapters are in (openDirectory, closeDirectory).
    directory_handle_t top_;
    directory_handle_t current_;
    std::vector<std::string> openerNotes_;
    std::shared_ptr<const entry_read_t> openedFromPart_;
    // The entries noted damaged, by their stored bytes 2-31, and the outcome of reading each.
    std::vector<std::pair<dir_entry_t, read_outcome>> damagedEntries_;
    // The last blocks of the GEOS records importCvt stored whose empty last block the GEOS
    // Convert file had left out (its table pair n blocks, byte 1, for n - 1 full ones): their
    // Convert form gives that pair again.
    std::vector<track_sector_t> leftOutEmptyBlocks_;
    // The walks made since the last change: the top directory's (opening and a listing count
    // its entries through it, so the damage report does not walk it again), the tree's, and
    // those of directories the tree does not hold (one an edit left). Keyed by the handle.
    struct walks_t {
        std::uint64_t changes = 0;  // the changes that forgot walks, for whoever holds on to one
        // The block of the entry that went out last to be written, as it was: a lookup that finds
        // it changed walks the directory afresh.
        std::optional<std::pair<track_sector_t, std::array<std::uint8_t, kBlockSize>>> handedOut;
        std::shared_ptr<const DirectoryListing> top;
        std::vector<std::shared_ptr<const DirectoryListing>> replacedTops;  // by the tree's later walks
        std::unique_ptr<DirectoryTree> tree;
        std::map<std::tuple<track_sector_t, track_sector_t, std::size_t>, DirectoryListing> detached;
        // The free counts of the BAMs counted, by their first block.
        std::vector<std::pair<track_sector_t, std::uint64_t>> freeCounts;
        std::optional<entry_count_t> entryCount;

        bool holdsWalks() const {
            return handedOut || top || !replacedTops.empty() || tree || !detached.empty() || !freeCounts.empty();
        }
        void forgetWalksMade() {
            handedOut.reset();
            top.reset();
            replacedTops.clear();
            tree.reset();
            detached.clear();
            freeCounts.clear();
        }
    };
    mutable walks_t walks_;
};

}  // namespace platter
