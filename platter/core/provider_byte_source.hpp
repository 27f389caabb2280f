#pragma once
// A provider's bytes as identification reads them: a range asked for is read once and kept, as
// the image built over the provider keeps it. A scan of a file larger than the open step reads
// whole passes through a buffer instead, so its memory stays flat in the file's size.

#include <cstdint>
#include <span>

#include "platter/core/data_provider.hpp"
#include "platter/fileid/byte_source.hpp"

namespace platter {

class ProviderByteSource final : public fileid::ByteSource {
public:
    explicit ProviderByteSource(DataProvider& provider) : provider_(provider) {}

    std::uint64_t size() const override { return provider_.size(); }
    std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::uint64_t length) override;
    bool scan(std::uint64_t offset, std::uint64_t length, const fileid::piece_handler_t& take) override;

private:
    DataProvider& provider_;
};

}  // namespace platter
