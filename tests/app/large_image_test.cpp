// file, view and render of an image many times larger than what they may hold: each reads what
// identification looks at and what ls reads of it, never the image whole; zip, unar and test
// refuse it after no more.

#include "app/command_file.hpp"
#include "app/command_render.hpp"
#include "app/command_view.hpp"
#include "app/startup.hpp"

#include "tests/support/in_child.hpp"
#include "tests/support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

constexpr std::uint64_t kSparseImageBytes = std::uint64_t{1} << 30;

// Runs `command` in a child, which fails when its peak memory grew by more than `limit` bytes (a
// sixteenth of the image unless said).
::testing::AssertionResult staysSmall(const std::function<std::string()>& command,
                                      std::uint64_t limit = kSparseImageBytes / 16) {
    return inChild([&] {
        const auto peakKib = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            return static_cast<std::uint64_t>(usage.ru_maxrss);
        };
        const std::uint64_t before = peakKib();
        const std::string failure = command();
        if (!failure.empty()) return failure;
        const std::uint64_t grown = peakKib() - before;
        return grown * 1024 > limit ? "the peak grew by " + std::to_string(grown) + " KiB" : std::string();
    });
}

TEST(LargeImage, FileViewAndRenderReadWhatIdentificationLooksAt) {
    const test_support::ScratchDir scratch;
    for (const std::string fixture : {"cmd/x.hdd", "cmd/k.d1m"}) {
        // A hard-disk image, and a file of no kind whose first bytes are a CMD floppy's.
        const std::string name = fixture == "cmd/x.hdd" ? "big.hdd" : "big.bin";
        const std::string path = scratch.copyFixture(fixture, name).string();
        std::filesystem::resize_file(path, kSparseImageBytes);

        EXPECT_TRUE(staysSmall([&] {
            std::ostringstream out;
            CommandFile command(out);
            platter::ArgumentFile file;
            if (file.open(path) != forge::read_status::read || command.processFile(file, name) != 0)
                return std::string("not described");
            return out.str() == name + "; ...\n" ? std::string() : "described as " + out.str();
        })) << name;
        EXPECT_TRUE(staysSmall([&] {
            std::ostringstream out;
            CommandView command(out);
            platter::ArgumentFile file;
            if (!command.parseSelector("") || file.open(path) != forge::read_status::read)
                return std::string("no file");
            ::testing::internal::CaptureStderr();
            const int shown = command.processFile(file, path);
            const std::string said = ::testing::internal::GetCapturedStderr();
            return shown == 1 && said.find("not a recognized format.") != std::string::npos ? std::string()
                                                                                            : "viewed: " + said;
        })) << name;
        const std::filesystem::path rendered = scratch.path() / (name + ".rendered");
        std::filesystem::create_directory(rendered);
        EXPECT_TRUE(staysSmall([&] {
            if (::chdir(rendered.c_str()) != 0) return std::string("cannot enter the scratch directory");
            std::ostringstream out;
            CommandRender command(out);
            ::testing::internal::CaptureStderr();
            command.renderArgument(path);
            ::testing::internal::GetCapturedStderr();
            const bool listed = std::filesystem::exists(rendered / "rendered_dir_by_zt.txt");
            return listed == (name == "big.hdd") ? std::string() : "listed: " + std::to_string(listed);
        })) << name;
    }
}

// The whole program in the child, its error stream kept: empty when it exits 1 having said `refusal`.
std::string refusalOf(std::vector<std::string> words, const std::string& refusal) {
    words.insert(words.begin(), "zt");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    ::testing::internal::CaptureStderr();
    const int status = runMain(static_cast<int>(argv.size()), argv.data());
    const std::string said = ::testing::internal::GetCapturedStderr();
    return status == 1 && said.find(refusal) != std::string::npos ? std::string() : "said: " + said;
}

TEST(LargeImage, ZipUnarAndTestRefuseItByWhatIdentificationReads) {
    const test_support::ScratchDir scratch;
    const std::string zipName = scratch.file("z").string();
    const std::string disk = scratch.file("u.d64").string();
    for (const std::string fixture : {"cmd/x.hdd", "cmd/k.d1m"}) {
        // An IDE64 image, and a DHD's size behind a CMD floppy's first bytes.
        const std::string path = scratch.copyFixture(fixture, fixture == "cmd/x.hdd" ? "big.hdd" : "big.dhd").string();
        std::filesystem::resize_file(path, kSparseImageBytes);
        EXPECT_TRUE(staysSmall([&] { return refusalOf({"zip", "-B", path, zipName}, "not a 35 or 40 track .d64"); }))
            << path;
        EXPECT_TRUE(staysSmall([&] { return refusalOf({"unar", path, disk}, "wasn't identified as a supported"); }))
            << path;
        EXPECT_TRUE(staysSmall([&] { return refusalOf({"test", path}, "as a geoWrite file."); })) << path;
    }
    // An archive is read whole, up to 64 MiB.
    const std::string archive = scratch.copyFixture("archive/big.lzh", "big.lzh").string();
    std::filesystem::resize_file(archive, kSparseImageBytes);
    EXPECT_TRUE(staysSmall([&] { return refusalOf({"unar", archive, disk}, "is larger than 64 MiB"); }));
    EXPECT_FALSE(std::filesystem::exists(disk));
}

// A listing of an image read on demand costs the blocks it reads, not memory in proportion to its
// file: of a DNP (read no further than its 255 tracks), a DHD and an IDE64 image of 1 TiB, sparse.
TEST(LargeImage, AListingOfATebibyteImagePeaksUnder16MiB) {
    const test_support::ScratchDir scratch;
    for (const auto& [fixture, name] : {std::pair{"tree/deep.dnp", "huge.dnp"}, std::pair{"cmd/k.d1m", "huge.dhd"},
                                        std::pair{"cmd/x.hdd", "huge.hdd"}}) {
        const std::string path = scratch.copyFixture(fixture, name).string();
        std::error_code error;
        std::filesystem::resize_file(path, std::uint64_t{1} << 40, error);
        if (error) GTEST_SKIP() << "no sparse file of 1 TiB here: " << error.message();
        EXPECT_TRUE(staysSmall(
            [&] {
                std::vector<std::string> words{"zt", "ls", path};
                std::vector<char*> argv;
                for (std::string& word : words) argv.push_back(word.data());
                ::testing::internal::CaptureStdout();
                ::testing::internal::CaptureStderr();
                const int status = runMain(static_cast<int>(argv.size()), argv.data());
                const std::string listed = ::testing::internal::GetCapturedStdout();
                ::testing::internal::GetCapturedStderr();
                return status == 0 && listed.find(name) != std::string::npos ? std::string()
                                                                             : "not listed: " + listed;
            },
            std::uint64_t{16} << 20))
            << name;
    }
}

}  // namespace
}  // namespace app
