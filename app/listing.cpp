/*
 * Implements the shared base of the listing renderers. prepare keeps each selected, shown entry of
 * one directory frame in entries_ and measures the column widths: first the largest value of each
 * counted field, then its digit count. The renderers then call renderLines or writeListing, which
 * take text_ through startListing, append the header, entry lines and footer, and write the whole
 * text to standard output in one call from finishListing. Every PETSCII conversion goes through
 * display, which joins the character set, the console's ASCII mode, reverse video and the fallback
 * character.
 */
#include "app/listing.hpp"

#include "app/options.hpp"
#include "app/program_state.hpp"
#include "app/listing_fields.hpp"
#include "forge/numbers.hpp"
#include "forge/strings.hpp"
#include "forge/terminal.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/petscii/listed_name.hpp"

#include <algorithm>
#include <array>
#include <iostream>

namespace app {

namespace {

// Pads stored names and the disk name; trailing ones are trimmed from entry names.
constexpr std::uint8_t kShiftedSpace = 0xA0;
constexpr std::uint8_t kQuote = 0x22;
constexpr std::uint32_t kWhite = 7;

// Fields whose width is the digit count of the largest value measured; prepare turns each maximum
// into that count once all entries are measured.
const std::array<std::int32_t, 5> g_counted_fields = {kFieldBlocks, kFieldBytes, kFieldIndex, kFieldTrackWidth,
                                                      kFieldSectorWidth};

// The first character of the option's value, or '`' when the option is unset or its value is
// empty.
char fallbackCharacter() {
    if (g_option_ascii_fall.isSet()) {
        const std::string value = g_option_ascii_fall.value(0);
        if (!value.empty()) return value.front();
    }
    return '`';
}

// A view of the string's bytes, not a copy: it is valid only while `text` lives unchanged.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr forge::text_attr_t kForegroundWhite{forge::kAttrForeground, kWhite, forge::kNoColor};
constexpr forge::text_attr_t kReset{forge::kAttrReset, forge::kNoColor, forge::kNoColor};
constexpr forge::text_attr_t kReverse{forge::kAttrReverse, forge::kNoColor, forge::kNoColor};

}  // namespace

// The fallback character is read once here and used by every display this renderer builds.
Render::Render() : fallback_(fallbackCharacter()) {}

void Render::prepare(const platter::Disk& disk, const platter::directory_handle_t& directory, const std::string& path,
                     platter::Charset charset, std::uint64_t frame) {
    charset_ = charset;
    path_ = path;
    frame_ = frame;
    directory_ = directory;
    // Both are reset so that nothing of an earlier frame or disk stays in the entries or widths.
    entries_.clear();
    widths_.fill(0);
    const entry_needs_t wanted = needs();
    const platter::DirectoryListing& listing = disk.entries(directory);
    // The loop ends at the first index for which entry gives null; i counts every slot, skipped
    // ones too, so the selection and the listed index use the directory's own numbering.
    for (std::uint64_t i = 0; const platter::directory_slot_t* slot = listing.entry(i, true); ++i) {
        const platter::dir_entry_t& entry = slot->entry;
        if (!isSelected(i) || platter::isEmptyEntry(entry) || !isShown(entry)) continue;
        gatherEntry(entries_.emplace_back(), disk, directory, i, entry, wanted);
        measure(entries_.back());
    }
    // A largest block count of 664, for example, becomes a width of 3.
    for (std::int32_t id : g_counted_fields) widthOf(id) = forge::countDigits(widthOf(id));
    // Zero padding shows at least two digits, so a disk whose largest track is 9 still gets a
    // track width of 2.
    if (settings.zeroPadTs) {
        widths_[kFieldTrackWidth] = std::max<std::uint64_t>(widths_[kFieldTrackWidth], 2);
        widths_[kFieldSectorWidth] = std::max<std::uint64_t>(widths_[kFieldSectorWidth], 2);
    }
}

// Until the digit counts are taken, the counted fields hold their largest value.
void Render::measure(const listed_entry_t& listed) {
    const auto raise = [this](std::int32_t id, std::uint64_t value) { widthOf(id) = std::max(widthOf(id), value); };
    raise(kFieldBlocks, listed.line.blocks);
    if (listed.dataRead) raise(kFieldBytes, listed.dataLength);
    raise(kFieldIndex, listed.index);
    raise(kFieldTrackWidth, listed.entry.bytes[3]);
    raise(kFieldSectorWidth, listed.entry.bytes[4]);
    // Type and addr have fixed widths; splat and lock get width 1 only when some entry has one,
    // and stay 0 otherwise.
    widths_[kFieldType] = 3;
    widths_[kFieldAddr] = 4;
    if (listed.line.splat) widths_[kFieldSplat] = 1;
    if (listed.line.locked) widths_[kFieldLock] = 1;
}

// Scratched entries are listed only with almostAll.
bool Render::isShown(const platter::dir_entry_t& entry) const {
    return !platter::isScratchedEntry(entry) || settings.almostAll;
}

bool Render::hasField(std::int32_t id) const { return std::find(fields.begin(), fields.end(), id) != fields.end(); }

// Data is read only when some field uses the contents: a hash, the description, bytes or addr.
// Name colour is gathered only when the console writes colour and the name column is shown, which
// the empty, canonical field list includes.
entry_needs_t Render::needs() const {
    entry_needs_t needs;
    needs.hashes = hasField(kFieldXxh32) || hasField(kFieldXxh3);
    needs.description = hasField(kFieldFfid);
    needs.blocks = hasField(kFieldChain);
    needs.nameColour = g_console.writesColor() && (fields.empty() || hasField(kFieldName));
    needs.data = needs.hashes || needs.description || hasField(kFieldBytes) || hasField(kFieldAddr);
    return needs;
}

bool Render::isSelected(std::uint64_t index) const { return selection.isIndexSelectedInFrame(index, frame_); }

// An id outside the array gives 0 instead of reading past widths_.
std::uint64_t Render::fieldWidth(std::int32_t id) const {
    return id >= 0 && static_cast<std::size_t>(id) < widths_.size() ? widths_[static_cast<std::size_t>(id)] : 0;
}

std::string Render::petsciiToText(std::span<const std::uint8_t> bytes, platter::Charset charset, bool reverse) const {
    return platter::petsciiDisplayText(bytes, display(charset, reverse));
}

std::string Render::entryNameText(const platter::dir_entry_t& entry, platter::Charset charset, bool reverse) const {
    return nameText(entry, charset, reverse, true);
}

std::string Render::wholeNameText(const platter::dir_entry_t& entry, platter::Charset charset) const {
    return nameText(entry, charset, false, false);
}

std::string Render::nameText(const platter::dir_entry_t& entry, platter::Charset charset, bool reverse,
                             bool closingQuote) const {
    return platter::listedNameText(entry.name(), display(charset, reverse), closingQuote);
}

// The console's ASCII mode is taken at each call, not kept.
platter::petscii_display_t Render::display(platter::Charset charset, bool reverse) const {
    return {charset, g_console.mode() == forge::kModeAscii, reverse, fallback_};
}

std::string Render::typeWordText(const platter::listing_line_t& line, platter::Charset charset) const {
    std::string text;
    appendTypeWord(text, line, charset);
    return text;
}

void Render::appendTypeWord(std::string& out, const platter::listing_line_t& line, platter::Charset charset) const {
    const platter::petscii_display_t shown = display(charset, false);
    // A type word that holds control codes is shown without them, as shownTypeWord gives it.
    if (line.holdsControlCodes())
        platter::appendDisplayText(bytesOf(line.shownTypeWord()), shown, out);
    else
        platter::appendDisplayText(bytesOf(line.typeWord), shown, out);
}

std::string Render::typeText(const platter::listing_line_t& line, platter::Charset charset) const {
    static constexpr std::array<std::uint8_t, 1> kSpace = {' '};
    std::string text = typeWordText(line, charset);
    // One reversed space follows only when reversesRest holds, so the reverse shows in the rest of
    // the line.
    if (line.reversesRest()) platter::appendDisplayText(kSpace, display(charset, true), text);
    return text;
}

std::string Render::numberText(std::uint64_t value) const {
    std::string text;
    appendNumber(text, value);
    return text;
}

void Render::appendNumber(std::string& out, std::uint64_t value) const {
    if (settings.human)
        out += forge::humanReadableSize(value, 1);
    else
        forge::appendDecimal(out, value);
}

// With 16 name bytes of which the last 6 are shifted spaces, the length is 10; a name of padding
// alone gives 0.
std::uint64_t Render::trimmedNameLength(const platter::dir_entry_t& entry) const {
    const std::span<const std::uint8_t, 16> name = entry.name();
    std::uint64_t length = name.size();
    while (length > 0 && name[length - 1] == kShiftedSpace) --length;
    return length;
}

void Render::appendAttributes(std::string& out, const forge::text_attr_t& attr) const {
    forge::appendAttributes(out, console_, attr);
}

void Render::appendPetscii(std::string& out, std::span<const std::uint8_t> bytes, bool reverse) const {
    platter::appendDisplayText(bytes, display(charset_, reverse), out);
}

void Render::appendQuotedName(std::string& out, const listed_entry_t& listed) const {
    out += '"';
    appendAttributes(out, listed.nameColour);
    const std::size_t name = out.size();
    const std::span<const std::uint8_t> trimmed = listed.line.trimmedName();
    platter::appendListedName(trimmed, display(charset_, false), true, out);
    // The search starts where the name began, so it finds only a quote the name itself shows; the
    // closing mark is then a space.
    const bool quoteInName = out.find('"', name) != std::string::npos;
    appendAttributes(out, kReset);
    appendAttributes(out, kForegroundWhite);
    out += quoteInName ? ' ' : '"';
    // The padding follows the trimmed byte count: a 10-byte name gets 6 spaces.
    out.append(16 - trimmed.size(), ' ');
}

void Render::appendDiskName(std::string& out, const platter::Disk& disk,
                            const platter::petscii_display_t& shown) const {
    // The 19 bytes are a quote, 16 name bytes, a quote and a space; when getDiskName fails the
    // name stays all shifted spaces.
    std::array<std::uint8_t, 19> bytes{};
    bytes.fill(kShiftedSpace);
    bytes[0] = kQuote;
    bytes[17] = kQuote;
    bytes[18] = ' ';
    std::array<std::uint8_t, 16> name{};
    if (disk.getDiskName(directory_, name)) std::copy(name.begin(), name.end(), bytes.begin() + 1);
    platter::appendDisplayText(bytes, shown, out);
}

void Render::appendDiskId(std::string& out, const platter::Disk& disk, const platter::petscii_display_t& shown) const {
    std::array<std::uint8_t, 5> id{};
    // Without an id, five shifted spaces keep the header's width.
    if (!disk.getDiskId(directory_, id)) id.fill(kShiftedSpace);
    platter::appendDisplayText(id, shown, out);
}

std::string Render::diskNameText(const platter::Disk& disk, platter::Charset charset, bool reverse) const {
    std::string text;
    appendDiskName(text, disk, display(charset, reverse));
    return text;
}

std::string Render::diskIdText(const platter::Disk& disk, platter::Charset charset, bool reverse) const {
    std::string text;
    appendDiskId(text, disk, display(charset, reverse));
    return text;
}

// Without --color, colour is on for this line alone, so the disk name shows in
// reverse video; --Xcolor writes the bare text.
void Render::appendHeader(std::string& out, const platter::Disk& disk) const {
    const platter::petscii_display_t shown = display(charset_, false);
    if (g_option_xcolor.isSet()) {
        out += "0 ";
        appendDiskName(out, disk, shown);
        appendDiskId(out, disk, shown);
        out += '\n';
        return;
    }
    // The console's colour state is saved and restored, so colour forced on for the header does
    // not reach the entry lines.
    const bool colourWasOn = g_console.colorOn();
    g_console.setColor(true);
    appendAttributes(out, kForegroundWhite);
    out += "0 ";
    appendAttributes(out, kReverse);
    appendAttributes(out, kForegroundWhite);
    appendDiskName(out, disk, shown);
    appendDiskId(out, disk, shown);
    appendAttributes(out, kReset);
    out += '\n';
    g_console.setColor(colourWasOn);
}

std::string& Render::startListing() {
    // console_ must be set before any appendAttributes call; all of them happen between
    // startListing and finishListing.
    console_ = forge::consoleFor(std::cout);
    return text_;
}

// The whole listing goes out in one write; text_ is cleared but keeps its storage, and console_ is
// reset so no attributes are written outside a listing.
void Render::finishListing() {
    if (!text_.empty()) std::cout.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
    console_ = nullptr;
}

// Kinds without a block map (tapes, CMD and IDE64 images) have no blocks-free line. The drive's
// text is in the listing's character set: "blocks free." in the lower-case one.
void Render::appendFooter(std::string& out, const platter::Disk& disk, const std::string& prefix) {
    // footer_ is reused between listings, so it is cleared before appendBlocksFreeText fills it;
    // an empty result means the kind has no such line, and not even the prefix is written.
    footer_.clear();
    disk.appendBlocksFreeText(directory_, footer_);
    if (footer_.empty()) return;
    out += prefix;
    appendPetscii(out, bytesOf(footer_), false);
    out += '\n';
}

}  // namespace app
