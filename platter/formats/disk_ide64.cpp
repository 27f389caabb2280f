/*
 * Opens an IDE64 hard-disk file of 512-byte sectors whose 48-byte header carries a signature and
 * the three-byte sector number of the partition list. That list, up to 32 entries of 32 bytes, is
 * read as the image's directory: each slot becomes a synthesized CBM entry whose type, name and
 * big-endian start, end and root sectors are copied into entry bytes 21 to 29. entryBlocks,
 * readEntryData and openPartition read those copied fields back, and openPartition opens CFS
 * partitions as PartCFS views over the same provider, cached by start byte in partitions_. Block
 * {track, sector} maps to sector track × 256 + sector, and every write path refuses.
 */
#include "platter/formats/disk_ide64.hpp"

#include <algorithm>
#include <string_view>

#include "platter/core/data_provider.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/core/listing_documents.hpp"
#include "platter/formats/part_cfs.hpp"
#include "platter/petscii/listed_name.hpp"
#include "platter/petscii/petscii_text.hpp"

namespace platter {

namespace {

constexpr std::string_view kSignature = "C64 CFS V ";
constexpr std::size_t kSignatureAt = 8;
constexpr std::size_t kListAt = 25;  // track (2 bytes, big-endian) and sector of the partition list
constexpr std::uint64_t kListEntries = 32;
constexpr std::uint64_t kListEntryBytes = 32;
constexpr std::size_t kDiskNameAt = 32;
// Fields of a partition-list entry.
constexpr std::size_t kFlagsAt = 16;
constexpr std::uint8_t kInUse = 0xa0;  // bit 5 or bit 7
constexpr std::size_t kStartAt = 17;
constexpr std::size_t kTypeAt = 20;
constexpr std::size_t kEndAt = 21;
constexpr std::size_t kRootAt = 29;
constexpr std::uint8_t kCfsType = 1;
// Where the synthesized CBM entry keeps them: start, end and root sector, 3 bytes each.
constexpr std::size_t kEntryStartAt = 21;
constexpr std::size_t kEntryEndAt = 24;
constexpr std::size_t kEntryRootAt = 27;

// Bytes 00 01 02 give 258.
std::uint64_t bigEndian24(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint64_t{bytes[at]} << 16 | std::uint64_t{bytes[at + 1]} << 8 | bytes[at + 2];
}

}  // namespace

DiskIDE64::DiskIDE64() : Disk(format_id::ide64) { setGeometry({0, 256, 0}); }

DiskIDE64::~DiskIDE64() = default;

// Drops every partition view this image opened.
void DiskIDE64::close() { partitions_.cutAll(); }

// The image's sectors make its tracks; a file without the header is no IDE64 image.
void DiskIDE64::parseImage() {
    setLastError(kErrNone);
    const std::uint64_t sectors = providerSize() / kSectorBytes;
    // Whole tracks of 256 sectors, rounded up: 1000 sectors make 4 tracks.
    setGeometry({(sectors + 255) / 256, 256, 0});
    const std::span<const std::uint8_t> header = bytesAt(0, kHeaderBytes);
    // A file shorter than the header gives an empty span and counts as no IDE64 image, as does a
    // wrong signature.
    if (header.empty() || std::string_view(reinterpret_cast<const char*>(header.data()) + kSignatureAt,
                                           kSignature.size()) != kSignature) {
        setDirectoryStart(noBlock());
        markUnreadable();
        return;
    }
    // A two-byte track times 256 plus a sector, the same numbering as blockOfSector: bytes 00 01
    // 05 give sector 261, block track 1 sector 5.
    listSector_ = (std::uint64_t{header[kListAt]} << 8 | header[kListAt + 1]) * 256 + header[kListAt + 2];
    setDirectoryStart(blockOfSector(listSector_));
    const std::span<const std::uint8_t> list = listBytes();
    // The name needs bytes 32 to 47, so it is read only when the file holds at least two list
    // slots.
    if (list.size() >= kDiskNameAt + 16) setName(list.subspan(kDiskNameAt, 16));
    notes_ = listDamage();
}

std::uint64_t DiskIDE64::listSlots() const {
    const std::uint64_t at = listSector_ * kSectorBytes;
    const std::uint64_t size = providerSize();
    // A list at byte 10240 in a file of 10740 bytes holds 500 / 32 = 15 whole slots; a list at or
    // past the end holds none.
    return at >= size ? 0 : std::min(kListEntries, (size - at) / kListEntryBytes);
}

std::span<const std::uint8_t> DiskIDE64::listBytes() const {
    return bytesAt(listSector_ * kSectorBytes, listSlots() * kListEntryBytes);
}

block_role DiskIDE64::layoutRole(const directory_handle_t& /*directory*/, const track_sector_t& block,
                                 walk_kind /*kind*/) const {
    // Only the list's first sector is data, and only when it begins inside the file.
    const bool list = block == blockOfSector(listSector_) && listSector_ * kSectorBytes < providerSize();
    return list ? block_role::data : block_role::outside;
}

block_role DiskIDE64::storageRole(const track_sector_t& /*block*/, walk_kind /*kind*/) const {
    // Storage counts as data only when all 32 slots are held.
    return listSlots() == kListEntries ? block_role::data : block_role::lacking;
}

// Every slot the file holds whole, each partition in use as a CBM entry: its type, its name,
// and its start, end and root sectors. One that is not in use shows as a scratched entry while
// it has a name.
DirectoryListing DiskIDE64::readDirectory(const directory_handle_t& directory, const BlockRoles& roles) const {
    DirectoryListing listing;
    ChainWalk walk(roles, walk_kind::directory, directory.start);
    if (walk.read()) walk.finish();
    const std::span<const std::uint8_t> list = listBytes();
    // With no directory start, as after a failed parse, the listing is empty.
    for (std::uint64_t slot = 0; !directory.start.isNone() && slot < list.size() / kListEntryBytes; ++slot) {
        const std::span<const std::uint8_t> raw = list.subspan(slot * kListEntryBytes, kListEntryBytes);
        const bool inUse = (raw[kFlagsAt] & kInUse) != 0;
        dir_entry_t entry;
        // Only an entry in use gets a type, so an unused slot keeps type 0, listed as NONE.
        if (inUse) entry.bytes[2] = static_cast<std::uint8_t>((raw[kTypeAt] >> 4) & 11);
        const std::array<std::uint8_t, 16> name = paddedName(raw.first(16));
        std::copy(name.begin(), name.end(), entry.bytes.begin() + dir_entry_t::kNameOffset);
        std::copy_n(raw.begin() + kStartAt, 3, entry.bytes.begin() + kEntryStartAt);
        std::copy_n(raw.begin() + kEndAt, 3, entry.bytes.begin() + kEntryEndAt);
        std::copy_n(raw.begin() + kRootAt, 3, entry.bytes.begin() + kEntryRootAt);
        // Sixteen 32-byte slots fit a sector: slot 17 lies in the sector after the list's first,
        // at byte 32.
        const track_sector_t block = blockOfSector(listSector_ + slot * kListEntryBytes / kSectorBytes);
        listing.add({entry, entry_slot_t{block, slot * kListEntryBytes % kSectorBytes}, inUse, inUse || raw[0] != 0});
    }
    listing.setChain({}, walk.stop());
    return listing;
}

std::vector<std::string> DiskIDE64::listDamage() const {
    const auto sectors = [](std::uint64_t first, std::uint64_t last) {
        return first == last ? "sector " + std::to_string(first) + " of "
                             : "sectors " + std::to_string(first) + "-" + std::to_string(last) + " of ";
    };
    std::vector<std::string> notes;
    const std::uint64_t slots = listSlots();
    // A list wholly past the end or wholly held gives no slot note; 30 held slots give slots
    // 30-31.
    if (slots != 0 && slots < kListEntries) {
        notes.push_back((slots + 1 == kListEntries
                             ? "slot " + std::to_string(slots)
                             : "slots " + std::to_string(slots) + "-" + std::to_string(kListEntries - 1)) +
                        " of the partition list past the end of the file " +
                        (slots + 1 == kListEntries ? "is" : "are") + " missing");
    }
    const std::span<const std::uint8_t> list = listBytes();
    // Only whole sectors count as held.
    const std::uint64_t held = providerSize() / kSectorBytes;
    for (std::uint64_t slot = 0; slot < slots; ++slot) {
        const std::span<const std::uint8_t> raw = list.subspan(slot * kListEntryBytes, kListEntryBytes);
        const std::uint64_t start = bigEndian24(raw, kStartAt);
        const std::uint64_t end = bigEndian24(raw, kEndAt);
        // Unused entries, empty or reversed ranges and partitions the file holds whole give no
        // note.
        if ((raw[kFlagsAt] & kInUse) == 0 || end <= start || end <= held) continue;
        // The end sector is exclusive: start 100, end 200 and 150 held sectors give sectors
        // 150-199.
        const std::uint64_t first = std::max(start, held);
        notes.push_back(sectors(first, end - 1) + "partition " + quotedName(paddedName(raw.first(16))) +
                        " past the end of the file " + (first + 1 == end ? "is" : "are") + " missing");
    }
    return notes;
}

void DiskIDE64::setName(std::span<const std::uint8_t> name) {
    // An empty span clears the name, and diskName then returns null.
    named_ = !name.empty();
    if (named_) name_ = paddedName(name);
}

const std::uint8_t* DiskIDE64::diskName() const { return named_ ? name_.data() : nullptr; }

std::array<std::uint8_t, 16> DiskIDE64::paddedName(std::span<const std::uint8_t> name) {
    std::array<std::uint8_t, 16> padded;
    padded.fill(0xa0);
    // Copying stops at the first 0 byte; every byte after it stays 0xa0.
    for (std::size_t i = 0; i < padded.size() && i < name.size() && name[i] != 0; ++i) padded[i] = name[i];
    return padded;
}

std::span<const std::uint8_t> DiskIDE64::bytesAt(std::uint64_t offset, std::uint64_t length) const {
    DataProvider* provider = dataProvider();
    const std::uint8_t* data = provider ? provider->rangeAt(offset, length) : nullptr;
    return data ? std::span<const std::uint8_t>(data, length) : std::span<const std::uint8_t>();
}

bool DiskIDE64::isValidBlock(const track_sector_t& block) const {
    // A block is valid only when its whole 512-byte sector lies inside the file.
    return block.sector < 256 && block.track <= trackCount() &&
           (sectorOfBlock(block) + 1) * kSectorBytes <= providerSize();
}

std::uint64_t DiskIDE64::blockOffset(const track_sector_t& block) const { return sectorOfBlock(block) * kSectorBytes; }

std::uint8_t* DiskIDE64::blockPointer(const track_sector_t& block) {
    DataProvider* provider = dataProvider();
    return provider && isValidBlock(block) ? provider->rangeAt(blockOffset(block), kSectorBytes) : nullptr;
}

std::string DiskIDE64::typeWord(const dir_entry_t& entry) const {
    switch (entry.typeByte()) {
        case 0: return "NONE";
        case kCfsType: return "CFS ";
        case 2: return "GEOS";
        default: return "????";
    }
}

std::uint64_t DiskIDE64::entryBlocks(const dir_entry_t& entry) const {
    const std::uint64_t start = bigEndian24(entry.bytes, kEntryStartAt);
    const std::uint64_t end = bigEndian24(entry.bytes, kEntryEndAt);
    // Sectors times the blocks per sector: start 10 and end 20 give 10 × (512 / kBlockSize).
    return end > start ? (end - start) * (kSectorBytes / kBlockSize) : 0;
}

std::uint8_t* DiskIDE64::locateEntry(std::uint64_t index, bool includeEmpty, track_sector_t* block,
                                     std::uint64_t* number) {
    return handOut(entries(currentDirectory()).entry(index, includeEmpty), block, number);
}

std::uint8_t* DiskIDE64::handOut(const directory_slot_t* slot, track_sector_t* block, std::uint64_t* number) {
    if (!slot) return nullptr;
    // The entry is copied into entry_, so the returned pointer is the image's own buffer and each
    // call overwrites it.
    entry_ = slot->entry.bytes;
    if (block) *block = slot->place.block;
    if (number) *number = entries(currentDirectory()).slotNumber(*slot);
    return entry_.data();
}

// The partition's sectors as far as the file holds them.
entry_read_t DiskIDE64::readEntryData(const directory_handle_t& /*directory*/, const dir_entry_t& entry,
                                      std::vector<track_sector_t>* /*blocks*/, const entry_sink_t* sink) const {
    entry_read_t read;
    const std::uint64_t bytes = entryBlocks(entry) * kBlockSize;
    const std::uint64_t start = bigEndian24(entry.bytes, kEntryStartAt) * kSectorBytes;
    const std::uint64_t size = providerSize();
    // A start past the end gives an empty range, which ends up unreadable below; otherwise the end
    // is clamped to the file.
    const std::uint64_t end = start < size ? start + std::min(bytes, size - start) : start;
    // A piece at a time straight from the provider; from a piece it cannot give whole on, the
    // rest at once.
    if (const std::uint64_t offset = readImageBytes(start, end, read, sink); offset < end)
        read.take(bytesAt(offset, end - offset), sink);
    if (read.size() == 0) {
        read.outcome = read_outcome::unreadable;
    } else if (read.size() < bytes) {
        read.outcome = read_outcome::cutShort;
        // expected keeps the full partition length, against which the short read is reported.
        read.expected = bytes;
    }
    return read;
}

// Only CFS partitions open; a GEOS partition or any other kind gives none. One the file ends
// inside opens over what the file holds.
std::shared_ptr<Disk> DiskIDE64::openPartition(const dir_entry_t& entry) const {
    if (entry.typeByte() != kCfsType || !dataProvider()) return nullptr;
    const std::uint64_t start = bigEndian24(entry.bytes, kEntryStartAt) * kSectorBytes;
    // A partition already open at this start byte is shared rather than opened again.
    if (std::shared_ptr<Disk> open = partitions_.find(start)) return open;
    const std::uint64_t end = bigEndian24(entry.bytes, kEntryEndAt) * kSectorBytes;
    const std::uint64_t root = bigEndian24(entry.bytes, kEntryRootAt);
    // A start at or after the end opens nothing.
    if (end <= start) return nullptr;
    auto partition = std::make_shared<PartCFS>();
    // The view reads the same provider between the two byte offsets and is named under the image's
    // path by the partition's PETSCII name.
    partition->attach(*dataProvider(), start, end, root, imagePath() / petsciiNameToString(entry.name(), true));
    partitions_.add(partition, partition->tie(), start);
    return partition;
}

std::optional<forge::save_failure_t> DiskIDE64::saveAs(const path& target, const listing_request_t& request,
                                                       const forge::save_terms_t& terms) {
    const container_format_t* row = formatByExtension(target.extension().string());
    // A target whose extension names no format, or any image kind, is refused with kErrImageWrite.
    if (row && isListingDocument(row->id)) return Disk::saveAs(target, request, terms);
    setLastError(kErrImageWrite);
    return forge::save_failure_t{false, "an IDE64 image is read only"};
}

// The file's size never changes, which is why the notes from the parse stay valid.
bool DiskIDE64::resize(std::uint64_t /*bytes*/) { return false; }

bool DiskIDE64::insertEntry(std::int64_t /*index*/, const dir_entry_t& /*entry*/, std::uint32_t /*word*/) {
    setLastError(kErrInsertEntry);
    return false;
}

bool DiskIDE64::importFile(std::span<const std::uint8_t, 16> /*name*/, std::int64_t /*position*/,
                           std::span<const std::uint8_t> /*data*/, std::uint8_t /*recordLength*/,
                           const container_format_t* /*row*/) {
    setLastError(kErrImportFailed);
    return false;
}

}  // namespace platter
