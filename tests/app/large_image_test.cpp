// file, view and render of an image many times larger than what they may hold: each reads what
// identification looks at and what ls reads of it, never the image whole.

#include "app/command_file.hpp"
#include "app/command_render.hpp"
#include "app/command_view.hpp"

#include "tests/support/in_child.hpp"
#include "tests/support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace app {
namespace {

constexpr std::uint64_t kSparseImageBytes = std::uint64_t{1} << 30;

// Runs `command` in a child, which fails when its peak memory grew by a sixteenth of the image.
::testing::AssertionResult staysSmall(const std::function<std::string()>& command) {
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
        return grown * 1024 > kSparseImageBytes / 16 ? "the peak grew by " + std::to_string(grown) + " KiB" : std::string();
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

}  // namespace
}  // namespace app
