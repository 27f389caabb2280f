// The writers on a file system without hard links, unnamed temporary files or a rename that
// refuses to replace (FAT, exFAT): a seccomp filter makes link(), linkat(), renameat2() with
// RENAME_NOREPLACE and O_TMPFILE opens fail as those file systems make them fail, installed by
// a launcher (tests/support/no_hard_links.c) that then starts zt.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "forge/hidden_name.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scratch_dir.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using test_support::bytes_t;
using test_support::readBytes;

constexpr int kFilterCannotRun = 77;

struct program_run_t {
    int status = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;
    std::string out;
    std::string errors;
};

// zt with the words, run in the folder, under the filter or not; with killAt, the save
// routine kills it there (POINT#N, see forge/staged_file.cpp).
program_run_t runZtIn(const fs::path& folder, bool withoutLinks, std::vector<std::string> words,
                      const std::string& killAt = {}) {
    const test_support::ScratchDir streams;
    const std::string out = streams.file("out").string();
    const std::string errors = streams.file("errors").string();
    words.insert(words.begin(), ZT_PROGRAM);
    if (withoutLinks) words.insert(words.begin(), ZT_NO_HARD_LINKS);
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || outFd < 0 || errFd < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
        ::dup2(in, STDIN_FILENO);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        if (!killAt.empty()) ::setenv("ZT_SAVE_KILL_AT", killAt.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    program_run_t run;
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = test_support::readText(out);
    run.errors = test_support::readText(errors);
    return run;
}

bool filterRunsHere() {
    const test_support::ScratchDir scratch;
    return runZtIn(scratch.path(), true, {"--version"}).status != kFilterCannotRun;
}

// Every file of the folder by name, with its content.
std::map<std::string, bytes_t> folderContents(const fs::path& folder) {
    std::map<std::string, bytes_t> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        contents[entry.path().filename().string()] = readBytes(entry.path());
    return contents;
}

void copyWriterInputs(const test_support::ScratchDir& scratch) {
    scratch.copyFixture("cat/cat.d64", "source.d64");
    scratch.copyFixture("cat/cat.d64", "x.d64");
    scratch.copyFixture("archive/five.lnx", "a.lnx");
    for (const std::string part : {"1!game", "2!game", "3!game", "4!game"})
        scratch.copyFixture("zipcode/" + part, part);
}

// Every writer, making a new file and replacing its own, does on such a file system what it
// does elsewhere: the same messages, status and files, and nothing left beside them. ch's copy
// beside an archive is made once and then refused, the name never taken over.
TEST(NoHardLinks, EveryWriterWorksAsElsewhere) {
    if (!filterRunsHere()) GTEST_SKIP() << "the seccomp filter cannot run here";
    const std::vector<std::vector<std::string>> runs = {
        {"ch", "-e", "23", "x.d64:%18.1"},
        {"ch", "-e", "24", "x.d64:%18.2"},
        {"ch", "-e", "23", "a.lnx:%1.0"},
        {"ch", "-e", "21", "a.lnx:%1.0"},
        {"unar", "a.lnx", "out"},
        {"unar", "a.lnx", "out.d64"},
        {"zip", "source.d64", "set"},
        {"zip", "x.d64", "set"},
        {"unzip", "1!game", "back"},
        {"unzip", "1!set", "back.d64"},
        {"merge", "-o", "out.reu", "source.d64"},
        {"merge", "-o", "out.reu", "source.d64"},
        {"render", "a.lnx"},
        {"render", "source.d64"},
    };
    const test_support::ScratchDir plain;
    const test_support::ScratchDir withoutLinks;
    copyWriterInputs(plain);
    copyWriterInputs(withoutLinks);
    for (const std::vector<std::string>& words : runs) {
        const std::string label = words[0] + " " + words[words.size() - 1];
        const program_run_t expected = runZtIn(plain.path(), false, words);
        const program_run_t run = runZtIn(withoutLinks.path(), true, words);
        EXPECT_EQ(run.status, expected.status) << label << ": " << run.errors;
        EXPECT_EQ(run.out, expected.out) << label;
        EXPECT_EQ(run.errors, expected.errors) << label;
    }
    EXPECT_EQ(folderContents(withoutLinks.path()), folderContents(plain.path()));
    EXPECT_TRUE(fs::exists(withoutLinks.file("a.d64")));
    for (const fs::directory_entry& entry : fs::directory_iterator(withoutLinks.path()))
        EXPECT_FALSE(forge::isHiddenName(entry.path().filename().string())) << entry.path();
}

// zip over an existing set, killed before and after each rename: no part's name is ever
// missing, each part is whole, old or new, and each file left beside the set is named after
// the part it copies and holds that part, old or new, whole.
TEST(NoHardLinks, ZipKilledAtEachRenameLeavesEveryPartsName) {
    if (!filterRunsHere()) GTEST_SKIP() << "the seccomp filter cannot run here";
    const test_support::ScratchDir scratch;
    scratch.copyFixture("cat/cat.d64", "source.d64");
    const std::vector<std::string> parts = {"1!set", "2!set", "3!set", "4!set"};
    std::map<std::string, bytes_t> old;
    for (const std::string& part : parts) old[part] = test_support::readFixture("zipcode/five/" + part.substr(0, 2) + "five");
    ASSERT_EQ(runZtIn(scratch.path(), true, {"zip", "source.d64", "set"}).status, 0);
    std::map<std::string, bytes_t> fresh;
    for (const std::string& part : parts) fresh[part] = readBytes(scratch.file(part));
    for (const std::string& part : parts) ASSERT_NE(old[part], fresh[part]) << part;

    for (const std::string point : {"kept", "renamed"}) {
        for (std::size_t reached = 1; reached <= parts.size(); ++reached) {
            const std::string killAt = point + "#" + std::to_string(reached);
            for (const std::string& part : parts) test_support::writeBytes(scratch.file(part), old[part]);
            const program_run_t run = runZtIn(scratch.path(), true, {"zip", "source.d64", "set"}, killAt);
            ASSERT_EQ(run.signal, SIGKILL) << killAt << " never reached: " << run.errors;
            std::size_t renamed = 0;
            for (const std::string& part : parts) {
                ASSERT_TRUE(fs::exists(scratch.file(part))) << part << " missing at " << killAt;
                const bytes_t content = readBytes(scratch.file(part));
                EXPECT_TRUE(content == old[part] || content == fresh[part]) << part << " cut at " << killAt;
                if (content == fresh[part]) ++renamed;
            }
            EXPECT_EQ(renamed, point == std::string("kept") ? reached - 1 : reached) << killAt;
            // Left: the new parts not yet renamed, and a copy of each old part kept so far.
            std::size_t left = 0;
            for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
                const std::string name = entry.path().filename().string();
                if (!forge::isHiddenName(name)) continue;
                ++left;
                const std::string part = name.substr(1, name.find(".zt-") - 1);
                ASSERT_TRUE(old.contains(part)) << name << " names no part";
                const bytes_t content = readBytes(entry.path());
                EXPECT_TRUE(content == old[part] || content == fresh[part]) << name << " at " << killAt;
                fs::remove(entry.path());
            }
            EXPECT_EQ(left, parts.size() - renamed + reached) << killAt;
        }
    }
}

}  // namespace
}  // namespace app
