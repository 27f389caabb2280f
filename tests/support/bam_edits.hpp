#pragma once
// Test support: BAM entries written as a DOS writes them for tracks it leaves wholly free, by
// the formats' published layouts (not the production classes), on an image's bytes.

#include <cstddef>
#include <cstdint>

#include "tests/support/d64_image.hpp"
#include "tests/support/files.hpp"

namespace test_support {

// Byte offset of a block of an 8050 or 8250 image.
inline std::size_t d80Offset(std::uint64_t track, std::uint64_t sector) {
    const auto sectors = [](std::uint64_t t) -> std::uint64_t {
        const std::uint64_t side = (t - 1) % 77 + 1;
        return side <= 39 ? 29 : side <= 53 ? 27 : side <= 64 ? 25 : 23;
    };
    std::size_t blocks = 0;
    for (std::uint64_t t = 1; t < track; ++t) blocks += sectors(t);
    return (blocks + sector) * 256;
}

// A 1541 BAM's entries of tracks 36-40 at `layoutAt` (0xC0 SpeedDOS, 0xAC DolphinDOS, 0x90
// PrologicDOS), every block free.
inline void freeFortyTrackEntries(bytes_t& image, std::size_t layoutAt) {
    const std::size_t at = d64Offset(18, 0) + layoutAt;
    for (std::size_t k = 0; k < 5; ++k) {
        image.at(at + 4 * k) = 17;
        image.at(at + 4 * k + 1) = 0xff;
        image.at(at + 4 * k + 2) = 0xff;
        image.at(at + 4 * k + 3) = 0x01;
    }
}

// A 1571 header's free counts of tracks 36-70 (at 0xDD of 18/0), every block free but those of
// track 53, which holds the second side's maps.
inline void freeSecondSideCounts(bytes_t& image) {
    const std::size_t at = d64Offset(18, 0) + 0xdd;
    for (std::uint64_t track = 36; track <= 70; ++track) {
        const std::uint64_t side = track - 35;
        const std::uint8_t sectors = side <= 17 ? 21 : side <= 24 ? 19 : side <= 30 ? 18 : 17;
        image.at(at + track - 36) = track == 53 ? 0 : sectors;
    }
}

// An 8250 BAM's entries of tracks 78-154 (in 38/3, 38/6 and 38/9), every block free.
inline void freeSecondSideOf8250(bytes_t& image) {
    for (std::uint64_t track = 78; track <= 154; ++track) {
        const std::uint64_t side = (track - 1) % 77 + 1;
        const std::uint8_t sectors = side <= 39 ? 29 : side <= 53 ? 27 : side <= 64 ? 25 : 23;
        const std::size_t at = d80Offset(38, 3 * ((track - 1) / 50)) + 6 + 5 * ((track - 1) % 50);
        image.at(at) = sectors;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint64_t bits = sectors > 8 * k ? sectors - 8 * k : 0;
            image.at(at + 1 + k) = static_cast<std::uint8_t>(bits >= 8 ? 0xff : (1u << bits) - 1);
        }
    }
}

// A block of a 1581 image marked used in the BAM of its top level (40/1, 40/2).
inline void useD81Block(bytes_t& image, std::uint64_t track, std::uint64_t sector) {
    const std::size_t entry = ((40 - 1) * 40 + (track <= 40 ? 1 : 2)) * 256 + 16 + 6 * ((track - 1) % 40);
    const auto bit = static_cast<std::uint8_t>(1u << (sector % 8));
    if ((image.at(entry + 1 + sector / 8) & bit) == 0) return;
    image.at(entry + 1 + sector / 8) &= static_cast<std::uint8_t>(~bit);
    --image.at(entry);
}

}  // namespace test_support
