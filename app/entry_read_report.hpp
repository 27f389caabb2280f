#pragma once
// The one wording of an entry's read that did not give all of its file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platter/core/entry_read.hpp"
#include "platter/petscii/charset.hpp"

namespace platter {
class Disk;
struct dir_entry_t;
}

namespace app {

// Why the read of entry [index] is not whole, for one error line: "entry [N] could not be
// read: block 1.0 holds no data (21, read error (no sync))" (`stopCause` the drive's reason for
// the block where its chain stopped), "entry [N] could not be read: its chain runs into the BAM
// at 18.0", "entry [N] is cut short: 1000 of 5080 bytes could be read", "entry [N] is cut short:
// its chain leaves the disk at 17.3 → 99.0", what a REL file's side sectors disagree on, or what
// is wrong with the area of its partition (`directoryTrack` the track of the directory it is
// listed in); nothing for a whole read and for one that its container's report names.
std::optional<std::string> readProblemText(const platter::entry_read_t& read, std::uint64_t index,
                                           std::uint64_t directoryTrack, std::string_view stopCause = {});

// readProblemText for a read of an entry of `disk`, the drive's reason asked of it for a first
// block whose read failed.
std::optional<std::string> entryReadProblem(platter::Disk& disk, const platter::entry_read_t& read, std::uint64_t index,
                                            std::uint64_t directoryTrack);

// What is said of an archive expanded from the bytes of an entry that could be read only in
// part: "the entry is cut short: its chain leaves the disk at 1.10 → 99.0; the archive was
// expanded from the 2794 bytes read".
std::string openedFromPartText(const platter::entry_read_t& read);

// "entry [N] does not agree with its side sectors: its chain ends after 61 of the 130 blocks
// they list", "the side-sector chain of entry [N] leaves the disk at 26.2 → 99.0", or what else
// a REL file's side sectors and its chain first disagree on.
std::string sideSectorFaultText(const platter::side_sector_fault_t& fault, std::uint64_t index);

// "record 1 of 'NAME' has 300 blocks; a GEOS Convert file can hold 255", one for each record
// the read counted short: the form holds all of their data, but its record table has one byte
// for a record's blocks, so an import of it would lose the blocks past the 255th.
std::vector<std::string> recordsCountedShortWarnings(const platter::entry_read_t& read,
                                                     const platter::dir_entry_t& entry, platter::Charset charset);

}  // namespace app
