/*
 * Renders each FILE argument into files in the working directory: a container's directory listing
 * and PETSCII text go through the renderers of kTargets, and a picture becomes a PNG and a sixel
 * stream. run() checks every argument and measures the widest label before renderArgument() labels
 * and sorts each one by what identify() reads of it. Containers and text are drawn on a
 * PetsciiScreen and passed to renderScreen(), which writes one output per target code. State is
 * shared across arguments: labelWidth_ aligns the labels, inputs_ lets save() refuse to overwrite
 * any input, and fontMissing_ ends the whole run.
 */
#include "app/command_render.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/argument_texts.hpp"
#include "app/container_arguments.hpp"
#include "app/damage_report.hpp"
#include "app/picture_output.hpp"
#include "app/program_identity.hpp"
#include "forge/files.hpp"
#include "forge/log.hpp"
#include "forge/paths.hpp"
#include "forge/pixel_limit.hpp"
#include "forge/png_writer.hpp"
#include "forge/save_file.hpp"
#include "forge/strings.hpp"
#include "platter/core/petscii_listing.hpp"
#include "platter/fileid/file_types.hpp"
#include "platter/fileid/format_for_type.hpp"
#include "platter/fileid/identify.hpp"
#include "platter/fileid/type_ids.hpp"
#include "platter/open/open_argument.hpp"
#include "platter/petscii/petscii_screen.hpp"
#include "platter/render/petscii_render_binary.hpp"
#include "platter/render/petscii_render_html.hpp"
#include "platter/render/petscii_render_rgb.hpp"
#include "platter/render/petscii_render_rtf.hpp"
#include "platter/render/petscii_render_seq.hpp"
#include "platter/render/petscii_render_txt.hpp"

namespace app {

namespace {

namespace type_id = platter::fileid::type_id;

constexpr std::uint8_t kScreenColour = 14;
constexpr std::uint8_t kListingBackground = 6;
constexpr std::uint8_t kTextBackground = 0;
constexpr std::uint16_t kTextFontSize = 16;
// These codes match the rtf and png rows of kTargets. They pick the two renderers that need extra
// handling in renderScreen().
constexpr std::uint32_t kTargetRtf = 1;
constexpr std::uint32_t kTargetPng = 4;

// One output form of a render target code: the extension of the file written, its renderer and the
// kind of file it is saved as.
struct render_target_t {
    std::uint32_t code;
    const char* extension;
    std::unique_ptr<platter::PetsciiRender> (*make)();
    output_kind_t (*kind)();  // what the file written holds
};

// A plain function per renderer type, so the constexpr table can hold function pointers instead of
// objects.
template <typename R>
std::unique_ptr<platter::PetsciiRender> makeRenderer() {
    return std::make_unique<R>();
}

// The renderers of the target codes; codes without a row produce nothing.
constexpr render_target_t kTargets[] = {
    {0, "html", makeRenderer<platter::PetsciiRenderHtml>, textKind},
    {1, "rtf", makeRenderer<platter::PetsciiRenderRtf>, textKind},
    {2, "seq", makeRenderer<platter::PetsciiRenderSeq>, textKind},
    {3, "txt", makeRenderer<platter::PetsciiRenderTxt>, textKind},
    {4, "png", makeRenderer<platter::PetsciiRenderPng>, pngPictureKind},
    {6, "obj", makeRenderer<platter::PetsciiRenderBinary>, petsciiScreenKind},
};

// Linear search on code. A code with no row, such as 5, gives nullptr, and renderScreen() skips
// it.
const render_target_t* findTarget(std::uint32_t code) {
    const auto* row = std::ranges::find(kTargets, code, &render_target_t::code);
    return row == std::end(kTargets) ? nullptr : row;
}

// Interprets the bytes as PETSCII in the upper-case/graphics set, on a screen kColumns wide with
// kWindowRows rows.
platter::PetsciiScreen screenOf(std::span<const std::uint8_t> bytes) {
    platter::PetsciiScreen screen(platter::PetsciiScreen::kColumns, platter::PetsciiScreen::kWindowRows, kScreenColour,
                                  false);
    screen.setCharset(platter::Charset::upperGraphics).setColour(kScreenColour).setData(bytes).interpret();
    return screen;
}

// The span points into text and is valid only while text lives; in renderScreen() it is used
// within the same full expression.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// 1 when FILE is missing, when any argument does not exist (checked before anything is written) or
// when the font cannot be loaded. Otherwise it is the reporter's status, so warnings that called
// fail() count too.
int CommandRender::run(forge::getopt::Getopt& getopt) {
    const std::vector<std::string>& arguments = getopt.positionalArguments();
    if (arguments.empty()) return reportMissingFile(getopt);
    // Every FILE is checked before anything is rendered.
    for (const std::string& argument : arguments) {
        if (!forge::exists(argument)) {
            reporter_.error("could not find \"" + argument + "\" - does it exist?", Reporter::kQuietErrors);
            return 1;
        }
        // With "a.d64" (width 5) and "pic.koa" (width 7), labelWidth_ is 7, and the first label
        // gets two extra spaces.
        labelWidth_ = std::max<std::uint64_t>(labelWidth_, forge::displayWidth(argument));
    }
    // Set before any renderer or rgbToPng runs, so every PNG written carries the generator name.
    forge::g_png_software_tag = generatorName();
    // Set before the first argument is rendered, so save() also refuses to overwrite inputs that
    // come later.
    inputs_ = arguments;
    for (const std::string& argument : arguments) {
        renderArgument(argument);
        // A missing font fails every later PNG too, so the run stops at once.
        if (fontMissing_) return 1;
    }
    return reporter_.status();
}

void CommandRender::renderArgument(const std::string& argument) {
    const std::uint64_t width = forge::displayWidth(argument);
    // The check avoids unsigned underflow; the widest argument gets no padding.
    write(argument + "; " + std::string(width < labelWidth_ ? labelWidth_ - width : 0, ' '));
    if (forge::isDirectory(argument)) {
        write("directory\n");
        return;
    }
    // Identified from what its detectors read of it; read whole only to be drawn.
    platter::ArgumentFile file;
    if (!openFileArgument(argument, file, reporter_)) return;
    platter::fileid::file_traits_t traits = platter::fileid::identify(file.bytes()).front();
    // Checked after identify() because the detectors read through file; a short read would leave
    // the traits unreliable.
    if (file.readFailed()) {
        reporter_.error(notReadText(forge::read_status::failed, argument), Reporter::kQuietErrors);
        return;
    }
    // Unknown content whose extension opens as an image is listed as a container with type 0 and
    // the listing targets.
    if (traits.type == type_id::unknown && opensAsImageByExtension(argument)) {
        openListing(argument, std::move(file), 0, listingRenderTargets());
        return;
    }
    if (traits.type == type_id::unknown) {
        // Exactly "seq": a name ending in ".SEQ" is not taken for text.
        if (forge::fileExtension(argument) != "seq") {
            reporter_.warning("not a recognized format.", Reporter::kQuietWarnings);
            reporter_.fail();
            return;
        }
        traits = {type_id::petscii, 100, {}};
    }
    // Containers are opened from what identify() read, without the readAll() below.
    if (platter::fileid::isTypeInCategory(traits.type, kContainerCategory)) {
        renderContainer(argument, std::move(file), traits.type);
        return;
    }
    const bool text = traits.type == type_id::petscii;
    // Types that are neither text nor picture get their label only, with no output and no failure.
    if (!text && !platter::fileid::isTypeInCategory(traits.type, kPictureCategory)) return;
    std::span<const std::uint8_t> data;
    if (const forge::read_status status = file.readAll(data); status != forge::read_status::read) {
        reporter_.error(notReadText(status, argument), Reporter::kQuietErrors);
        return;
    }
    if (text)
        renderText(argument, data);
    else
        renderPicture(argument, data, traits);
}

// Both refusals count as failures: a type with no format id, and a format with no render targets.
void CommandRender::renderContainer(const std::string& argument, platter::ArgumentFile file, std::uint32_t type) {
    if (platter::formatIdForType(type) == platter::format_id::none) {
        reporter_.warning("not a supported format.", Reporter::kQuietWarnings);
        reporter_.fail();
        return;
    }
    const std::vector<std::uint32_t> targets = renderTargets(type);
    if (targets.empty()) {
        reporter_.warning("there are no render targets for this format.", Reporter::kQuietWarnings);
        reporter_.fail();
        return;
    }
    openListing(argument, std::move(file), type, targets);
}

void CommandRender::openListing(const std::string& argument, platter::ArgumentFile file, std::uint32_t type,
                                const std::vector<std::uint32_t>& targets) {
    // Open messages are reported even when no disk results, so the reason for the failure is
    // shown.
    platter::opened_container_t opened = platter::openIdentifiedArgument(argument, std::move(file), type);
    reportOpenMessages(reporter_, opened.messages);
    if (!opened.disk) {
        reporter_.fail();
        return;
    }
    // Damage is only reported; whatever listing the damaged disk gives is still rendered.
    reportOpenMessages(reporter_, damageMessages(opened.disk->damage(), forge::fileName(argument)));
    const std::vector<std::uint8_t> listing =
        platter::buildPetsciiListing(*opened.disk, platter::Charset::upperGraphics, true);
    renderScreen(screenOf(listing), targets, "rendered_dir_by_zt.", argument, true);
}

void CommandRender::renderText(const std::string& argument, std::span<const std::uint8_t> data) {
    renderScreen(screenOf(data), renderTargets(type_id::petscii), "rendered_seq_by_zt.", argument, false);
}

// One renderer per target code. Listings get the listing background and sections; text gets the
// text background and font size.
void CommandRender::renderScreen(const platter::PetsciiScreen& screen, const std::vector<std::uint32_t>& targets,
                                 const std::string& stem, const std::string& argument, bool listing) {
    for (const std::uint32_t code : targets) {
        const render_target_t* target = findTarget(code);
        if (target == nullptr) continue;
        std::unique_ptr<platter::PetsciiRender> render = target->make();
        // RTF output is as wide as the longest row that was interpreted.
        if (code == kTargetRtf) render->setColumns(static_cast<std::uint8_t>(screen.maxRowLength()));
        render->setDocument(true).setAppName(generatorName()).setTitle(argument);
        if (listing) {
            render->setBackground(kListingBackground).setSections(true);
        } else {
            render->setBackground(kTextBackground).setFontSize(kTextFontSize);
        }
        render->begin();
        // PNG is checked after begin(), since only then can its font and picture size be asked. A
        // missing font abandons the remaining targets; a size problem skips only the PNG.
        if (code == kTargetPng && !canDraw(static_cast<platter::PetsciiRenderRgb&>(*render), screen, argument)) {
            if (fontMissing_) return;
            continue;
        }
        // Only listings title their section with the argument.
        render->renderSection(screen, listing ? argument : std::string()).end();
        // For example, "rendered_dir_by_zt." + "png" gives "rendered_dir_by_zt.png".
        save(stem + target->extension, target->kind(), bytesOf(render->str()));
    }
}

// False in three cases. A missing font logs a fatal message and sets fontMissing_ without calling
// reporter_.fail(), because run() returns 1 itself. An empty picture and one beyond the pixel
// limit are warned about and marked failed.
bool CommandRender::canDraw(platter::PetsciiRenderRgb& render, const platter::PetsciiScreen& screen,
                            const std::string& argument) {
    if (!render.fontReady()) {
        forge::logFatal([] { std::cerr << "font initialization failed."; });
        fontMissing_ = true;
        return false;
    }
    const std::uint64_t width = render.pictureWidth();
    const std::uint64_t height = render.pictureHeight(screen);
    if (height == 0) {
        reporter_.warning("'" + argument + "': nothing to draw.", Reporter::kQuietWarnings);
    } else if (!forge::fitsPixelLimit(width, height)) {
        reporter_.warning(tooLargeText(argument, width, height), Reporter::kQuietWarnings);
    } else {
        return true;
    }
    reporter_.fail();
    return false;
}

// The dimensions are printed after the label, then the same picture is written as PNG and as
// sixel, and the sixel is also shown on the output.
void CommandRender::renderPicture(const std::string& argument, std::span<const std::uint8_t> data,
                                  const platter::fileid::file_traits_t& traits) {
    forge::raster_image_t picture;
    if (!decodeIdentifiedPicture(traits, data, picture)) {
        reporter_.warning("'" + argument + "': the picture could not be decoded.", Reporter::kQuietWarnings);
        reporter_.fail();
        return;
    }
    write(" dim: " + std::to_string(picture.width) + " x " + std::to_string(picture.height) + "\n");
    std::vector<std::uint8_t> png;
    forge::rgbToPng(picture.pixels, picture.width, picture.height, png);
    save("rendered_bitmap_by_zt.png", pngPictureKind(), png);
    const std::vector<std::uint8_t> sixel = sixelOf(picture, 1);
    write(std::string(sixel.begin(), sixel.end()) + "\n");
    save("rendered_bitmap_by_zt.sixel", textKind(), sixel);
}

// Labels, dimensions and sixel streams are the normal output that -q omits.
void CommandRender::write(const std::string& text) {
    // Flushed at once, because labels are written without a newline and the rest of the line comes
    // only after the file is processed.
    if (forge::g_quiet_level == 0) out_ << text << std::flush;
}

// Both refusals only report an error; the caller goes on to the next target or argument.
void CommandRender::save(const std::string& name, const output_kind_t& kind, std::span<const std::uint8_t> bytes) {
    // An input under an output's name (or a link to it) would be replaced before it is rendered.
    if (std::ranges::any_of(inputs_, [&](const std::string& input) { return forge::isSameFile(input, name); })) {
        reporter_.error("cannot write to \"" + name + "\"; it is one of the files being rendered",
                        Reporter::kQuietErrors);
        return;
    }
    // Names of render's own: never written through a link planted in the folder.
    if (const auto failure = forge::saveFile(name, bytes, {forge::save_name::picked, nullptr, keepingOtherKinds(kind)}))
        reporter_.error(failure->text, Reporter::kQuietErrors);
}

}  // namespace app
