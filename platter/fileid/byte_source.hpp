#pragma once
// The bytes of a file that identification reads without holding the file: its size, and any
// range of it read when first asked for (a host file through the provider that reads it on
// demand, an entry's bytes as a streamed read hands them on).

#include <cstdint>
#include <functional>
#include <span>

namespace platter::fileid {

using piece_handler_t = std::function<void(std::span<const std::uint8_t> piece)>;

class ByteSource {
public:
    ByteSource() = default;
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    virtual std::uint64_t size() const = 0;
    // The `length` bytes from `offset`, kept while the source lives; empty when the range does not
    // lie in the file or cannot be read.
    virtual std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::uint64_t length) = 0;
    // Hands the `length` bytes from `offset` to `take` in order, a piece at a time, for a pass over
    // many bytes that need not be kept; false when a piece cannot be had (the pieces before it were
    // handed on). By default one piece, through bytesAt.
    virtual bool scan(std::uint64_t offset, std::uint64_t length, const piece_handler_t& take);
};

}  // namespace platter::fileid
