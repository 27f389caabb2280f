// FILE arguments as the commands take them: pipes named directly, host names with ':'.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "app/argument_loop.hpp"
#include "platter/core/disk.hpp"
#include "tests/support/d64_image.hpp"
#include "tests/support/fifo_peer.hpp"
#include "tests/support/run_zt.hpp"

namespace app {
namespace {

// A process substitution such as <(cat x.d64) names a pipe: it is read once and listed.
TEST(ArgumentLoop, ListsAnImageFromANamedPipe) {
    // Each test works in its own scratch directory.
    const test_support::ScratchDir scratch;
    const std::string pipe = scratch.file("piped").string();
    // Makes a named pipe readable and writable by the owner only. The test stops if it cannot be
    // made.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const test_support::bytes_t image = test_support::readFixture("ls/t.d64");
    // The writer feeds the image into the pipe while the zt run reads it. finish() is called only
    // after the run, because the run is the pipe's reader.
    test_support::FifoWriter writer(pipe, image);
    const test_support::zt_run_t run = test_support::runZt({"ls", "--Xcolor", pipe});
    writer.finish();
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.status, 0) << run.errors;
    // The free-block line of the fixture shows that the whole image came through the pipe.
    EXPECT_NE(run.out.find("663 BLOCKS FREE."), std::string::npos) << run.out;
}

TEST(ArgumentLoop, AHostNameWithAColonIsAPath) {
    const test_support::ScratchDir scratch;
    // The file name itself holds ':' and spaces. Without a selection the whole name opens as the
    // image.
    const std::string image = scratch.copyFixture("ls/t.d64", "Game: Disk 1.d64").string();
    const test_support::zt_run_t whole = test_support::runZt({"ls", "--Xcolor", image});
    EXPECT_EQ(whole.status, 0) << whole.errors;
    EXPECT_NE(whole.out.find("663 BLOCKS FREE."), std::string::npos);
    // A ':' after the real file name is read as an entry selection.
    const test_support::zt_run_t selected = test_support::runZt({"ls", "--Xcolor", image + ":HELLO"});
    EXPECT_EQ(selected.status, 0) << selected.errors;
    EXPECT_NE(selected.out.find("\"HELLO\""), std::string::npos) << selected.out;
}

// An image file cut short after it was opened: its lost blocks are an error line and status 1.
TEST(ArgumentLoop, AnImageThatShrinksWhileItIsListedFailsTheRun) {
    const test_support::ScratchDir scratch;
    // The same shrinking check is done for a D64 and a G64 fixture.
    for (const std::string fixture : {"ls/t.d64", "g64/base.g64"}) {
        const std::string name = std::filesystem::path(fixture).filename().string();
        const std::filesystem::path image = scratch.copyFixture(fixture, name);
        Reporter reporter;
        ArgumentLoop loop(reporter);
        // The callback runs once the container is open. It cuts the file to zero bytes and checks
        // that block 2.0 can no longer be read.
        loop.onContainer = [&](platter::Disk& disk, const std::string&) {
            std::filesystem::resize_file(image, 0);
            EXPECT_EQ(disk.readableBlock(platter::makeBlock(2, 0)), nullptr);
        };
        // Standard error is captured so that the exact one-line error can be compared, alongside
        // status 1.
        testing::internal::CaptureStderr();
        EXPECT_EQ(loop.run({image.string()}), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "error: '" + name + "' changed while it was read: blocks it had are gone\n");
    }
}

// A truncated image, or one of an odd size, lists what it holds with one warning.
TEST(ArgumentLoop, ListingsWarnOnceAboutImagesThatAreNotWhole) {
    const test_support::ScratchDir scratch;
    test_support::bytes_t image = test_support::readFixture("ls/t.d64");
    // 100000 bytes is well short of a standard D64's 174848, so the later blocks are gone.
    image.resize(100000);
    const std::string cut = scratch.write("cut.d64", image).string();
    const test_support::zt_run_t truncated = test_support::runZt({"ls", "--Xcolor", cut});
    // The listing still succeeds and shows the HELLO entry, with a single warning line.
    EXPECT_EQ(truncated.status, 0);
    EXPECT_EQ(truncated.errors, "warning: '" + cut + "': blocks past the end of the image are missing\n");
    EXPECT_NE(truncated.out.find("\"HELLO\""), std::string::npos) << truncated.out;
    image = test_support::readFixture("ls/t.d64");
    // One extra byte makes a size no format knows, so the image is opened by its extension and
    // gets a notice plus a warning.
    image.push_back(0);
    const std::string oddPath = scratch.write("odd.d64", image).string();
    const test_support::zt_run_t odd = test_support::runZt({"ls", "--Xcolor", oddPath});
    EXPECT_EQ(odd.status, 0);
    EXPECT_EQ(odd.errors, "notice: '" + oddPath + "': not ID'd; opened by its extension as D64\n"
                          "warning: '" + oddPath + "': the image's size is not one its format knows\n");
}

// A D64 holding a Lynx archive whose directory is empty, which cannot be expanded.
std::string imageWithEmptyLynx(const test_support::ScratchDir& scratch) {
    // A 300-byte buffer with a banner text at offset 108 and zeros everywhere else.
    test_support::bytes_t lynx(300, 0);
    const std::string banner = "CBMCONVERT 2.0";
    std::copy(banner.begin(), banner.end(), lynx.begin() + 108);
    test_support::TestImage image = test_support::TestImage::blank();
    EXPECT_TRUE(image.disk->importFile(test_support::cbmName("GAME.LNX", false), 0, lynx, 0, nullptr));
    return scratch.write("lynx.d64", image.bytes()).string();
}

TEST(ArgumentLoop, QuietWithholdsEveryCouldNotExpandMessage) {
    const test_support::ScratchDir scratch;
    const std::string image = imageWithEmptyLynx(scratch);
    // The archive is reached in two ways: by the -D option and by a selection into the archive.
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"ls", "-D", image}, {"ls", image + ":GAME.LNX:*"}}) {
        const test_support::zt_run_t loud = test_support::runZt(words);
        EXPECT_NE(loud.errors.find("could not expand the archive"), std::string::npos) << loud.errors;
        std::vector<std::string> quietWords = words;
        // -q goes right after the command word.
        quietWords.insert(quietWords.begin() + 1, "-q");
        const test_support::zt_run_t quiet = test_support::runZt(quietWords);
        EXPECT_EQ(quiet.errors.find("could not expand"), std::string::npos) << quiet.errors;
        // Quiet hides only the message; the run still fails with status 1.
        EXPECT_EQ(quiet.status, 1);
    }
}

// A set held as entries with a part missing lists what it holds and names the part, as the
// damage of the container opened from the entry.
TEST(ArgumentLoop, ASetInsideAnImageNamesAMissingPart) {
    const test_support::ScratchDir scratch;
    test_support::TestImage image = test_support::TestImage::blank();
    // Parts 1 to 3 are stored and part 4 is left out.
    for (const char* part : {"1!game", "2!game", "3!game"}) {
        std::string name = part;
        // The stored entry names are upper-cased, matching the "1!GAME" selection below.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(image.disk->importFile(test_support::cbmName(name, false), -1,
                                           test_support::readFixture(std::string("zipcode/") + part), 0, nullptr));
    }
    const std::string path = scratch.write("gap.d64", image.bytes()).string();
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"ls", "-D", path}, {"ls", path + ":1!GAME:*"}}) {
        const test_support::zt_run_t run = test_support::runZt(words);
        EXPECT_EQ(run.status, 0) << run.errors;
        // The missing part is reported as a warning that names part 4, and the run still ends with
        // status 0.
        EXPECT_EQ(run.errors, "warning: '" + path + "' 1!GAME: zipcode part '4!GAME' is missing; its tracks are empty\n");
        EXPECT_NE(run.out.find("\"U255\""), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace app
