/*
 * Serves identification's byte reads from a data provider. bytesAt hands out the provider's own
 * range without copying it. scan defers to the base class for files small enough to be read whole.
 * Otherwise it copies the range through a buffer of at most one mebibyte and hands each piece to
 * the caller.
 */
#include "platter/core/provider_byte_source.hpp"

#include <algorithm>
#include <vector>

#include "forge/files.hpp"

namespace platter {

std::span<const std::uint8_t> ProviderByteSource::bytesAt(std::uint64_t offset, std::uint64_t length) {
    const std::uint8_t* bytes = provider_.rangeAt(offset, length);
    // A range the provider cannot give comes back as an empty span.
    return bytes ? std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(length))
                 : std::span<const std::uint8_t>();
}

bool ProviderByteSource::scan(std::uint64_t offset, std::uint64_t length, const fileid::piece_handler_t& take) {
    // A file the open step may read whole keeps what its identification read, so it is read once.
    if (provider_.size() <= forge::kLargestWholeRead) return ByteSource::scan(offset, length, take);
    constexpr std::uint64_t kPiece = std::uint64_t{1} << 20;
    // The buffer is never larger than the range: a 4096-byte scan allocates 4096 bytes.
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(kPiece, length)));
    for (std::uint64_t at = offset; at < offset + length;) {
        const std::span<std::uint8_t> into(piece.data(),
                                           static_cast<std::size_t>(std::min(kPiece, offset + length - at)));
        // A failed copy ends the scan with false, after the earlier pieces were already handed to
        // take.
        if (!provider_.copyBytes(at, into)) return false;
        take(into);
        at += into.size();
    }
    return true;
}

}  // namespace platter
