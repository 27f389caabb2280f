#pragma once
// The intact half of the damage sweep: containers in the forms real tools and real disks give
// them, each of which must open, list and read without a word of damage.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/scratch_dir.hpp"

namespace intact_sweep {

using test_support::bytes_t;

struct intact_shape_t {
    std::string name;  // the form it stands for
    std::string file;  // its file name: the extension opens it as zt would
    bytes_t bytes;
};

// Sound forms built from the fixtures by the edits real tools and disks make.
std::vector<intact_shape_t> editedShapes();
// Sound images that cc1541, cbmconvert and the CMD fixture writer make, built in `dir`; those of
// a tool that is not installed are left out.
std::vector<intact_shape_t> toolShapes(const test_support::ScratchDir& dir);

// What a sound container says or does that it should not, or nothing: it opens, its damage
// reports are whole, every entry reads whole, and `zt ls -l` and `zt ls -D` of its file warn of
// nothing, report no error and exit 0.
std::optional<std::string> noiseOf(const std::filesystem::path& file, const bytes_t& bytes);

}  // namespace intact_sweep
