/*
 * Checks the text the file identifier produces: describe's name with braced metadata for whole
 * files, the rendering of single metadata items and number formats, and which file types yield a
 * nested record pointing into the file.
 */
#include "platter/fileid/describe.hpp"

#include <gtest/gtest.h>

#include "platter/fileid/metadata_keys.hpp"
#include "platter/fileid/nested_data.hpp"
#include "platter/fileid/type_ids.hpp"
#include "tests/support/bytes.hpp"

namespace platter::fileid {
namespace {

using test_support::Bytes;
using test_support::bytes;
using test_support::put;
using test_support::text;

// Wraps one key and value in a file_metadata_t and renders it through metadataToString.
std::string itemText(std::uint32_t key, Bytes value) {
    return metadataToString(file_metadata_t{key, std::move(value)});
}

TEST(Describe, NamesWithMetadataInBraces) {
    EXPECT_EQ(describe(Bytes{}), "(file empty)");
    EXPECT_EQ(describe(text("ab")), "(file too small)");
    // Three bytes that match nothing give the ellipsis, while two give "(file too small)".
    EXPECT_EQ(describe(Bytes{0, 1, 2}), "...");
    EXPECT_EQ(describe(text("hello\n")), "unix text");
    // A zeroed image of this size with both signatures placed must be named d64/35 with both flags
    // in braces.
    auto image = bytes(174848);
    put(image, 0, "CBM");
    put(image, 0x165AD, "GEOS format V1.0");
    EXPECT_EQ(describe(image), "d64/35 {c128 boot; GEOS}");
}

TEST(MetadataText, FlagsAndCounts) {
    EXPECT_EQ(itemText(metadata_key::c128_boot, {}), "c128 boot");
    EXPECT_EQ(itemText(metadata_key::t64_classic, {}), "classic");
    EXPECT_EQ(itemText(metadata_key::variant_7198, {}), "7198/var");
    EXPECT_EQ(itemText(metadata_key::line_count, {1, 0}), "1 line");
    EXPECT_EQ(itemText(metadata_key::line_count, {2, 0}), "2 lines");
    EXPECT_EQ(itemText(metadata_key::line_count, {0, 0}), "0 lines");
    // Counts are two little-endian bytes, 0x012C = 300; a single byte renders as nothing, as does
    // an unknown key.
    EXPECT_EQ(itemText(metadata_key::line_count, {0x2C, 0x01}), "300 lines");
    EXPECT_EQ(itemText(metadata_key::line_count, {1}), "");
    EXPECT_EQ(itemText(32, {}), "");
    EXPECT_EQ(metadataLabel(metadata_key::line_count), "%i line%s");
    EXPECT_EQ(metadataLabel(99), "");
}

TEST(MetadataText, GeosTypesAndTexts) {
    EXPECT_EQ(itemText(metadata_key::geos_file_type, {6}), "Application");
    EXPECT_EQ(itemText(metadata_key::geos_file_type, {14}), "Auto-Exec");
    EXPECT_EQ(itemText(metadata_key::geos_file_type, {15}), "");
    EXPECT_EQ(itemText(metadata_key::geos_file_type, {}), "");
    // A carriage return here, and the 0xA0 padding byte in the class, show as a backtick; the text
    // stops at the first zero byte.
    EXPECT_EQ(itemText(metadata_key::credit_text, {0x61, 0x62, 0x0D, 0x63, 0x00, 0x64}), "\"ab`c\"");
    EXPECT_EQ(itemText(metadata_key::credit_text, {0x00, 0x64}), "\"\"");
    EXPECT_EQ(itemText(metadata_key::credit_text, {}), "");
    EXPECT_EQ(itemText(metadata_key::geos_class, {'W', 'r', 'i', 't', 'e', 0xA0}), "Write`");
    // formatNumber takes exactly two little-endian bytes, 0x1234 = 4660; three bytes give an empty
    // string.
    EXPECT_EQ(formatNumber(file_metadata_t{0, {0x34, 0x12}}, "%i"), "4660");
    EXPECT_EQ(formatNumber(file_metadata_t{0, {0x34, 0x12, 0}}, "%i"), "");
}

TEST(NestedData, OnlyTheVirusCarriesAHostProgram) {
    auto infected = bytes(2040, 0xEA);
    put(infected, 0, {0x01, 0x08});
    const auto nested = metadataForType(infected, type_id::bhp_virus);
    ASSERT_EQ(nested.size(), 1u);
    // The record is a view into the input: its data pointer is the byte at offset 2032, and it
    // runs the last 8 bytes to the end.
    EXPECT_EQ(nested.front().subspan(0, 8).data(), infected.data() + 2032);
    EXPECT_EQ(nested.front().size(), 8u);
    EXPECT_TRUE(metadataForType(infected, type_id::basic_v20).empty());
    // Nothing behind the virus code: no nested record at all.
    infected.resize(2032);
    // Cut to 2032 bytes, nothing follows the virus code and no record is made; changing the file's
    // second byte also yields none.
    EXPECT_TRUE(metadataForType(infected, type_id::bhp_virus).empty());
    infected[1] = 0x10;
    EXPECT_TRUE(metadataForType(infected, type_id::bhp_virus).empty());
    EXPECT_TRUE(metadataForType(infected, type_id::unknown).empty());
}

}  // namespace
}  // namespace platter::fileid
