#pragma once
// Test support: a file read on demand whose bytes are made as they are asked for; it remembers
// every range asked for, and a scan hands the bytes on in pieces of a chosen size.

#include <cstdint>
#include <functional>
#include <list>
#include <span>
#include <utility>
#include <vector>

#include "platter/fileid/byte_source.hpp"

namespace platter::fileid {

class RecordingSource final : public ByteSource {
public:
    RecordingSource(std::uint64_t size, std::function<std::uint8_t(std::uint64_t)> byteAt, std::size_t piece)
        : size_(size), byteAt_(std::move(byteAt)), piece_(piece) {}
    // The bytes of a file held in memory.
    RecordingSource(std::span<const std::uint8_t> bytes, std::size_t piece)
        : RecordingSource(
              bytes.size(), [bytes](std::uint64_t at) { return bytes[at]; }, piece) {}

    std::uint64_t size() const override { return size_; }
    std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::uint64_t length) override {
        if (offset > size_ || length > size_ - offset || length == 0) return {};
        asked.emplace_back(offset, offset + length);
        std::vector<std::uint8_t>& bytes = kept_.emplace_back(length);
        for (std::uint64_t i = 0; i < length; ++i) bytes[i] = byteAt_(offset + i);
        return bytes;
    }
    bool scan(std::uint64_t offset, std::uint64_t length, const piece_handler_t& take) override {
        if (offset > size_ || length > size_ - offset) return false;
        asked.emplace_back(offset, offset + length);
        std::vector<std::uint8_t> piece;
        for (std::uint64_t at = offset; at < offset + length; at += piece.size()) {
            piece.resize(std::min<std::uint64_t>(piece_, offset + length - at));
            for (std::uint64_t i = 0; i < piece.size(); ++i) piece[i] = byteAt_(at + i);
            take(piece);
        }
        return true;
    }

    std::vector<std::pair<std::uint64_t, std::uint64_t>> asked;  // [offset, end) of every read

private:
    std::uint64_t size_;
    std::function<std::uint8_t(std::uint64_t)> byteAt_;
    std::size_t piece_;
    std::list<std::vector<std::uint8_t>> kept_;
};

}  // namespace platter::fileid
