#include "forge/edit_lock.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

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

// Reads the whole held file through the lock, as an edit reads its image.
void readThrough(EditLock& lock) {
    const HostFile file = lock.file();
    bytes_t bytes(file.size());
    ASSERT_EQ(file.readAt(0, bytes), static_cast<std::int64_t>(bytes.size()));
}

// Waits (without a bound on the time it takes) until `done` is true.
void waitFor(const std::atomic<bool>& done) {
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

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
        {"rewritten in place",
         [](const fs::path& file) {
             const int fd = ::open(file.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(fd, "12345678", 8, 4), 8);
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
            readThrough(lock);
            change.change(image);
            const bool present = fs::exists(image);
            const bytes_t changed = present ? test_support::readBytes(image) : bytes_t();
            const std::optional<save_failure_t> refused = saveFile(named, bytes_t(20, 9), {save_name::given, &lock});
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

// The check does not lean on the clock: a change of the same size that leaves the file's times
// as they were (a FAT or exFAT clock ticks in seconds) is told by the bytes that were read.
// Bytes never read are no part of what the edit saw.
TEST(EditLock, AChangeTheTimesCannotShowIsToldByTheBytesRead) {
    const test_support::ScratchDir scratch;
    bytes_t content(100000);
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
    const fs::path file = scratch.write("image.d64", content);
    const int fd = ::open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct stat found {};
    ASSERT_EQ(::fstat(fd, &found), 0);
    ReadRecord record;
    record.start(found);
    // Read in pieces of other sizes than the check's own.
    record.add(0, std::span(content).first(300));
    record.add(300, std::span(content).subspan(300, 70000));
    record.add(90000, std::span(content).subspan(90000, 10000));
    EXPECT_TRUE(record.matches(found, fd));

    ASSERT_EQ(::pwrite(fd, "12345678", 8, 80000), 8);  // not read
    EXPECT_TRUE(record.matches(found, fd));
    ASSERT_EQ(::pwrite(fd, "12345678", 8, 50000), 8);
    EXPECT_FALSE(record.matches(found, fd)) << "the same size and times, other bytes";
    ASSERT_EQ(::pwrite(fd, content.data() + 50000, 8, 50000), 8);
    EXPECT_TRUE(record.matches(found, fd));
    ASSERT_EQ(::ftruncate(fd, 95000), 0);
    EXPECT_FALSE(record.matches(found, fd)) << "cut short";
    struct stat other = found;
    other.st_ino += 1;
    EXPECT_FALSE(record.matches(other, fd));
    ::close(fd);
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
        readThrough(lock);
        EXPECT_NE(::flock(read, LOCK_EX | LOCK_NB), 0) << "a second writer would not wait";
        ASSERT_FALSE(saveFile(image, bytes_t(20, 2), {save_name::given, &lock}));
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
// would join as its reader. A save over a file the edit does not hold is refused, one appeared
// meanwhile included; without a lock the file is saved.
TEST(EditLock, HoldsOnlyRegularFilesAndSavesOnlyWhatItHolds) {
    const test_support::ScratchDir scratch;
    const fs::path fifo = scratch.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EditLock lock;
    lock.hold(fifo.string());
    EXPECT_FALSE(lock.holds());
    lock.hold(scratch.file("missing").string());
    EXPECT_FALSE(lock.holds());
    EXPECT_FALSE(lock.file().isOpen());
    test_support::writeBytes(scratch.file("missing"), bytes_t(3, 1));
    const std::optional<save_failure_t> refused = saveFile(scratch.file("missing"), bytes_t(3, 3), {save_name::given, &lock});
    ASSERT_TRUE(refused);
    EXPECT_EQ(test_support::readBytes(scratch.file("missing")), bytes_t(3, 1));
    EXPECT_FALSE(saveFile(scratch.file("missing"), bytes_t(3, 3)));
    EXPECT_EQ(test_support::readBytes(scratch.file("missing")), bytes_t(3, 3));
}

// Any program that holds the file's lock, a reader with a shared lock included, makes the edit
// wait, for as long as it holds it; after about a second the edit says so, once.
TEST(EditLock, WaitsForAnyHolderAndSaysSoOnce) {
    const test_support::ScratchDir scratch;
    const fs::path image = scratch.write("image.d64", bytes_t(20, 1));
    const int reader = ::open(image.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    std::atomic<int> said{0};
    std::atomic<bool> sawNotice{false};
    std::atomic<bool> held{false};
    EditLock lock;
    std::thread edit([&] {
        lock.hold(image.string(), [&] {
            ++said;
            sawNotice = true;
        });
        held = true;
    });
    waitFor(sawNotice);
    EXPECT_FALSE(held) << "the lock was taken while a reader held it";
    ::close(reader);
    edit.join();
    EXPECT_TRUE(lock.holds());
    EXPECT_EQ(said, 1);

}

// Its twin: nobody holds the file; the lock is taken at once, and nothing is said.
TEST(EditLock, AFreeFileIsHeldWithoutAWord) {
    const test_support::ScratchDir scratch;
    const fs::path image = scratch.write("image.d64", bytes_t(20, 1));
    int said = 0;
    EditLock lock;
    lock.hold(image.string(), [&said] { ++said; });
    EXPECT_TRUE(lock.holds());
    EXPECT_EQ(said, 0);
}

// An edit that waits while other edits rename new files over the image, again and again, locks
// the file the last of them left, however many there were, and never gives up.
TEST(EditLock, WaitsAsLongAsTheFileIsRenamedOver) {
    const test_support::ScratchDir scratch;
    const fs::path image = scratch.write("image.d64", bytes_t(20, 0));
    int holding = ::open(image.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holding, LOCK_EX), 0);
    EditLock lock;
    std::atomic<bool> held{false};
    std::thread edit([&] {
        lock.hold(image.string());
        held = true;
    });
    constexpr int kRenames = 150;
    for (int round = 1; round <= kRenames; ++round) {
        const fs::path next = scratch.write("next", bytes_t(20, static_cast<std::uint8_t>(round)));
        const int locked = ::open(next.c_str(), O_RDONLY);
        ASSERT_EQ(::flock(locked, LOCK_EX), 0);
        fs::rename(next, image);
        ::close(holding);
        holding = locked;
    }
    EXPECT_FALSE(held);
    ::close(holding);
    edit.join();
    ASSERT_TRUE(lock.holds());
    readThrough(lock);
    EXPECT_TRUE(lock.unchangedAt(image));
    EXPECT_EQ(test_support::readBytes(image), bytes_t(20, kRenames));
}

}  // namespace
}  // namespace forge
