#include "app/output_kind.hpp"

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
#include "tests/support/without_root.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using platter::format_id;
using test_support::bytes_t;
using test_support::readBytes;
using test_support::runZt;
using test_support::zt_run_t;

struct held_case_t {
    const char* fixture;
    output_kind_t kind;  // what identification names it, as a writer of the kind names it
};

// What a refusal says an existing file holds; a file of that kind is replaced, whatever its
// variant (40 tracks, error bytes, a part of any number), and every other kind is refused.
TEST(OutputKind, NamesWhatAFileHoldsAndReplacesItsOwnKind) {
    const held_case_t cases[] = {
        {"d64/base.d64", imageKind(format_id::d64)},
        {"d64/errors40.d64", imageKind(format_id::d64)},
        {"d81/c.d81", imageKind(format_id::d81)},
        {"g64/base.g64", imageKind(format_id::g64)},
        {"archive/five.lnx", {"a Lynx archive"}},
        {"archive/big.lzh", {"an LHA archive"}},
        {"zipcode/3!game", zipcodePartKind()},
        {"view/koala.koa", {"a Koala Painter picture"}},
        {"archive/expected.txt", textKind()},
        {"view/hello.seq", textKind()},
        {"fileid/hello.prg", {"a file ID'd as BASIC v2.0"}},
    };
    const test_support::ScratchDir scratch;
    for (const held_case_t& held : cases) {
        const std::string file = scratch.copyFixture(held.fixture, "existing").string();
        EXPECT_EQ(otherKindHeld(file, ramdosContainerKind()),
                  "not overwriting '" + file + "': it holds " + held.kind.name + ", not a RAMDOS container")
            << held.fixture;
        EXPECT_EQ(otherKindHeld(file, held.kind), std::nullopt) << held.fixture;
    }
}

// Nothing is kept where there is nothing identification names: no file, an empty one, bytes of
// no kind. A pipe named as the output takes the bytes itself and is never read: the Lynx
// archive waiting in it stays unread.
TEST(OutputKind, NothingToKeep) {
    const test_support::ScratchDir scratch;
    EXPECT_EQ(otherKindHeld(scratch.file("missing").string(), imageKind(format_id::d64)), std::nullopt);
    EXPECT_EQ(otherKindHeld(scratch.write("empty", {}).string(), imageKind(format_id::d64)), std::nullopt);
    EXPECT_EQ(otherKindHeld(scratch.copyFixture("cat/s9000.bin", "data").string(), imageKind(format_id::d64)),
              std::nullopt);
    const fs::path fifo = scratch.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test_support::FifoWriter writer(fifo, test_support::readFixture("archive/five.lnx"));
    EXPECT_EQ(otherKindHeld(fifo.string(), imageKind(format_id::d64)), std::nullopt);
    writer.finish();
}

struct writer_case_t {
    const char* name;
    std::vector<std::string> words;  // run in a folder holding a.lnx, base.d64, hello.seq and 1!game ... 4!game
    const char* target;              // the existing output
    const char* fixture;             // what it holds
    const char* refusal;             // the error after "not overwriting '<target>': "; empty: replaced
    const char* input = "";          // a file of the folder standard input reads
};

class KeepCheck : public ::testing::TestWithParam<writer_case_t> {};

// Every writer refuses to replace a file of another kind, and writes nothing; a file of the
// kind it writes is replaced.
TEST_P(KeepCheck, RefusesAnotherKindAndReplacesItsOwn) {
    const writer_case_t& run = GetParam();
    EXPECT_TRUE(inChild([&run]() -> std::string {
        const test_support::ScratchDir scratch;
        scratch.copyFixture("archive/five.lnx", "a.lnx");
        scratch.copyFixture("d64/base.d64", "base.d64");
        scratch.copyFixture("view/hello.seq", "hello.seq");
        for (const std::string part : {"1!game", "2!game", "3!game", "4!game"})
            scratch.copyFixture("zipcode/" + part, part);
        const fs::path target = scratch.copyFixture(run.fixture, run.target);
        const bytes_t before = readBytes(target);
        const auto files = std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator());
        // render writes into the folder it runs in.
        if (::chdir(scratch.path().c_str()) != 0) return "cannot enter the scratch folder";
        const std::string input = *run.input ? scratch.file(run.input).string() : std::string();
        const zt_run_t result = runZt(run.words, input);
        const auto after = std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator());
        if (*run.refusal == '\0') {
            if (result.status != 0) return "status " + std::to_string(result.status) + ": " + result.errors;
            return readBytes(target) == before ? "not replaced" : "";
        }
        const std::string expected = "error: not overwriting '" + std::string(run.target) + "': " + run.refusal + "\n";
        if (result.status != 1) return "status " + std::to_string(result.status);
        if (result.errors.find(expected) == std::string::npos) return "errors: " + result.errors;
        if (readBytes(target) != before) return "replaced";
        // render writes its outputs of other names.
        if (after != files && run.words.front() != "render") return "other files written";
        return "";
    })) << run.name;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, KeepCheck,
    ::testing::Values(
        writer_case_t{"unar_stdin_archive",
                      {"unar", "mine.lnx"},
                      "mine.lnx",
                      "archive/five_fewer.lnx",
                      "it holds a Lynx archive, not a D64 image",
                      "a.lnx"},
        writer_case_t{"unar_stdin_image", {"unar", "mine.d64"}, "mine.d64", "cat/cat.d64", "", "a.lnx"},
        writer_case_t{"merge_text",
                      {"merge", "-o", "keep", "base.d64"},
                      "keep",
                      "archive/expected.txt",
                      "it holds text, not a RAMDOS container"},
        writer_case_t{"merge_data", {"merge", "-o", "out.reu", "base.d64"}, "out.reu", "cat/s9000.bin", ""},
        writer_case_t{"zip_text",
                      {"zip", "base.d64", "set"},
                      "3!set",
                      "archive/expected.txt",
                      "it holds text, not a zipcode part"},
        writer_case_t{"zip_part", {"zip", "base.d64", "set"}, "3!set", "zipcode/five/3!five", ""},
        writer_case_t{"unzip_picture",
                      {"unzip", "1!game", "pic.koa"},
                      "pic.koa",
                      "view/koala.koa",
                      "it holds a Koala Painter picture, not a D64 image"},
        writer_case_t{"unzip_image", {"unzip", "1!game", "back.d64"}, "back.d64", "cat/cat.d64", ""},
        writer_case_t{"render_png",
                      {"render", "hello.seq"},
                      "rendered_seq_by_zt.png",
                      "view/koala.koa",
                      "it holds a Koala Painter picture, not a PNG picture"},
        writer_case_t{"render_text", {"render", "a.lnx"}, "rendered_dir_by_zt.txt", "archive/expected.txt", ""}),
    [](const ::testing::TestParamInfo<writer_case_t>& tested) { return std::string(tested.param.name); });

struct unreadable_case_t {
    std::vector<std::string> words;  // run in a folder holding a.lnx, base.d64 and 1!game ... 4!game
    const char* target;              // an existing output, writable but not readable
};

// An existing output that cannot be read (mode 0200) may hold anything: every writer keeps it,
// says it cannot tell what it holds, and exits 1. Readable, the same file of the writer's own
// kind is replaced (KeepCheck above).
TEST(OutputKind, AnOutputThatCannotBeReadIsKept) {
    const unreadable_case_t cases[] = {
        {{"unar", "a.lnx", "out.d64"}, "out.d64"},
        {{"unzip", "1!game", "back.d64"}, "back.d64"},
        {{"zip", "base.d64", "set"}, "3!set"},
        {{"merge", "-o", "out.reu", "base.d64"}, "out.reu"},
        {{"render", "a.lnx"}, "rendered_dir_by_zt.txt"},
    };
    for (const unreadable_case_t& tried : cases) {
        const test_support::ScratchDir scratch;
        ASSERT_EQ(::chmod(scratch.path().c_str(), 0777), 0);
        scratch.copyFixture("archive/five.lnx", "a.lnx");
        scratch.copyFixture("d64/base.d64", "base.d64");
        for (const std::string part : {"1!game", "2!game", "3!game", "4!game"})
            scratch.copyFixture("zipcode/" + part, part);
        const fs::path target = scratch.copyFixture("cat/cat.d64", tried.target);
        ASSERT_EQ(::chmod(target.c_str(), 0200), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        }
        const auto files = std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator());
        EXPECT_TRUE(test_support::inChildWithoutRoot([&]() -> std::string {
            if (::chdir(scratch.path().c_str()) != 0) return "cannot enter the scratch folder";
            const zt_run_t result = runZt(tried.words);
            const std::string refusal =
                "error: cannot tell what '" + std::string(tried.target) + "' holds: Permission denied\n";
            if (result.status != 1 || result.errors.find(refusal) == std::string::npos)
                return tried.words.front() + ": status " + std::to_string(result.status) + ": " + result.errors;
            return std::string();
        }));
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        EXPECT_EQ(readBytes(target), test_support::readFixture("cat/cat.d64")) << tried.target;
        // render writes its outputs of other names.
        if (tried.words.front() != "render") {
            EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), files);
        }
    }
}

}  // namespace
}  // namespace app
