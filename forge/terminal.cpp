/*
 * Detects during static initialisation which standard streams are terminals, keeps a table from
 * each standard stream row to the Console attached to it, and builds ANSI SGR sequences from text
 * attributes. A Console enters itself in g_console_by_row through attach and clears its rows when
 * destroyed. consoleFor maps a stream to its standard FILE and then to the registered console.
 * appendAttributes and applyAttributes emit sequences only when that console has colour on and is
 * attached.
 */
#include "forge/terminal.hpp"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string>

#include <unistd.h>

namespace forge {

namespace {

// Indexed by colour & 7: the low three bits of a colour index pick the base SGR code, and bit 3
// marks the bright half.
constexpr std::array<unsigned, 8> kAnsiColorOrder = {30, 34, 32, 36, 31, 35, 33, 37};

bool fileIsTerminal(std::FILE* file) { return ::isatty(::fileno(file)) != 0; }

// The console attached to each row of the terminal table.
std::array<Console*, 4> g_console_by_row{};

constexpr std::size_t kStdoutRow = 1;

// The standard FILE behind a stream's buffer, or null for any other stream.
std::FILE* standardFileOf(const std::ios& stream) {
    const std::streambuf* buffer = stream.rdbuf();
    if (buffer == nullptr) return nullptr;
    // The stdin row never matches here, and the cerr and clog rows both lead to stderr, so a
    // stream sharing none of these buffers gets null.
    if (buffer == g_terminal_streams[kStdoutRow].buffer) return stdout;
    if (buffer == g_terminal_streams[2].buffer || buffer == g_terminal_streams[3].buffer) return stderr;
    return nullptr;
}

constexpr std::uint32_t kMaxColorIndex = 15;
constexpr std::string_view kResetSequence = "\x1b[0;22m";
constexpr std::string_view kReverseSequence = "\x1b[0;7m";

void writeSequence(const Console& console, std::string_view sequence) {
    if (console.writesColor()) std::cout << sequence;
}

// "ESC [ 22 ; code m", with ";1" before the m for the bold (bright) form.
void appendSgr(std::string& out, unsigned code, bool bold) {
    constexpr std::string_view kStart = "\x1b[22;";
    // Sixteen bytes hold the longest form: five prefix bytes, a code of at most three digits (37 +
    // 70 = 107), ";1" and 'm'.
    std::array<char, 16> sequence{};
    char* end = std::copy(kStart.begin(), kStart.end(), sequence.begin());
    end = std::to_chars(end, sequence.end(), code).ptr;
    if (bold) {
        *end++ = ';';
        *end++ = '1';
    }
    *end++ = 'm';
    out.append(sequence.data(), end);
}

// An index above 15 (kNoColor) is no colour: nothing is appended.
void appendForeground(std::string& out, const Console& console, std::uint32_t color) {
    // Example: colour 9 gives 9 & 7 = 1, so the code is kAnsiColorOrder[1] = 34 and bright is
    // true; with supportsBrightColors false this appends "\x1b[22;34;1m", with bold standing in
    // for brightness.
    if (color > kMaxColorIndex) return;
    const unsigned code = kAnsiColorOrder[color & 7];
    const bool bright = color >= 8;
    if (console.supportsBrightColors())
        appendSgr(out, code + (bright ? 60 : 0), false);
    else
        appendSgr(out, code, bright);
}

void appendBackground(std::string& out, std::uint32_t color) {
    if (color > kMaxColorIndex) return;
    // Background codes sit 10 above the base code, or 70 above it for indices 8-15, so colour 9
    // yields 34 + 70 = 104.
    appendSgr(out, kAnsiColorOrder[color & 7] + (color >= 8 ? 70 : 10), false);
}

}  // namespace

const std::array<terminal_stream_t, 4> g_terminal_streams = {{
    {fileIsTerminal(stdin), std::cin.rdbuf(), stdin},
    {fileIsTerminal(stdout), std::cout.rdbuf(), stdout},
    {fileIsTerminal(stderr), std::cerr.rdbuf(), stderr},
    {fileIsTerminal(stderr), std::clog.rdbuf(), stderr},
}};

Console::~Console() { unregister(); }

void Console::unregister() {
    // Clears every row still pointing at this console; a copy was never registered, so destroying
    // a copy leaves the original's rows alone.
    for (Console*& registered : g_console_by_row) {
        if (registered == this) registered = nullptr;
    }
}

void Console::attach(std::ostream& stream) {
    stream_ = &stream;
    // Registers for each row whose buffer is the stream's; a stream sharing no standard buffer
    // only sets stream_, and consoleFor never finds it.
    for (std::size_t row = 0; row < g_terminal_streams.size(); ++row) {
        if (g_terminal_streams[row].buffer == stream.rdbuf()) g_console_by_row[row] = this;
    }
    attached_ = true;
    // Any mode other than ascii, including the initial 0, becomes unicode.
    mode_ = mode_ == kModeAscii ? kModeAscii : kModeUnicode;
}

void Console::attachStdout() { attach(std::cout); }

Console& Console::setMode(std::uint32_t mode) {
    mode_ = mode;
    return *this;
}

bool Console::getColors(std::uint32_t&, std::uint32_t&) const { return false; }

// Like normal and reverse, this ignores stream_, writes to std::cout, and writes only when
// writesColor holds.
void Console::reset() const { writeSequence(*this, kResetSequence); }

void Console::normal() const { writeSequence(*this, kResetSequence); }

void Console::reverse() const { writeSequence(*this, kReverseSequence); }

void Console::printDebugInfo(std::ostream& out) const {
    out << "stdout ";
    if (!g_terminal_streams[kStdoutRow].is_terminal) {
        out << "is redirected\n\n";
        return;
    }
    // "ANSI capable" reports only whether attach has run, not whether colour is on.
    out << "is a terminal; ANSI capable:" << (attached_ ? "yes" : "no") << "\n\n";
}

void initTerminal() {}

bool isTerminal(const std::ios& stream) {
    for (const terminal_stream_t& row : g_terminal_streams) {
        // The first row whose buffer matches decides; a stream with any other buffer counts as not
        // a terminal.
        if (row.buffer == stream.rdbuf()) return row.is_terminal;
    }
    return false;
}

Console* consoleFor(const std::ios& stream) {
    std::FILE* file = standardFileOf(stream);
    if (file == nullptr) return nullptr;
    Console* console = nullptr;
    for (std::size_t row = 0; row < g_terminal_streams.size(); ++row) {
        // Every row with that FILE is checked and the last one wins, so for stderr the console of
        // the clog row is returned.
        if (g_terminal_streams[row].file == file) console = g_console_by_row[row];
    }
    return console;
}

void appendAttributes(std::string& out, const Console* console, const text_attr_t& attr) {
    // With no console, colour off or no attach, out is left unchanged.
    if (console == nullptr || !console->writesColor()) return;
    switch (attr.kind) {
        case kAttrForeground: appendForeground(out, *console, attr.foreground); break;
        case kAttrBackground: appendBackground(out, attr.background); break;
        case kAttrForegroundBackground:
            appendForeground(out, *console, attr.foreground);
            appendBackground(out, attr.background);
            break;
        case kAttrReset:
        case kAttrNormal: out += kResetSequence; break;
        case kAttrReverse: out += kReverseSequence; break;
        default:  // kAttrNothing and unknown kinds write nothing
            break;
    }
}

std::ostream& applyAttributes(std::ostream& stream, const text_attr_t& attr) {
    std::string sequence;
    // The sequence is built whole and written once; when nothing applies, an empty string is
    // written.
    appendAttributes(sequence, consoleFor(stream), attr);
    return stream << sequence;
}

}  // namespace forge
