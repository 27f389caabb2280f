#pragma once
// The base of the directory-listing renderers: the settings of a listing, the
// selection of the argument being listed, which entries a listing shows, the
// measured column widths, and the conversion of PETSCII texts for output.

#include "platter/selection/cbm_selection.hpp"
#include "app/listing_entry.hpp"
#include "app/listing_fields.hpp"
#include "forge/terminal.hpp"
#include "platter/core/dir_entry.hpp"
#include "platter/petscii/charset.hpp"
#include "platter/petscii/listed_name.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platter {
class Disk;
}

namespace app {

class Render {
public:
    struct settings_t {
        bool human = false;      // byte counts as human-readable sizes
        bool almostAll = false;  // scratched entries too
        bool noFooter = false;
        bool noHeader = false;
        bool zeroPadTs = false;
    };

    Render();
    virtual ~Render() = default;
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // Keeps the entries of `frame` of the processed selection that the listing
    // shows, gathers what the fields need of them and measures the widths.
    // `directory` of the disk is the frame's.
    void prepare(const platter::Disk& disk, const platter::directory_handle_t& directory, const std::string& path,
                 platter::Charset charset, std::uint64_t frame = 0);
    // The entries the last prepare gathered, in listing order.
    const std::vector<listed_entry_t>& entries() const { return entries_; }
    // The prepared directory of the disk, written to standard output at once.
    virtual void renderListing(platter::Disk& disk, const std::string& prefix) = 0;
    // What the next listing's text begins with, which a caller may append to (the path
    // header): the listing's one write takes it too.
    std::string& nextListingText() { return text_; }

    // Some selector of the prepared frame takes the index, and no negated one does.
    bool isSelected(std::uint64_t index) const;
    // 0 for a field without a measured width.
    std::uint64_t fieldWidth(std::int32_t id) const;

    // PETSCII as output text in the console's mode (Unicode or ASCII).
    std::string petsciiToText(std::span<const std::uint8_t> bytes, platter::Charset charset, bool reverse) const;
    // The name as a CBM listing shows it: the first shifted space closes the
    // quote unless a quote came before, later ones read as spaces, trailing ones go.
    std::string entryNameText(const platter::dir_entry_t& entry, platter::Charset charset, bool reverse) const;
    // The whole name for a program to read: every shifted space before the last other byte a space.
    std::string wholeNameText(const platter::dir_entry_t& entry, platter::Charset charset) const;
    // '"', the 16 stored name bytes, '"', ' '.
    std::string diskNameText(const platter::Disk& disk, platter::Charset charset, bool reverse) const;
    // Two id bytes, a shifted space and the two DOS type bytes.
    std::string diskIdText(const platter::Disk& disk, platter::Charset charset, bool reverse) const;
    // The type word without its control codes.
    std::string typeWordText(const platter::listing_line_t& line, platter::Charset charset) const;
    // The same, and a reversed space after a reverse on, which shows the rest of the line reversed.
    std::string typeText(const platter::listing_line_t& line, platter::Charset charset) const;
    std::string numberText(std::uint64_t value) const;
    std::uint64_t trimmedNameLength(const platter::dir_entry_t& entry) const;

    settings_t settings;
    std::vector<std::int32_t> fields;  // column ids in output order; empty for the canonical form
    platter::CbmSelection selection;

protected:
    platter::Charset charset() const { return charset_; }
    const std::string& path() const { return path_; }
    bool hasField(std::int32_t id) const;
    // The listing's text as `fill(std::string&)` appends it, written to standard output at once.
    template <class Fill>
    void writeListing(const Fill& fill) {
        fill(startListing());
        finishListing();
    }
    // The line forms: the header line, a line per entry that `appendEntry(std::string&, const
    // listed_entry_t&)` adds and the blocks-free line, each after `prefix`, the header and footer
    // as the settings allow.
    template <class AppendEntry>
    void renderLines(const platter::Disk& disk, const std::string& prefix, const AppendEntry& appendEntry) {
        std::string& out = startListing();
        if (!settings.noHeader) {
            out += prefix;
            appendHeader(out, disk);
        }
        for (const listed_entry_t& listed : entries_) {
            out += prefix;
            appendEntry(out, listed);
            out += '\n';
        }
        if (!settings.noFooter) appendFooter(out, disk, prefix);
        finishListing();
    }
    // These append to the listing's text while writeListing fills it.
    // The attribute's sequence when standard output writes colour.
    void appendAttributes(std::string& out, const forge::text_attr_t& attr) const;
    // The bytes in the listing's character set.
    void appendPetscii(std::string& out, std::span<const std::uint8_t> bytes, bool reverse) const;
    // '"', the name in its colour, the closing '"' (a space when the name holds
    // one) and the padding to 16 characters.
    void appendQuotedName(std::string& out, const listed_entry_t& listed) const;
    // typeWordText's text.
    void appendTypeWord(std::string& out, const platter::listing_line_t& line, platter::Charset charset) const;
    // numberText's text.
    void appendNumber(std::string& out, std::uint64_t value) const;
    // What the entries are read for, by the fields and the console's colour.
    virtual entry_needs_t needs() const;

private:
    // The listing's text (what nextListingText holds so far), standard output's console set for
    // its colour; finishListing writes it.
    std::string& startListing();
    void finishListing();
    // "0 ", the disk name between quotes and the id; colour is on for this line alone.
    void appendHeader(std::string& out, const platter::Disk& disk) const;
    // The blocks-free line after `prefix`, for kinds that have one.
    void appendFooter(std::string& out, const platter::Disk& disk, const std::string& prefix);
    void appendDiskName(std::string& out, const platter::Disk& disk, const platter::petscii_display_t& shown) const;
    void appendDiskId(std::string& out, const platter::Disk& disk, const platter::petscii_display_t& shown) const;
    // The name bytes up to the last one that is no shifted space, each shifted space among them a
    // space; with `closingQuote` the first becomes a quote unless a quote came before it.
    std::string nameText(const platter::dir_entry_t& entry, platter::Charset charset, bool reverse,
                         bool closingQuote) const;
    platter::petscii_display_t display(platter::Charset charset, bool reverse) const;
    bool isShown(const platter::dir_entry_t& entry) const;
    void measure(const listed_entry_t& listed);
    std::uint64_t& widthOf(std::int32_t id) { return widths_[static_cast<std::size_t>(id)]; }

    platter::Charset charset_ = platter::Charset::upperGraphics;
    platter::directory_handle_t directory_;  // the prepared one
    std::string path_;
    std::uint64_t frame_ = 0;
    char fallback_ = '`';
    std::array<std::uint64_t, kFieldCount> widths_{};
    std::vector<listed_entry_t> entries_;
    std::string text_;    // the listing being written, its storage kept for the next
    std::string footer_;  // the blocks-free line's PETSCII, likewise
    const forge::Console* console_ = nullptr;  // standard output's, while a listing is written
};

}  // namespace app
