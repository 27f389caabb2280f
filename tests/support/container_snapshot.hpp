#pragma once
// Test support: a container opened in process as `zt` opens a file of its name, and what
// listing and reading all of it gives, subdirectories and partitions included.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platter/core/disk.hpp"

namespace test_support {

// The container the bytes hold, opened as `zt` opens a file of that name (identified first,
// its extension the fallback), a name below tests/data in its fixture's folder; null when it
// does not open.
std::unique_ptr<platter::Disk> openCopy(const std::string& name, std::vector<std::uint8_t> bytes);

// What reading one entry gave.
struct entry_seen_t {
    std::string key;  // path of names and type bytes; an area refused gets an entry of its own
    bool whole = false;
    std::vector<std::uint8_t> bytes;
};
struct snapshot_t {
    bool opened = false;
    bool reportNamed = false;  // some damage report (the image's, a partition's) is not whole
    std::vector<entry_seen_t> entries;
};
snapshot_t snapshotOf(platter::Disk* disk);

}  // namespace test_support
