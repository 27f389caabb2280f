#pragma once
// The words for where a chain of blocks stopped and for a block without data, which a
// container's report, an entry's read and a block read all say alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platter/core/chain_walk.hpp"
#include "platter/core/disk_damage.hpp"

namespace app {

// Where a chain stopped, with `subject` naming the chain ("the directory chain"):
// "... turns back at block 18.1", "... leaves the disk at 18.1 → 99.0", "... ends at block
// 18.4, which cannot be read", "... ends at block 19.0, which the file ends before", "... runs
// into the header of partition 'PART' at 70.0"; empty for a chain that ended whole.
std::string chainStopText(std::string_view subject, const platter::chain_stop_t& stop);

// The words for how the walk of a directory (or partition table) ended, when it stopped at
// damage: "the directory chain leaves the disk at 18.1 → 99.0"; nothing otherwise.
std::optional<std::string> directoryStopText(platter::directory_kind kind, const platter::chain_stop_t& stop);

// The drive's message for an error byte ("23, read error (checksum error in data block)");
// empty for a good block or a code without one.
std::string_view errorByteText(std::uint8_t byte);

// A block read that gave nothing: "block 1.0 holds no data", with the drive's reason where
// there is one ("block 1.0 holds no data (21, read error (no sync))").
std::string blockWithoutDataText(const platter::track_sector_t& block, std::string_view cause);

}  // namespace app
