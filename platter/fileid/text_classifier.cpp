#include "platter/fileid/text_classifier.hpp"

#include <algorithm>

#include "platter/fileid/identification_reads.hpp"
#include "platter/fileid/type_ids.hpp"

namespace platter::fileid {

namespace {

struct text_counts_t {
    std::uint64_t size = 0;
    std::uint64_t control = 0;
    std::uint64_t quotedControl = 0;
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
    std::uint64_t crlf = 0;
    std::uint64_t lower = 0;
    std::uint64_t petsciiLetters = 0;

    std::uint64_t lineEnds() const { return cr + lf + crlf; }
    std::uint64_t percentOf(std::uint64_t count) const { return count * 100 / size; }
    std::uint64_t controlPercent() const { return percentOf(control); }
    std::uint64_t linePercent() const { return percentOf(lineEnds()); }
    std::uint64_t petsciiPercent() const { return percentOf(petsciiLetters); }
    // Line ends that are mostly LF or CR LF rather than CR alone.
    bool mostlyLfEnds() const { return crlf + lf >= cr; }
};

// Counts the bytes as they are handed on, a piece at a time: a CR is a CR LF when the byte
// after it, which may start the next piece, is an LF.
class ByteCounter {
public:
    void take(std::span<const std::uint8_t> piece) {
        // In locals, kept in registers: the bytes may alias a member.
        text_counts_t counts = counts_;
        bool crPending = crPending_;
        bool quoted = quoted_;
        // A run without quotes and line ends is counted without a branch a byte.
        for (std::size_t at = 0; at < piece.size(); at += kRunBytes) {
            const std::span<const std::uint8_t> run = piece.subspan(at, std::min(kRunBytes, piece.size() - at));
            if (run.size() < kRunBytes || crPending || !countPlainRun(run.first<kRunBytes>(), quoted, counts))
                countBytes(run, crPending, quoted, counts);
        }
        counts_ = counts;
        crPending_ = crPending;
        quoted_ = quoted;
    }
    // The counts once every byte was taken: a CR at the very end stands alone.
    text_counts_t counts() const {
        text_counts_t counts = counts_;
        if (crPending_) ++counts.cr;
        return counts;
    }

private:
    static constexpr std::size_t kRunBytes = 64;  // at most 64 of a kind: each count fits a byte

    static bool isControl(std::uint8_t byte) { return byte < 28 && byte != 5 && byte != 9 && byte != 10 && byte != 13; }
    static bool isLower(std::uint8_t byte) { return static_cast<std::uint8_t>(byte - 'a') < 26; }
    static bool isPetsciiLetter(std::uint8_t byte) { return static_cast<std::uint8_t>(byte - 0xC1) < 26; }

    static void countBytes(std::span<const std::uint8_t> bytes, bool& crPending, bool& quoted, text_counts_t& counts) {
        for (const std::uint8_t byte : bytes) {
            ++counts.size;
            if (crPending) {
                crPending = false;
                if (byte == 10) {
                    ++counts.crlf;
                    continue;
                }
                ++counts.cr;
            }
            if (byte == '"') {
                quoted = !quoted;
            } else if (byte == 13) {
                crPending = true;
            } else if (byte == 10) {
                ++counts.lf;
            } else if (isControl(byte)) {
                ++counts.control;
                if (quoted) ++counts.quotedControl;
            } else if (isLower(byte)) {
                ++counts.lower;
            } else if (isPetsciiLetter(byte)) {
                ++counts.petsciiLetters;
            }
        }
    }

    // Counts a run that holds no quote and no line end; false, counting nothing, for one that does.
    // Each count is a sum of one test a byte, which the compiler does many bytes at a time.
    static bool countPlainRun(std::span<const std::uint8_t, kRunBytes> run, bool quoted, text_counts_t& counts) {
        std::uint8_t control = 0, breaks = 0, lower = 0, petscii = 0;
        const auto tally = [](std::uint8_t& count, int counted) { count = static_cast<std::uint8_t>(count + counted); };
        for (const std::uint8_t byte : run) {
            tally(control, (byte < 28) - (byte == 5) - (byte == 9));
            tally(breaks, (byte == 10) + (byte == 13) + (byte == '"'));
            tally(lower, isLower(byte));
            tally(petscii, isPetsciiLetter(byte));
        }
        if (breaks != 0) return false;
        counts.size += run.size();
        counts.control += control;
        if (quoted) counts.quotedControl += control;
        counts.lower += lower;
        counts.petsciiLetters += petscii;
        return true;
    }

    text_counts_t counts_;
    bool crPending_ = false;
    bool quoted_ = false;
};

// The named steps of the decision, entered from the size rules and from each other.
class TextRules {
public:
    explicit TextRules(const text_counts_t& counts) : c_(counts) {}

    std::uint32_t decide() const {
        if (c_.lineEnds() == 0 && c_.control == 0) {
            return c_.lower >= c_.petsciiLetters ? type_id::unix_text : type_id::petscii;
        }
        return c_.size < 161 ? smallFile() : largeFile();
    }

private:
    std::uint32_t smallFile() const {
        if (c_.crlf > c_.lf + c_.cr) {
            const bool fewControls =
                c_.control <= 2 ? (c_.size < 80 || c_.controlPercent() < 5) : c_.controlPercent() < 5;
            if (fewControls) return type_id::dos_text;
            if (c_.mostlyLfEnds()) return text();
            return c_.size >= 80 ? mixed() : shortFile();
        }
        if (c_.lf > c_.crlf + c_.cr) {
            if (c_.size >= 80) return c_.controlPercent() < 5 ? type_id::unix_text : lettersOrLines();
            return c_.control < 3 ? type_id::unix_text : lfCheck();
        }
        if (c_.mostlyLfEnds()) return text();
        if (c_.size < 80) return shortFile();
        return c_.controlPercent() > 4 ? mixed() : letters();
    }

    std::uint32_t largeFile() const {
        if (c_.linePercent() == 0) return type_id::unknown;
        if (c_.crlf > 0) {
            if (c_.crlf > c_.lf + c_.cr) {
                if (c_.controlPercent() < 5) return type_id::dos_text;
                return c_.mostlyLfEnds() ? text() : mixed();
            }
            if (c_.crlf + c_.cr < c_.lf) return lfCheck();
        } else if (c_.cr < c_.lf) {
            return lfCheck();
        }
        if (c_.mostlyLfEnds()) return text();
        return c_.controlPercent() > 4 ? mixed() : letters();
    }

    std::uint32_t lfCheck() const {
        if (c_.controlPercent() < 5) return type_id::unix_text;
        return c_.mostlyLfEnds() ? text() : mixed();
    }

    std::uint32_t shortFile() const { return (c_.controlPercent() >= 5 && c_.control >= 3) ? mixed() : letters(); }

    std::uint32_t letters() const {
        if (c_.lower == 0 || c_.lower < c_.petsciiLetters) return type_id::petscii;
        return lettersOrLines();
    }

    std::uint32_t lettersOrLines() const { return c_.mostlyLfEnds() ? text() : mixed(); }

    std::uint32_t mixed() const {
        if (c_.linePercent() > 0) {
            const bool quotedCodes = c_.control == c_.quotedControl && c_.petsciiLetters >= c_.lower;
            const bool petsciiHeavy = c_.petsciiLetters >= c_.control && c_.petsciiLetters >= c_.lower;
            if (quotedCodes || petsciiHeavy) return type_id::petscii;
        }
        if ((c_.control <= 2 && c_.size < 80) || c_.controlPercent() < 5) {
            if (c_.petsciiPercent() <= 1) return type_id::mac_text;
        }
        return text();
    }

    std::uint32_t text() const {
        return (c_.linePercent() > 0 && c_.controlPercent() <= 10) ? type_id::text : type_id::unknown;
    }

    const text_counts_t& c_;
};

}  // namespace

file_traits_t detectTextOrData(const FileBytes& data) {
    if (data.empty()) return g_unknown_traits;
    ByteCounter counter;
    if (!data.scan(0, kTextSampleBytes, [&counter](std::span<const std::uint8_t> piece) { counter.take(piece); }))
        return g_unknown_traits;
    const std::uint32_t type = TextRules(counter.counts()).decide();
    return type == type_id::unknown ? g_unknown_traits : recognised(type);
}

}  // namespace platter::fileid
