#pragma once
// Everything a container knows is wrong with it, in one report: what its file lacks, what
// its opener could not fill, how the walk of its directory ended, and what its kind says in
// its own words. Whether it may be written back is answered here, once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platter/core/chain_walk.hpp"
#include "platter/core/entry_read.hpp"

namespace platter {

// The chain a container's listing walks.
enum class directory_kind : std::uint8_t {
    directory,       // a directory chain of CBM blocks, or the kind's own directory
    partitionTable,  // a table of partitions
};

// A subdirectory or partition inside the container that its listing names damaged.
enum class nested_damage : std::uint8_t { none, partition, subdirectory };

// A block of the header or BAM whose error byte records a read the drive could not make.
struct recorded_error_t {
    track_sector_t block;
    std::uint8_t code = 0;  // the error byte
    bool header = false;    // the header block (else one of the BAM)
};

struct disk_damage_t {
    bool sizeUnknown = false;    // a size its kind does not know
    bool missesBlocks = false;   // blocks its file ends before: a cut image
    bool incomplete = false;     // blocks its opener could not fill (a zipcode part missing)
    bool sourceChanged = false;  // the host file lost bytes it had while it was read
    bool areaFaults = false;     // an entry reserves an area its kind cannot use (told where it is listed)
    nested_damage nested = nested_damage::none;  // below the directory: asked before a save only
    directory_kind directoryKind = directory_kind::directory;
    chain_stop_t directory;          // how the walk of the current directory ended
    // The walk ended at a block whose read failed: its error byte records it, or its GCR sector
    // did not decode, which a save records as the error byte it earned.
    bool directoryAtFailedRead = false;
    std::vector<recorded_error_t> unreadHeaderBlocks;  // told, but kept by a save
    std::vector<std::string> notes;  // what its kind and its opener say of it in their own words
    // What its kind says of the directory itself (a header that links to no directory block):
    // told for each subdirectory a command enters, as for the top.
    std::vector<std::string> directoryNotes;
    // The subdirectories a directory below the top lists whose headers name another directory as
    // their parent, by slot: it was entered from elsewhere, and what is read through it is not
    // its own. Each is named where it is listed.
    std::vector<std::uint64_t> childrenOfOthers;
    // Opened from an entry of another container (an archive inside an image) whose read gave
    // only part of its file: how that read ended, its bytes counted in `streamed`. Held by
    // pointer: every other report copies nothing for it.
    std::shared_ptr<const entry_read_t> openedFromPart;

    bool whole() const {
        return maySave() && directory.whole() && unreadHeaderBlocks.empty() && childrenOfOthers.empty();
    }
    // Only an image that holds all its blocks is written back: a save would write what is
    // missing as if it were not, a cut image shorter, and one of an unknown size reshaped.
    // Blocks its own error bytes mark unread are its content, which a save keeps.
    bool maySave() const {
        return !sizeUnknown && !missesBlocks && !incomplete && !sourceChanged && !areaFaults &&
               nested == nested_damage::none && notes.empty() && directoryNotes.empty() && !openedFromPart &&
               (directory.whole() || directoryAtFailedRead);
    }
};

}  // namespace platter
