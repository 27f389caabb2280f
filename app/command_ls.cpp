#include "app/command_ls.hpp"

#include "app/argument_texts.hpp"
#include "app/chain_stop_text.hpp"
#include "app/container_arguments.hpp"
#include "app/damage_report.hpp"
#include "app/entry_read_report.hpp"
#include "app/selection_report.hpp"
#include "app/options.hpp"
#include "app/program_state.hpp"
#include "app/listing_canonical.hpp"
#include "app/listing_columns.hpp"
#include "app/listing_delimited.hpp"
#include "app/listing_fields.hpp"
#include "forge/files.hpp"
#include "forge/log.hpp"
#include "forge/numbers.hpp"
#include "forge/paths.hpp"
#include "forge/terminal.hpp"
#include "platter/core/area_fault_text.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/tree_walk.hpp"
#include "platter/open/nested_container.hpp"
#include "platter/petscii/listed_name.hpp"
#include "platter/petscii/petscii_text.hpp"
#include "platter/petscii/zipcode_names.hpp"

#include <iostream>
#include <utility>

namespace app {

namespace {

using platter::SelectorKind;

void warnDeprecated(Reporter& reporter, const Option& option, const std::string& name) {
    if (option.isSet())
        reporter.warning(name + " is deprecated and will be removed in a future version", Reporter::kNever);
}

// Puts the selection that takes every entry in the slot while it lives, for the listings inside
// an entry the selection picked; without a slot nothing changes.
class WholeContents {
public:
    WholeContents(platter::CbmSelection* slot, platter::CbmSelection& everyEntry)
        : slot_(slot), everyEntry_(everyEntry) {
        if (slot_) std::swap(*slot_, everyEntry_);
    }
    ~WholeContents() {
        if (slot_) std::swap(*slot_, everyEntry_);
    }
    WholeContents(const WholeContents&) = delete;
    WholeContents& operator=(const WholeContents&) = delete;

private:
    platter::CbmSelection* slot_;
    platter::CbmSelection& everyEntry_;
};

}  // namespace

int CommandLs::run(forge::getopt::Getopt& getopt) {
    if (!readIndent(getopt) || !checkAsciiFallback(getopt)) return 1;
    warnAboutOptions();
    if (g_option_lowercase.isSet() || (g_option_case.isSet() && g_option_case.value(0) == "lower"))
        charset_ = platter::Charset::lowerUpper;
    if (g_option_color.isSet()) g_console.setColor(true);
    makeRender();

    loop_.onSelector = [this](const std::string&, const std::string& selector) { return parseSelector(selector); };
    loop_.onFile = [this](const std::string& path) { listFile(path); };
    loop_.onDirectory = [this](const std::string& path, const FileHandler&) { listDirectory(path); };
    loop_.onContainer = [this](platter::Disk& disk, const std::string& name) { listContainer(disk, name); };
    // Named as its listing's header names it: two images of one name in two folders are told apart.
    loop_.messageName = pathLabel;
    loop_.afterArgument = [this] {
        for (const std::string& text : render_->selection.unmatchedNameWarnings()) reporter_.warning(text);
    };
    const std::vector<std::string>& arguments = getopt.positionalArguments();
    const int status = arguments.empty() ? listStandardInput(getopt) : loop_.run(arguments);
    if (g_console.colorOn()) g_console.normal();
    render_.reset();
    return status;
}

// A step beyond the limit is refused like any malformed option, before anything is listed.
bool CommandLs::readIndent(const forge::getopt::Getopt& getopt) {
    if (!g_option_indent.isSet()) return true;
    const std::string value = g_option_indent.value(0);
    const std::int64_t step = forge::parseNumber(value);
    if (step >= 0 && static_cast<std::uint64_t>(step) <= kMaxIndentStep) {
        indentStep_ = static_cast<std::uint64_t>(step);
        return true;
    }
    forge::logFatal([&] {
        std::cerr << g_option_indent.matchedName() << " must be an integer from 0 to " << kMaxIndentStep << " (found: '"
                  << value << "')";
    });
    getopt.printTryHelp(std::cerr);
    return false;
}

// The fallback replaces characters in US-ASCII output, so it must be one itself.
bool CommandLs::checkAsciiFallback(const forge::getopt::Getopt& getopt) {
    if (!g_option_ascii_fall.isSet()) return true;
    const std::string value = g_option_ascii_fall.value(0);
    if (value.empty() || static_cast<unsigned char>(value.front()) < 0x80) return true;
    forge::logFatal([&] {
        std::cerr << g_option_ascii_fall.matchedName() << " must be an ASCII character (found: '" << value << "')";
    });
    getopt.printTryHelp(std::cerr);
    return false;
}

void CommandLs::warnAboutOptions() {
    warnDeprecated(reporter_, g_option_color_header, "-H/--color-header");
    warnDeprecated(reporter_, g_option_case, "--case");
    warnDeprecated(reporter_, g_option_columns, "--columns");
    if (g_option_delim.isSet() && collectFields().empty()) {
        reporter_.warning("delimiter option '" + g_option_delim.matchedName() + "' ignored unless paired with " +
                              g_option_fields.displayName() + " or " + g_option_long.displayName(),
                          Reporter::kNever);
        g_option_delim.reset();
    }
    if (g_option_xcolor.isSet() && g_option_color.isSet()) {
        forge::logWarning("color suppression flag (", g_option_xcolor.matchedName(), ") overrides color flag (",
                          g_option_color.matchedName(), ").");
        g_option_color.reset();
    }
    if (g_option_xcolor.isSet() && g_option_color_header.isSet()) {
        forge::logWarning("color suppression flag (", g_option_xcolor.matchedName(), ") overrides color headers flag (",
                          g_option_color_header.matchedName(), ").");
        g_option_color_header.reset();
    }
}

// --long's seven columns, then --fields, then --columns; a field named twice
// is two columns.
std::vector<std::int32_t> CommandLs::collectFields() const {
    std::vector<std::int32_t> fields;
    if (g_option_long.isSet()) {
        for (std::int32_t id = kFieldBlocks; id <= kFieldStl; ++id) fields.push_back(id);
    }
    for (const Option* option : {&g_option_fields, &g_option_columns}) {
        if (!option->isSet()) continue;
        for (const std::string& name : option->values()) {
            if (const std::optional<std::int32_t> id = fieldIdByName(name)) fields.push_back(*id);
        }
    }
    return fields;
}

void CommandLs::makeRender() {
    std::vector<std::int32_t> fields = collectFields();
    if (fields.empty())
        render_ = std::make_unique<RenderCanonical>();
    else if (g_option_delim.isSet())
        render_ = std::make_unique<RenderDelimited>(g_option_delim.value(0));
    else
        render_ = std::make_unique<RenderColumns>();
    render_->fields = std::move(fields);
    render_->settings.human = g_option_human.isSet();
    render_->settings.almostAll = g_option_almost_all.isSet();
    render_->settings.noFooter = g_option_xfree.isSet();
    render_->settings.noHeader = g_option_xheader.isSet() || g_option_delim.isSet();
    render_->settings.zeroPadTs = g_option_zeropad_ts.isSet();
    render_->selection.refuseKind(SelectorKind::DirectoryChain)
        .refuseKind(SelectorKind::BlockChain)
        .refuseKind(SelectorKind::BlockData)
        .refuseKind(SelectorKind::TrackData)
        .setNestingDisabled(g_option_deep.isSet());
    everyEntry_.parseSelection("*");
}

int CommandLs::listStandardInput(const forge::getopt::Getopt& getopt) {
    if (forge::isTerminal(std::cin)) {
        return reportMissingFile(getopt);
    }
    std::optional<std::vector<std::uint8_t>> bytes = readStandardInputFor(getopt, "at least one FILE", reporter_);
    if (!bytes) return 1;
    render_->selection.parseSelection("*");
    return loop_.openStandardInput(std::move(*bytes));
}

// A selector that does not parse ends the run; every other failure is
// reported and the next argument follows.
bool CommandLs::parseSelector(const std::string& selector) {
    platter::CbmSelection& selection = render_->selection;
    const bool parsed = selection.parseSelection(selector.empty() ? "*" : selector);
    reporter_.relay(selection);
    return parsed;
}

void CommandLs::listFile(const std::string& path) {
    if (!isRepeatedZipcodePart(path)) loop_.openFile(path);
}

void CommandLs::listDirectory(const std::string& path) {
    zipcodeSets_.clear();
    if (g_option_recurse.isSet())
        loop_.walk(path);
    else
        reporter_.notice("'" + path + "': Skipping directory.");
}

// The argument loop told the container's damage; an image that is not whole lists what it holds.
void CommandLs::listContainer(platter::Disk& disk, const std::string& path) {
    level_ = 0;
    archives_ = 0;
    if (g_option_deep.isSet())
        listDeep(disk, path, true);
    else
        processDisk(disk, path);
}

// Sets are told apart by directory and set name, so parts of equally named
// sets in two directories are both listed.
bool CommandLs::isRepeatedZipcodePart(const std::string& path) {
    const std::string name = forge::fileName(path);
    const std::optional<platter::zipcode_part_name_t> part = platter::zipcodePartName(name);
    if (!part) return false;
    const std::string_view prefix = part->sixParts ? "!!" : "!";
    return !zipcodeSets_.insert(forge::dirName(path) + std::string(prefix) + std::string(part->setName)).second;
}

// Processes the selection on a directory of the container and prints its messages (with
// printAlways unset only after a failure or a match); false on failure.
bool CommandLs::applySelection(platter::Disk& disk, const platter::directory_handle_t& directory,
                               const place_of_t& placeOf, bool printAlways, std::uint64_t& count) {
    platter::CbmSelection& selection = render_->selection;
    disk.setIncludeEmpty(true);
    const platter::selection_result_t result = selection.processSelection(disk, directory);
    if (printAlways || !result.ok || result.count != 0) reporter_.relay(selection);
    reportOpenedFrames(selection, placeOf, reporter_);
    count = result.count;
    if (!result.ok) reporter_.fail();
    return result.ok;
}

// One listing per frame of the selection that holds a selector of its own
// (not only nested ones): the container itself, or a partition, subdirectory
// or archive a selector descended into.
bool CommandLs::processDisk(platter::Disk& disk, const std::string& path) {
    std::uint64_t count = 0;
    const auto top = [&path] { return message_place_t(pathLabel(path)); };
    if (!applySelection(disk, disk.currentDirectory(), top, true, count)) return false;
    platter::CbmSelection& selection = render_->selection;
    // A selector that matches nothing lists nothing, but "*" on an empty
    // directory still shows its header and free blocks.
    if (count == 0 && selection.text() != "*") return true;
    const std::string prefix = linePrefix();
    for (std::uint64_t frame = 0; frame < selection.frames().size(); ++frame) {
        const bool listed = !platter::walkSelectors(selection.selectors(), [frame](const platter::file_selector& node) {
            return node.frame != frame || node.nested;
        });
        if (!listed) continue;
        const platter::selection_frame_t& inside = selection.frames()[frame];
        appendPathHeader(render_->nextListingText(), path, "");
        render_->prepare(*inside.disk, inside.directory, path, charset_, frame);
        render_->renderListing(*inside.disk, prefix);
        // The report of the container, and of each one opened inside it, told its directory.
        warnAboutChains(
            *inside.disk, inside.directory, [&] { return framePlace(top(), inside); }, frame != 0 && !inside.ownedDisk);
    }
    return true;
}

// The deep listing, a visitor of the tree walk: each directory listed when the walk reaches it,
// indented below the entry that holds it; archives and zipcode sets an entry holds expanded and
// walked in turn. The selection picks among the entries of the top level; what those hold is
// listed whole.
class CommandLs::DeepListing final : public platter::TreeVisitor {
public:
    DeepListing(CommandLs& ls, const std::string& path, bool directoryTold)
        : ls_(ls), path_(path), told_(directoryTold) {}

    bool failed = false;

    bool directory(platter::Disk& disk, const platter::directory_handle_t& directory) override {
        zipcodeSets_.emplace_back();
        std::uint64_t count = 0;
        const place_of_t place = [this] { return ls_.deepPlace(path_); };
        if (!ls_.applySelection(disk, directory, place, false, count)) {
            failed = true;
            stop();
            return false;
        }
        ls_.render_->prepare(disk, directory, path_, ls_.charset_);
        ls_.render_->renderListing(disk, ls_.linePrefix());
        ls_.warnAboutChains(disk, directory, place, !told_);
        told_ = false;
        return true;
    }
    bool entry(platter::Disk& disk, const platter::directory_handle_t& directory, std::uint64_t index,
               const platter::dir_entry_t& entry) override {
        if (platter::isEmptyEntry(entry) || (ls_.level_ == 0 && !ls_.render_->isSelected(index))) return false;
        if (disk.hasPartitionTable() || platter::nestedKindOf(disk, entry) != platter::nested_kind::archive)
            return true;
        if (!platter::isZipcodePartEntry(entry) || zipcodeSets_.back().insert(platter::zipcodeSetName(entry)).second) {
            const WholeContents whole(ls_.level_ == 0 ? &ls_.render_->selection : nullptr, ls_.everyEntry_);
            ls_.listArchive(disk, directory, path_, index, entry);
        }
        return false;
    }
    // An area its kind cannot use is named, whether it holds a directory or is reserved.
    void refused(platter::Disk& /*disk*/, const platter::directory_handle_t& directory, std::uint64_t index,
                 const platter::dir_entry_t& /*entry*/, platter::block_range_fault fault) override {
        ls_.reporter_.warning(placeText(ls_.deepPlace(path_)) + ": " +
                              platter::partitionFaultText(index, fault, directory.start.track) + "; skipping");
    }
    bool entering(platter::Disk& /*disk*/, const platter::directory_handle_t& /*directory*/, std::uint64_t index,
                  const platter::dir_entry_t& entry, const platter::directory_handle_t& /*inner*/) override {
        descend(index, entry);
        return true;
    }
    // Entries that hold no partition (the system entry, kinds without an image class) are
    // listed in the table only.
    bool partition(platter::Disk& host, const platter::directory_handle_t& /*directory*/, std::uint64_t index,
                   const platter::dir_entry_t& entry, platter::Disk& partition) override {
        partition.setIncludeEmpty(host.includeEmpty());
        descend(index, entry);
        reportDamage(ls_.reporter_, partition, ls_.deepPlace(path_));
        told_ = true;
        return true;
    }
    void left(platter::Disk& /*disk*/, const platter::directory_handle_t& /*directory*/) override {
        zipcodeSets_.pop_back();
        --ls_.level_;
        ls_.within_.pop_back();
        ls_.depth_ -= ls_.indentStep_;
        // Back at the top level: its own selection again.
        if (ls_.level_ == 0) std::swap(ls_.render_->selection, ls_.everyEntry_);
    }

private:
    void descend(std::uint64_t index, const platter::dir_entry_t& entry) {
        // Below the top level every entry is listed.
        if (ls_.level_ == 0) std::swap(ls_.render_->selection, ls_.everyEntry_);
        ls_.depth_ += ls_.indentStep_;
        ++ls_.level_;
        ls_.within_.push_back(platter::listedNameText(entry.name(), {}));
        if (!g_option_delim.isSet()) ls_.printNestingLine(index, entry);
    }

    CommandLs& ls_;
    const std::string& path_;
    bool told_;  // the next directory's walk was told by a damage report
    // The zipcode sets listed in each directory on the way down, each once.
    std::vector<std::set<std::string>> zipcodeSets_;
};

bool CommandLs::listDeep(platter::Disk& disk, const std::string& path, bool directoryTold) {
    DeepListing deep(*this, path, directoryTold);
    platter::walkTree(disk, disk.currentDirectory(), deep);
    return !deep.failed;
}

void CommandLs::listArchive(platter::Disk& disk, const platter::directory_handle_t& directory, const std::string& path,
                            std::uint64_t index, const platter::dir_entry_t& entry) {
    // The tree's walk enters or refuses subdirectories and partitions; archives nest to a limit
    // of their own.
    if (archives_ >= platter::kMaxArchiveDepth) {
        reporter_.warning(placeText(deepPlace(path)) + ": " + platter::archiveTooDeepText(index) + "; skipping");
        return;
    }
    depth_ += indentStep_;
    if (!g_option_delim.isSet()) printNestingLine(index, entry);
    const platter::nested_open_t expanded = platter::openNestedContainer(disk, directory, entry);
    if (expanded.data == platter::nested_data::notArchive)
        reporter_.warning("file has archive extension but wasn't identified as an archive format");
    if (expanded.data == platter::nested_data::unsupportedArchive)
        reporter_.warning("file was identified as a currently unsupported archive format");
    within_.push_back(platter::listedNameText(entry.name(), {}));
    if (expanded.disk) {
        reportDamage(reporter_, *expanded.disk, deepPlace(path));
        ++level_;
        ++archives_;
        listDeep(*expanded.disk, path, true);
        --archives_;
        --level_;
    } else if (!expanded.failure.empty()) {
        reporter_.error(placeText(deepPlace(path)) + ": " + expanded.failure);
    } else if (expanded.data == platter::nested_data::notArchive) {
        // Identification already said the entry holds no archive: it was listed as what it
        // is, so the failed attempt is no failure of the listing.
        reporter_.errorWithoutFailure("could not expand archive");
    }
    within_.pop_back();
    depth_ -= indentStep_;
}

// Chains that turn back, leave the disk or run into its structure: the listing shows what they
// reached, a warning says where. The directory's own, and what its kind says of it, when no
// report told them.
void CommandLs::warnAboutChains(const platter::Disk& disk, const platter::directory_handle_t& directory,
                                const place_of_t& placeOf, bool withDirectory) {
    // Worded only when there is something to say: most listings have nothing.
    std::string subject;
    const auto warn = [&](const std::string& text) {
        if (subject.empty()) subject = placeText(placeOf()) + ": ";
        reporter_.warning(subject + text);
    };
    if (withDirectory) {
        const platter::disk_damage_t damage = disk.damage(directory);
        for (const std::string& note : damage.directoryNotes) warn(note);
        if (const auto text = directoryStopText(damage.directoryKind, damage.directory)) warn(*text);
    }
    for (const listed_entry_t& listed : render_->entries()) {
        const platter::chain_end end = listed.chainStop.end;
        if (end == platter::chain_end::turnsBack || end == platter::chain_end::leaves ||
            end == platter::chain_end::structure)
            warn(chainStopText("the chain of entry [" + std::to_string(listed.index) + "]", listed.chainStop));
        if (listed.sideSectors) warn(sideSectorFaultText(*listed.sideSectors, listed.index));
    }
}

void CommandLs::printNestingLine(std::uint64_t index, const platter::dir_entry_t& entry) const {
    std::cout << '\n'
              << std::string(std::max<std::uint64_t>(depth_, 1), ' ') << '[' << index << "] \""
              << render_->entryNameText(entry, charset_, false) << "\"\n";
}

message_place_t CommandLs::deepPlace(const std::string& path) const { return {pathLabel(path), within_}; }

std::string CommandLs::linePrefix() const { return std::string(depth_, ' ') + (depth_ != 0 ? "| " : ""); }
}  // namespace app
