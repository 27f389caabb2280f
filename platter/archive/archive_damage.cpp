/*
 * Collects the damage an archive importer finds: per stored entry, for misplaced entries, and as
 * free notes. Later, noteIn writes all of it into a Disk's damage report. entryShort, failedCheck
 * and entriesMisplaced only record; unless explicit text was given, textOf chooses the wording at
 * report time from the held count and the loss. noteIn merges each run of consecutive entries the
 * archive ended before into one note. It then reports misplaced entries with no text, and finally
 * the notes in the order they were added.
 */
#include "platter/archive/archive_damage.hpp"

#include <algorithm>

#include "platter/core/disk.hpp"
#include "platter/petscii/listed_name.hpp"

namespace platter {

namespace {

std::string fileText(const dir_entry_t& entry) { return "file " + quotedName(entry.name()); }

}  // namespace

// An empty span counts as padding, since all_of holds for no elements.
bool isPadding(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::string headerLostText(std::size_t restBytes, std::size_t headerBytes, const entry_name_t& previous) {
    const std::string after = "the header after file " + quotedName(previous);
    // Example: 20 bytes left where headers take 29 reads as the archive ending inside the header;
    // 40 bytes left reads as all 40 being left out.
    if (restBytes < headerBytes) return "the archive ends inside " + after;
    return after + " cannot be read; the " + std::to_string(restBytes) +
           " bytes from it to the end of the archive were left out";
}

std::string leftOverText(std::uint64_t bytes, const std::string& after) {
    // Only exactly one byte takes the singular wording; zero reads as "0 bytes".
    if (bytes == 1) return "1 byte after " + after + " belongs to no file; it was left out";
    return std::to_string(bytes) + " bytes after " + after + " belong to no file; they were left out";
}

void ArchiveDamage::entryShort(const dir_entry_t& stored, std::uint64_t held, const entry_loss_t& loss) {
    // Nothing held makes the entry unreadable rather than cut short; the text stays empty, so
    // textOf words it from held and loss.
    entries_.push_back({stored, held == 0 ? read_outcome::unreadable : read_outcome::cutShort, held, loss, {}});
}

void ArchiveDamage::entryShort(const dir_entry_t& stored, std::string text) {
    // held stays 0 but the outcome is cut short, and the non-empty text keeps lostToTheEnd false
    // despite the default archiveEnds cause.
    entries_.push_back({stored, read_outcome::cutShort, 0, {}, std::move(text)});
}

void ArchiveDamage::failedCheck(const dir_entry_t& stored) {
    entryShort(stored, fileText(stored) + " does not match its checksum");
}

void ArchiveDamage::entriesMisplaced(std::span<const dir_entry_t> stored, std::string text) {
    misplaced_.insert(misplaced_.end(), stored.begin(), stored.end());
    notes_.push_back(std::move(text));
}

void ArchiveDamage::note(std::string text) { notes_.push_back(std::move(text)); }

bool ArchiveDamage::lostToTheEnd(const short_entry_t& entry) {
    // All three must hold, so an entry given its own text never joins a run, even with nothing
    // held.
    return entry.text.empty() && entry.held == 0 && entry.loss.why == entry_loss_t::cause::archiveEnds;
}

std::string ArchiveDamage::textOf(const short_entry_t& entry) {
    if (!entry.text.empty()) return entry.text;
    if (entry.held == 0) return fileText(entry.stored) + " could not be decoded";
    const std::string text = fileText(entry.stored) + " is cut short";
    // Without an expected size only the short form is given; held 100 and expected 254 add ": 100
    // of 254 bytes could be read".
    if (!entry.loss.expected) return text;
    return text + ": " + std::to_string(entry.held) + " of " + std::to_string(*entry.loss.expected) +
           " bytes could be read";
}

void ArchiveDamage::noteIn(Disk& disk) const {
    for (std::size_t i = 0; i < entries_.size();) {
        const short_entry_t& entry = entries_[i];
        if (lostToTheEnd(entry)) {
            // Every file after the archive's end is lost the same way: one note names the run.
            std::size_t end = i + 1;
            while (end < entries_.size() && lostToTheEnd(entries_[end])) ++end;
            // A single entry keeps the singular wording; two are joined by "and"; three or more
            // are named by the first and last with "to".
            const std::string text =
                end == i + 1 ? fileText(entry.stored) + " is missing: the archive ends before its data"
                             : "files " + quotedName(entry.stored.name()) + (end == i + 2 ? " and " : " to ") +
                                   quotedName(entries_[end - 1].stored.name()) +
                                   " are missing: the archive ends before their data";
            for (std::size_t k = i; k < end; ++k)
                disk.noteEntryDamage(entries_[k].stored, entries_[k].outcome, k == i ? text : std::string());
            i = end;
            continue;
        }
        disk.noteEntryDamage(entry.stored, entry.outcome, textOf(entry));
        ++i;
    }
    // Misplaced entries get an empty text; their shared explanation is among notes_, reported
    // last.
    for (const dir_entry_t& entry : misplaced_) disk.noteEntryDamage(entry, read_outcome::cutShort, std::string());
    for (const std::string& text : notes_) disk.noteDamage(text);
}

}  // namespace platter
