// The intact half of the damage sweep: every intact shape (intact_shapes.cpp) and every sound
// fixture below tests/data is silent, and every fixture made damaged on purpose, listed here
// with what it lacks, is named. A damage rule's intact twin is a shape here; a real-world form
// learnt is a row.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>

#include "tests/app/intact_shapes.hpp"
#include "tests/support/container_snapshot.hpp"

namespace intact_sweep {
namespace {

// Fixtures made damaged on purpose, or holding what zt does not read, by path below tests/data
// or by folder, with what they lack; each must be named.
const std::map<std::string, std::string> kDamagedFixtures{
    {"archive/blocks.arc", "a file claims more blocks than the archive holds"},
    {"archive/blocks.spy", "files claim more bytes than the archive holds"},
    {"archive/checksum.arc", "a file fails its checksum"},
    {"archive/cut.lnx", "cut short"},
    {"archive/cut22.lnx", "cut short"},
    {"archive/cut_entry.arc", "a file cut short"},
    {"archive/five_dir_short.lnx", "the directory counts fewer blocks than its text takes"},
    {"archive/five_fewer.lnx", "the directory counts one file fewer"},
    {"archive/five_game_short.lnx", "a block count one too low"},
    {"archive/five_junk.lnx", "bytes after the last file"},
    {"archive/header_cut.sda", "ends inside a header"},
    {"archive/no_end.wr3", "no end mark"},
    {"archive/mixed_methods.lzh", "a file of a method zt does not expand"},
    {"archive/phantom.spy", "the directory names a file it does not hold"},
    {"archive/scratched_type.ark", "bytes no file accounts for"},
    {"archive/short_length.lbr", "bytes after the last file"},
    {"archive/stored_end_early.lzh", "bytes after the end mark"},
    {"bam/errors.d64", "error bytes record failed reads of the directory"},
    {"cmd/big_into_root.hdd", "a file's block list names the root directory's sector"},
    {"cmd/errors.d1m", "error bytes record failed reads of a partition's directory and of a file"},
    {"cmd/hello_into_sub.dnp", "a file's chain runs into a subdirectory's header"},
    {"cmd/sub_loops.d1m", "a subdirectory whose header links to its partition's root"},
    {"cmd/sub_unlinked.dnp", "a subdirectory whose header links to no directory block"},
    {"cmd/too_deep.dnp", "subdirectories nested one level past the tree's limit"},
    {"core/lines.m2i", "index lines that name nothing it can take"},
    {"d64/art_counted.d64", "an entry of 1 block that starts at the header"},
    {"d64/chain_leaves.d64", "a file's chain leaves the disk after two blocks"},
    {"d64/cut40.d64", "a 40-track image cut to 35 tracks"},
    {"d64/dir_into_header.d64", "the directory chain runs into the header"},
    {"d64/file_into_header.d64", "a file's chain runs into the header"},
    {"d64/rel_cut.d64", "a REL file's chain ends before its side sectors' blocks"},
    {"d64/rel_runs_on.d64", "a REL file's chain runs on past its side sectors' blocks"},
    {"d64/used40.d64", "a used block on track 36, past the end of the file"},
    {"d71/cut.d71", "a 1571 image cut to one side"},
    {"d80/cut.d82", "an 8250 image cut to an 8050's size"},
    {"d80/dir_into_header.d80", "the directory block links to the header"},
    {"d80/dir_into_header.d82", "the directory block links to the header"},
    {"d81/bad_inner.d81", "a partition whose chains leave it, and partitions too small"},
    {"d81/bad_parts.d81", "partitions outside the image and over the directory track"},
    {"d81/bfile_into_part.d81", "a file's chain runs into a partition's header"},
    {"d81/dir_into_bam.d81", "the directory runs into the BAM"},
    {"d81/part_unlinked.d81", "a partition whose header links to no directory block"},
    {"d81/reserved_header.d81", "a subdirectory header in a 5-block partition"},
    {"g64/broken.nbz", "does not decode"},
    {"g64/checksum_1_0.nbz", "a sector of a file with a bad checksum"},
    {"g64/cut.g64", "cut short"},
    {"g64/few_syncs.nbz", "a directory sector without a sync"},
    {"g64/garbled_18.nbz", "no header that can be read"},
    {"g64/damaged.nbz", "sectors of a file that do not decode"},
    {"g64/garbled_18_4.nbz", "a garbled directory sector"},
    {"g64/no_sync_18.g64", "no directory track"},
    {"g64/no_tracks.g64", "no tracks"},
    {"g64/table_only.g64", "no tracks"},
    {"g64/zeros_18.nbz", "no directory track"},
    {"geos/cut.cvt", "cut short"},
    {"geos/last_byte.cvt", "a record's last-block byte says no size"},
    {"geos/long.cvt", "a record of more than 255 blocks"},
    {"geowrite/empty_block_stored.cvt", "a record's last-block byte says no size"},
    {"ls/arc_checksum.d64", "an archive inside whose file fails its checksum"},
    {"ls/archives.d64", "archives inside that are not whole"},
    {"ls/broken.d64", "chains that turn back"},
    {"ls/lynx_cut.d81", "a Lynx archive inside whose chain leaves the disk"},
    {"ls/lynx_damaged.d64", "a damaged Lynx archive inside"},
    {"ls/nested.lnx", "archives nested one level past the archives' limit"},
    {"ls/sfx.d64", "archives inside that are not whole"},
    {"ls/twins/b/tape.t64", "cut short"},
    {"t64/claims.t64", "the header claims more entries than fit"},
    {"t64/cut.t64", "cut short"},
    {"t64/inside_data.t64", "an entry's data start inside another's"},
    {"t64/nine.t64", "the header claims more entries than fit"},
    {"t64/offset_in_header.t64", "data inside the directory"},
    {"t64/shared_offset.t64", "two entries share non-empty bytes"},
    {"t64/wrong_end.t64", "end addresses that disagree with the offsets"},
    {"tree/damaged/", "chains into another directory's or file's structure, loops and shared headers"},
    {"unzip/1!clash.d64", "a zipcode set whose parts are missing"},
    {"zipcode/cut/", "a part cut short"},
    {"zipcode/gap/", "a part missing"},
    {"zipcode/short/", "parts missing"},
    {"zipcode/solo/", "parts missing"},
    {"zipcode/twice/", "part 1 stored again as part 2, which is missing"},
};

// Finds the reason a fixture is listed, given its path relative to tests/data. A plain key matches
// only itself; a key ending in '/' matches every file below that folder, so "zipcode/cut/x"
// matches "zipcode/cut/". The map is walked in full because a prefix key cannot be found by
// lookup. Returns a pointer into the constant map, or null when the file must be sound.
const std::string* damagedReason(const std::string& relative) {
    for (const auto& [name, reason] : kDamagedFixtures)
        if (relative == name || (name.ends_with('/') && relative.starts_with(name))) return &reason;
    return nullptr;
}

// Any value of the variable turns the closing counts on, even an empty one; they only print and
// change no result.
bool verbose() { return std::getenv("ZT_INTACT_SWEEP_VERBOSE") != nullptr; }

// The tools' scratch directory is declared first so the images built in it last through the whole
// test.
TEST(IntactSweep, EveryIntactShapeIsSilent) {
    const test_support::ScratchDir tools;
    std::vector<intact_shape_t> shapes = editedShapes();
    // Tool shapes are moved onto the edited ones, so the loop below checks both kinds in one
    // numbered list.
    for (intact_shape_t& shape : toolShapes(tools)) shapes.push_back(std::move(shape));
    const test_support::ScratchDir files;
    // Each shape is written under its own numbered folder, "0/name", "1/name" and so on. Two
    // shapes that share a file name then never overwrite each other, and the extension still picks
    // the format. ADD_FAILURE keeps going, so one noisy shape does not hide the rest.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const intact_shape_t& shape = shapes[i];
        const std::filesystem::path path = files.write(std::to_string(i) + "/" + shape.file, shape.bytes);
        if (const std::optional<std::string> noise = noiseOf(path, shape.bytes))
            ADD_FAILURE() << shape.name << " (" << shape.file << "): " << *noise;
    }
    // Counts shapes of both kinds, including those that failed.
    if (verbose()) std::cout << shapes.size() << " intact shapes\n";
}

// Walks every regular file under tests/data. A listed fixture must be noisy, and an unlisted
// container must be silent. Every listed path that is not a folder must still exist.
TEST(IntactSweep, EverySoundFixtureIsSilentAndEveryDamagedOneIsNamed) {
    // An empty name gives the tests/data root itself, against which relative names are made.
    const std::filesystem::path root = test_support::fixturePath("");
    std::size_t containers = 0;
    // Keys are the listed fixtures met in the walk; only whether a key is present is checked at
    // the end.
    std::map<std::string, bool> named;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        if (!item.is_regular_file()) continue;
        // generic_string joins with '/' on every platform, the separator the map's keys use.
        const std::string relative = item.path().lexically_relative(root).generic_string();
        const test_support::bytes_t bytes = test_support::readBytes(item.path());
        const std::string* damaged = damagedReason(relative);
        // Files that are no container are another test's.
        if (!test_support::openCopy(item.path().string(), bytes)) {
            if (damaged) named[relative] = true;
            continue;
        }
        ++containers;
        const std::optional<std::string> noise = noiseOf(item.path(), bytes);
        if (damaged) {
            // The value records whether the listed fixture still shows noise.
            named[relative] = noise.has_value();
            // *damaged is read only in this branch, where it is non-null; the message asks for the
            // now-silent fixture to come off the list.
            EXPECT_TRUE(noise) << relative << " is silent now: take it off the damaged fixtures (" << *damaged << ")";
        } else {
            // An unlisted container that shows noise fails, and the message carries what was said.
            EXPECT_FALSE(noise) << relative << ": " << noise.value_or("");
        }
    }
    // Folder keys are exempt because no file's relative path equals a folder key. Every other key
    // must have been met as an openable or unopenable file, so a renamed or deleted fixture fails
    // here.
    for (const auto& [name, reason] : kDamagedFixtures) {
        const bool folder = name.ends_with('/');
        EXPECT_TRUE(folder || named.contains(name)) << name << " is no fixture (" << reason << ")";
    }
    // Counts only files that opened as containers, damaged ones included.
    if (verbose()) std::cout << containers << " fixtures open as containers\n";
}

}  // namespace
}  // namespace intact_sweep
