/*
 * Finds the data a BHP virus file carries behind its own code and returns it as a view into the
 * same bytes; every other type yields an empty list.
 */
#include "platter/fileid/nested_data.hpp"

#include "platter/fileid/byte_match.hpp"
#include "platter/fileid/identify.hpp"
#include "platter/fileid/type_ids.hpp"

namespace platter::fileid {

namespace {

constexpr std::uint16_t kBasicStart = 0x0801;
constexpr std::size_t kBhpHostOffset = 2032;

}  // namespace

std::vector<FileBytes> metadataForType(const FileBytes& data, std::uint32_t type) {
    if (type == type_id::unknown) type = identify(data).front().type;
    // Only a BHP virus file whose first two bytes read $0801 can carry anything.
    if (type != type_id::bhp_virus || readLe16(data, 0) != kBasicStart) return {};
    // A virus without a host program behind it carries nothing.
    if (data.size() <= kBhpHostOffset) return {};
    return {data.from(kBhpHostOffset)};
}

}  // namespace platter::fileid
