// Pipes and devices named as FILE arguments: every command reads them as ls does.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fifo_peer.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run_zt.hpp"
#include "tests/support/scratch_dir.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using test_support::readBytes;
using test_support::runZt;
using test_support::zt_run_t;

// unar reads the archive a FIFO carries as it reads the archive itself.
TEST(NamedStreams, UnarReadsAPipe) {
    const test_support::ScratchDir scratch;
    // One name for both, which the image made of them carries.
    fs::create_directories(scratch.file("plain"));
    fs::create_directories(scratch.file("piped"));
    const fs::path archive = scratch.copyFixture("archive/five.lnx", "plain/five");
    const fs::path fifo = scratch.file("piped/five");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const zt_run_t direct = runZt({"unar", archive.string(), scratch.file("plain.d64").string()});
    ASSERT_EQ(direct.status, 0) << direct.errors;
    test_support::FifoWriter writer(fifo, readBytes(archive));
    const zt_run_t piped = runZt({"unar", fifo.string(), scratch.file("piped.d64").string()});
    writer.finish();
    EXPECT_EQ(piped.status, 0) << piped.errors;
    EXPECT_EQ(readBytes(scratch.file("piped.d64")), readBytes(scratch.file("plain.d64")));
}

// An endless device named as the input ends at the 64 MiB every whole read stops at, in ls's
// words, whatever the command (ls names it by the path it lists it under); nothing is written.
TEST(NamedStreams, AnEndlessDeviceIsRefusedAsLsRefusesIt) {
    if (!fs::is_character_file("/dev/zero")) GTEST_SKIP();
    const std::string tooLarge = "error: 'zero' is larger than 64 MiB, more than any image or archive this reads\n";
    const zt_run_t ls = runZt({"ls", "/dev/zero"});
    ASSERT_EQ(ls.errors, "error: '/dev/zero' is larger than 64 MiB, more than any image or archive this reads\n");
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
