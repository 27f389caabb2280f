/*
 * The default scan reads the whole range through bytesAt and hands it on as one piece.
 */
#include "platter/fileid/byte_source.hpp"

namespace platter::fileid {

bool ByteSource::scan(std::uint64_t offset, std::uint64_t length, const piece_handler_t& take) {
    // A zero length succeeds without calling take.
    if (length == 0) return true;
    const std::span<const std::uint8_t> bytes = bytesAt(offset, length);
    if (bytes.empty()) return false;
    take(bytes);
    return true;
}

}  // namespace platter::fileid
