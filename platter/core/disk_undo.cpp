/*
 * Records each edit of the image as an undo record in journal_ and takes records back newest
 * first. Every push drops the cached directory walks, and keeps the entry count only for edits
 * that cannot change it. undo pops one record and suspends the journal so that reverting it pushes
 * nothing. It hands the record to revertRecord when undoRecord does not take it back, and a group
 * end there unwinds records down to its group start. UndoGroup brackets edits and rolls them back
 * when it ends uncommitted.
 */
#include <algorithm>

#include "platter/core/disk.hpp"

namespace platter {

namespace {

// Caps a saved byte run before its offset is added to its length, so the sum cannot wrap.
constexpr std::size_t kMaxRevertBytes = 8192;

}  // namespace

bool Disk::pushUndoRecord(std::uint32_t kind, const track_sector_t& block, std::uint64_t value,
                          std::span<const std::uint8_t> bytes, const std::string& name) {
    // Every edit journals what it changes, also while the journal is suspended.
    forgetWalks(keepsEntryCount(kind, block));
    return journal_.push(kind, block, value, bytes, name, includeEmpty_);
}

// What an edit of `kind` changes: nothing but the journal (a group's bounds, a marker) or the BAM
// (a block's bit, the blocks a BAM change saves first), which leave the current directory's entry
// count, or the bytes of `block` alone, which leave it unless they are a block of its chain. Every
// other edit may change its entries.
bool Disk::keepsEntryCount(std::uint32_t kind, const track_sector_t& block) const {
    // With no entry count cached there is nothing to keep, whatever the kind.
    if (!walks_.entryCount) return false;
    switch (kind) {
        case kUndoGroupStart:
        case kUndoGroupEnd:
        case kUndoMarker:
        case kUndoToggleBlock:
        case kUndoBamSnapshot: return true;
        case kUndoBytes: return !countedChainHolds(block);
        default: return false;
    }
}

bool Disk::beginUndoGroup() { return pushUndoRecord(kUndoGroupStart, track_sector_t{}, 0); }

bool Disk::endUndoGroup(const std::string& name) {
    return pushUndoRecord(kUndoGroupEnd, track_sector_t{}, 0, {}, name);
}

std::string Disk::lastUndoName() const {
    const undo_record_t* newest = journal_.newest();
    return newest ? newest->name : std::string();
}

bool Disk::undo() {
    std::unique_ptr<undo_record_t> record = journal_.pop();
    if (!record) return false;
    // Both flags come back as they were, also after a nested group undo.
    const bool wasIncludeEmpty = includeEmpty_;
    const bool wasSuspended = journal_.suspended();
    // Suspended so the reverting edits push no records of their own. The record's own includeEmpty
    // setting stands while it is reverted, so its entry index is read the way it was journalled.
    journal_.setSuspended(true);
    includeEmpty_ = record->includeEmpty != 0;
    bool result = true;
    // A group start that undoRecord does not take back yields false. That false is what ends the
    // loop a group end runs in revertRecord. Any other record undoRecord leaves falls to
    // revertRecord.
    if (!undoRecord(*record)) {
        if (record->kind == kUndoGroupStart)
            result = false;
        else
            revertRecord(*record);
    }
    includeEmpty_ = wasIncludeEmpty;
    journal_.setSuspended(wasSuspended);
    forgetWalks();
    // Undoing every journalled edit marks the image unmodified again.
    if (result && journal_.empty()) setModified(false);
    return result;
}

void Disk::revertRecord(const undo_record_t& r) {
    const std::uint64_t index = r.entryIndex;
    auto savedByte = [&r]() -> std::uint8_t { return r.saved.empty() ? 0 : r.saved[0]; };
    auto storedCopy = [this, index](dir_entry_t& copy) {
        const std::uint8_t* stored = entryAt(index);
        if (!stored) return false;
        copy = dir_entry_t::fromBytes(std::span<const std::uint8_t>(stored, dir_entry_t::kSize));
        return true;
    };
    dir_entry_t entry;
    switch (r.kind) {
        case kUndoBytes:
        case kUndoBamSnapshot: {
            // r.value is the offset into the block. Example: offset kBlockSize - 4 with 10 saved
            // bytes would run past the block, so nothing is written.
            if (r.saved.size() > kMaxRevertBytes || r.value >= kBlockSize) break;
            if (r.value + r.saved.size() > kBlockSize) break;
            if (std::uint8_t* data = blockPointer(r.block)) std::copy(r.saved.begin(), r.saved.end(), data + r.value);
            break;
        }
        case kUndoMoveDown: moveEntry(true, index); break;
        case kUndoMoveUp: moveEntry(false, index); break;
        case kUndoEntryRemoved:
            if (r.saved.size() >= dir_entry_t::kSize) {
                const dir_entry_t saved = dir_entry_t::fromBytes(r.saved);
                // The third argument is bytes 2 and 3 of the saved entry, high byte first: 0x01
                // and 0x10 give 272.
                insertEntry(static_cast<std::int64_t>(index), saved,
                            static_cast<std::uint32_t>(saved.bytes[2] * 256 + saved.bytes[3]));
            }
            break;
        case kUndoEntryInserted: deleteFile(index, false, false); break;
        case kUndoErrorByte: setErrorCode(r.block, savedByte()); break;
        case kUndoGeometry: restoreGeometry(r); break;
        case kUndoExtendErrors: toggleErrorBytes(); break;
        case kUndoToggleBlock: toggleBlock(r.block); break;
        case kUndoRun:
            for (std::uint64_t i = 0; i < r.value; ++i) undo();
            break;
        case kUndoGroupEnd:
            // Undoes until a group start returns false or the journal runs empty. An inner group
            // end met on the way unwinds its own group and returns true, so the loop goes on.
            while (undo()) {}
            break;
        case kUndoSplat:
            if (storedCopy(entry)) setSplat(entry, savedByte() != 0, index);
            break;
        case kUndoLock:
            if (storedCopy(entry)) setLocked(entry, savedByte() != 0, index);
            break;
        case kUndoFileType:
            // A single saved byte is the type alone. A longer save is the entry's bytes from
            // offset 2 on, at most 30 of them, so bytes 2 to 31.
            if (r.saved.size() == 1) {
                if (storedCopy(entry)) setFileType(entry, savedByte(), index);
            } else if (std::uint8_t* stored = entryAt(index)) {
                std::copy_n(r.saved.begin(), std::min<std::size_t>(r.saved.size(), 30), stored + 2);
            }
            break;
        case kUndoSize:
            if (std::uint8_t* stored = entryAt(index); stored && r.saved.size() >= 2) {
                stored[30] = r.saved[0];
                stored[31] = r.saved[1];
            }
            break;
        case kUndoFileName: {
            std::array<std::uint8_t, 16> name;
            // A shorter saved name is padded out to 16 bytes with 0xa0.
            name.fill(0xa0);
            std::copy_n(r.saved.begin(), std::min<std::size_t>(r.saved.size(), 16), name.begin());
            writeEntryName(index, name);
            break;
        }
        case kUndoDiskName:
            if (r.saved.size() >= 16) setDiskName(std::span<const std::uint8_t, 16>(r.saved.data(), 16));
            break;
        case kUndoDiskId:
            if (r.saved.size() >= 5) setDiskId(std::span<const std::uint8_t, 5>(r.saved.data(), 5));
            break;
        case kUndoGeosType:
            if (storedCopy(entry)) setGeosType(entry, savedByte(), index);
            break;
        case kUndoTime:
            if (r.saved.size() >= 5 && storedCopy(entry))
                setTime(entry, std::span<const std::uint8_t, 5>(r.saved.data(), 5), index);
            break;
        case kUndoTrack:
            if (storedCopy(entry)) setStartTrack(entry, savedByte(), index);
            break;
        case kUndoSector:
            if (storedCopy(entry)) setStartSector(entry, savedByte(), index);
            break;
        case kUndoSideTrack:
            if (storedCopy(entry)) setSideTrack(entry, savedByte(), index);
            break;
        case kUndoSideSector:
            if (storedCopy(entry)) setSideSector(entry, savedByte(), index);
            break;
        case kUndoGeosStructure:
            if (storedCopy(entry)) setGeosStructure(entry, savedByte(), index);
            break;
        case kUndoOpenDir: closeDirectory(false); break;
        case kUndoCloseDir: {
            track_sector_t first;
            if (storedCopy(entry)) openDirectory(entry, first, false);
            break;
        }
        case kUndoRecordLength:
            if (storedCopy(entry)) setRecordLength(entry, savedByte(), index);
            break;
        default: break;  // kinds 29-32 belong to classes; others are never pushed
    }
}

Disk::UndoGroup::~UndoGroup() {
    if (done_) return;
    // Roll back only a group that was journalled (nothing is while suspended).
    if (disk_.endUndoGroup("")) disk_.undo();
}

// done_ is set before the group end is pushed, so the destructor later neither ends nor undoes
// this group again.
void Disk::UndoGroup::commit(const std::string& name) {
    if (done_) return;
    done_ = true;
    disk_.endUndoGroup(name);
}

}  // namespace platter
