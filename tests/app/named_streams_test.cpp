// Pipes and devices named as FILE arguments: every command reads them as ls does.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fifo_peer.hpp"
#include "tests/support/files.hpp"
#include "tests/support/in_child.hpp"
#include "tests/support/run_zt.hpp"
#include "tests/support/scratch_dir.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using test_support::readBytes;
using test_support::runZt;
using test_support::zt_run_t;

struct piped_case_t {
    const char* name;
    std::vector<std::string> words;  // "PIPE" stands for the FIFO; run in the scratch folder
    const char* fixture;             // what comes through the FIFO
    const char* written;             // a file the run writes, equal to a run over the fixture itself
};

class PipedInput : public ::testing::TestWithParam<piped_case_t> {};

// A FIFO named as the input gives what the file it carries gives.
TEST_P(PipedInput, ReadsAsTheFileItCarries) {
    const piped_case_t& piped = GetParam();
    EXPECT_TRUE(inChild([&piped]() -> std::string {
        const test_support::ScratchDir scratch;
        // One name for both, which an image made of them may carry.
        fs::create_directories(scratch.file("plain"));
        fs::create_directories(scratch.file("piped"));
        const fs::path file = scratch.copyFixture(piped.fixture, "plain/carried");
        const fs::path fifo = scratch.file("piped/carried");
        if (::mkfifo(fifo.c_str(), 0600) != 0) return "mkfifo failed";
        if (::chdir(scratch.path().c_str()) != 0) return "cannot enter the scratch folder";
        const auto run = [&piped](const fs::path& input) {
            std::vector<std::string> words = piped.words;
            for (std::string& word : words)
                if (word == "PIPE") word = input.string();
            return runZt(words);
        };
        const zt_run_t direct = run(file);
        const test_support::bytes_t expected = readBytes(piped.written);
        fs::remove(piped.written);
        test_support::FifoWriter writer(fifo, readBytes(file));
        const zt_run_t throughPipe = run(fifo);
        writer.finish();
        if (direct.status != 0) return "the file itself: " + direct.errors;
        if (throughPipe.status != 0) return "status " + std::to_string(throughPipe.status) + ": " + throughPipe.errors;
        if (!fs::exists(piped.written) || readBytes(piped.written) != expected) return "written differently";
        return "";
    })) << piped.name;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, PipedInput,
    ::testing::Values(piped_case_t{"unar", {"unar", "PIPE", "out.d64"}, "archive/five.lnx", "out.d64"},
                      piped_case_t{"zip", {"zip", "PIPE", "set"}, "d64/base.d64", "1!set"},
                      piped_case_t{"merge", {"merge", "-o", "out.reu", "PIPE"}, "d64/base.d64", "out.reu"},
                      piped_case_t{"render", {"render", "PIPE"}, "d64/base.d64", "rendered_dir_by_zt.seq"}),
    [](const ::testing::TestParamInfo<piped_case_t>& tested) { return std::string(tested.param.name); });

// An endless device named as the input ends at the 64 MiB every whole read stops at, in ls's
// words, whatever the command; nothing is written.
TEST(NamedStreams, AnEndlessDeviceIsRefusedAsLsRefusesIt) {
    if (!fs::is_character_file("/dev/zero")) GTEST_SKIP();
    const std::string tooLarge = "error: 'zero' is larger than 64 MiB, more than any image or archive this reads\n";
    const zt_run_t ls = runZt({"ls", "/dev/zero"});
    ASSERT_EQ(ls.errors, tooLarge);
    const test_support::ScratchDir scratch;
    const std::string out = scratch.file("out").string();
    const std::vector<std::vector<std::string>> runs = {
        {"unar", "/dev/zero", out},
        {"zip", "/dev/zero", out},
        {"unzip", "/dev/zero", out},
        {"merge", "-o", out, "/dev/zero"},
        {"view", "/dev/zero"},
        {"test", "/dev/zero"},
        {"diff", "/dev/zero", "/dev/zero"},
        {"fgrep", "41", "/dev/zero"},
        {"file", "/dev/zero"},
        {"cat", "/dev/zero:x"},
    };
    for (const std::vector<std::string>& words : runs) {
        const zt_run_t run = runZt(words);
        EXPECT_EQ(run.status, 1) << words.front();
        EXPECT_EQ(run.errors, tooLarge) << words.front();
    }
    // render names each FILE on standard output first.
    const zt_run_t render = runZt({"render", "/dev/zero"});
    EXPECT_EQ(render.status, 1);
    EXPECT_EQ(render.errors, tooLarge);
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// A pipe holds one file, never a zipcode set: unzip says of it what ls says.
TEST(NamedStreams, APipedZipcodePartIsNoSet) {
    const test_support::ScratchDir scratch;
    const fs::path fifo = scratch.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test_support::FifoWriter writer(fifo, test_support::readFixture("zipcode/1!game"));
    const zt_run_t run = runZt({"unzip", fifo.string(), scratch.file("out.d64").string()});
    writer.finish();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "error: 'pipe': a zipcode part needs its sibling files, named 1!NAME to 4!NAME\n");
    EXPECT_FALSE(fs::exists(scratch.file("out.d64")));
}

}  // namespace
}  // namespace app
