#pragma once
// A file handed on in order, a piece at a time (as a streamed read of an entry gives it), of which
// identification keeps what it reads: the first kIdentifiedHeadBytes and the last
// kIdentifiedTailBytes. A read may count the bytes between without handing them on; a range
// between the two reads as none.

#include <cstdint>
#include <span>
#include <vector>

#include "platter/fileid/byte_source.hpp"

namespace platter::fileid {

class HeadTailSource final : public ByteSource {
public:
    // The piece of the file that starts `at` bytes into it; pieces come in order.
    void take(std::span<const std::uint8_t> piece, std::uint64_t at);
    // The read is over and gave a file of `size` bytes, those it counted unread included.
    void finish(std::uint64_t size);

    std::uint64_t size() const override { return size_; }
    std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::uint64_t length) override;
    // Every byte of the file is kept: it is no larger than what identification reads.
    bool holdsAll() const { return head_.size() == size_; }
    // The whole file, when it holdsAll.
    std::span<const std::uint8_t> all() const { return head_; }

private:
    std::vector<std::uint8_t> head_;
    std::vector<std::uint8_t> tail_;  // the last bytes handed on after the head, from tailStart_
    std::uint64_t tailStart_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace platter::fileid
