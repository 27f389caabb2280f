#include "forge/edit_lock.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "forge/save_file.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scratch_dir.hpp"

namespace forge {
namespace {

namespace fs = std::filesystem;
using test_support::bytes_t;

struct change_t {
    std::string name;
    std::function<void(const fs::path&)> change;  // made by a program that takes no lock
};

// A held file that another program changed after it was read is never replaced: the change
// stays, and the save says why. Held through a link, the file the link names is the one held.
TEST(EditLock, AFileChangedWhileItWasEditedIsNotReplaced) {
    const change_t changes[] = {
        {"replaced", [](const fs::path& file) { test_support::writeBytes(file, bytes_t(30, 7)); }},
        {"renamed over",
         [](const fs::path& file) {
             test_support::writeBytes(file.string() + ".new", bytes_t(30, 7));
             fs::rename(file.string() + ".new", file);
         }},
        {"grown in place",
         [](const fs::path& file) {
             const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(::write(fd, "x", 1), 1);
             ::close(fd);
         }},
        {"removed", [](const fs::path& file) { fs::remove(file); }},
    };
    for (const change_t& change : changes) {
        for (const bool throughLink : {false, true}) {
            const test_support::ScratchDir scratch;
            const fs::path image = scratch.write("image.d64", bytes_t(20, 1));
            const fs::path named = throughLink ? scratch.file("link.d64") : image;
            if (throughLink) fs::create_symlink("image.d64", named);
            EditLock lock;
            lock.hold(named.string());
            change.change(image);
            const bool present = fs::exists(image);
            const bytes_t changed = present ? test_support::readBytes(image) : bytes_t();
            const std::optional<save_failure_t> refused = saveFile(named, bytes_t(20, 9));
            ASSERT_TRUE(refused) << change.name;
            // A link to a removed file dangles: refused before anything is written.
            const std::string why = !present && throughLink ? "not writing through the dangling symbolic link '" +
                                                                  named.string() + "'"
                                                            : "'" + named.string() +
                                                                  "' changed while it was being edited; nothing was saved";
            EXPECT_EQ(refused->text, why) << change.name;
            EXPECT_EQ(fs::exists(image), present) << change.name;
            if (present) {
                EXPECT_EQ(test_support::readBytes(image), changed) << change.name;
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()),
                      (present ? 1 : 0) + (throughLink ? 1 : 0))
                << change.name;
        }
    }
}

// The intact twin: a held file nobody else changed is saved; the lock holds the file from
// hold() until the edit ends, and a later change is no concern of an edit that has ended.
TEST(EditLock, AnUnchangedHeldFileIsSavedAndReleased) {
    const test_support::ScratchDir scratch;
    const fs::path image = scratch.write("image.d64", bytes_t(20, 1));
    const int read = ::open(image.c_str(), O_RDONLY);
    ASSERT_GE(read, 0);
    {
        EditLock lock;
        lock.hold(image.string());
        EXPECT_NE(::flock(read, LOCK_EX | LOCK_NB), 0) << "a second writer would not wait";
        ASSERT_FALSE(saveFile(image, bytes_t(20, 2)));
        EXPECT_NE(::flock(read, LOCK_EX | LOCK_NB), 0) << "released before the edit ended";
    }
    EXPECT_EQ(::flock(read, LOCK_EX | LOCK_NB), 0);
    ::close(read);
    EXPECT_EQ(test_support::readBytes(image), bytes_t(20, 2));
    test_support::writeBytes(image, bytes_t(25, 3));
    ASSERT_FALSE(saveFile(image, bytes_t(20, 4)));
    EXPECT_EQ(test_support::readBytes(image), bytes_t(20, 4));
}

// Nothing to hold where there is no regular file: a missing one, or a pipe, which an open
// would join as its reader.
TEST(EditLock, HoldsOnlyRegularFiles) {
    const test_support::ScratchDir scratch;
    const fs::path fifo = scratch.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EditLock lock;
    lock.hold(fifo.string());
    lock.hold(scratch.file("missing").string());
    EXPECT_FALSE(saveFile(scratch.file("missing"), bytes_t(3, 3)));
}

}  // namespace
}  // namespace forge
