#include "app/command_cat.hpp"

#include "app/argument_texts.hpp"
#include "app/chain_stop_text.hpp"
#include "app/message_place.hpp"
#include "app/options.hpp"
#include "app/program_identity.hpp"
#include "app/entry_read_report.hpp"
#include "app/selection_report.hpp"
#include "forge/paths.hpp"
#include "forge/terminal.hpp"
#include "platter/core/block_batch.hpp"
#include "platter/core/dir_entry.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/last_block_byte.hpp"
#include "platter/petscii/petscii_screen.hpp"
#include "platter/render/petscii_render_txt.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace app {

namespace {

using platter::SelectorKind;

constexpr std::size_t kLinkBytes = 2;
constexpr std::uint8_t kTextColour = 14;
constexpr std::uint8_t kPageBackground = 6;

// A block read that gives nothing is skipped.
std::string noDataText(const platter::track_sector_t& block, std::string_view cause) {
    return blockWithoutDataText(block, cause) + "; skipped";
}

// What is not whole of a chain read (`blocks`, ended as `stop`), in a file's words: where and
// why it stopped, or, where "~" cuts a chain of data, that its last block says no size and was
// kept whole. Nothing for a whole read.
std::optional<std::string> chainReadProblem(const platter::Disk& disk, const platter::file_selector& node,
                                            std::span<const platter::track_sector_t> blocks,
                                            const platter::chain_stop_t& stop) {
    const std::string subject = "the chain from " + chainText({platter::makeBlock(node.first, node.second)});
    if (!stop.whole()) return chainStopText(subject, stop);
    if (node.wholeBlocks || blocks.empty()) return std::nullopt;
    const std::span<const std::uint8_t> last = disk.blockBytes(blocks.back());
    if (last.size() < platter::Disk::kBlockSize || !platter::saysNoSize(last[1])) return std::nullopt;
    return platter::unsizedLastBlockText(subject, last[1], blocks.size());
}

}  // namespace

std::span<const std::uint8_t> blockPart(std::span<const std::uint8_t> block, bool wholeBlocks, bool lastBlockRule) {
    if (wholeBlocks) return block;
    // A last block whose byte says no size is kept whole, as a file's is.
    if (lastBlockRule && block[0] == 0 && !platter::saysNoSize(block[1]))
        return block.subspan(kLinkBytes, block[1] - kLinkBytes + 1);
    return block.subspan(kLinkBytes);
}

CommandCat::CommandCat(std::ostream& out) : CommandCat(out, forge::isTerminal(out)) {}

CommandCat::CommandCat(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

int CommandCat::run(forge::getopt::Getopt& getopt) {
    const std::vector<std::string>& arguments = getopt.positionalArguments();
    if (arguments.empty()) {
        std::cerr << "error: missing at least one FILE\n\n";
        getopt.printShortUsage(std::cerr);
        getopt.printTryHelp(std::cerr);
        return 1;
    }
    lowercase_ = g_option_lowercase.isSet();
    loop_.onSelector = [this](const std::string&, const std::string& selector) {
        if (selector.empty()) {
            reporter_.error("missing selector; 'zt cat' works with files/data inside CBM containers", Reporter::kNever);
            return false;
        }
        if (!parseSelector(selector)) return false;
        // What is wrong with the top directory, told before the selection applies, fails a read of it.
        const bool readsTop = std::ranges::any_of(selection_.selectors(), [](const platter::file_selector& node) {
            return platter::readsDirectory(node.kind);
        });
        loop_.directoryDamage = readsTop ? forge::message_level::error : forge::message_level::warning;
        return true;
    };
    loop_.onFile = [this](const std::string& path) {
        if (!refused_) loop_.openFile(path);
    };
    loop_.onContainer = [this](platter::Disk& disk, const std::string& name) { processDisk(disk, name); };
    loop_.stopped = [this] { return refused_; };
    bool unmatched = false;
    loop_.afterArgument = [&] {
        for (const std::string& text : selection_.unmatchedNameWarnings()) {
            reporter_.warning(text);
            unmatched = true;
        }
    };
    const int status = loop_.run(arguments);
    // A name that matched nothing, and nothing written: the run did not do what was asked.
    return status != 0 || (unmatched && !wrote_) ? 1 : 0;
}

bool CommandCat::parseSelector(const std::string& selector) {
    const bool parsed = selection_.parseSelection(selector);
    reporter_.relay(selection_);
    return parsed;
}

int CommandCat::processDisk(platter::Disk& disk, const std::string& path) {
    if (!processAndReport(selection_, disk, forge::fileName(path), reporter_, true).ok) return 1;
    std::as_const(selection_).walkPreorder([&](const platter::file_selector& node) {
        if (platter::readsDirectory(node.kind)) failAtLostDirectory(node);
        if (!node.nested) writeNode(node, path);
        return !refused_;
    });
    return 0;
}

// What a selector read from a directory whose walk stopped early, whose header links to none, or
// that lists another directory's subdirectories (it was entered from elsewhere), is not whole,
// whatever it matched. The container's report told why, as an error (a block the
// file ends before as the blocks it misses).
void CommandCat::failAtLostDirectory(const platter::file_selector& node) {
    const platter::selection_frame_t* frame = selection_.frameOf(node);
    if (frame == nullptr) return;
    const platter::disk_damage_t damage = frame->disk->damage(frame->directory);
    if (!damage.directory.whole() || !damage.directoryNotes.empty() || !damage.childrenOfOthers.empty())
        reporter_.fail();
}

void CommandCat::writeNode(const platter::file_selector& node, const std::string& path) {
    const platter::selection_frame_t* frame = selection_.frameOf(node);
    if (frame == nullptr) return;
    platter::Disk* disk = frame->disk;
    switch (node.kind) {
        case SelectorKind::BlockData: writeBlocks(*disk, node.blocks, node.wholeBlocks, true); break;
        case SelectorKind::TrackData: writeTrack(*disk, node); break;
        case SelectorKind::DirectoryChain: writeDirectoryChain(*disk, frame->directory, node); break;
        case SelectorKind::BlockChain: writeChain(*disk, node, path); break;
        case SelectorKind::ByFilename:
        case SelectorKind::ByIndex:
        case SelectorKind::ByIndexRange: writeEntries(*disk, *frame, node, path); break;
        case SelectorKind::None: break;
    }
}

// Whole tracks have no last block: only the link bytes are dropped.
void CommandCat::writeTrack(platter::Disk& disk, const platter::file_selector& node) {
    std::vector<platter::track_sector_t> blocks;
    for (std::uint64_t sector = 0;; ++sector) {
        const platter::track_sector_t block = platter::makeBlock(node.first, sector);
        if (!disk.isValidBlock(block)) break;
        blocks.push_back(block);
    }
    writeBlocks(disk, blocks, node.wholeBlocks, false);
}

// A batch at a time, which the image keeps none of; a block the batch has no data of says why.
void CommandCat::writeBlocks(platter::Disk& disk, std::span<const platter::track_sector_t> blocks, bool wholeBlocks,
                             bool lastBlockRule) {
    platter::BlockBatch batch(disk, true);
    const auto writeBatch = [&] {
        batch.read();
        for (std::size_t i = 0; i < batch.count() && !refused_; ++i) {
            const std::uint8_t* bytes = batch.bytes(i);
            if (bytes == nullptr)
                writeBlock(disk, batch.block(i), wholeBlocks, lastBlockRule);
            else
                writeBinary(blockPart({bytes, batch.blockSize()}, wholeBlocks, lastBlockRule));
        }
        batch.clear();
    };
    for (std::size_t i = 0; i < blocks.size() && !refused_; ++i) {
        if (!disk.isValidBlock(blocks[i])) {
            writeBatch();
            writeBlock(disk, blocks[i], wholeBlocks, lastBlockRule);
        } else if (!batch.add(blocks[i])) {
            writeBatch();
        }
    }
    writeBatch();
}

// A chain read that stops early, or whose last block says no size where "~" cuts it, fails as
// a file's read does.
void CommandCat::writeChain(platter::Disk& disk, const platter::file_selector& node, const std::string& path) {
    std::vector<platter::track_sector_t> blocks;
    platter::chain_stop_t stop;
    disk.readChain(node.first, node.second, 0, nullptr, nullptr, nullptr, &blocks, false, &stop,
                   platter::walk_kind::raw);
    for (const platter::track_sector_t& block : blocks) {
        if (refused_) return;
        writeBlock(disk, block, node.wholeBlocks, true);
    }
    if (const std::optional<std::string> problem = chainReadProblem(disk, node, blocks, stop))
        reporter_.error(placeText(framePlace(path, selection_.frames()[node.frame])) + ": " + *problem,
                        Reporter::kNever);
}

// The directory's chain as the directory's walk read it, to where it stopped (which the
// container's report tells).
void CommandCat::writeDirectoryChain(platter::Disk& disk, const platter::directory_handle_t& directory,
                                     const platter::file_selector& node) {
    for (const platter::track_sector_t& block : disk.entries(directory).blocks()) {
        if (refused_) return;
        writeBlock(disk, block, node.wholeBlocks, true);
    }
}

void CommandCat::writeEntries(platter::Disk& disk, const platter::selection_frame_t& frame,
                              const platter::file_selector& node, const std::string& path) {
    const platter::directory_handle_t& directory = frame.directory;
    const platter::DirectoryListing& listing = disk.entries(directory);
    for (const std::uint64_t index : node.indices) {
        if (refused_) return;
        const platter::directory_slot_t* slot = listing.entry(index, true);
        if (!selection_.isIndexSelected(index, node) || !slot || platter::isEmptyEntry(slot->entry)) continue;
        const platter::dir_entry_t& entry = slot->entry;
        // A file that is not whole is written as far as it goes, and is no success. Raw bytes go
        // out as they are read; a SEQ file shown as text is read whole first.
        const bool asText = (entry.typeByte() & 0x0F) == platter::kTypeSeq && terminal_;
        const platter::entry_read_t read =
            asText
                ? disk.readEntry(directory, entry)
                : disk.readEntry(directory, entry, [this](std::span<const std::uint8_t> piece) { writeBinary(piece); });
        if (const std::optional<std::string> problem = entryReadProblem(disk, read, index, directory.start.track))
            reporter_.error(placeText(framePlace(path, frame)) + ": " + *problem, Reporter::kNever);
        else if (!read.whole())
            reporter_.fail();
        warnRecordsCountedShort(read, entry);
        if (asText && !read.bytes.empty()) streamFile(read.bytes);
    }
}

void CommandCat::warnRecordsCountedShort(const platter::entry_read_t& read, const platter::dir_entry_t& entry) {
    const std::vector<std::string> warnings = recordsCountedShortWarnings(
        read, entry, lowercase_ ? platter::Charset::lowerUpper : platter::Charset::upperGraphics);
    for (const std::string& warning : warnings) reporter_.warning(warning, Reporter::kNever);
    // Written whole, but not in a form that keeps the whole file.
    if (!warnings.empty()) reporter_.fail();
}

void CommandCat::writeBlock(platter::Disk& disk, const platter::track_sector_t& block, bool wholeBlocks,
                            bool lastBlockRule) {
    const std::span<const std::uint8_t> bytes = std::as_const(disk).blockBytes(block);
    // A block the image lacks (its file ends before it) lost its data: the read fails.
    if (bytes.empty()) {
        reporter_.warning(noDataText(block, {}), Reporter::kNever);
        reporter_.fail();
        return;
    }
    // A sector the drive could not read: its bytes are no data, and the read fails.
    if (!disk.isBlockReadable(block)) {
        reporter_.error(noDataText(block, errorByteText(disk.errorCode(block))), Reporter::kNever);
        return;
    }
    writeBinary(blockPart(bytes, wholeBlocks, lastBlockRule));
}

bool CommandCat::writeBinary(std::span<const std::uint8_t> bytes) {
    if (refused_) return false;
    if (terminal_) {
        reporter_.error("refusing to even attempt streaming binary data to a terminal.", Reporter::kNever);
        refused_ = true;
        return false;
    }
    out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out_.flush();
    wrote_ = wrote_ || !bytes.empty();
    return true;
}

void CommandCat::streamFile(std::span<const std::uint8_t> bytes) {
    platter::PetsciiScreen screen(platter::PetsciiScreen::kColumns, platter::PetsciiScreen::kWindowRows, kTextColour,
                                  false);
    screen.setData(bytes)
        .setCharset(lowercase_ ? platter::Charset::lowerUpper : platter::Charset::upperGraphics)
        .interpret();
    platter::PetsciiRenderTxt render;
    render.setDocument(true)
        .setAppName(std::string(g_program_identity.name) + " v" + std::string(g_program_identity.version))
        .setBackground(kPageBackground)
        .setSections(false);
    render.begin().renderSection(screen, "").end();
    out_ << render.str() << '\n' << std::flush;
    wrote_ = true;
}

}  // namespace app
