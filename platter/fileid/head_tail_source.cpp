#include "platter/fileid/head_tail_source.hpp"

#include <algorithm>

#include "platter/fileid/identification_reads.hpp"

namespace platter::fileid {

void HeadTailSource::take(std::span<const std::uint8_t> piece, std::uint64_t at) {
    if (at < kIdentifiedHeadBytes && at == head_.size()) {
        const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(kIdentifiedHeadBytes - at, piece.size()));
        // A small file's head grows as a vector does; past a megabyte it takes all its room at
        // once, never twice that.
        if (const std::uint64_t needed = head_.size() + kept; needed > head_.capacity()) {
            constexpr std::uint64_t kSmallHead = std::uint64_t{1} << 20;
            head_.reserve(static_cast<std::size_t>(
                needed <= kSmallHead ? std::max<std::uint64_t>(2 * head_.capacity(), needed) : kIdentifiedHeadBytes));
        }
        head_.insert(head_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(kept));
        piece = piece.subspan(kept);
        at += kept;
    }
    if (piece.empty()) return;
    // A piece that does not follow the last one starts the tail afresh.
    if (at != tailStart_ + tail_.size() || piece.size() >= kIdentifiedTailBytes) {
        tail_.clear();
        tailStart_ = at;
    }
    tail_.insert(tail_.end(), piece.begin(), piece.end());
    // The last kIdentifiedTailBytes at least, trimmed now and then rather than every piece.
    if (tail_.size() >= 2 * kIdentifiedTailBytes) {
        const std::uint64_t dropped = tail_.size() - kIdentifiedTailBytes;
        tail_.erase(tail_.begin(), tail_.begin() + static_cast<std::ptrdiff_t>(dropped));
        tailStart_ += dropped;
    }
}

void HeadTailSource::finish(std::uint64_t size) {
    size_ = size;
    // A tail that does not reach the end is no tail; one that follows the head joins it; any
    // other is the last kIdentifiedTailBytes.
    if (tailStart_ + tail_.size() != size_) {
        tail_.clear();
    } else if (tailStart_ == head_.size()) {
        head_.insert(head_.end(), tail_.begin(), tail_.end());
        tail_.clear();
    } else if (tail_.size() > kIdentifiedTailBytes) {
        tail_.erase(tail_.begin(), tail_.end() - static_cast<std::ptrdiff_t>(kIdentifiedTailBytes));
    }
    tailStart_ = size_ - tail_.size();
}

std::span<const std::uint8_t> HeadTailSource::bytesAt(std::uint64_t offset, std::uint64_t length) {
    if (offset > size_ || length > size_ - offset || length == 0) return {};
    if (offset + length <= head_.size()) return std::span<const std::uint8_t>(head_).subspan(offset, length);
    if (offset >= tailStart_ && !tail_.empty())
        return std::span<const std::uint8_t>(tail_).subspan(offset - tailStart_, length);
    return {};
}

}  // namespace platter::fileid
