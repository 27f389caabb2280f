#pragma once
// The descent into what a directory entry holds, shared by deep listings and by selectors
// that nest: a subdirectory or partition entered on the same image, or an archive or
// zipcode set expanded from the entry's data.

#include <cstdint>
#include <string>

#include "platter/core/dir_entry.hpp"
#include "platter/core/directory_handle.hpp"
#include "platter/open/open_result.hpp"

namespace platter {

class Disk;

// Archives and zipcode sets expanded one inside another stop this many deep below the container
// a command opened. Subdirectories and partitions are no archive levels: they count toward the
// tree's own limit, Disk::kMaxDirectoryDepth.
inline constexpr std::uint64_t kMaxArchiveDepth = 16;

// Why the archive an entry holds is not expanded: "the archive of entry [3] nests deeper than 16
// archive levels".
std::string archiveTooDeepText(std::uint64_t index);

// What an entry holds, told from its type and name without reading its data.
enum class nested_kind { file, directory, partition, archive };

// Every entry of a partition table (opened through `Disk::openPartition`); else a partition
// or subdirectory entered on the same image (types 5 and 6 on an image that has them;
// elsewhere they are files), an archive or a zipcode part (by the name), or a plain file.
nested_kind nestedKindOf(const Disk& disk, const dir_entry_t& entry);

// What identification made of the data of an entry named as an archive.
enum class nested_data {
    archive,             // a kind that expands (or the kind its name gives, which opened whole):
                         // a failure text says why it did not
    unsupportedArchive,  // an archive kind nothing expands: not tried
    notArchive,          // no archive kind: tried as the kind the entry's name gives
};

struct nested_open_t : open_result_t {
    nested_data data = nested_data::archive;
};

// Reads the data of a file entry of `directory` and expands the archive or zipcode set it holds,
// named after the entry. Data cut short are identified and expanded as far as they go, and the archive's report
// names the cut (a part of a zipcode set cut short is read as the set's part that cannot be
// read); an entry of which nothing could be read expands to nothing, with a failure text, which
// its caller tells of the entry.
nested_open_t openNestedContainer(const Disk& disk, const directory_handle_t& directory, const dir_entry_t& entry);

}  // namespace platter
