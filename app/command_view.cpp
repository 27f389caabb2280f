/*
 * Shows each FILE, or each selected entry of a container, on the terminal as a sixel picture.
 * Picture formats are decoded and scaled. PETSCII text, and any .seq file, is first laid out on a
 * PETSCII screen and drawn by the RGB renderer. run reads the options and drives the argument
 * loop: processFile either renders the bytes directly or opens a container, in which case
 * processDisk walks the selected entries. renderFile dispatches by identified type to showPicture
 * or showText, and a lazy WholeBytes callback reads the full data only when it is shown. A missing
 * font sets fontMissing_, which stops both the entry walk and the argument loop.
 */
#include "app/command_view.hpp"

#include <utility>
#include <vector>

#include "app/argument_texts.hpp"
#include "app/container_arguments.hpp"
#include "app/damage_report.hpp"
#include "app/entry_read_report.hpp"
#include "app/listing_canonical.hpp"
#include "app/options.hpp"
#include "app/picture_output.hpp"
#include "app/program_identity.hpp"
#include "app/selection_report.hpp"
#include "forge/log.hpp"
#include "forge/numbers.hpp"
#include "forge/paths.hpp"
#include "forge/pixel_limit.hpp"
#include "forge/terminal.hpp"
#include "platter/core/dir_entry.hpp"
#include "platter/core/disk.hpp"
#include "platter/fileid/file_types.hpp"
#include "platter/fileid/format_for_type.hpp"
#include "platter/fileid/head_tail_source.hpp"
#include "platter/fileid/identification_reads.hpp"
#include "platter/fileid/identify.hpp"
#include "platter/fileid/type_ids.hpp"
#include "platter/open/open_argument.hpp"
#include "platter/petscii/petscii_screen.hpp"
#include "platter/picture/charset_image.hpp"
#include "platter/render/petscii_render_rgb.hpp"

namespace app {

namespace {

using platter::SelectorKind;
namespace type_id = platter::fileid::type_id;

// This is the upper bound for --scale, whose accepted range is 1 to 4.
constexpr std::uint64_t kLargestScale = 4;
constexpr std::uint64_t kPictureScale = 2;        // pictures without --scale
// With --scale, the font size is this times the scale; for example, scale 3 gives 24 pixels.
constexpr std::uint16_t kFontPixelsPerScale = 8;  // PETSCII text: 16 pixels without --scale
// This is the upper bound for --bg, whose accepted range is 0 to 15.
constexpr std::uint8_t kLargestColour = 15;
// This is passed as the colour argument of every text screen.
constexpr std::uint8_t kScreenColour = 14;
// The limit is 1048576 bytes, the "1MB" that the refusal message names.
constexpr std::size_t kLargestSeqFile = std::size_t{1} << 20;

// The option's value when given; a value outside min..max is refused as the
// option's own usage error.
bool optionInRange(const forge::getopt::Option& option, std::int64_t min, std::int64_t max, std::int64_t& value,
                   const forge::getopt::Getopt& getopt) {
    // An unset option leaves `value` as the caller set it: the current background, or a scale of
    // 0.
    if (!option.isSet()) return true;
    const std::string text = option.value(0);
    value = forge::parseNumber(text);
    if (value >= min && value <= max) return true;
    forge::logFatal([&] {
        std::cerr << option.matchedName() << " must be an integer from " << min << " to " << max << " (found: '" << text
                  << "')";
    });
    // The pointer to help follows the fatal message on standard error.
    getopt.printTryHelp(std::cerr);
    return false;
}

// Only these selector kinds name directory entries, and processDisk skips every other node.
bool isEntryKind(SelectorKind kind) {
    return kind == SelectorKind::ByFilename || kind == SelectorKind::ByIndex || kind == SelectorKind::ByIndexRange;
}

}  // namespace

int CommandView::run(forge::getopt::Getopt& getopt) {
    if (!readOptions(getopt)) return 1;
    const FileBytesCallback onBytes = [this](platter::ArgumentFile& file, const std::string& name) {
        return processFile(file, name);
    };
    const std::vector<std::string>& arguments = getopt.positionalArguments();
    // With no FILE, a terminal on standard input is a usage error. Otherwise the piped bytes go to
    // processFile under the standard-input name.
    if (arguments.empty()) {
        if (forge::isTerminal(std::cin)) {
            return reportMissingFile(getopt);
        }
        if (!readStandardInput(getopt, "at least one FILE", onBytes, reporter_)) reporter_.fail();
        return reporter_.status();
    }
    // These kinds are refused before any selector is parsed.
    selection_.refuseKind(SelectorKind::DirectoryChain)
        .refuseKind(SelectorKind::BlockChain)
        .refuseKind(SelectorKind::BlockData)
        .refuseKind(SelectorKind::TrackData);
    // An empty selector means every entry, "*".
    loop_.onSelector = [this](const std::string&, const std::string& selector) { return parseSelector(selector); };
    loop_.onFile = [&](const std::string& path) {
        if (!checkReadable(path, onBytes, reporter_)) reporter_.fail();
    };
    // Directories are noted and not descended into.
    loop_.onDirectory = [this](const std::string& path, const FileHandler&) {
        reporter_.notice("'" + path + "': Skipping directory.");
    };
    // After a font failure, no further argument is processed.
    loop_.stopped = [this] { return fontMissing_; };
    return loop_.run(arguments);
}

bool CommandView::readOptions(forge::getopt::Getopt& getopt) {
    // Starting from the current values keeps the background when --bg is unset. A scale of 0 then
    // means the defaults: kPictureScale for pictures and the renderer's own font size for text.
    std::int64_t background = background_;
    std::int64_t scale = 0;
    if (!optionInRange(g_option_bg, 0, kLargestColour, background, getopt) ||
        !optionInRange(g_option_scale, 1, kLargestScale, scale, getopt)) {
        return false;
    }
    background_ = static_cast<std::uint8_t>(background);
    scale_ = static_cast<std::uint64_t>(scale);
    // Any number: the screen takes its colour nibble.
    if (g_option_fg.isSet()) textColour_ = static_cast<std::uint8_t>(forge::parseNumber(g_option_fg.value(0)) & 15);
    lowercase_ = g_option_lowercase.isSet();
    return true;
}

bool CommandView::parseSelector(const std::string& selector) {
    // The selection's own messages are passed on whether or not parsing succeeded.
    const bool parsed = selection_.parseSelection(selector.empty() ? "*" : selector);
    reporter_.relay(selection_);
    return parsed;
}

int CommandView::processFile(platter::ArgumentFile& file, const std::string& name) {
    const std::vector<platter::fileid::file_traits_t> traits = platter::fileid::identify(file.bytes());
    if (file.readFailed()) {
        reporter_.error(notReadText(forge::read_status::failed, name), Reporter::kQuietErrors);
        return 1;
    }
    // An unknown identification becomes 0, which falls back to the extension test below.
    const std::uint32_t type = traits.front().type == type_id::unknown ? 0 : traits.front().type;
    const bool stdinData = name == forge::kStdinName;
    // Standard input has no extension, so only identification can make it a container.
    const bool container = type != 0 ? platter::formatIdForType(type) != platter::format_id::none
                                     : !stdinData && opensAsImageByExtension(name);
    if (!container) {
        printPathHeader(out_, name, "");
        // The read is deferred, so a file that renderFile refuses is never read whole.
        const WholeBytes whole = [&]() -> std::optional<std::span<const std::uint8_t>> {
            std::span<const std::uint8_t> bytes;
            if (const forge::read_status status = file.readAll(bytes); status != forge::read_status::read) {
                reporter_.error(notReadText(status, name), Reporter::kQuietErrors);
                return std::nullopt;
            }
            return bytes;
        };
        // The argument's extension decides whether the file is treated as .seq.
        return renderFile(traits.front(), file.size(), whole, name, forge::fileExtension(name));
    }
    std::vector<std::uint8_t> bytes;
    // Standard input is moved out whole for the opener; any read status is not checked here.
    if (stdinData) file.takeAll(bytes);
    platter::opened_container_t opened = stdinData ? platter::openStdinArgument(std::move(bytes))
                                                   : platter::openIdentifiedArgument(name, std::move(file), type);
    // Open messages are reported even when the open succeeds, and damage messages follow them.
    reportOpenMessages(reporter_, opened.messages);
    if (!opened.disk) {
        reporter_.fail();
        return 1;
    }
    reportOpenMessages(reporter_, damageMessages(opened.disk->damage(), forge::fileName(name)));
    return processDisk(*opened.disk, name);
}

int CommandView::processDisk(platter::Disk& disk, const std::string& name) {
    // The selection is processed, and reported, against this disk before any entry is walked.
    if (!processAndReport(selection_, disk, forge::fileName(name), reporter_).ok) return 1;
    const platter::Charset charset = lowercase_ ? platter::Charset::lowerUpper : platter::Charset::upperGraphics;
    const std::string extension = forge::fileExtension(name);
    const RenderCanonical names;
    bool considered = false;
    bool shown = false;
    // The lambda returns false only once the font is missing, which ends the walk early.
    std::as_const(selection_).walkPreorder([&](const platter::file_selector& node) {
        if (node.nested || !isEntryKind(node.kind)) return true;
        const platter::selection_frame_t* frame = selection_.frameOf(node);
        if (frame == nullptr) return true;
        platter::Disk* image = frame->disk;
        const platter::DirectoryListing& listing = image->entries(frame->directory);
        for (const std::uint64_t index : node.indices) {
            const platter::directory_slot_t* slot = listing.entry(index, true);
            if (!selection_.isIndexSelected(index, node) || !slot || platter::isEmptyEntry(slot->entry)) continue;
            const platter::dir_entry_t& entry = slot->entry;
            // What identification looks at, as cat reads the entry; the whole of it only where it
            // is shown.
            platter::fileid::HeadTailSource kept;
            // The sink keeps only the head and tail that identification needs, not the whole
            // entry.
            const platter::entry_sink_t sink(
                [&kept](std::span<const std::uint8_t> piece, std::uint64_t at) { kept.take(piece, at); },
                platter::fileid::kIdentifiedHeadBytes, platter::fileid::kIdentifiedTailBytes);
            const platter::entry_read_t read = image->readEntry(frame->directory, entry, sink);
            kept.finish(read.size());
            // Empty entries are skipped and do not count as considered.
            if (read.size() == 0) continue;
            considered = true;
            // The header comes before any read problem, so the problem appears under its entry.
            printPathHeader(out_, name, ":" + names.entryNameText(entry, charset, false));
            // What there is of a file that is not whole is shown, and is no success.
            if (const auto problem = entryReadProblem(*image, read, index, frame->directory.start.track))
                reporter_.error(placeText(framePlace(name, *frame)) + ": " + *problem, Reporter::kQuietErrors);
            else if (!read.whole())
                reporter_.fail();
            // Identification sees only the kept head and tail bytes.
            const platter::fileid::file_traits_t traits =
                platter::fileid::identify(platter::fileid::FileBytes(kept)).front();
            std::vector<std::uint8_t> again;
            const WholeBytes whole = [&]() -> std::optional<std::span<const std::uint8_t>> {
                // A small entry is already held whole, so no second read is made.
                if (kept.holdsAll()) return kept.all();
                // Larger than what identification keeps: read again whole, as far as any whole read goes.
                if (read.size() > forge::kLargestWholeRead) {
                    reporter_.error(notReadText(forge::read_status::tooLarge, name), Reporter::kQuietErrors);
                    return std::nullopt;
                }
                // `again` lives outside the lambda so the returned span stays valid after it
                // returns.
                again = image->readEntry(frame->directory, entry).bytes;
                return again;
            };
            // One successful render is enough for the container to count as shown.
            if (renderFile(traits, read.size(), whole, name, extension) == 0) shown = true;
            if (fontMissing_) return false;
        }
        return true;
    });
    // The frames are cleared so that they do not carry over to the next FILE.
    selection_.resetFrames();
    if (shown) return 0;
    // The warning appears only when no entry had data. Entries that had data but all failed were
    // reported individually, and the run fails either way.
    if (!considered) reporter_.warning("'" + name + "': no file to show.", Reporter::kQuietWarnings);
    reporter_.fail();
    return 1;
}

int CommandView::renderFile(const platter::fileid::file_traits_t& traits, std::uint64_t size, const WholeBytes& whole,
                            const std::string& name, const std::string& extension) {
    // Without --scale, pictures are doubled, so a 320×200 picture becomes 640×400.
    const std::uint64_t scale = scale_ != 0 ? scale_ : kPictureScale;
    forge::raster_image_t picture;
    if (traits.type == type_id::charset_1x1) {
        const std::optional<std::span<const std::uint8_t>> data = whole();
        if (!data) return 1;
        platter::decodeCharsetSheet(*data, picture);
        return showPicture(picture, scale, name);
    }
    if (platter::fileid::isTypeInCategory(traits.type, kPictureCategory)) {
        const std::optional<std::span<const std::uint8_t>> data = whole();
        if (!data) return 1;
        if (decodeIdentifiedPicture(traits, *data, picture)) return showPicture(picture, scale, name);
        reporter_.warning("'" + name + "': the picture could not be decoded.", Reporter::kQuietWarnings);
        return 1;
    }
    const bool seqFile = extension == "seq";
    // An oversized .seq file is refused by its size alone, before it is read.
    if (seqFile && size > kLargestSeqFile) {
        reporter_.error("refusing to process a .seq over 1MB in size.", Reporter::kQuietErrors);
        return 1;
    }
    // A .seq file is shown as text whatever identification says; any other file must be identified
    // as PETSCII.
    if (!seqFile && traits.type != type_id::petscii) {
        reporter_.warning("not a recognized format.", Reporter::kQuietWarnings);
        return 1;
    }
    const std::optional<std::span<const std::uint8_t>> data = whole();
    return data ? showText(*data, name) : 1;
}

int CommandView::showPicture(const forge::raster_image_t& picture, std::uint64_t scale, const std::string& name) {
    // The check is made on the scaled size, which is also what the warning names.
    if (!fitsWhenScaled(picture, scale)) {
        reporter_.warning(
            tooLargeText(name, std::uint64_t{picture.width} * scale, std::uint64_t{picture.height} * scale),
            Reporter::kQuietWarnings);
        return 1;
    }
    const std::vector<std::uint8_t> sixel = sixelOf(picture, scale);
    // The sixel bytes are followed by a newline and a flush, so each picture is complete before
    // the next one starts.
    out_.write(reinterpret_cast<const char*>(sixel.data()), static_cast<std::streamsize>(sixel.size()));
    out_ << '\n' << std::flush;
    return 0;
}

int CommandView::showText(std::span<const std::uint8_t> data, const std::string& name) {
    // The screen is kColumns wide and kWindowRows high.
    platter::PetsciiScreen screen(platter::PetsciiScreen::kColumns, platter::PetsciiScreen::kWindowRows, kScreenColour,
                                  false);
    screen.setCharset(lowercase_ ? platter::Charset::lowerUpper : platter::Charset::upperGraphics)
        .setColour(textColour_)
        .setData(data)
        .interpret();
    platter::PetsciiRenderRgb render;
    render.setDocument(true).setAppName(generatorName()).setBackground(background_);
    // The font size already carries the scale, which is why the drawn picture is shown at scale 1.
    if (scale_ != 0) render.setFontSize(static_cast<std::uint16_t>(kFontPixelsPerScale * scale_));
    render.begin();
    // A font failure is fatal: fontMissing_ stops processDisk's walk and the argument loop.
    if (!render.fontReady()) {
        forge::logFatal([] { std::cerr << "font initialization failed."; });
        fontMissing_ = true;
        reporter_.fail();
        return 1;
    }
    const std::uint64_t width = render.pictureWidth();
    const std::uint64_t height = render.pictureHeight(screen);
    forge::raster_image_t picture;
    // A height of 0 means the text produced nothing to draw.
    if (height == 0) {
        reporter_.warning("'" + name + "': nothing to draw.", Reporter::kQuietWarnings);
    } else if (!forge::fitsPixelLimit(width, height)) {
        reporter_.warning(tooLargeText(name, width, height), Reporter::kQuietWarnings);
    } else if (render.drawScreen(screen, picture)) {
        // A failed draw falls through and returns 1 without a warning.
        return showPicture(picture, 1, name);
    }
    return 1;
}

}  // namespace app
