/*
 * Tests CommandView, which writes the pictures it draws of files as sixel streams into an output
 * stream. Each test builds a CommandView on an ostringstream and feeds it through processFile,
 * renderFile or processDisk. The sixel streams are then cut from the text and decoded by the
 * external sixel2png into RGB. They are compared with pictures drawn directly by the platter
 * libraries or with a second view's output. Fixture tests skip when sixel2png is absent; the last
 * test compares outputs as text and runs without it.
 */
#include "app/command_view.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "forge/scale.hpp"
#include "platter/fileid/identification_reads.hpp"
#include "platter/fileid/type_ids.hpp"
#include "platter/open/open_container.hpp"
#include "platter/petscii/palette.hpp"
#include "platter/picture/paint_decode.hpp"
#include "platter/picture/paint_type_ids.hpp"
#include "platter/render/petscii_render_rgb.hpp"
#include "tests/support/files.hpp"
#include "tests/support/png_decoder.hpp"
#include "tests/support/process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace app {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace type_id = platter::fileid::type_id;

// The sixel streams of the output, each decoded by sixel2png.
std::vector<test_support::decoded_png_t> decodeSixels(const std::string& output) {
    std::vector<test_support::decoded_png_t> pictures;
    const test_support::ScratchDir scratch;
    // A stream runs from ESC P to ESC backslash; each found stream is written as p0.six, p1.six
    // and so on in the order met, then converted beside it to a PNG of the same number.
    for (std::size_t start = output.find("\x1bP"); start != std::string::npos; start = output.find("\x1bP", start)) {
        const std::size_t end = output.find("\x1b\\", start);
        // A stream with no terminator ends the search, so a cut-off last stream yields no picture
        // rather than a failed decode.
        if (end == std::string::npos) break;
        const std::string name = "p" + std::to_string(pictures.size());
        // end + 2 keeps the two-byte terminator in the file, which sixel2png needs to see a whole
        // stream.
        scratch.write(name + ".six", Bytes(output.begin() + static_cast<std::ptrdiff_t>(start),
                                           output.begin() + static_cast<std::ptrdiff_t>(end + 2)));
        const auto [text, status] =
            test_support::runCommand("/usr/bin/sixel2png -i " + scratch.file(name + ".six").string() + " -o " +
                                     scratch.file(name + ".png").string());
        EXPECT_EQ(status, 0) << text;
        pictures.push_back(test_support::decodePng(test_support::readBytes(scratch.file(name + ".png"))));
        // The next search starts at this stream's terminator, so an ESC P inside the one just
        // taken is not found again.
        start = end;
    }
    return pictures;
}

// Sixel colours are percentages: each channel may come back up to 3 lower.
::testing::AssertionResult nearlyEqual(const Bytes& decoded, const Bytes& expected) {
    // A size difference fails first, so a picture drawn at the wrong dimensions never reaches the
    // pixel loop. For example, an expected channel of 200 passes when decoded as 197 but fails at
    // 196.
    if (decoded.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        if (std::abs(int{decoded[i]} - int{expected[i]}) > 3)
            return ::testing::AssertionFailure()
                   << "byte " << i << ": " << int{decoded[i]} << " vs " << int{expected[i]};
    }
    return ::testing::AssertionSuccess();
}

// Every test of this fixture skips in SetUp when sixel2png is missing, since nothing it draws
// could be decoded.
class CommandViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::haveProgram("/usr/bin/sixel2png")) GTEST_SKIP() << "needs sixel2png (libsixel-bin)";
    }

    // Wraps the fixture's bytes in an ArgumentFile and returns processFile's status, 0 when
    // something was shown.
    int view(const std::string& fixture, const std::string& name) {
        platter::ArgumentFile file(test_support::readFixture(fixture));
        return command_.processFile(file, name);
    }

    // data is captured by reference in the loader, so it must outlive the call; the extension
    // defaults to none.
    int render(std::uint32_t type, const Bytes& data, const std::string& name, const std::string& extension = "") {
        return command_.renderFile(
            platter::fileid::file_traits_t{type, 100, {}}, data.size(), [&data] { return std::span(data); }, name,
            extension);
    }

    // out_ is declared before command_, so it is already constructed when command_ is built from
    // it.
    std::ostringstream out_;
    CommandView command_{out_};
};

TEST_F(CommandViewTest, PetsciiTextAsTheRgbScreen) {
    ASSERT_EQ(view("view/hello.seq", "hello.seq"), 0);
    // rfind at position 0 is a starts-with test: a blank line, the name, then the sixel introducer
    // with nothing between.
    EXPECT_EQ(out_.str().rfind("\nhello.seq\n\x1bP9;1;0q", 0), 0u);
    const auto pictures = decodeSixels(out_.str());
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(pictures[0].width, 640u);
    ASSERT_EQ(pictures[0].height, 16u);  // the cleared screen takes no room

    // The reference screen is interpreted from the same fixture and drawn with PetsciiRenderRgb,
    // so the test checks the command's drawing against the library's own, within sixel rounding.
    platter::PetsciiScreen screen(40, 25, 14, false);
    screen.setData(test_support::readFixture("view/hello.seq")).interpret();
    platter::PetsciiRenderRgb rgb;
    rgb.setBackground(6).begin();
    forge::raster_image_t expected;
    ASSERT_TRUE(rgb.drawScreen(screen, expected));
    EXPECT_TRUE(nearlyEqual(pictures[0].rgb, expected.pixels));
}

TEST_F(CommandViewTest, PaintPicturesTwiceTheirSize) {
    const Bytes koala = test_support::readFixture("picture/gimp_koala.koa");
    ASSERT_EQ(render(type_id::koala_painter, koala, "gimp_koala.koa"), 0);
    const auto pictures = decodeSixels(out_.str());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].width, 640u);
    EXPECT_EQ(pictures[0].height, 400u);
    forge::raster_image_t picture;
    ASSERT_TRUE(platter::decodePaintPicture(koala, platter::paint_type::koala, picture));
    // The reference is the decoded 320 by 200 Koala picture scaled by 2, which is the 640 by 400
    // the stream decodes to.
    EXPECT_TRUE(nearlyEqual(pictures[0].rgb, forge::scaleRgb(picture.pixels, 320, 200, 2)));
}

TEST_F(CommandViewTest, CharacterSetSheet) {
    Bytes font = test_support::readFixture("view/font.bin");
    // 2050 bytes are a 2-byte load address and 2048 bytes of glyph data.
    ASSERT_EQ(font.size(), 2050u);
    ASSERT_EQ(render(type_id::charset_1x1, font, "font.bin"), 0);
    font.erase(font.begin(), font.begin() + 2);  // without its load address, drawn alike
    ASSERT_EQ(render(type_id::charset_1x1, font, "font"), 0);
    const auto pictures = decodeSixels(out_.str());
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].width, 256u);
    EXPECT_EQ(pictures[0].height, 256u);
    // Both drawings decode byte for byte alike, so stripping the load address changes nothing
    // drawn.
    EXPECT_EQ(pictures[0].rgb, pictures[1].rgb);
    // "I" is glyph 9: its top row 0x3C sets columns 2 to 5, drawn twice the size.
    const auto pixel = [&](std::size_t x, std::size_t y) {
        const std::uint8_t* at = pictures[0].rgb.data() + (y * 256 + x) * 3;
        return forge::rgb_t{at[0], at[1], at[2]};
    };
    const forge::rgb_t ink = platter::g_default_palette.colourAt(14);
    const forge::rgb_t paper = platter::g_default_palette.colourAt(6);
    // Glyph 9 begins at x = 9 × 16 = 144; columns 2 to 5 of 0x3C, doubled, are pixels 148 to 155,
    // so x = 148 is ink and x = 146 (column 1) is paper. Only the blue channel is checked.
    EXPECT_LE(std::abs(pixel(9 * 16 + 4, 0).blue - ink.blue), 3);
    EXPECT_LE(std::abs(pixel(9 * 16 + 2, 0).blue - paper.blue), 3);
}

TEST_F(CommandViewTest, WhatIsNotShown) {
    EXPECT_EQ(render(type_id::koala_painter, Bytes{0x00, 0x60, 1}, "short.koa"), 0);  // short areas read as 0
    // Three bytes of a Godot picture are too few to draw, and the status is 1.
    EXPECT_EQ(render(type_id::godot_4bit, Bytes{'G', 'O', 'D'}, "cut.god"), 1);
    EXPECT_EQ(render(type_id::unknown, Bytes{1, 2, 3}, "x.prg"), 1);
    EXPECT_EQ(render(type_id::unknown, Bytes{13, 13, 13}, "empty.seq"), 1);  // not PETSCII text: extension not seq
    EXPECT_EQ(render(type_id::unknown, Bytes{13, 13, 13}, "empty.seq", "seq"), 1);
    // Every render wrote into the same out_, so one stream in all means the short Koala alone was
    // drawn.
    const std::size_t shown = decodeSixels(out_.str()).size();
    EXPECT_EQ(shown, 1u);
}

// What nothing identifies opens by an image extension, never as a wrapped single file.
TEST_F(CommandViewTest, UnidentifiedFilesOpenOnlyAsImages) {
    const test_support::ScratchDir scratch;
    // An empty selector is accepted before any file is processed.
    ASSERT_TRUE(command_.parseSelector(""));
    Bytes odd = test_support::readFixture("view/view.d64");
    odd.push_back('x');  // a size no D64 has
    platter::ArgumentFile image;
    ASSERT_EQ(image.open(scratch.write("odd.d64", odd).string()), forge::read_status::read);
    // The image opens by its .d64 name despite its size and shows three pictures.
    EXPECT_EQ(command_.processFile(image, scratch.file("odd.d64").string()), 0);
    EXPECT_EQ(decodeSixels(out_.str()).size(), 3u);  // picture, character set, text

    platter::ArgumentFile program;
    ASSERT_EQ(program.open(scratch.write("x.prg", Bytes{0, 0, 0}).string()), forge::read_status::read);
    // out_ still holds the first file's output, so an unchanged count of 3 shows the program added
    // no picture.
    EXPECT_EQ(command_.processFile(program, scratch.file("x.prg").string()), 1);
    EXPECT_EQ(decodeSixels(out_.str()).size(), 3u);
}

// 200,000 lines are a picture of 640 x 3,200,000 pixels: refused before it is drawn.
TEST_F(CommandViewTest, TextTooLargeToDraw) {
    Bytes text;
    // Each line is an X and a carriage return, 400,000 bytes in all.
    for (int line = 0; line < 200000; ++line) text.insert(text.end(), {'X', 13});
    EXPECT_EQ(render(type_id::petscii, text, "big.seq", "seq"), 1);
    // The refusal comes before any sixel introducer is written.
    EXPECT_EQ(out_.str().find("\x1bP"), std::string::npos);
    // A .seq file over 1 MiB is not even read as text, and a file of no kind view shows not read.
    bool read = false;
    // The loader only flags that it was called; returning nothing would fail a read if one were
    // made.
    const CommandView::WholeBytes whole = [&read]() -> std::optional<std::span<const std::uint8_t>> {
        read = true;
        return std::nullopt;
    };
    // std::uint64_t{1} << 21 is 2 MiB, over the 1 MiB limit, so the loader is never asked for the
    // bytes.
    EXPECT_EQ(command_.renderFile({type_id::unknown, 0, {}}, std::uint64_t{1} << 21, whole, "huge.seq", "seq"), 1);
    EXPECT_EQ(command_.renderFile({type_id::basic_v20, 100, {}}, 100, whole, "x.prg", "prg"), 1);
    // read still false proves neither call invoked the loader.
    EXPECT_FALSE(read);
}

// An entry larger than what identification keeps of it is read again whole to be shown: PETSCII
// text in an IDE64 partition of 18 MiB, a line of which stands past the kept head.
TEST(CommandView, AnEntryLargerThanIdentificationKeepsIsShownWhole) {
    // The image is 18 MiB; its partition starts 8 sectors of 512 bytes in, at byte 4096.
    constexpr std::size_t kImageBytes = std::size_t{18} << 20;
    constexpr std::size_t kPartitionStart = 8 * 512;
    Bytes image = test_support::readFixture("cmd/x.hdd");
    const std::size_t lastSector = kImageBytes / 512 - 1;
    // The last sector's number goes into bytes 1045 to 1047, high byte first: 18 MiB / 512 - 1 =
    // 36863 is written 0x00, 0x8F, 0xFF.
    for (std::size_t i = 0; i < 3; ++i) image[1045 + i] = static_cast<std::uint8_t>(lastSector >> (16 - 8 * i));
    // Cutting to the partition start, then growing, fills everything from byte 4096 on with 0x1C.
    image.resize(kPartitionStart);
    image.resize(kImageBytes, 0x1C);  // colour codes, which draw nothing
    image[kPartitionStart] = 0xC1;    // a PETSCII letter
    const std::string line = "HELLO\r";
    // The line lies 4096 bytes past the head identification keeps, so it can only be drawn if the
    // entry is read again whole.
    std::copy(line.begin(), line.end(), image.begin() + kPartitionStart + platter::fileid::kIdentifiedHeadBytes + 4096);
    const test_support::ScratchDir scratch;
    const std::unique_ptr<platter::Disk> disk = platter::openContainerFile(scratch.write("big.hdd", image)).disk;
    ASSERT_TRUE(disk);

    std::ostringstream viewed;
    CommandView view(viewed);
    ASSERT_TRUE(view.parseSelector("PART1"));
    EXPECT_EQ(view.processDisk(*disk, "big.hdd"), 0);
    std::ostringstream shown;
    CommandView whole(shown);
    // The reference view is given the whole partition directly, so its output is what a full read
    // draws.
    const std::span<const std::uint8_t> partition = std::span(image).subspan(kPartitionStart);
    EXPECT_EQ(whole.renderFile(
                  {type_id::petscii, 100, {}}, partition.size(), [&] { return partition; }, "big.hdd", ""),
              0);
    EXPECT_NE(shown.str().find("\x1bP"), std::string::npos);
    // viewed also holds processDisk's own lines first, so only its ending must match the reference
    // output exactly.
    EXPECT_TRUE(viewed.str().ends_with(shown.str()));
}

}  // namespace
}  // namespace app
