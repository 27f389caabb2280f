/*
 * Recognises packed and crunched programs by matching signature sets of their unpacking code, then
 * adds metadata read from fixed spots in the data. Family detectors walk a span of sets through
 * firstMatch and keep the first hit; single-type detectors check one type's own set, sometimes
 * only its leading pieces. After a type is known, addCredit and addBasic64Form look it up in small
 * tables and append a credit text or a P-code or machine-code flag. They key on traits.type, so
 * they must run after matching.
 */
#include "platter/fileid/packer_detectors.hpp"

#include <algorithm>

#include "platter/fileid/byte_match.hpp"
#include "platter/fileid/identification_reads.hpp"
#include "platter/fileid/metadata_items.hpp"
#include "platter/fileid/metadata_keys.hpp"
#include "platter/fileid/signature_sets.hpp"
#include "platter/fileid/type_ids.hpp"

namespace platter::fileid {

namespace {

// Where a packer keeps its credit text, for the types that quote one.
struct credit_t {
    std::uint32_t type;
    // Offset of the credit text from the start of the data.
    std::uint64_t offset;
    // Bytes to take; addBytesAt cuts this at the data's end and adds nothing when no byte is left.
    std::uint64_t length;
};

// Scanned in full by addCredit, so a type listed twice would get two credit items.
constexpr credit_t kPackerCredits[] = {
    {type_id::byg_compactor, 7, 13},   {type_id::time_cruncher_v31, 7, 15}, {type_id::flexible_code_compactor, 7, 10},
    {type_id::unnamed_packer, 27, 33}, {type_id::austro_speed, 7, 19},      {type_id::austro_speed_688, 7, 19},
    {type_id::basic64_v100, 7, 21},    {type_id::basic64_v102, 7, 21},      {type_id::basic64_v103, 7, 21},
};

// The Chrysagon variant keeps its text 4 bytes further in and 3 bytes longer than the other three.
constexpr credit_t kCruncherAbCredits[] = {
    {type_id::bitimploder_1, 12, 23},
    {type_id::bitimploder_2, 12, 23},
    {type_id::bitimploder_chrysagon, 16, 26},
    {type_id::bitimploder_exploding, 12, 23},
};

// Appends one credit item for each row whose type equals the detected type; the unknown type is in
// no table, so it gets nothing.
void addCredit(file_traits_t& traits, std::span<const credit_t> credits, const FileBytes& data) {
    for (const auto& credit : credits) {
        if (credit.type == traits.type)
            addBytesAt(traits, metadata_key::credit_text, data, credit.offset, credit.length);
    }
}

// BASIC-64 compiles to P-code when its interpreter's entry is called somewhere
// behind the header, in the program the C64 loads; machine code otherwise.
void addBasic64Form(file_traits_t& traits, const FileBytes& data) {
    struct marker_t {
        std::uint32_t type;
        std::uint8_t bytes[6];
    };
    static constexpr marker_t kMarkers[] = {
        {type_id::basic64_v100, {0x00, 0x00, 0x00, 0x20, 0xDF, 0x1A}},
        {type_id::basic64_v102, {0x00, 0x00, 0x00, 0x20, 0xFD, 0x1A}},
        {type_id::basic64_v103, {0x00, 0x00, 0x00, 0x20, 0x11, 0x1B}},
    };
    // Only the detected version's marker is searched; any other type, unknown included, skips the
    // loop body.
    for (const auto& marker : kMarkers) {
        if (marker.type != traits.type) continue;
        constexpr std::size_t kSearchStart = 32;
        // The window starts past the 32-byte header and spans kLargestProgramBytes - 32 bytes, so
        // it ends where the largest program would.
        const auto body = data.subspan(kSearchStart, kLargestProgramBytes - kSearchStart);
        const bool pcode =
            std::search(body.begin(), body.end(), std::begin(marker.bytes), std::end(marker.bytes)) != body.end();
        // The value is always 0; the key alone carries the result.
        addWord(traits, pcode ? metadata_key::pcode : metadata_key::mcode, 0);
    }
}

// The first set of the family that matches, or the unknown result.
template <typename Matcher>
file_traits_t firstMatch(const FileBytes& data, std::span<const signature_set_t> family, Matcher match) {
    for (const auto& set : family) {
        // Each set is tried with the caller's matcher, plain or end-anchored; when two sets would
        // match, the earlier one in the family wins.
        file_traits_t traits = match(data, set);
        if (traits.type != type_id::unknown) return traits;
    }
    return g_unknown_traits;
}

// The type when the first `pieces` pieces of its own set stand at their offsets.
file_traits_t bySinglePieces(const FileBytes& data, std::uint32_t type, std::size_t pieces) {
    const auto set = singleSignature(type).view();
    // A type with no set of its own has an empty set, so any nonzero piece count falls to unknown
    // here.
    if (set.size() < pieces || !matchPieces(data, set.first(pieces))) return g_unknown_traits;
    return recognised(type);
}

// The Time Cruncher v5 variant, once its decruncher's first pieces were seen.
std::uint32_t timeCruncher5Variant(const FileBytes& data) {
    static constexpr std::uint32_t kCenturyVariants[] = {
        type_id::timecruncher_v51_century,
        type_id::timecruncher_v51_plus_century,
        type_id::timecruncher_v52_century,
        type_id::time_cruncher5_2mhz_0001,
    };
    // Century variants are tried before the 2 MHz v5.0 set, so one of them wins when both would
    // match.
    for (std::uint32_t type : kCenturyVariants) {
        if (matchSignatureSet(data, singleSignature(type)).type == type) return type;
    }
    if (matchSignatureSet(data, singleSignature(type_id::time_crunch_2mhz_v50)).type != type_id::unknown) {
        // The character '2' at offset 15 marks v5.2; any other byte keeps v5.0.
        return data[15] == '2' ? type_id::time_crunch_2mhz_v52 : type_id::time_crunch_2mhz_v50;
    }
    if (matchSignatureSet(data, singleSignature(type_id::time_crunch_v50_sta)).type != type_id::unknown) {
        return type_id::time_crunch_v50_sta;
    }
    // No finer variant matched, so the file counts as the generic 2 MHz type.
    return type_id::time_cruncher5_2mhz;
}

}  // namespace

// Only the first two pieces of the Stubby Noter set must match.
file_traits_t detectStubbyNoter(const FileBytes& data) { return bySinglePieces(data, type_id::stubby_noter, 2); }

file_traits_t detectByteBoiler(const FileBytes& data) {
    static constexpr std::uint8_t kCode[] = {0x9D, 0xF0, 0x00, 0xE8, 0xD0, 0xF7, 0x4C, 0x4E};
    // A fixed code run at offset 20; unlike matchSignatureSet, no shift for the load address is
    // tried.
    return matchAt(data, 20, kCode) ? recognised(type_id::byte_boiler) : g_unknown_traits;
}

file_traits_t detectBhpVirus(const FileBytes& data) { return bySinglePieces(data, type_id::bhp_virus, 1); }

file_traits_t detectTurbocopyCrunch2(const FileBytes& data) {
    return bySinglePieces(data, type_id::turbocopy_crunch2, 1);
}

file_traits_t detectTurbocopyCrunch3(const FileBytes& data) {
    return bySinglePieces(data, type_id::turbocopy_crunch3, 1);
}

file_traits_t detectPackerFamily(const FileBytes& data) {
    // matchSignatureSet also accepts programs loaded away from $0801, so sets match moved code
    // too.
    file_traits_t traits = firstMatch(data, g_packer_signatures, matchSignatureSet);
    // Both annotations key on the matched type, so they must follow the match; for unknown they
    // add nothing.
    addBasic64Form(traits, data);
    addCredit(traits, kPackerCredits, data);
    return traits;
}

file_traits_t detectTheCruncherAB(const FileBytes& data) {
    // These sets are anchored at the data's end, so their offsets count back from it.
    file_traits_t traits = firstMatch(data, g_cruncher_ab_signatures, matchSignatureSetAtEnd);
    addCredit(traits, kCruncherAbCredits, data);
    return traits;
}

file_traits_t detectCompressorAlg(const FileBytes& data) {
    return matchSignatureSet(data, singleSignature(type_id::compressor_alg));
}

file_traits_t detectCompressorFamily(const FileBytes& data) {
    file_traits_t traits = firstMatch(data, g_compressor_signatures, matchSignatureSet);
    // Every compressor-family hit takes 32 bytes from offset 7 as its credit.
    if (traits.type != type_id::unknown) addBytesAt(traits, metadata_key::credit_text, data, 7, 32);
    return traits;
}

file_traits_t detectTimeCruncher5(const FileBytes& data) {
    // The first v5 piece gates everything; without it the file is unknown.
    if (bySinglePieces(data, type_id::time_cruncher5, 1).type == type_id::unknown) return g_unknown_traits;
    // The 2 MHz decruncher's piece: a file too short for it is the plain algorithm.
    const auto twoMhz = singleSignature(type_id::time_cruncher5_2mhz).view().front();
    std::uint32_t type = type_id::time_cruncher5;
    if (data.size() >= std::uint64_t{twoMhz.offset} + twoMhz.length) {
        // Long enough to hold the 2 MHz piece but with other bytes there: not a v5 file at all.
        if (!matchAt(data, twoMhz.offset, twoMhz.view())) return g_unknown_traits;
        type = timeCruncher5Variant(data);
    }
    file_traits_t traits = recognised(type);
    // Every v5 result, variant or plain, takes 9 bytes from offset 7 as its credit.
    addBytesAt(traits, metadata_key::credit_text, data, 7, 9);
    return traits;
}

}  // namespace platter::fileid
