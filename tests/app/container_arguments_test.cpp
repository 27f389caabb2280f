/*
 * Tests checkExists and checkReadable, which check a path named on the command line before a
 * command works on it, reporting through a Reporter. Standard error is captured so each error line
 * can be compared as written.
 */
#include "app/container_arguments.hpp"

#include <gtest/gtest.h>

#include "tests/support/files.hpp"

#include <filesystem>
#include <string>

namespace app {
namespace {

// The path ends with a slash, so fixture names are appended directly.
const std::string g_data = test_support::fixturePath("ls/").string();

TEST(CheckExists, NamesDirectoriesAndMissingPaths) {
    Reporter reporter;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(checkExists(g_data + "t.d64", false, reporter));
    EXPECT_FALSE(reporter.failed());
    EXPECT_FALSE(checkExists(g_data + "tree", false, reporter));
    EXPECT_FALSE(checkExists("nosuch", false, reporter));
    EXPECT_FALSE(checkExists("nosuch", true, reporter));
    // Three calls fail but only two lines are captured, so one of the two nosuch calls reports
    // nothing; the reporter still counts a failure.
    EXPECT_TRUE(reporter.failed());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "error: \"" + g_data + "tree\" is a directory\nerror: 'nosuch': No such file or directory.\n");
}

TEST(CheckReadable, HandsTheBytesOverAndReportsTheCallbacksResult) {
    Reporter reporter;
    std::size_t size = 0;
    EXPECT_TRUE(checkReadable(
        g_data + "tree/notes.txt",
        [&](platter::ArgumentFile& file, const std::string&) {
            size = file.size();
            return 0;
        },
        reporter));
    // checkReadable hands the callback the file it opened; notes.txt is 16 bytes.
    EXPECT_EQ(size, 16u);
    // A callback returning nonzero makes checkReadable return false.
    EXPECT_FALSE(checkReadable(
        g_data + "tree/notes.txt", [](platter::ArgumentFile&, const std::string&) { return 1; }, reporter));
}

// An endless stream ends at the size every read stops at, with the message that names it.
TEST(CheckReadable, AStreamLargerThanAnyReadIsNamed) {
    if (!std::filesystem::is_character_file("/dev/zero")) GTEST_SKIP();
    Reporter reporter;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(checkReadable(
        "/dev/zero", [](platter::ArgumentFile&, const std::string&) { return 0; }, reporter));
    // The message names the file without its directory.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "error: 'zero' is larger than 64 MiB, more than any image or archive this reads\n");
}

}  // namespace
}  // namespace app
