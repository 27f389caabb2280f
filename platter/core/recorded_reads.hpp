#pragma once
// What an image records of the reads of its blocks, asked by byte offset: the error byte a
// window over its bytes (a partition) reads its blocks through, as the image itself does.

#include <cstdint>

namespace platter {

class RecordedReads {
public:
    // The error byte recorded for the block at byte `offset` of the image's bytes; 0 for none.
    virtual std::uint8_t errorByteAt(std::uint64_t offset) const = 0;

protected:
    ~RecordedReads() = default;
};

}  // namespace platter
