/*
 * Checks that file name, directory and extension are split from paths, and that paths are joined,
 * with '/' and '\\' both taken as separators.
 */
#include "forge/paths.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Paths, NameDirectoryAndExtension) {
    struct path_case_t {
        const char* path;
        const char* name;
        const char* dir;
        const char* extension;
    };
    // A path ending in "." or ".." has no name and stays whole as its directory; the extension
    // follows the last dot of the name only, so "name." and "dir.d/noext" have none.
    const path_case_t cases[] = {
        {"a/b/c.d64", "c.d64", "a/b/", "d64"},
        {"c.d64", "c.d64", "", "d64"},
        {"a/b/", "", "a/b/", ""},
        {"a/..", "", "a/..", ""},
        {"a/.", "", "a/.", ""},
        {".", "", ".", ""},
        {"C:\\dir\\x.prg", "x.prg", "C:\\dir\\", "prg"},
        {".profile", ".profile", "", "profile"},
        {"archive.tar.gz", "archive.tar.gz", "", "gz"},
        {"game.D64", "game.D64", "", "D64"},
        {"name.", "name.", "", ""},
        {"dir.d/noext", "noext", "dir.d/", ""},
        {"a\\b/c.d64", "c.d64", "a\\b/", "d64"},
        {"a/b\\c.d64", "c.d64", "a/b\\", "d64"},
        {"a.b/..", "", "a.b/..", ""},
        {"a\\.", "", "a\\.", ""},
        {"", "", "", ""},
    };
    for (const path_case_t& c : cases) {
        EXPECT_EQ(forge::fileName(c.path), c.name) << c.path;
        EXPECT_EQ(forge::dirName(c.path), c.dir) << c.path;
        EXPECT_EQ(forge::fileExtension(c.path), c.extension) << c.path;
    }
}

TEST(Paths, JoinPath) {
    // At the joint, runs of separators collapse to one '/' and backslashes become '/'; an empty
    // part adds no separator, so "a//" plus "" gives "a".
    EXPECT_EQ(forge::joinPath("dir/", "/file"), "dir/file");
    EXPECT_EQ(forge::joinPath("a\\b", "c"), "a/b/c");
    EXPECT_EQ(forge::joinPath("", "\\x"), "\\x");
    EXPECT_EQ(forge::joinPath("///", "x"), "/x");
    EXPECT_EQ(forge::joinPath("a//", ""), "a");
    EXPECT_EQ(forge::joinPath("x\\y/", "\\z\\w"), "x/y/z/w");
    EXPECT_EQ(forge::joinPath("a/\\/", "/\\b"), "a/b");
    EXPECT_EQ(forge::joinPath("a", "\\/"), "a/");
}

}  // namespace
