#include "app/block_pattern_search.hpp"

#include <cstring>

namespace app {

namespace {

// How common a byte is in images: formatting fills, padding and spaces.
constexpr int commonness(std::uint8_t byte) {
    switch (byte) {
        case 0x00: return 3;
        case 0x01:
        case 0xFF:
        case 0xA0:
        case 0x20: return 2;
        case 0x4B:
        case 0x41:
        case 0x60:
        case 0xEA: return 1;
        default: return 0;
    }
}

// Beyond this many candidates that were no match a run is searched without memchr, so data
// full of the rare byte costs no more than a plain search.
constexpr std::size_t kMaxMisses = 256;

}  // namespace

BlockPatternSearch::BlockPatternSearch(std::span<const std::uint8_t> pattern, std::size_t blockSize, bool linked)
    : pattern_(pattern.begin(), pattern.end()), failure_(pattern_.size() + 1), blockSize_(blockSize), linked_(linked) {
    for (std::size_t length = 2; length <= pattern_.size(); ++length) {
        std::size_t state = failure_[length - 1];
        while (state > 0 && pattern_[state] != pattern_[length - 1]) state = failure_[state];
        failure_[length] = static_cast<std::uint16_t>(pattern_[state] == pattern_[length - 1] ? state + 1 : 0);
    }
    const std::size_t last = pattern_.empty() ? 0 : pattern_.size() - 1;
    std::array<std::uint16_t, 256> counts{};
    for (std::size_t i = 0; i < last; ++i) ++counts[pattern_[i]];
    for (std::size_t c = 0; c < 256; ++c)
        positionsStart_[c + 1] = static_cast<std::uint16_t>(positionsStart_[c] + counts[c]);
    positions_.resize(last);
    std::array<std::uint16_t, 256> next{};
    for (std::size_t c = 0; c < 256; ++c) next[c] = positionsStart_[c];
    for (std::size_t i = last; i-- > 0;) positions_[next[pattern_[i]]++] = static_cast<std::uint16_t>(i);
    for (std::size_t i = 1; i < pattern_.size(); ++i) {
        if (commonness(pattern_[i]) < commonness(pattern_[rare_])) rare_ = i;
    }
}

std::size_t BlockPatternSearch::find(std::span<const std::uint8_t> run, std::size_t from, std::size_t& misses) const {
    const std::size_t m = pattern_.size();
    if (from + m > run.size()) return run.size();
    const std::uint8_t* data = run.data();
    if (misses > kMaxMisses) {
        const void* hit = ::memmem(data + from, run.size() - from, pattern_.data(), m);
        return hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) : run.size();
    }
    const std::size_t last = run.size() - m;  // the last start that fits
    while (from <= last) {
        const void* hit = std::memchr(data + from + rare_, pattern_[rare_], last - from + 1);
        if (!hit) return run.size();
        const std::size_t start = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) - rare_;
        if (std::memcmp(data + start, pattern_.data(), m) == 0) return start;
        if (++misses > kMaxMisses) return find(run, start + 1, misses);
        from = start + 1;
    }
    return run.size();
}

std::size_t BlockPatternSearch::partialStart(const std::uint8_t* block, std::size_t size, std::size_t from) const {
    const std::uint8_t end = block[size - 1];
    // Highest pattern position first: the leftmost start.
    for (std::size_t k = positionsStart_[end]; k < positionsStart_[end + 1]; ++k) {
        const std::size_t start = size - 1 - positions_[k];
        if (start >= from && std::memcmp(block + start, pattern_.data(), size - start) == 0) return start;
    }
    return size;
}

std::size_t BlockPatternSearch::advance(std::size_t state, std::uint8_t byte) const {
    while (state > 0 && pattern_[state] != byte) state = failure_[state];
    return pattern_[state] == byte ? state + 1 : 0;
}

std::optional<std::size_t> BlockPatternSearch::continuedStart(std::span<const std::uint8_t> block, std::size_t first,
                                                             std::span<const std::uint8_t> next) const {
    const std::size_t m = pattern_.size();
    // No whole match lies in the block from `first` on: the state at its end stands for every
    // partial match there, the longest and, through its failure links, each shorter one.
    // A partial match is shorter than the pattern: the block's last m - 1 bytes hold it.
    std::size_t state = 0;
    const std::size_t tail = block.size() - std::min(block.size(), m - 1);
    for (std::size_t i = std::max(first, tail); i < block.size(); ++i) state = advance(state, block[i]);
    // The first whole match the next bytes complete starts leftmost; one that would start
    // past the block is none of the block's.
    for (std::size_t j = 0; j + 1 < m && j < next.size() && state > 0; ++j) {
        state = advance(state, next[j]);
        if (state == m) return block.size() - (m - j - 1);
    }
    return std::nullopt;
}

bool BlockPatternSearch::scan(std::span<const std::uint8_t> run,
                              const std::function<bool(const block_hit_t&)>& found, std::size_t from) const {
    return linked_ ? scanLinked(run, found, from) : scanStream(run, found, from);
}

bool BlockPatternSearch::scanLinked(std::span<const std::uint8_t> run,
                                    const std::function<bool(const block_hit_t&)>& found, std::size_t from) const {
    const std::size_t m = pattern_.size();
    constexpr std::size_t size = kLinkedBlockSize;
    const std::size_t blocks = run.size() / size;
    const std::size_t length = blocks * size;
    std::size_t block = from / size;   // the first block whose partial match is not yet settled
    std::size_t resume = from % size;  // where a partial match may start in that block
    std::size_t misses = 0;
    while (true) {
        const std::size_t at = find(run.first(length), from, misses);
        const bool hit = at < length;
        const std::size_t atBlock = at / size;
        for (; block < atBlock; ++block, resume = 0) {
            const std::size_t start = partialStart(run.data() + block * size, size, resume);
            if (start < size && !found({block, start, true})) return false;
        }
        if (!hit) return true;
        const std::size_t offset = at - atBlock * size;
        if (offset + m > size) {
            // Runs into the next block in memory, which is no match; nor is
            // any later start in this block.
            from = (block + 1) * size;
            continue;
        }
        if (!found({block, offset, false})) return false;
        from = at + m;
        resume = offset + m;
    }
}

bool BlockPatternSearch::scanStream(std::span<const std::uint8_t> run,
                                    const std::function<bool(const block_hit_t&)>& found, std::size_t from) const {
    const std::size_t m = pattern_.size();
    const std::size_t blocks = run.size() / blockSize_;
    if (blocks == 0) return true;
    const std::span<const std::uint8_t> whole = run.first(blocks * blockSize_);
    std::size_t misses = 0;
    for (std::size_t at = find(whole, from, misses); at < whole.size(); at = find(whole, from, misses)) {
        if (!found({at / blockSize_, at % blockSize_, false})) return false;
        from = at + m;
    }
    // A partial match lies in the last block: the pattern is no longer than a block.
    const std::size_t last = (blocks - 1) * blockSize_;
    const std::size_t start = partialStart(whole.data() + last, blockSize_, from > last ? from - last : 0);
    return start >= blockSize_ || found({blocks - 1, start, true});
}

}  // namespace app
