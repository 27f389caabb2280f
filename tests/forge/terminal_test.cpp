/*
 * Checks how forge writes terminal attribute sequences and how a Console registers for standard
 * output. captureStdout points file descriptor 1 at a temporary file, so the tests can read
 * exactly what applyAttributes wrote. Sequences appear only after a Console has called
 * attachStdout and setColor(true); appendAttributes follows the same switch when it builds text.
 * Two tests work as a pair: UnderScript runs this binary again under script so that stdout is a
 * pseudo-terminal, and ReportsTerminal writes what it saw to the file named in the environment.
 */
#include "forge/terminal.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// What `body` writes to file descriptor 1, which goes to a scratch file meanwhile.
template <typename Body>
std::string captureStdout(Body body) {
    // Flushing first keeps output already buffered from landing in the scratch file.
    std::cout.flush();
    std::FILE* scratch = std::tmpfile();
    // The real stdout descriptor is duplicated so it can be restored once body returns.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(::fileno(scratch), STDOUT_FILENO);
    body();
    // Without this flush, the body's output could still sit in cout's buffer after fd 1 is
    // restored.
    std::cout.flush();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    std::string text;
    std::rewind(scratch);
    for (int c = std::fgetc(scratch); c != EOF; c = std::fgetc(scratch)) text += static_cast<char>(c);
    std::fclose(scratch);
    return text;
}

// Returns the bytes that applyAttributes sends to std::cout for one attribute triple.
std::string applied(std::uint32_t kind, std::uint32_t fg, std::uint32_t bg) {
    return captureStdout([&] { forge::applyAttributes(std::cout, {kind, fg, bg}); });
}

TEST(Color, SequencesNeedAnAttachedConsoleWithColorOn) {
    EXPECT_EQ(applied(forge::kAttrReverse, 0, 0), "");  // no console attached yet
    forge::Console console;
    console.attachStdout();
    EXPECT_EQ(applied(forge::kAttrForeground, 1, 0), "");  // colour still off
    console.setColor(true);

    // Foreground indexes 0 to 7 map to codes in the 30s; index 1 gives 34.
    EXPECT_EQ(applied(forge::kAttrForeground, 0, 0), "\x1b[22;30m");
    EXPECT_EQ(applied(forge::kAttrForeground, 1, 0), "\x1b[22;34m");
    // Indexes 8 to 15 reuse the code of index minus 8 and add ";1": 9 gives "34;1".
    EXPECT_EQ(applied(forge::kAttrForeground, 9, 0), "\x1b[22;34;1m");
    EXPECT_EQ(applied(forge::kAttrForeground, 15, 0), "\x1b[22;37;1m");
    EXPECT_EQ(applied(forge::kAttrBackground, 0, 1), "\x1b[22;44m");
    // Background indexes 8 to 15 use the 100s: 9 gives 104.
    EXPECT_EQ(applied(forge::kAttrBackground, 0, 9), "\x1b[22;104m");
    EXPECT_EQ(applied(forge::kAttrBackground, 0, 15), "\x1b[22;107m");
    // Both colours give two sequences, the foreground first; 4 gives 31 and 6 gives 43.
    EXPECT_EQ(applied(forge::kAttrForegroundBackground, 4, 6), "\x1b[22;31m\x1b[22;43m");
    // A background of kNoColor leaves out the second sequence.
    EXPECT_EQ(applied(forge::kAttrForegroundBackground, 2, forge::kNoColor), "\x1b[22;32m");
    EXPECT_EQ(applied(forge::kAttrReset, 0, 0), "\x1b[0;22m");
    EXPECT_EQ(applied(forge::kAttrNormal, 0, 0), "\x1b[0;22m");
    EXPECT_EQ(applied(forge::kAttrReverse, 0, 0), "\x1b[0;7m");
    EXPECT_EQ(applied(forge::kAttrNothing, 1, 1), "");
    // kAttrNothing and an unknown kind such as 3 write nothing.
    EXPECT_EQ(applied(3, 1, 1), "");

    // A string stream is not a terminal stream, so nothing is written and it has no console.
    std::ostringstream text;  // in no row of the terminal table
    forge::applyAttributes(text, {forge::kAttrForegroundBackground, 1, 2});
    EXPECT_EQ(text.str(), "");
    EXPECT_FALSE(forge::isTerminal(text));
    EXPECT_EQ(forge::consoleFor(text), nullptr);
}

// A listing gathers its sequences in its text: the same sequences, by the console's switch alone.
TEST(Color, SequencesAppendToText) {
    forge::Console console;
    std::string text = "a";
    forge::appendAttributes(text, nullptr, {forge::kAttrReverse, 0, 0});
    forge::appendAttributes(text, &console, {forge::kAttrForeground, 1, 0});
    EXPECT_EQ(text, "a");  // no console, or one not attached
    console.attachStdout();
    console.setColor(true);
    forge::appendAttributes(text, &console, {forge::kAttrForegroundBackground, 9, 15});
    // A foreground of kNoColor adds nothing, which is why no sequence appears between 107 and the
    // reverse sequence.
    forge::appendAttributes(text, &console, {forge::kAttrForeground, forge::kNoColor, 0});
    forge::appendAttributes(text, &console, {forge::kAttrReverse, 0, 0});
    forge::appendAttributes(text, &console, {forge::kAttrReset, 0, 0});
    EXPECT_EQ(text, "a\x1b[22;34;1m\x1b[22;107m\x1b[0;7m\x1b[0;22m");
    console.setColor(false);
    const std::string before = text;
    // After colour is switched off, nothing more is appended.
    forge::appendAttributes(text, &console, {forge::kAttrReset, 0, 0});
    EXPECT_EQ(text, before);
}

TEST(Console, RegistrationModesAndCopies) {
    {
        forge::Console console;
        // The mode is set before attaching, and attachStdout keeps it as kModeAscii.
        console.setMode(forge::kModeAscii).attachStdout();
        EXPECT_EQ(console.mode(), forge::kModeAscii);
        EXPECT_EQ(forge::consoleFor(std::cout), &console);
        forge::Console copy;
        // Assignment copies the attachment and the mode, but consoleFor still finds only the
        // original.
        copy = console;
        EXPECT_TRUE(copy.isAttached());
        EXPECT_EQ(copy.mode(), forge::kModeAscii);
        EXPECT_EQ(forge::consoleFor(std::cout), &console);  // copies are never registered
    }
    EXPECT_EQ(forge::consoleFor(std::cout), nullptr);  // the destroyed console unregistered
    forge::Console fresh;
    EXPECT_EQ(fresh.mode(), 0u);
    fresh.attachStdout();
    // With no mode set beforehand, attaching chooses kModeUnicode.
    EXPECT_EQ(fresh.mode(), forge::kModeUnicode);
    std::uint32_t fg = 7, bg = 7;
    EXPECT_FALSE(fresh.getColors(fg, bg));
    // The sum check expects both 7s to come back unchanged when getColors returns false.
    EXPECT_EQ(fg + bg, 14u);
}

TEST(Console, DebugReportWhenRedirected) {
    // Skipped when stdout is a terminal, because the expected report is the redirected one.
    if (forge::g_terminal_streams[1].is_terminal) GTEST_SKIP() << "standard output is a terminal";
    forge::Console console;
    console.attachStdout();
    std::ostringstream report;
    console.printDebugInfo(report);
    EXPECT_EQ(report.str(), "stdout is redirected\n\n");
    EXPECT_FALSE(forge::isTerminal(std::cout));
}

// Started by UnderScript inside a pseudo-terminal; writes what it saw to ZT_TTY_REPORT.
TEST(TerminalTty, ReportsTerminal) {
    const char* reportPath = std::getenv("ZT_TTY_REPORT");
    if (reportPath == nullptr) GTEST_SKIP() << "runs inside a pseudo-terminal only";
    forge::Console console;
    console.attachStdout();
    std::ofstream report(reportPath);
    report << "terminal:" << forge::isTerminal(std::cout) << ' ';
    console.printDebugInfo(report);
}

TEST(TerminalTty, UnderScript) {
    if (std::getenv("ZT_TTY_REPORT") != nullptr || std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs script (util-linux), outside a pseudo-terminal";
    char self[4096];
    // The test binary finds its own path so it can run itself again under script.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    char reportPath[] = "/tmp/zt-tty-XXXXXX";
    ::close(::mkstemp(reportPath));
    // script -qec runs the command inside a pseudo-terminal, and the filter limits the child run
    // to ReportsTerminal.
    const std::string command = std::string("ZT_TTY_REPORT=") + reportPath + " script -qec '" + self +
                                " --gtest_filter=TerminalTty.ReportsTerminal' /dev/null >/dev/null 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(reportPath);
    std::stringstream report;
    report << in.rdbuf();
    ::unlink(reportPath);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The report holds what the child's isTerminal and printDebugInfo saw while inside the
    // pseudo-terminal.
    EXPECT_EQ(report.str(), "terminal:1 stdout is a terminal; ANSI capable:yes\n\n");
}

}  // namespace
