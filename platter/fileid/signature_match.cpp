/*
 * Matches signature sets against program data at fixed offsets, at offsets moved for the program's
 * load address, or counted back from the data's end. matchSignatureSet tries the unmoved offsets
 * first, then the moved ones.
 */
#include "platter/fileid/byte_match.hpp"
#include "platter/fileid/signature_sets.hpp"

namespace platter::fileid {

namespace {

// Signature offsets are written for programs loaded at BASIC's start.
constexpr std::int64_t kBasicStart = 0x0801;

// Every piece at its offset plus `shift`; a moved offset below 1 never matches.
bool matchShifted(const FileBytes& data, std::span<const signature_piece_t> pieces, std::int64_t shift) {
    for (const auto& one : pieces) {
        const std::int64_t offset = std::int64_t{one.offset} + shift;
        // With a negative shift, a piece moved to offset 0 is rejected too, so it never lands on
        // the load address's low byte.
        if (offset < 1 && shift < 0) return false;
        if (offset < 0 || !matchAt(data, static_cast<std::uint64_t>(offset), one.view())) return false;
    }
    return true;
}

}  // namespace

bool matchPieces(const FileBytes& data, std::span<const signature_piece_t> pieces) {
    return matchShifted(data, pieces, 0);
}

file_traits_t matchSignatureSet(const FileBytes& data, const signature_set_t& set) {
    if (set.pieceCount == 0) return g_unknown_traits;
    if (matchPieces(data, set.view())) return recognised(set.type);
    const std::int64_t load = readLe16(data, 0);
    // A file loaded at $0801 already had its only placement tried. Example: load $1001 gives shift
    // -2048, so a piece at 2100 is sought at 52.
    if (data.size() < 2 || load == kBasicStart) return g_unknown_traits;
    if (matchShifted(data, set.view(), kBasicStart - load)) return recognised(set.type);
    return g_unknown_traits;
}

file_traits_t matchSignatureSetAtEnd(const FileBytes& data, const signature_set_t& set) {
    if (set.pieceCount == 0) return g_unknown_traits;
    for (const auto& one : set.view()) {
        if (!matchAtEnd(data, one.offset, one.view())) return g_unknown_traits;
    }
    return recognised(set.type);
}

}  // namespace platter::fileid
