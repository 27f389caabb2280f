/*
 * Presents a T64 tape image as a disk: a header holding slot and used counts, a tape name and an
 * ID, then a table of 32-byte slots, each with a used flag, a type, start and end addresses, a
 * four-byte data offset and a 16-byte name, then the file data. tapeIndex reads the slots into a
 * cached index: the slots that fit before the data, the used ones, and the files sorted by offset,
 * with their measured sizes and fault flags. Lookups by a listing's view are served from this
 * index, and forgetIndex or any change of tape size drops it. viewOfSlot makes CBM directory
 * entries whose bytes 1, 3 and 4 carry the data offset, and fileOfEntry reads that offset back.
 * Edits go through setTapeBytes and setWord, which journal the old bytes and forget the index, and
 * undoRecord replays the tape's own three record kinds.
 */
#include "platter/formats/disk_t64.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "forge/save_file.hpp"
#include "forge/strings.hpp"
#include "platter/core/container_format.hpp"
#include "platter/core/data_provider.hpp"
#include "platter/core/library_options.hpp"
#include "platter/core/transfer_padding.hpp"
#include "platter/petscii/listed_name.hpp"

namespace platter {

namespace {

// Blocks are addressed as if the tape were tracks of this many bytes, 256 sectors each, as
// geometryFor, blockOffset and the views' track byte use it.
constexpr std::uint64_t kTrackBytes = 65536;
// Header fields: two-byte little-endian counts of the slots and of the used entries, the tape name
// (16 bytes read, 24 padded by formatImage) and 5 bytes read as the disk ID.
constexpr std::uint64_t kMaxEntriesAt = 0x22;
constexpr std::uint64_t kUsedEntriesAt = 0x24;
constexpr std::uint64_t kTapeNameAt = 0x28;
constexpr std::uint64_t kIdAt = 0x38;
// Fields of a tape entry.
constexpr std::size_t kUsedAt = 0;
constexpr std::size_t kFileTypeAt = 1;
constexpr std::size_t kStartAt = 2;
constexpr std::size_t kEndAt = 4;
// Four bytes, little-endian, counted from the start of the tape file.
constexpr std::size_t kOffsetAt = 8;
constexpr std::size_t kNameAt = 16;
// The data bytes of a CBM block, used to derive a view's byte 0 and block count from a file's
// size.
constexpr std::uint64_t kDataPerBlock = 254;
// A CBM view keeps the low 24 bits of a data offset (bytes 1, 3 and 4).
constexpr std::uint64_t kViewOffsetMask = 0xffffff;
// One old converter wrote this end address into every entry it made, whatever the length.
constexpr std::uint64_t kConverterEndAddress = 0xc3c6;
constexpr std::string_view kSignature = "C64S tape image file";

// The tape's own undo records: bytes of the file at an offset (value), the gap of a new entry
// slot (value = its offset) and data cut out of the file (value = offset, saved = the data).
constexpr std::uint32_t kUndoTapeBytes = kUndoClassFirst;
constexpr std::uint32_t kUndoAddTapeEntry = kUndoClassFirst + 1;
constexpr std::uint32_t kUndoCutData = kUndoClassLast;

// Slot 0 starts right after the header, and each slot follows 32 bytes on: slot 2 lies at
// kHeaderSize + 64.
std::uint64_t slotOffset(std::uint64_t slot) { return DiskT64::kHeaderSize + slot * DiskT64::kEntrySize; }

// Little-endian, low byte first: the bytes 0x01 0x08 with length 2 give 0x0801.
std::uint64_t wordAt(const std::uint8_t* at, std::size_t length) {
    std::uint64_t value = 0;
    for (std::size_t i = length; i > 0; --i) value = value << 8 | at[i - 1];
    return value;
}

// Low byte first; bits of `value` above 8 * length are dropped.
void putWord(std::uint8_t* at, std::uint64_t value, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Always at least one track: 0 bytes give 1 track, 65536 bytes give 2.
disk_geometry_t geometryFor(std::uint64_t bytes) { return {bytes / kTrackBytes + 1, 256, 0}; }

// The data length an entry's end address gives; none when the address lies at or below the
// start address, or is the converter's constant.
std::optional<std::uint64_t> statedLength(std::uint64_t start, std::uint64_t end) {
    // For example, start 0x0801 and end 0x0901 state 256 bytes, while an equal start and end state
    // none.
    if (end <= start || end == kConverterEndAddress) return std::nullopt;
    return end - start;
}

// A tape entry's 16 name bytes, trailing spaces turned into 0xA0 as a CBM name pads.
std::array<std::uint8_t, 16> cbmName(const std::uint8_t* stored) {
    std::array<std::uint8_t, 16> name;
    std::copy_n(stored, name.size(), name.begin());
    // Only the trailing run is replaced: "AB  " becomes AB and two 0xA0 bytes, and a space between
    // words stays.
    for (std::size_t i = name.size(); i > 0 && name[i - 1] == ' '; --i) name[i - 1] = 0xa0;
    return name;
}

}  // namespace

DiskT64::DiskT64() : Disk(format_id::t64) {
    setGeometry(geometryFor(0));
    setDefaultImageSize(kNewTapeSize);
    setGrowsOnDemand(true);
}

void DiskT64::parseImage() {
    // Any cached index belongs to the old data; a file too short for the header is flagged as of
    // unknown size.
    forgetIndex();
    setLastError(kErrNone);
    setGeometry(geometryFor(tapeSize()));
    if (tapeSize() < kHeaderSize) markSizeUnknown();
}

std::uint64_t DiskT64::tapeSize() const { return dataProvider() ? dataProvider()->size() : 0; }

// Empty when there is no provider, the offset lies past the end, or fewer than `length` bytes are
// available from it. The span points into the image itself, so writing through it changes the tape
// with no undo record.
std::span<std::uint8_t> DiskT64::tapeBytes(std::uint64_t offset, std::uint64_t length) const {
    DataProvider* provider = dataProvider();
    if (!provider || offset > tapeSize() || provider->available(offset) < length) return {};
    std::uint8_t* data = provider->dataAt(offset, track_sector_t{});
    return data ? std::span<std::uint8_t>(data, length) : std::span<std::uint8_t>();
}

// The old bytes are journalled at this offset before being overwritten, which kUndoTapeBytes
// copies back. The index is forgotten because any byte may be a slot field.
bool DiskT64::setTapeBytes(std::uint64_t offset, std::span<const std::uint8_t> bytes, const std::string& name) {
    const std::span<std::uint8_t> target = tapeBytes(offset, bytes.size());
    if (target.size() != bytes.size()) return false;
    pushUndoRecord(kUndoTapeBytes, track_sector_t{}, offset, target, name);
    std::copy(bytes.begin(), bytes.end(), target.begin());
    forgetIndex();
    setModified(true);
    return true;
}

// `length` may be at most 4, the size of the buffer.
bool DiskT64::setWord(std::uint64_t offset, std::uint64_t value, std::size_t length, const std::string& name) {
    std::array<std::uint8_t, 4> bytes{};
    putWord(bytes.data(), value, length);
    return setTapeBytes(offset, std::span<const std::uint8_t>(bytes.data(), length), name);
}

bool DiskT64::isValidBlock(const track_sector_t& block) const {
    // A block is valid only when all of its bytes lie inside the tape.
    return block.track >= 1 && block.sector < 256 && blockOffset(block) + kBlockSize <= tapeSize();
}

std::uint64_t DiskT64::blockOffset(const track_sector_t& block) const {
    return (block.track - 1) * kTrackBytes + block.sector * kBlockSize;
}

const std::uint8_t* DiskT64::diskName() const { return tapeBytes(kTapeNameAt, 16).data(); }

const std::uint8_t* DiskT64::diskId() const { return tapeBytes(kIdAt, 5).data(); }

// 0 when the tape is shorter than the header, whatever the field holds.
std::uint64_t DiskT64::headerSlots() const {
    const std::span<const std::uint8_t> field = tapeBytes(kMaxEntriesAt, 2);
    return field.empty() || tapeSize() < kHeaderSize ? 0 : wordAt(field.data(), 2);
}

std::uint64_t DiskT64::slotCount() const { return tapeIndex().slots; }

// The number of slots that fit before the first data of a used entry. Slots up to `promised` count
// as long as they fit. A slot beyond them counts only when it is used and its data lie after it
// and inside the tape. For example, if slot 0's data start at slotOffset(2), `end` drops there and
// the loop stops after two slots, whatever the header says.
std::uint64_t DiskT64::slotsBeforeData(std::uint64_t promised) const {
    std::uint64_t end = tapeSize();
    std::uint64_t slots = 0;
    // A slot counts only when all 32 of its bytes end at or before the current `end`.
    while (slotOffset(slots + 1) <= end) {
        const std::span<const std::uint8_t> entry = tapeBytes(slotOffset(slots), kEntrySize);
        const std::uint64_t offset = entry.empty() ? 0 : wordAt(&entry[kOffsetAt], 4);
        // Past the slots the header promises (tapes often count too few), only entries of a
        // file whose data lie after them, before the end of the tape.
        if (slots >= promised &&
            (entry.empty() || entry[kUsedAt] != 1 || offset < slotOffset(slots + 1) || offset >= tapeSize()))
            break;
        ++slots;
        // Empty slots never shorten the table.
        if (entry.empty() || entry[kUsedAt] == 0) continue;
        // An offset into the slots read so far says nothing of where they end.
        if (offset >= slotOffset(slots)) end = std::min(end, offset);
    }
    return slots;
}

std::span<std::uint8_t> DiskT64::slotBytes(std::uint64_t slot) const {
    return slot < slotCount() ? tapeBytes(slotOffset(slot), kEntrySize) : std::span<std::uint8_t>();
}

// Rebuilt only after forgetIndex clears `valid` or the tape size changes; every lookup below goes
// through it.
const DiskT64::tape_index_t& DiskT64::tapeIndex() const {
    if (index_.valid && index_.size == tapeSize()) return index_;
    tape_index_t& index = index_;
    index.files.clear();
    index.used.clear();
    index.size = tapeSize();
    // The slots are read directly: slotBytes would ask this index for their count.
    index.slots = slotsBeforeData(headerSlots());
    // Maps each slot to its place in `files`, kNoFile for empty slots.
    index.fileOfSlot.assign(index.slots, kNoFile);
    for (std::uint64_t slot = 0; slot < index.slots; ++slot) {
        const std::span<const std::uint8_t> entry = tapeBytes(slotOffset(slot), kEntrySize);
        if (entry.empty() || entry[kUsedAt] == 0) continue;
        index.used.push_back(slot);
        index.files.push_back({slot, wordAt(&entry[kOffsetAt], 4)});
    }
    std::vector<tape_file_t>& files = index.files;
    // Stable, so entries that share an offset keep their slot order, which the groups below rely
    // on.
    std::stable_sort(files.begin(), files.end(),
                     [](const tape_file_t& a, const tape_file_t& b) { return a.offset < b.offset; });
    // Data inside the header and directory are none of the entry's.
    const std::uint64_t directoryEnd = slotOffset(index.slots);
    std::size_t inside = 0;
    // Sorted by offset, the files whose data begin inside the slot table all come first.
    for (; inside < files.size() && files[inside].offset < directoryEnd; ++inside) {
        files[inside].faults = kInsideDirectory;
        index.fileOfSlot[files[inside].slot] = inside;
    }
    for (std::size_t first = inside, next = inside; first < files.size(); first = next) {
        // The entries whose data start at one offset end where the next entry's data start.
        next = first + 1;
        while (next < files.size() && files[next].offset == files[first].offset) ++next;
        const bool last = next == files.size();
        // The last group may run to the end of the tape; the max keeps `bound` at or above an
        // offset past the end, so the gap never wraps below zero.
        const std::uint64_t bound = last ? std::max(index.size, files[first].offset) : files[next].offset;
        // Beside others, an entry whose addresses give it no bytes (a slot a tape tool wrote and
        // never filled) holds none and shares nothing; the rest share what is there.
        const auto holdsNothing = [&](const tape_file_t& file) { return next - first > 1 && claimsNoBytes(file); };
        // For example, three entries at one offset, one of which has equal start and end
        // addresses, give two claimants. The empty one is left unmeasured and the other two are
        // measured as sharing.
        const std::size_t claimants =
            static_cast<std::size_t>(std::count_if(files.begin() + static_cast<std::ptrdiff_t>(first),
                                                   files.begin() + static_cast<std::ptrdiff_t>(next),
                                                   [&](const tape_file_t& file) { return !holdsNothing(file); }));
        std::size_t claimant = first;
        for (std::size_t i = first; i < next; ++i) {
            if (holdsNothing(files[i])) {
                files[i].endAgrees = true;
            } else {
                // Shared only when more than one entry claims the bytes; a lone claimant is
                // measured against the whole gap.
                measureFile(files[i], bound, claimants > 1, last);
                claimant = i;
            }
            index.fileOfSlot[files[i].slot] = i;
        }
        // An end address that overshoots the next entry's data, or stops short of data that
        // are no padding: the offsets or the end address lie, and either neighbour may hold
        // the other's bytes.
        if (claimants == 1 && files[claimant].faults & kDisagrees) {
            // Only a group with a single claimant passes the blame to a neighbour: the next group
            // when its end address runs past the gap, else the group before, if it lies outside
            // the directory.
            if (files[claimant].overshoots && !last) files[next].faults |= kDisagrees;
            if (!files[claimant].overshoots && first > inside) files[first - 1].faults |= kDisagrees;
        }
    }
    // Data inside the directory lie somewhere else, and data that begin inside the slots the
    // header promises may begin elsewhere: an entry that only the next one's data bound may
    // hold their bytes.
    if (inside > 0 || headerSlots() > index.slots) {
        for (std::size_t i = inside; i < files.size(); ++i)
            if (!files[i].endAgrees && !files[i].cutShort && files[i].faults == 0) files[i].faults |= kUnplaced;
    }
    index.byView.clear();
    // Keys of the low 24 offset bits, the CBM form of the name and the file's place, sorted so
    // fileAtOffset can search by offset and then by name.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::span<const std::uint8_t> entry = tapeBytes(slotOffset(files[i].slot), kEntrySize);
        index.byView.push_back({files[i].offset & kViewOffsetMask, cbmName(&entry[kNameAt]), i});
    }
    std::sort(index.byView.begin(), index.byView.end());
    index.valid = true;
    return index;
}

// Equal start and end addresses: the entry's addresses give it no bytes.
bool DiskT64::claimsNoBytes(const tape_file_t& file) const {
    const std::span<const std::uint8_t> entry = tapeBytes(slotOffset(file.slot), kEntrySize);
    return wordAt(&entry[kStartAt], 2) == wordAt(&entry[kEndAt], 2);
}

// `gap` is the room up to the next data, and `there` is what the tape holds from the offset. The
// extent defaults to the gap. For example, data at X, the next at X + 300, start 0x0801 and end
// 0x0901 state 256 bytes. If the 44 bytes after them are zeros, size becomes 256 while stored
// stays 300.
void DiskT64::measureFile(tape_file_t& file, std::uint64_t bound, bool shared, bool last) const {
    const std::span<const std::uint8_t> entry = tapeBytes(slotOffset(file.slot), kEntrySize);
    const std::uint64_t start = wordAt(&entry[kStartAt], 2);
    const std::uint64_t end = wordAt(&entry[kEndAt], 2);
    const std::uint64_t gap = bound - file.offset;
    const std::uint64_t there = file.offset < tapeSize() ? tapeSize() - file.offset : 0;
    const std::optional<std::uint64_t> stated = statedLength(start, end);
    std::uint64_t extent = gap;
    if (shared) {
        // Entries that share their data: the end address is all that tells them apart.
        extent = std::min(gap, end >= start ? end - start : 0);
    } else if (stated && *stated < gap && *stated <= there) {
        // The end address is taken where only zeros follow it up to the gap: they are padding.
        const std::uint64_t padding = std::min(gap, there) - *stated;
        const std::span<const std::uint8_t> rest = tapeBytes(file.offset + *stated, padding);
        const bool zeros = std::all_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b == 0; });
        if (rest.size() == padding && (zeros || (last && isTransferPadding(rest)))) extent = *stated;
    }
    // Data that the file holds only in part: they start or run past the end of the tape, or no
    // entry's data follow and the end address says more than the tape holds.
    file.cutShort = file.offset > tapeSize() || extent > there || (last && stated && *stated > there);
    // Compared in 16 bits: start 0xF000 with extent 0x2000 gives 0x11000, kept as 0x1000.
    const bool endAgrees = ((start + extent) & 0xffff) == end;  // 16 bits: a longer file's wraps
    file.endAgrees = stated.has_value() && endAgrees;
    if (shared) {
        file.faults |= kSharesData;
    } else if (stated && !endAgrees && !file.cutShort) {
        file.faults |= kDisagrees;
        file.overshoots = *stated > gap;
    }
    // `size` is what can be read back, and `stored` is the whole gap with its padding, which
    // removeTapeFile cuts.
    file.size = std::min(extent, there);
    file.stored = shared ? file.size : std::min(gap, there);
}

std::uint64_t DiskT64::usedSlots() const { return tapeIndex().used.size(); }

// With empty slots listed the index is the slot itself, otherwise the index-th used slot in slot
// order.
std::optional<std::uint64_t> DiskT64::slotOfIndex(std::uint64_t index, bool includeEmpty) const {
    if (includeEmpty) return index < slotCount() ? std::optional(index) : std::nullopt;
    const std::vector<std::uint64_t>& used = tapeIndex().used;
    return index < used.size() ? std::optional(used[index]) : std::nullopt;
}

std::optional<DiskT64::tape_file_t> DiskT64::fileOfSlot(std::uint64_t slot) const {
    const tape_index_t& index = tapeIndex();
    if (slot >= index.fileOfSlot.size() || index.fileOfSlot[slot] == kNoFile) return std::nullopt;
    return index.files[index.fileOfSlot[slot]];
}

// Looks up the first key with the same low 24 offset bits. With a named entry it then looks for
// that name at that offset, and falls back to the first match when no name matches.
std::optional<DiskT64::tape_file_t> DiskT64::fileAtOffset(std::uint64_t offset, const dir_entry_t* named) const {
    const tape_index_t& index = tapeIndex();
    const std::vector<view_key_t>& keys = index.byView;
    view_key_t wanted{offset & kViewOffsetMask, {}, 0};
    const auto first = std::lower_bound(keys.begin(), keys.end(), wanted);
    if (first == keys.end() || first->offset != wanted.offset) return std::nullopt;
    // Entries that share their data are told apart by their names.
    if (named) {
        std::copy(named->name().begin(), named->name().end(), wanted.name.begin());
        const auto it = std::lower_bound(first, keys.end(), wanted);
        if (it != keys.end() && it->offset == wanted.offset && it->name == wanted.name) return index.files[it->file];
    }
    return index.files[first->file];
}

// Bytes 1, 3 and 4 carry the offset. For 0x012345, byte 1 is 0x45, byte 3 is 2 (65536-byte tracks
// counted from 1) and byte 4 is 0x23, since 0x123 keeps its low byte. fileOfEntry turns these back
// into 0x012345.
dir_entry_t DiskT64::viewOfSlot(std::uint64_t slot) const {
    dir_entry_t view;
    const std::span<const std::uint8_t> entry = slotBytes(slot);
    if (entry[kUsedAt] == 0) return view;
    const std::uint64_t offset = wordAt(&entry[kOffsetAt], 4);
    const std::optional<tape_file_t> file = fileOfSlot(slot);
    const std::uint64_t size = file ? file->size : 0;
    // The size modulo 254; insertEntry reads this byte back together with the block count.
    view.bytes[0] = static_cast<std::uint8_t>(size % kDataPerBlock);
    view.bytes[1] = static_cast<std::uint8_t>(offset);
    view.bytes[2] = 0x82;
    view.bytes[3] = static_cast<std::uint8_t>(offset / kTrackBytes + 1);
    view.bytes[4] = static_cast<std::uint8_t>(offset / kBlockSize);
    const std::array<std::uint8_t, 16> name = cbmName(&entry[kNameAt]);
    std::copy(name.begin(), name.end(), &view.bytes[dir_entry_t::kNameOffset]);
    // The two load-address bytes count toward the size: 252 data bytes make 1 block, 253 make 2.
    // The count is capped at the 16 bits of bytes 30 and 31.
    const std::uint64_t blocks = (size + 2 + kDataPerBlock - 1) / kDataPerBlock;
    putWord(&view.bytes[30], std::min<std::uint64_t>(blocks, 0xffff), 2);
    return view;
}

track_sector_t DiskT64::blockOfSlot(std::uint64_t slot) const {
    // The block that holds the slot's own bytes, by the same 65536-byte tracks and 256-byte
    // sectors.
    return makeBlock(slotOffset(slot) / kTrackBytes + 1, slotOffset(slot) / kBlockSize % 256);
}

// Every slot of the directory, the used ones in use.
DirectoryListing DiskT64::readDirectory(const directory_handle_t& /*directory*/, const BlockRoles& /*roles*/) const {
    // `used` ascends, because it was built in slot order, so one pass beside the slot loop marks
    // which slots are in use.
    DirectoryListing listing;
    const std::vector<std::uint64_t>& used = tapeIndex().used;
    auto next = used.begin();
    for (std::uint64_t slot = 0; slot < slotCount(); ++slot) {
        const bool inUse = next != used.end() && *next == slot;
        if (inUse) ++next;
        listing.add({viewOfSlot(slot), entry_slot_t{blockOfSlot(slot), 0}, inUse, true});
    }
    return listing;
}

// The returned bytes are a copy kept in view_. The next call overwrites them, and writing through
// them does not change the tape.
std::uint8_t* DiskT64::locateEntry(std::uint64_t index, bool includeEmpty, track_sector_t* block,
                                   std::uint64_t* slotOut) {
    const std::optional<std::uint64_t> slot = slotOfIndex(index, includeEmpty);
    if (!slot) return nullptr;
    view_ = viewOfSlot(*slot).bytes;
    if (block) *block = blockOfSlot(*slot);
    if (slotOut) *slotOut = *slot;
    return view_.data();
}

std::optional<DiskT64::tape_file_t> DiskT64::fileOfEntry(const dir_entry_t& entry) const {
    const auto& b = entry.bytes;
    // Type byte 0 is the view of an empty slot.
    if (b[2] == 0) return std::nullopt;
    // Byte 3 is the track of the data's first block, counted from 1 (it wraps past 255).
    const std::uint64_t offset = ((b[3] + 255u) & 0xffu) * kTrackBytes + b[4] * kBlockSize + b[1];
    return fileAtOffset(offset, &entry);
}

// The load address from the entry's slot, then the data the tape holds.
void DiskT64::appendFileData(const tape_file_t& file, bytes_t& out) const {
    // File data follow the two load-address bytes taken from the slot.
    const std::span<const std::uint8_t> slot = slotBytes(file.slot);
    const std::span<const std::uint8_t> bytes = tapeBytes(file.offset, file.size);
    out.insert(out.end(), &slot[kStartAt], &slot[kStartAt] + 2);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// An entry whose data run past the end of the tape gives the bytes there are; the tape's
// damage notes name it.
entry_read_t DiskT64::readEntryData(const directory_handle_t& /*directory*/, const dir_entry_t& entry,
                                    std::vector<track_sector_t>* /*blocks*/, const entry_sink_t* /*sink*/) const {
    entry_read_t read;
    const std::optional<tape_file_t> file = fileOfEntry(entry);
    // Data inside the directory are not read at all. namedByContainer tells whether an entry was
    // found for the view.
    if (!file || file->faults & kInsideDirectory) {
        read.outcome = read_outcome::unreadable;
        read.namedByContainer = file.has_value();
        return read;
    }
    appendFileData(*file, read.bytes);
    // Any fault or cut flags the read as short, though the bytes that are there are still
    // returned.
    if (file->cutShort || file->faults != 0) {
        read.outcome = read_outcome::cutShort;
        read.namedByContainer = true;
    }
    return read;
}

std::uint64_t DiskT64::fileSize(std::uint64_t index) {
    const std::optional<std::uint64_t> slot = slotOfIndex(index, includeEmpty());
    const std::optional<tape_file_t> file = slot ? fileOfSlot(*slot) : std::nullopt;
    // Plus the two load-address bytes that appendFileData puts in front.
    return file ? file->size + 2 : 0;
}

std::vector<std::string> DiskT64::damageNotes() const {
    std::vector<std::string> notes;
    const tape_index_t& index = tapeIndex();
    // The promised count exceeds what fits before the first data.
    if (headerSlots() > index.slots)
        notes.push_back("the header claims " + std::to_string(headerSlots()) + " entries; the tape has room for " +
                        std::to_string(index.slots));
    // Entries are numbered as listings number them (the used slots alone, unless empty ones are
    // listed too), the tape by the name in its header.
    const std::uint8_t* tapeName = diskName();
    const std::string name = tapeName ? quotedName(cbmName(tapeName)) : "''";
    const auto note = [&](auto&& faulty, const char* one, const char* many) {
        std::vector<std::uint64_t> numbers;
        for (const tape_file_t& file : index.files) {
            if (!faulty(file)) continue;
            // `used` is sorted, so the file's rank among the used slots is its listing number when
            // empty slots are hidden.
            const auto used = std::lower_bound(index.used.begin(), index.used.end(), file.slot);
            numbers.push_back(includeEmpty() ? file.slot : static_cast<std::uint64_t>(used - index.used.begin()));
        }
        if (numbers.empty()) return;
        std::sort(numbers.begin(), numbers.end());
        const std::string entries = (numbers.size() == 1 ? "entry " : "entries ") + forge::numberRuns(numbers);
        std::string text = numbers.size() == 1 ? one : many;
        // The '@' in the text becomes, for example, "entries 1-3 of" and the quoted tape name.
        text.replace(text.find('@'), 1, entries + " of " + name);
        notes.push_back(std::move(text));
    };
    note([](const tape_file_t& file) { return file.faults & kInsideDirectory; },
         "@ has its data inside the tape's header and directory",
         "@ have their data inside the tape's header and directory");
    note([](const tape_file_t& file) { return file.cutShort; }, "@ runs past the end of the tape",
         "@ run past the end of the tape");
    note([](const tape_file_t& file) { return file.faults & kSharesData; }, "@ shares its data offset",
         "@ share one data offset");
    note([](const tape_file_t& file) { return file.faults & kDisagrees; },
         "the data offset and end address of @ disagree", "the data offsets and end addresses of @ disagree");
    note([](const tape_file_t& file) { return file.faults & kUnplaced; }, "the data of @ are not placed for sure",
         "the data of @ are not placed for sure");
    return notes;
}

std::uint16_t DiskT64::loadAddress(std::uint64_t index) {
    const std::optional<std::uint64_t> slot = slotOfIndex(index, includeEmpty());
    // 0 when the index has no slot.
    return slot ? static_cast<std::uint16_t>(wordAt(&slotBytes(*slot)[kStartAt], 2)) : 0;
}

bool DiskT64::resizeTape(std::uint64_t bytes) { return resizeImage(geometryFor(bytes), bytes); }

// Moves everything from `from` to the end of the current tape by `distance`, within the present
// size. Moving up drops the last `distance` bytes, so growing callers resize first. Moving down
// leaves stale bytes at the end, which callers fill or cut. It does nothing when `from + distance`
// passes the end.
void DiskT64::shiftTail(std::uint64_t from, std::uint64_t distance, bool up) {
    forgetIndex();
    const std::span<std::uint8_t> all = tapeBytes(0, tapeSize());
    if (from + distance > all.size()) return;
    const std::size_t length = all.size() - from - distance;
    if (up)
        std::memmove(all.data() + from + distance, all.data() + from, length);
    else
        std::memmove(all.data() + from, all.data() + from + distance, length);
}

// Reuses the free slot nearest `position` (on a tie the lower one, as the comparison is strict).
// When no slot is free it grows the table by one slot.
bool DiskT64::addTapeEntry(std::uint64_t position, std::span<const std::uint8_t, kEntrySize> tapeEntry) {
    UndoGroup group(*this);
    const std::uint64_t slots = slotCount();
    position = std::min(position, slots);
    std::optional<std::uint64_t> free;
    for (std::uint64_t slot = 0; slot < slots; ++slot) {
        if (slotBytes(slot)[kUsedAt] != 0) continue;
        // For example, position 5 with free slots 2 and 8: both lie 3 away, so slot 2 is kept.
        const auto distance = [position](std::uint64_t s) { return s > position ? s - position : position - s; };
        if (!free || distance(slot) < distance(*free)) free = slot;
    }
    std::uint64_t target = position;
    if (free) {
        // The entries between the free slot and the position move one slot toward it.
        const std::uint64_t low = std::min(*free, position);
        // With free slot 2 and position 5 the run is slots 2-4: slots 3 and 4 move down, and the
        // entry lands in slot 4, right before what was slot 5.
        const std::uint64_t high = *free < position ? position : *free + 1;
        if (high - low > 1) {
            forgetIndex();
            const std::span<std::uint8_t> run = tapeBytes(slotOffset(low), (high - low) * kEntrySize);
            // The whole run is journalled before the move, so undo restores every slot in it.
            pushUndoRecord(kUndoTapeBytes, track_sector_t{}, slotOffset(low), run, "Insert Tape Entry");
            if (*free < position) {
                std::memmove(run.data(), run.data() + kEntrySize, run.size() - kEntrySize);
                target = position - 1;
            } else {
                std::memmove(run.data() + kEntrySize, run.data(), run.size() - kEntrySize);
            }
        } else {
            // The free slot lies at the position or just before it, so nothing moves.
            target = *free;
        }
    } else {
        // A new slot: the data behind the table moves 32 bytes on. The count field has 16 bits.
        if (slots >= 0xffff) return false;
        const std::uint64_t at = slotOffset(position);
        // The tape grows first, so the upward shift below keeps every byte.
        if (!resizeTape(tapeSize() + kEntrySize)) return false;
        // Undoing this shifts the tail back down over the gap. The resize is undone on its own.
        pushUndoRecord(kUndoAddTapeEntry, track_sector_t{}, at, {}, "Add Tape Entry");
        shiftTail(at, kEntrySize, true);
        // Each used entry's data now lie 32 bytes later, so their offsets follow.
        if (!setWord(kMaxEntriesAt, slots + 1, 2, "Increment Max Files")) return false;
        // The slots are read directly: until every offset has moved on, the directory seems to
        // end at the data that lay behind the old table.
        for (std::uint64_t slot = 0; slot <= slots; ++slot) {
            const std::span<const std::uint8_t> entry = tapeBytes(slotOffset(slot), kEntrySize);
            if (slot == position || entry[kUsedAt] == 0) continue;
            if (!setWord(slotOffset(slot) + kOffsetAt, wordAt(&entry[kOffsetAt], 4) + kEntrySize, 4,
                         "Increment Offset"))
                return false;
        }
    }
    std::array<std::uint8_t, kEntrySize> stored;
    std::copy(tapeEntry.begin(), tapeEntry.end(), stored.begin());
    // The new entry's data also lay behind the old table, unless a free slot was reused.
    if (!free) putWord(&stored[kOffsetAt], wordAt(&stored[kOffsetAt], 4) + kEntrySize, 4);
    // The used count from the entries, whatever the header said before.
    if (!setWord(kUsedEntriesAt, usedSlots() + 1, 2, "Increment Used Files") ||
        !setTapeBytes(slotOffset(target), stored, "Insert File"))
        return false;
    group.commit("Insert File");
    countDirectoryEntries();
    return true;
}

// The first two data bytes are the load address and the rest is appended at the end of the tape.
// The end address is start plus length, truncated to 16 bits. A type of 0 or above REL becomes
// PRG.
bool DiskT64::importFile(std::span<const std::uint8_t, 16> name, std::int64_t position,
                         std::span<const std::uint8_t> data, std::uint8_t, const container_format_t* row) {
    setLastError(kErrNone);
    if (data.size() < 2 || tapeSize() < kHeaderSize) {
        setLastError(kErrImportFailed);
        return false;
    }
    std::uint32_t type = row ? row->cbmType : std::uint32_t{kTypePrg};
    if (type == 0 || type > kTypeRel) type = kTypePrg;
    std::array<std::uint8_t, kEntrySize> entry{};
    entry[kUsedAt] = 1;
    entry[kFileTypeAt] = static_cast<std::uint8_t>(0x80 | type);
    entry[kStartAt] = data[0];
    entry[kStartAt + 1] = data[1];
    putWord(&entry[kEndAt], wordAt(&entry[kStartAt], 2) + data.size() - 2, 2);
    const std::uint64_t offset = tapeSize();
    putWord(&entry[kOffsetAt], offset, 4);
    for (std::size_t i = 0; i < 16; ++i) entry[kNameAt + i] = name[i] == 0xa0 ? ' ' : name[i];

    UndoGroup group(*this);
    // The data are placed before the entry, so when addTapeEntry grows the table it moves these
    // bytes and this entry's offset with the rest.
    if (!resizeTape(offset + data.size() - 2)) return false;
    const std::span<std::uint8_t> target = tapeBytes(offset, data.size() - 2);
    std::copy(data.begin() + 2, data.end(), target.begin());
    forgetIndex();
    // A negative position appends after the last slot.
    const std::uint64_t slot = position < 0 ? slotCount() : static_cast<std::uint64_t>(position);
    if (!addTapeEntry(slot, entry)) {
        setLastError(kErrImportFailed);
        return false;
    }
    group.commit("Insert File");
    return true;
}

bool DiskT64::insertEntry(std::int64_t index, const dir_entry_t& cbm, std::uint32_t loadAddress) {
    const auto& b = cbm.bytes;
    std::array<std::uint8_t, kEntrySize> entry{};
    entry[kUsedAt] = 1;
    entry[kFileTypeAt] = b[2];
    putWord(&entry[kStartAt], loadAddress, 2);
    // Track byte 0 means no data yet: the offset is the end of the tape.
    std::uint64_t offset = b[3] == 0 ? tapeSize() : (b[3] - 1u) * kTrackBytes + b[4] * kBlockSize + b[1];
    if (b[1] == 0 && b[3] == 0 && b[4] == 0) offset = tapeSize();
    // The size of the data stored there, else the one the block count and byte 0 give.
    const std::uint64_t blocks = cbm.blockCount();
    // For example, 3 blocks and byte 0 of 10 give 10 + 2 * 254 = 518. Data already at that offset
    // override this figure.
    std::uint64_t size = blocks == 0 ? b[0] : b[0] + (blocks - 1) * kDataPerBlock;
    if (const std::optional<tape_file_t> file = fileAtOffset(offset)) size = file->size;
    putWord(&entry[kEndAt], loadAddress + size, 2);
    putWord(&entry[kOffsetAt], offset, 4);
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint8_t c = b[dir_entry_t::kNameOffset + i];
        entry[kNameAt + i] = c == 0xa0 ? ' ' : c;
    }
    const std::uint64_t position = index < 0 ? slotCount() : static_cast<std::uint64_t>(index);
    if (addTapeEntry(position, entry)) return true;
    setLastError(kErrInsertEntry);
    return false;
}

// Only the used flag is cleared. The data stay where they are, and the used count is taken from
// the remaining entries.
void DiskT64::markDeleted(dir_entry_t&, std::uint64_t index, bool includeEmpty) {
    const std::optional<std::uint64_t> slot = slotOfIndex(index, includeEmpty);
    if (!slot) return;
    UndoGroup group(*this);
    const std::uint8_t free = 0;
    if (!setTapeBytes(slotOffset(*slot) + kUsedAt, std::span(&free, 1), "Make file as Deleted")) return;
    // The count of the entries still used, whatever the header said before.
    if (!setWord(kUsedEntriesAt, usedSlots(), 2, "Decrement Used Files")) return;
    group.commit("Delete File");
    countDirectoryEntries();
}

// With `cutData`, the file's stored bytes, padding included, are cut from the tape. The later
// entries' offsets move down by that length and the tape shrinks. Either way the slot is then
// marked free.
bool DiskT64::removeTapeFile(std::uint64_t index, bool cutData) {
    const std::optional<std::uint64_t> slot = slotOfIndex(index, includeEmpty());
    if (!slot) return false;
    UndoGroup group(*this);
    if (cutData) {
        const std::optional<tape_file_t> file = fileOfSlot(*slot);
        if (!file) return false;
        // Its padding goes with it.
        const std::uint64_t length = file->stored;
        if (length != 0) {
            // Data the journal cannot hold could not be put back: such a cut is refused.
            if (!pushUndoRecord(kUndoCutData, track_sector_t{}, file->offset, tapeBytes(file->offset, length),
                                "Remove File") &&
                !journal().suspended())
                return false;
            shiftTail(file->offset, length, false);
            const std::span<std::uint8_t> freed = tapeBytes(tapeSize() - length, length);
            // The freed tail is filled with the library's fill byte before the tape shrinks over
            // it.
            std::fill(freed.begin(), freed.end(), libraryOptions().fillByte);
            for (std::uint64_t s = 0; s < slotCount(); ++s) {
                const std::span<const std::uint8_t> entry = slotBytes(s);
                const std::uint64_t offset = wordAt(&entry[kOffsetAt], 4);
                // Only entries whose data lay after the cut move. Those sharing its offset, or
                // lying before it, keep their offsets.
                if (s == *slot || entry[kUsedAt] == 0 || offset <= file->offset) continue;
                if (!setWord(slotOffset(s) + kOffsetAt, offset - length, 4, "Decrement Offset")) return false;
            }
            if (!resizeTape(tapeSize() - length)) return false;
        }
    }
    dir_entry_t entry;
    // `*slot` is already a slot number, so the empty slots are counted in.
    markDeleted(entry, *slot, true);
    group.commit("Remove File");
    countDirectoryEntries();
    return true;
}

void DiskT64::setFileName(dir_entry_t& entry, std::span<const std::uint8_t, 16> name, std::uint64_t index) {
    Disk::setFileName(entry, name, index);
    writeEntryName(index, name);
}

std::uint8_t* DiskT64::writeEntryName(std::uint64_t index, std::span<const std::uint8_t, 16> name) {
    const std::optional<std::uint64_t> slot = slotOfIndex(index, includeEmpty());
    if (!slot) return nullptr;
    const std::span<std::uint8_t> entry = slotBytes(*slot);
    // 0xA0 padding is stored as spaces, as T64 names keep it. The fresh view is returned from
    // locateEntry.
    for (std::size_t i = 0; i < 16; ++i) entry[kNameAt + i] = name[i] == 0xa0 ? ' ' : name[i];
    setModified(true);
    return locateEntry(index, includeEmpty());
}

void DiskT64::swapEntries(std::uint64_t a, std::uint64_t b) {
    const std::optional<std::uint64_t> first = slotOfIndex(a, includeEmpty());
    const std::optional<std::uint64_t> second = slotOfIndex(b, includeEmpty());
    if (!first || !second) return;
    // The whole 32-byte slots change places, data offsets included, so each file stays with its
    // name.
    std::swap_ranges(slotBytes(*first).begin(), slotBytes(*first).end(), slotBytes(*second).begin());
    forgetIndex();
    setModified(true);
}

bool DiskT64::moveEntries(std::uint64_t first, std::uint64_t last, std::uint64_t to) {
    const std::uint64_t count = countDirectoryEntries();
    // A target inside the range, or just after it, leaves the order unchanged.
    if (last < first || last >= count || to > count) return false;
    if (to >= first && to <= last + 1) return true;
    UndoGroup group(*this);
    if (to < first) {
        for (std::uint64_t k = first; k <= last; ++k)
            for (std::uint64_t at = k; at > to + (k - first); --at) moveEntry(true, at);
    } else {
        for (std::uint64_t k = last + 1; k-- > first;)
            for (std::uint64_t at = k; at + 1 < to - (last - k); ++at) moveEntry(false, at);
    }
    group.commit("Move File");
    return true;
}

bool DiskT64::sortDirectory(bool ascending, bool bySize) {
    struct listed_t {
        std::uint64_t slot = 0;
        std::array<std::uint8_t, kEntrySize> bytes{};
        std::uint64_t size = 0;
    };
    std::vector<listed_t> listed;
    // Collects the listed slots in their present order; with empty slots hidden only used ones
    // take part, and empty ones stay where they are.
    for (std::uint64_t i = 0;; ++i) {
        const std::optional<std::uint64_t> slot = slotOfIndex(i, includeEmpty());
        if (!slot) break;
        listed_t entry{*slot, {}, 0};
        const std::span<const std::uint8_t> stored = slotBytes(*slot);
        std::copy(stored.begin(), stored.end(), entry.bytes.begin());
        if (const std::optional<tape_file_t> file = fileOfSlot(*slot)) entry.size = file->size;
        listed.push_back(entry);
    }
    if (listed.empty()) return true;
    std::vector<listed_t> sorted = listed;
    std::stable_sort(sorted.begin(), sorted.end(), [bySize](const listed_t& a, const listed_t& b) {
        if (bySize) return a.size < b.size;
        // From the name to the end of the entry, so entries with equal names keep their slot order
        // under the stable sort.
        return std::lexicographical_compare(a.bytes.begin() + kNameAt, a.bytes.end(), b.bytes.begin() + kNameAt,
                                            b.bytes.end());
    });
    if (!ascending) std::reverse(sorted.begin(), sorted.end());
    UndoGroup group(*this);
    for (std::size_t k = 0; k < listed.size(); ++k) {
        // The sorted entries are written back into the same slots in turn, skipping slots whose
        // bytes are already right.
        if (sorted[k].bytes != listed[k].bytes &&
            !setTapeBytes(slotOffset(listed[k].slot), sorted[k].bytes, "Swap File"))
            return false;
    }
    group.commit("Sort");
    countDirectoryEntries();
    return true;
}

// Rewrites the used count, and each end address, as start plus measured size in 16 bits, wherever
// the stored value differs.
void DiskT64::initBam() {
    const std::uint64_t used = usedSlots();
    const std::span<const std::uint8_t> stored = tapeBytes(kUsedEntriesAt, 2);
    if (!stored.empty() && wordAt(stored.data(), 2) != used) setWord(kUsedEntriesAt, used, 2, "Validate");
    const std::vector<tape_file_t> files = tapeIndex().files;  // the writes below forget the index
    for (const tape_file_t& file : files) {
        const std::span<const std::uint8_t> entry = slotBytes(file.slot);
        const std::uint64_t end = (wordAt(&entry[kStartAt], 2) + file.size) & 0xffff;
        if (wordAt(&entry[kEndAt], 2) != end) setWord(slotOffset(file.slot) + kEndAt, end, 2, "Validate");
    }
}

bool DiskT64::formatImage(std::uint32_t) {
    forgetIndex();
    UndoSuspension quiet(undoJournal());
    setGeometry(geometryFor(kNewTapeSize));
    // The new tape is not journalled, since undo is suspended here.
    resize(kNewTapeSize);
    const std::span<std::uint8_t> tape = tapeBytes(0, kNewTapeSize);
    if (tape.empty()) return false;
    std::fill(tape.begin(), tape.end(), std::uint8_t{0});
    std::copy(kSignature.begin(), kSignature.end(), tape.begin());
    tape[0x21] = 1;  // version 0x0100
    // The name field and the bytes after it are padded with 0xA0.
    std::fill_n(tape.begin() + kTapeNameAt, 24, std::uint8_t{0xa0});
    setModified(false);
    return true;
}

bool DiskT64::writeImage(forge::SaveSink& sink) const { return sink.write(tapeBytes(0, tapeSize())); }

bool DiskT64::undoRecord(const undo_record_t& record) {
    forgetIndex();
    // The index is forgotten first, because every record kind moves or rewrites slot bytes.
    switch (record.kind) {
        case kUndoTapeBytes: {
            // Bytes that no longer fit, because the size changed, are left as they are.
            const std::span<std::uint8_t> target = tapeBytes(record.value, record.saved.size());
            if (target.size() == record.saved.size())
                std::copy(record.saved.begin(), record.saved.end(), target.begin());
            return true;
        }
        // Drops the 32-byte gap that addTapeEntry opened at this offset.
        case kUndoAddTapeEntry: shiftTail(record.value, kEntrySize, false); return true;
        case kUndoCutData: {
            // The size is back already (the resize record comes later in the journal).
            shiftTail(record.value, record.saved.size(), true);
            const std::span<std::uint8_t> target = tapeBytes(record.value, record.saved.size());
            if (target.size() == record.saved.size())
                std::copy(record.saved.begin(), record.saved.end(), target.begin());
            return true;
        }
        default: return false;
    }
}

}  // namespace platter
