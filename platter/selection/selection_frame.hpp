#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platter/core/dir_entry.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/track_sector.hpp"

namespace platter {

// One level of a processed selection: the disk and the directory of it its selectors apply to.
struct selection_frame_t {
    Disk* disk = nullptr;
    directory_handle_t directory;
    // Set for a disk opened from a file or a partition inside the container; the frame holds
    // it (a partition shared with whoever else has it open).
    std::shared_ptr<Disk> ownedDisk;
    // The names of the entries entered from the top frame to this one (partitions,
    // subdirectories, archives): where its messages say it lies.
    std::vector<std::array<std::uint8_t, 16>> within;
    std::uint64_t parent = 0;    // the frame this one was made from
    std::uint64_t archives = 0;  // archives and zipcode sets expanded on the way from frame 0
};

}  // namespace platter
