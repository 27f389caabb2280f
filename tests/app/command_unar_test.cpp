#include "app/command_unar.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/fifo_peer.hpp"
#include "tests/support/d64_image.hpp"
#include "tests/support/process.hpp"
#include "tests/support/run_zt.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

using test_support::kD64Size;

// The archive given again as DISK, by its path or through a link, keeps its bytes; a hard
// link may be written (the save renames, so the archive's own name keeps them) or refused.
TEST(CommandUnar, DiskThatIsTheArchiveIsRefused) {
    const test_support::ScratchDir scratch;
    const fs::path archive = scratch.copyFixture("archive/five.lnx", "a.lnx");
    const test_support::bytes_t original = test_support::readBytes(archive);
    fs::create_symlink("a.lnx", scratch.file("s.d64"));
    fs::create_hard_link(archive, scratch.file("h.d64"));

    for (const std::string disk : {"a.lnx", "s.d64"}) {
        const std::string target = scratch.file(disk).string();
        const test_support::zt_run_t run = test_support::runZt({"unar", archive.string(), target});
        EXPECT_EQ(run.status, 1) << disk;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.errors, "error: cannot write to \"" + target + "\"; it is the archive \"" + archive.string() +
                                  "\" being expanded\n");
        EXPECT_EQ(test_support::readBytes(archive), original) << disk;
    }
    EXPECT_TRUE(fs::is_symlink(scratch.file("s.d64")));
    test_support::runZt({"unar", archive.string(), scratch.file("h.d64").string()});
    EXPECT_EQ(test_support::readBytes(archive), original);
}

// A device or pipe named as DISK, or standard output, gets the image itself: no extension is
// appended.
TEST(CommandUnar, DevicesAndPipesTakeTheImage) {
    const test_support::ScratchDir scratch;
    const fs::path archive = scratch.copyFixture("archive/five.lnx", "a.lnx");
    const fs::path fifo = scratch.file("p");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test_support::FifoReader reader(fifo);
    const test_support::zt_run_t run = test_support::runZt({"unar", archive.string(), fifo.string()});
    const test_support::bytes_t image = reader.finish();
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(image.size(), kD64Size);
    EXPECT_FALSE(fs::exists(scratch.file("p.d64")));
    // Standard output, here a file: the image and nothing else.
    const test_support::zt_run_t out = test_support::runZt({"unar", archive.string(), "/dev/stdout"});
    EXPECT_EQ(out.status, 0) << out.errors;
    EXPECT_EQ(out.out.size(), kD64Size);
    EXPECT_EQ(test_support::bytes_t(out.out.begin(), out.out.end()), image);
    EXPECT_FALSE(fs::exists("/dev/stdout.d64"));

    if (!fs::is_character_file("/dev/full")) GTEST_SKIP();
    const test_support::zt_run_t full = test_support::runZt({"unar", archive.string(), "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.out, "");
    EXPECT_EQ(full.errors, "error: could not write '/dev/full': No space left on device\n");
    EXPECT_FALSE(fs::exists("/dev/full.d64"));
}

// A listing without its first lines, the blank line and the path, which name the file.
std::string listingBelowPath(const std::string& listing) {
    const std::size_t path = listing.find('\n', 1);
    return path == std::string::npos ? listing : listing.substr(path + 1);
}

// Every image unar writes, ls reads back whole, whatever name it was given: the D64 of a small
// archive under the names of other kinds, and the DNP of 300 files, which fit no D81, under a
// D81's name and a name of no kind.
TEST(CommandUnar, LsReadsBackWhatItWritesWhateverItsName) {
    const test_support::ScratchDir scratch;
    const std::string five = test_support::fixturePath("archive/five.lnx").string();
    const std::string asD64 = scratch.file("five.d64").string();
    ASSERT_EQ(test_support::runZt({"unar", five, asD64}).status, 0);
    const test_support::zt_run_t whole = test_support::runZt({"ls", "--Xcolor", asD64});
    ASSERT_EQ(whole.status, 0);
    for (const std::string name : {"five.dnp", "five.hdd", "five.d1m", "five.d2m", "five.d4m", "five.img"}) {
        const std::string disk = scratch.file(name).string();
        ASSERT_EQ(test_support::runZt({"unar", five, disk}).status, 0) << name;
        const test_support::zt_run_t listed = test_support::runZt({"ls", "--Xcolor", disk});
        EXPECT_EQ(listed.status, 0) << name;
        EXPECT_EQ(listed.errors, "") << name;
        EXPECT_EQ(listingBelowPath(listed.out), listingBelowPath(whole.out)) << name;
    }

    if (!test_support::haveProgram("/usr/bin/cbmconvert")) GTEST_SKIP() << "needs cbmconvert";
    const fs::path files = scratch.file("files");
    fs::create_directory(files);
    std::string command = "cd '" + files.string() + "' && cbmconvert -v0 -L ../many.lnx -n";
    for (int k = 0; k < 300; ++k) {
        test_support::writeText(files / ("f" + std::to_string(k) + ".prg"), "x" + std::to_string(k));
        command += " f" + std::to_string(k) + ".prg";
    }
    ASSERT_EQ(test_support::runCommand(command).second, 0);
    const std::string many = scratch.file("many.lnx").string();
    const std::string asDnp = scratch.file("many.dnp").string();
    ASSERT_EQ(test_support::runZt({"unar", many, asDnp}).status, 0);
    const test_support::zt_run_t dnp = test_support::runZt({"ls", "--Xcolor", asDnp});
    ASSERT_EQ(dnp.status, 0);
    EXPECT_NE(dnp.out.find("\"F299\""), std::string::npos);
    for (const std::string name : {"many.d81", "many.img"}) {
        const std::string disk = scratch.file(name).string();
        const test_support::zt_run_t written = test_support::runZt({"unar", many, disk});
        EXPECT_EQ(written.status, 0) << name;
        EXPECT_EQ(written.out, "wrote 300 files to \"" + disk + "\" as dnp format.\n");
        const test_support::zt_run_t listed = test_support::runZt({"ls", "--Xcolor", disk});
        EXPECT_EQ(listed.status, 0) << name;
        EXPECT_EQ(listed.errors, "notice: '" + disk + "': not ID'd; opened by its header as DNP\n");
        EXPECT_EQ(listingBelowPath(listed.out), listingBelowPath(dnp.out)) << name;
    }
}

}  // namespace
}  // namespace app
