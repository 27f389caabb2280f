#pragma once
// Test support: runs the whole program (argument parsing included) in a child process of its
// own, since the option objects are process-wide, and hands back what it wrote. For test
// programs that link the app library.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "tests/support/files.hpp"
#include "tests/support/in_child.hpp"
#include "tests/support/scratch_dir.hpp"

namespace test_support {

struct zt_run_t {
    bool ran = false;  // the child finished cleanly
    int status = -1;
    std::string out;
    std::string errors;
};

// `zt words...` with standard input from `input` (/dev/null when empty); with `oneStream`, the
// error stream goes where standard output goes, as `2>&1` sends it, and `errors` stays empty.
inline zt_run_t runZt(std::vector<std::string> words, const std::filesystem::path& input = {},
                      bool oneStream = false) {
    const ScratchDir scratch;
    const std::string out = scratch.file("stdout").string();
    const std::string errors = scratch.file("stderr").string();
    const std::string status = scratch.file("status").string();
    const std::string in = input.empty() ? std::string("/dev/null") : input.string();
    zt_run_t result;
    result.ran = app::inChild([=]() mutable {
        const int inFd = ::open(in.c_str(), O_RDONLY);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(inFd, STDIN_FILENO);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(oneStream ? outFd : errFd, STDERR_FILENO);
        std::vector<char*> argv;
        words.insert(words.begin(), "zt");
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const int code = app::runMain(static_cast<int>(words.size()), argv.data());
        writeText(status, std::to_string(code));
        return std::string();
    });
    result.out = readText(out);
    result.errors = readText(errors);
    const std::string code = readText(status);
    if (!code.empty()) result.status = std::stoi(code);
    return result;
}

// Starts zt with the words in a child process of its own, run in the directory with its streams
// on /dev/null (the error stream into `errorsTo` where given), and returns at once with the
// child's id; with killAt, the save routine kills it there (POINT#N, see forge/staged_file.cpp).
inline pid_t startZt(const std::filesystem::path& directory, std::vector<std::string> words,
                     const std::string& killAt = {}, const std::filesystem::path& errorsTo = {}) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    const int null = ::open("/dev/null", O_RDWR);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, stream);
    if (!errorsTo.empty()) ::dup2(::open(errorsTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    if (!killAt.empty()) ::setenv("ZT_SAVE_KILL_AT", killAt.c_str(), 1);
    words.insert(words.begin(), "zt");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::_exit(app::runMain(static_cast<int>(words.size()), argv.data()));
}

}  // namespace test_support
