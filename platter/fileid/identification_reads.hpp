#pragma once
// What identification reads of a file, whatever its size. Every detector decides by the size and
// by bytes within the file's first kIdentifiedHeadBytes or its last kIdentifiedTailBytes, so a
// file read in order need keep no more than those for its identification: a detector that names
// an image kind looks at its head, a few known offsets and the size, one that classifies content
// at most the bytes its rule looks at, within its size range.

#include <cstdint>

namespace platter::fileid {

// The text classifier counts the bytes of at most the first 32 KiB, which tell text from data
// as well as the whole file would; a larger file (an image opened by its extension) is judged by
// them, so that naming it reads no more than that.
inline constexpr std::uint64_t kTextSampleBytes = std::uint64_t{32} << 10;

// The program a compiler's signature names loads into the 64 KiB of a C64, after its load address.
inline constexpr std::uint64_t kLargestProgramBytes = (std::uint64_t{64} << 10) + 2;

// The head covers the text sample of a file and of the program a virus carries inside it.
inline constexpr std::uint64_t kIdentifiedHeadBytes = kTextSampleBytes + (std::uint64_t{64} << 10);
// Signatures found before the end of a file stand at most 64 KiB before it.
inline constexpr std::uint64_t kIdentifiedTailBytes = std::uint64_t{64} << 10;

}  // namespace platter::fileid
