#pragma once
// What a detector sees of a file: its size and its bytes, held in memory or read from a
// ByteSource when asked for, so that identification touches only the bytes its detectors look at.

#include <concepts>
#include <cstdint>
#include <span>

#include "platter/fileid/byte_source.hpp"

namespace platter::fileid {

class FileBytes {
public:
    // Bytes in memory (a span, a vector), which must outlive the view.
    template <class Bytes>
        requires std::convertible_to<const Bytes&, std::span<const std::uint8_t>>
    FileBytes(const Bytes& bytes) : memory_(bytes), size_(memory_.size()) {}
    explicit FileBytes(ByteSource& source) : source_(&source), size_(source.size()) {}

    std::uint64_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The byte at the offset; 0 past the end of the file or when it cannot be read.
    std::uint8_t operator[](std::uint64_t offset) const;
    // Up to `length` bytes from the offset, cut at the end of the file; empty from its end on or
    // when they cannot be read.
    std::span<const std::uint8_t> subspan(std::uint64_t offset, std::uint64_t length) const;
    // The bytes from the offset to the end, as a file of its own.
    FileBytes from(std::uint64_t offset) const;
    // ByteSource::scan over the bytes from the offset, at most `length`, cut at the end of the file.
    bool scan(std::uint64_t offset, std::uint64_t length, const piece_handler_t& take) const;

private:
    FileBytes(ByteSource* source, std::span<const std::uint8_t> memory, std::uint64_t base, std::uint64_t size)
        : memory_(memory), source_(source), base_(base), size_(size) {}

    std::span<const std::uint8_t> memory_;
    ByteSource* source_ = nullptr;
    std::uint64_t base_ = 0;  // where this file starts in the source
    std::uint64_t size_ = 0;
};

}  // namespace platter::fileid
