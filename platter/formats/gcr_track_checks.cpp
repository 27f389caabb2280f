#include "platter/formats/gcr_track_checks.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platter {

namespace {

constexpr std::size_t kLongestTail = 2047;
// A revolution at the nominal speed of the innermost zone (6250 bytes) and of the outermost
// (7692), widened by how far a drive's speed drifts: a sync mark's repeat is looked for within.
constexpr std::size_t kShortestRevolution = 6250 * 95 / 100;
constexpr std::size_t kLongestRevolution = 7692 * 105 / 100;
// The first sync marks of the head whose repeats give the candidates, and how many at most.
constexpr std::size_t kHeadSyncMarks = 2;
constexpr std::size_t kMostCandidates = 32;
// A candidate window is looked at for runs this long or longer: shorter ones say nothing of a period.
constexpr std::size_t kCandidateStride = 8;
// The strides of the passes over every window: a pass finds every run at least its stride
// long, so the first that finds one ends the search; the last finds them all.
constexpr std::array<std::size_t, 3> kPassStrides = {256, 16, 1};

// A run of equal bytes between the dump's first `window` bytes and its last.
struct run_t {
    std::size_t length = 0;
    std::size_t window = SIZE_MAX;
    std::size_t start = 0;

    // Longer wins; of equal runs, the one of the shorter window, then the earlier one.
    bool beats(const run_t& other) const {
        if (length != other.length) return length > other.length;
        if (window != other.window) return window < other.window;
        return start < other.start;
    }
};

// Finds the run findTrackPeriod keeps without comparing every window byte by byte: a run at
// least k bytes long holds one of every k bytes in a row, so a window is probed every k bytes
// (k the pass's stride, or more where the best run so far asks more of a better one), and a
// probe that agrees is widened to its whole run, eight bytes at a time. The windows that carry
// a sync mark of the head onto one of the tail are looked at first: where the dump repeats,
// the run they give leaves every other window a probe or two.
class PeriodSearch {
public:
    explicit PeriodSearch(std::span<const std::uint8_t> track)
        : track_(track), longestWindow_(std::min(kLongestTail, track.size() / 2)) {}

    run_t longestRun() {
        if (longestWindow_ == 0) return best_;
        for (const std::size_t window : syncMarkWindows()) scan(window, kCandidateStride);
        for (const std::size_t stride : kPassStrides) {
            for (std::size_t window = longestWindow_; window > 0; --window) scan(window, stride);
            if (best_.length >= stride) break;
        }
        return best_;
    }

private:
    // The byte after a run of 0xFF that starts at or after `from` and before `to`; `to` when none does.
    std::size_t syncMarkEnd(std::size_t from, std::size_t to) const {
        if (from >= to) return to;
        const auto begin = track_.begin();
        const auto mark = std::find(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(to),
                                    std::uint8_t{0xFF});
        if (mark == begin + static_cast<std::ptrdiff_t>(to)) return to;
        const auto end = std::find_if(mark, track_.end(), [](std::uint8_t byte) { return byte != 0xFF; });
        return std::min(static_cast<std::size_t>(end - begin), to);
    }

    // The windows whose shift carries one of the head's first sync marks onto a later one a
    // revolution on.
    std::vector<std::size_t> syncMarkWindows() const {
        const std::size_t size = track_.size();
        const std::size_t shortestShift = std::max(kShortestRevolution, size - longestWindow_);
        std::vector<std::size_t> windows;
        std::size_t head = 0;
        for (std::size_t mark = 0; mark < kHeadSyncMarks; ++mark) {
            head = syncMarkEnd(head, longestWindow_);
            if (head >= longestWindow_) break;
            const std::size_t to = std::min(size, head + kLongestRevolution + 1);
            for (std::size_t tail = syncMarkEnd(head + shortestShift, to);
                 tail < to && windows.size() < kMostCandidates; tail = syncMarkEnd(tail + 1, to)) {
                if (const std::size_t window = size - (tail - head); head < window) windows.push_back(window);
            }
            ++head;
        }
        return windows;
    }

    bool sameWord(std::size_t at, std::size_t shift) const {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, track_.data() + at, sizeof head);
        std::memcpy(&tail, track_.data() + at + shift, sizeof tail);
        return head == tail;
    }
    bool same(std::size_t at, std::size_t shift) const { return track_[at] == track_[at + shift]; }

    // The least length of a run of the window, from `from` on, that beats the best one.
    std::size_t shortestBetter(std::size_t window, std::size_t from) const {
        const bool tieWins = window < best_.window || (window == best_.window && from < best_.start);
        return std::max<std::size_t>(1, tieWins ? best_.length : best_.length + 1);
    }

    // Every run of the window at least `stride` long, and any other a probe meets, held
    // against the best one.
    void scan(std::size_t window, std::size_t stride) {
        const std::size_t shift = track_.size() - window;
        std::size_t from = 0;  // where the next run may start: the byte before it disagrees
        for (;;) {
            const std::size_t shortest = shortestBetter(window, from);
            const std::size_t probe = from + std::max(stride, shortest) - 1;
            if (probe >= window) return;
            if (!same(probe, shift)) {
                from = probe + 1;
                continue;
            }
            std::size_t start = probe;
            while (start >= from + 8 && sameWord(start - 8, shift)) start -= 8;
            while (start > from && same(start - 1, shift)) --start;
            // A run from here on that beats the best one holds this byte.
            const std::size_t reach = start + shortest - 1;
            if (reach >= window) return;
            if (reach > probe && !same(reach, shift)) {
                from = reach + 1;
                continue;
            }
            std::size_t end = probe + 1;
            while (end + 8 <= window && sameWord(end, shift)) end += 8;
            while (end < window && same(end, shift)) ++end;
            if (const run_t run{end - start, window, start}; run.beats(best_)) best_ = run;
            from = end + 1;
        }
    }

    std::span<const std::uint8_t> track_;
    std::size_t longestWindow_;
    run_t best_;
};

}  // namespace

bool isAllSync(std::span<const std::uint8_t> track) {
    return std::all_of(track.begin(), track.end(), [](std::uint8_t b) { return b == 0xFF; });
}

std::optional<track_period_t> findTrackPeriod(std::span<const std::uint8_t> track) {
    const run_t best = PeriodSearch(track).longestRun();
    if (best.length == 0) return std::nullopt;
    return track_period_t{best.start, track.size() - best.window - best.start};
}

}  // namespace platter
