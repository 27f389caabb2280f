/*
 * Each accessor first bounds the request by size_, then serves it from the memory span when there
 * is no source, or from the source shifted by base_, so a view made by from reads the same source
 * at its own start.
 */
#include "platter/fileid/file_bytes.hpp"

#include <algorithm>

namespace platter::fileid {

std::uint8_t FileBytes::operator[](std::uint64_t offset) const {
    if (offset >= size_) return 0;
    if (source_ == nullptr) return memory_[offset];
    const std::span<const std::uint8_t> byte = source_->bytesAt(base_ + offset, 1);
    return byte.empty() ? 0 : byte[0];
}

std::span<const std::uint8_t> FileBytes::subspan(std::uint64_t offset, std::uint64_t length) const {
    if (offset >= size_ || length == 0) return {};
    // For example size 10, offset 8, length 5 gives cut 2.
    const std::uint64_t cut = std::min(length, size_ - offset);
    if (source_ == nullptr) return memory_.subspan(offset, cut);
    return source_->bytesAt(base_ + offset, cut);
}

FileBytes FileBytes::from(std::uint64_t offset) const {
    // An offset past the end clamps to size_, giving an empty file rather than an out-of-range
    // span.
    const std::uint64_t start = std::min(offset, size_);
    if (source_ == nullptr) return FileBytes(nullptr, memory_.subspan(start), 0, size_ - start);
    return FileBytes(source_, {}, base_ + start, size_ - start);
}

bool FileBytes::scan(std::uint64_t offset, std::uint64_t length, const piece_handler_t& take) const {
    // Having nothing to hand on counts as success, not as a failed read.
    if (offset >= size_ || length == 0) return true;
    const std::uint64_t cut = std::min(length, size_ - offset);
    if (source_ == nullptr) {
        take(memory_.subspan(offset, cut));
        return true;
    }
    return source_->scan(base_ + offset, cut, take);
}

}  // namespace platter::fileid
