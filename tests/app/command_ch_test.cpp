#include "app/command_ch.hpp"

#include "tests/support/d64_image.hpp"
#include "tests/support/fifo_peer.hpp"
#include "tests/support/run_zt.hpp"
#include "tests/support/without_root.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kImageSize = 174848;
constexpr std::size_t kErrorTableSize = 683;
constexpr std::size_t kBlock18_1 = 358;  // 17 tracks of 21 sectors, then sector 1
constexpr std::size_t kBlock2_0 = 21;

using test_support::readBytes;

// A scratch directory holding a copy of the test image under the given name.
class ChTest : public ::testing::Test {
protected:
    void SetUp() override {
        original_ = test_support::readFixture("cat/cat.d64");
        ASSERT_EQ(original_.size(), kImageSize);
    }

    fs::path image(const std::string& name, const std::string& source = "cat.d64") const {
        return scratch_.copyFixture("cat/" + source, name);
    }

    // Runs zt with the words; fails unless the status is as expected.
    ::testing::AssertionResult run(const std::vector<std::string>& words, int status) {
        const test_support::zt_run_t result = test_support::runZt(words);
        errors_ = result.errors;
        if (result.status == status) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "status " << result.status << ": " << result.errors;
    }

    const std::string& errors() const { return errors_; }

    test_support::ScratchDir scratch_;
    std::vector<std::uint8_t> original_;
    std::string errors_;
};

TEST(CommandChCodes, DriveErrorsMapToTheStoredByte) {
    EXPECT_EQ(CommandCh::errorByteForCode(0), 1);
    EXPECT_EQ(CommandCh::errorByteForCode(1), 1);
    for (std::int64_t code : {2, 19, 28, 30, 255, 65556, -1})
        EXPECT_FALSE(CommandCh::errorByteForCode(code).has_value()) << code;
}

// Error bytes present: no second table, and the same code changes nothing.
TEST_F(ChTest, ASecondEqualChangeLeavesTheImage) {
    const fs::path path = image("e.d64");
    ASSERT_TRUE(run({"ch", "-e", "23", path.string() + ":%18.1"}, 0));
    const std::vector<std::uint8_t> changed = readBytes(path);
    ASSERT_EQ(changed.size(), kImageSize + kErrorTableSize);
    ASSERT_TRUE(run({"ch", "-e", "23", path.string() + ":%18.1"}, 0));
    EXPECT_EQ(errors(),
              "warning: 'e.d64': the directory chain ends at block 18.1, which cannot be read\n"
              "warning: container was unmodified after making requested changes\n");
    EXPECT_EQ(readBytes(path), changed);
}

TEST_F(ChTest, TrackSelectorSetsEverySectorOfTheTrack) {
    const fs::path path = image("t.d64");
    // A refused selector changes nothing, not even the error table.
    ASSERT_TRUE(run({"ch", "-e", "29", path.string() + ":*"}, 1));
    ASSERT_EQ(readBytes(path), original_);
    ASSERT_TRUE(run({"ch", "--error", "29", path.string() + ":%18"}, 0));
    const std::vector<std::uint8_t> changed = readBytes(path);
    ASSERT_EQ(changed.size(), kImageSize + kErrorTableSize);
    for (std::size_t i = 0; i < kErrorTableSize; ++i) {
        const bool onTrack18 = i >= 357 && i < 357 + 19;
        ASSERT_EQ(changed[kImageSize + i], onTrack18 ? 11 : 1) << i;
    }
}

TEST_F(ChTest, UpperCaseExtensionIsKept) {
    const fs::path path = image("GAME.D64");
    ASSERT_TRUE(run({"ch", "-e", "21", path.string() + ":%18.0"}, 0));
    EXPECT_EQ(fs::file_size(path), kImageSize + kErrorTableSize);
    EXPECT_FALSE(fs::exists(scratch_.path() / "GAME.d64"));
}

// Saving a truncated image would drop its partial last block and put the
// error table where blocks belong.
TEST_F(ChTest, TruncatedImageIsLeftAsItIs) {
    const fs::path path = image("short.d64");
    fs::resize_file(path, kImageSize - 848);
    const std::vector<std::uint8_t> before = readBytes(path);
    ASSERT_TRUE(run({"ch", "-e", "23", path.string() + ":%18.1"}, 1));
    EXPECT_EQ(errors(), "warning: 'short.d64': blocks past the end of the image are missing\nerror: '" + path.string() +
                            "': some blocks of the container hold no data; it is left unchanged\n");
    EXPECT_EQ(readBytes(path), before);
}

// A 42-track image with its error table is changed in one byte and keeps its size.
TEST_F(ChTest, FortyTwoTrackImageKeepsItsTracksAndErrorTable) {
    std::vector<std::uint8_t> bytes(206114, 0);
    std::copy(original_.begin(), original_.end(), bytes.begin());
    std::fill(bytes.begin() + 205312, bytes.end(), std::uint8_t{1});
    const fs::path path = scratch_.write("x42.d64", bytes);
    ASSERT_TRUE(run({"ch", "-e", "23", path.string() + ":%1.0"}, 0));
    const std::vector<std::uint8_t> after = readBytes(path);
    ASSERT_EQ(after.size(), 206114u);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != bytes[i] ? 1u : 0u;
    EXPECT_EQ(changed, 1u);
    EXPECT_EQ(after[205312], 5);  // 1/0's error byte: code 23
}

// An image of a size no D64 has opens by its extension, lists, and is never saved.
TEST_F(ChTest, ImageOfAnUnknownSizeIsLeftAsItIs) {
    std::vector<std::uint8_t> bytes = original_;
    bytes.resize(175532, 1);
    const fs::path path = scratch_.write("odd.d64", bytes);
    ASSERT_TRUE(run({"ch", "-e", "23", path.string() + ":%1.0"}, 1));
    EXPECT_EQ(errors(),
              "notice: 'odd.d64': not ID'd; opened by its extension as D64\n"
              "warning: 'odd.d64': the image's size is not one its format knows\n"
              "error: '" +
                  path.string() + "': the size of the container is not one its format knows; it is left unchanged\n");
    EXPECT_EQ(readBytes(path), bytes);
}

// The image is identified as a D64 and saved as img.d64, which must not
// replace a different file of that name.
TEST_F(ChTest, NeverOverwritesAnotherFileUnderTheFormatsName) {
    const fs::path bin = image("img.bin");
    const fs::path other = image("img.d64", "wide40.d64");
    const std::vector<std::uint8_t> otherBytes = readBytes(other);
    ASSERT_TRUE(run({"ch", "-e", "23", bin.string() + ":%18.1"}, 1));
    EXPECT_NE(errors().find("not overwriting"), std::string::npos);
    EXPECT_EQ(readBytes(other), otherBytes);
    EXPECT_EQ(readBytes(bin), original_);

    fs::remove(other);
    ASSERT_TRUE(run({"ch", "-e", "23", bin.string() + ":%18.1"}, 0));
    EXPECT_NE(errors().find("'" + other.string() + "'"), std::string::npos);
    EXPECT_EQ(readBytes(bin), original_);
    EXPECT_EQ(fs::file_size(other), kImageSize + kErrorTableSize);
}

// A G64 opens as the D64 its tracks decode to: the change goes to a new D64 beside it,
// never over the raw tracks, and not over a D64 already there.
TEST_F(ChTest, RawTrackImageIsSavedAsAD64BesideIt) {
    const fs::path raw = scratch_.copyFixture("g64/base.g64", "raw.g64");
    const fs::path d64 = scratch_.file("raw.d64");
    const std::vector<std::uint8_t> rawBytes = readBytes(raw);
    ASSERT_TRUE(run({"ch", "-e", "23", raw.string() + ":%1.0"}, 0));
    EXPECT_EQ(errors(), "extend errors.\nnotice: writing modified copy of container to '" + d64.string() + "'\n");
    EXPECT_EQ(readBytes(raw), rawBytes);
    const std::vector<std::uint8_t> written = readBytes(d64);
    ASSERT_EQ(written.size(), kImageSize + kErrorTableSize);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.begin() + kImageSize),
              test_support::readFixture("d64/base.d64"));
    EXPECT_EQ(written[kImageSize], 5);

    ASSERT_TRUE(run({"ch", "-e", "21", raw.string() + ":%1.0"}, 1));
    EXPECT_NE(errors().find("not overwriting"), std::string::npos);
    EXPECT_EQ(readBytes(raw), rawBytes);
    EXPECT_EQ(readBytes(d64), written);
}

// A zipcode set is changed into NAME.d64 beside its parts, which stay as they were.
TEST_F(ChTest, ZipcodeSetIsSavedAsAD64BesideItsParts) {
    std::vector<std::vector<std::uint8_t>> parts;
    for (const char* name : {"1!game", "2!game", "3!game", "4!game"}) {
        scratch_.copyFixture(std::string("zipcode/") + name, name);
        parts.push_back(readBytes(scratch_.file(name)));
    }
    ASSERT_TRUE(run({"ch", "-e", "23", scratch_.file("2!game").string() + ":%18.1"}, 0));
    const fs::path d64 = scratch_.file("game.d64");
    EXPECT_EQ(errors(), "extend errors.\nnotice: writing modified copy of container to '" + d64.string() + "'\n");
    const std::vector<std::uint8_t> written = readBytes(d64);
    ASSERT_EQ(written.size(), kImageSize + kErrorTableSize);
    EXPECT_EQ(written[kImageSize + kBlock18_1], 5);
    for (std::size_t k = 0; k < parts.size(); ++k)
        EXPECT_EQ(readBytes(scratch_.file(std::to_string(k + 1) + "!game")), parts[k]) << k;
    ASSERT_TRUE(run({"ch", "-e", "21", scratch_.file("1!game").string() + ":%18.1"}, 1));
    EXPECT_EQ(readBytes(d64), written);
}

// An image read from standard input, a pipe or a device has no file to be saved to: it is
// refused before anything changes, and no file appears beside the device.
TEST_F(ChTest, ImagesReadFromStreamsAreNeverSaved) {
    const fs::path path = image("x.d64");
    const fs::path link = scratch_.file("in");
    fs::create_symlink("/dev/stdin", link);
    const fs::path fifo = scratch_.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test_support::FifoWriter writer(fifo, original_);
    for (const std::string& source : {std::string("/dev/stdin"), link.string(), fifo.string()}) {
        const test_support::zt_run_t result = test_support::runZt({"ch", "-e", "23", source + ":%18.1"}, path);
        EXPECT_EQ(result.status, 1) << source;
        EXPECT_EQ(result.errors, "error: '" + source +
                                     "': the container was read from a device, pipe or standard input; there is "
                                     "no file to save it to\n");
    }
    writer.finish();
    EXPECT_FALSE(fs::exists("/dev/stdin.d64"));
    EXPECT_FALSE(fs::exists(scratch_.file("in.d64")));
    EXPECT_FALSE(fs::exists(scratch_.file("fifo.d64")));
    EXPECT_EQ(readBytes(path), original_);
}

// A process waits for the lock of the file with this inode: a "->" line of /proc/locks.
bool lockAwaited(ino_t inode) {
    std::ifstream locks("/proc/locks");
    const std::string file = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos && line.find(file) != std::string::npos) return true;
    }
    return false;
}

bool exitedWith(pid_t child, int status) {
    int ended = 0;
    return ::waitpid(child, &ended, 0) == child && WIFEXITED(ended) && WEXITSTATUS(ended) == status;
}

// Holds the lock of the file in a process of its own, as a first ch does (or, with LOCK_SH, a
// reader), from start() until release(); a zt started meanwhile shares nothing of it.
class LockHolder {
public:
    explicit LockHolder(const fs::path& file, int kind = LOCK_EX) {
        if (::pipe(held_) != 0 || ::pipe(release_) != 0) return;
        holder_ = ::fork();
        if (holder_ != 0) return;
        const int fd = ::open(file.c_str(), O_RDONLY);
        char byte = fd >= 0 && ::flock(fd, kind) == 0 ? 1 : 0;
        if (::write(held_[1], &byte, 1) != 1 || ::read(release_[0], &byte, 1) < 0) ::_exit(1);
        ::_exit(0);
    }
    ~LockHolder() {
        release();
        for (const int fd : {held_[0], held_[1], release_[0], release_[1]}) ::close(fd);
    }
    bool held() {
        char byte = 0;
        return holder_ > 0 && ::read(held_[0], &byte, 1) == 1 && byte == 1;
    }
    void release() {
        if (holder_ <= 0) return;
        const char byte = 0;
        if (::write(release_[1], &byte, 1) == 1) ::waitpid(holder_, nullptr, 0);
        holder_ = -1;
    }

private:
    int held_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t holder_ = -1;
};

// While another edit holds the image, ch waits; the first edit then renames its change over the
// image, and ch edits that new image: both changes are kept.
TEST_F(ChTest, AnEditWaitsForTheImageAndKeepsTheChangeMadeMeanwhile) {
    if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "needs /proc/locks to see the waiting edit";
    const fs::path path = image("x.d64");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    LockHolder first(path);
    ASSERT_TRUE(first.held());
    const pid_t second = test_support::startZt(scratch_.path(), {"ch", "-e", "23", "x.d64:%18.1"});
    bool waits = false;
    for (int look = 0; look < 3000 && !(waits = lockAwaited(status.st_ino)); ++look) ::usleep(10000);

    std::vector<std::uint8_t> firstChange = original_;
    firstChange.resize(kImageSize + kErrorTableSize, 1);
    firstChange[kImageSize + kBlock2_0] = 6;
    test_support::writeBytes(scratch_.file("first.d64"), firstChange);
    fs::rename(scratch_.file("first.d64"), path);
    first.release();
    EXPECT_TRUE(exitedWith(second, 0));
    EXPECT_TRUE(waits) << "ch did not wait for the image";
    const std::vector<std::uint8_t> both = readBytes(path);
    ASSERT_EQ(both.size(), kImageSize + kErrorTableSize);
    EXPECT_EQ(both[kImageSize + kBlock2_0], 6);
    EXPECT_EQ(both[kImageSize + kBlock18_1], 5);
}

// A reader holding the image's lock makes ch wait for as long as it holds it; after about a
// second ch says once what it waits for, and saves its change once the reader is gone.
TEST_F(ChTest, AWaitingEditSaysOnceWhatItWaitsFor) {
    const fs::path path = image("x.d64");
    LockHolder reader(path, LOCK_SH);
    ASSERT_TRUE(reader.held());
    const fs::path errors = scratch_.file("errors");
    const pid_t edit = test_support::startZt(scratch_.path(), {"ch", "-e", "23", "x.d64:%18.1"}, {}, errors);
    const std::string notice = "notice: waiting for 'x.d64', which another program holds\n";
    while (test_support::readText(errors).find(notice) == std::string::npos) ::usleep(10000);
    EXPECT_EQ(::waitpid(edit, nullptr, WNOHANG), 0) << "ch did not wait";
    EXPECT_EQ(readBytes(path), original_);
    reader.release();
    EXPECT_TRUE(exitedWith(edit, 0));
    EXPECT_EQ(test_support::readText(errors), notice + "extend errors.\nnotice: overwriting container with modified copy\n");
    EXPECT_EQ(readBytes(path)[kImageSize + kBlock18_1], 5);
}

// Five hundred ch runs at once on one image, each changing a block of its own: each change is
// kept (exit 0, the block's byte in the image) or refused by name (exit 1, an error naming the
// image, the byte as it was); none is lost, however long they wait.
TEST_F(ChTest, FiveHundredEditsAtOnceKeepOrRefuseEveryChange) {
    constexpr unsigned kEdits = 500;
    const fs::path path = scratch_.write("img.d64", test_support::TestImage::blank().bytes());
    ASSERT_TRUE(run({"ch", "-e", "0", path.string() + ":%1.0"}, 0));
    // Blocks of their own, none of the directory's track (an unreadable directory is refused).
    std::vector<std::pair<unsigned, unsigned>> blocks;
    for (unsigned track = 1; blocks.size() < kEdits; ++track) {
        for (unsigned sector = 0; track != 18 && sector < platter::Disk41::sectorsOnTrack(track); ++sector)
            blocks.emplace_back(track, sector);
    }
    blocks.resize(kEdits);
    std::vector<pid_t> edits;
    for (unsigned edit = 0; edit < kEdits; ++edit) {
        const auto [track, sector] = blocks[edit];
        const std::string selector = "img.d64:%" + std::to_string(track) + "." + std::to_string(sector);
        edits.push_back(test_support::startZt(scratch_.path(), {"ch", "-e", "23", selector}, {},
                                              scratch_.file("errors" + std::to_string(edit))));
    }
    std::vector<int> statuses;
    for (const pid_t edit : edits) {
        int status = 0;
        ::waitpid(edit, &status, 0);
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    const std::vector<std::uint8_t> result = readBytes(path);
    ASSERT_EQ(result.size(), kImageSize + kErrorTableSize);
    unsigned kept = 0;
    unsigned refused = 0;
    for (unsigned edit = 0; edit < kEdits; ++edit) {
        const auto [track, sector] = blocks[edit];
        const bool inImage = result[kImageSize + test_support::d64Offset(track, sector) / 256] == 5;
        const std::string errors = test_support::readText(scratch_.file("errors" + std::to_string(edit)));
        if (statuses[edit] == 0 && inImage) ++kept;
        const bool named = errors.find("error: 'img.d64") != std::string::npos ||
                           errors.find("error: '" + path.string()) != std::string::npos;
        if (statuses[edit] == 1 && !inImage && named) ++refused;
        EXPECT_TRUE(statuses[edit] == 0 ? inImage : statuses[edit] == 1 && !inImage && named)
            << "edit " << edit << ": status " << statuses[edit] << ": " << errors;
    }
    EXPECT_EQ(kept + refused, kEdits);
    // No other block changed.
    std::size_t marked = 0;
    for (std::size_t block = 0; block < kErrorTableSize; ++block) marked += result[kImageSize + block] == 5 ? 1u : 0u;
    EXPECT_EQ(marked, kept);
}

// Two ch runs on one image at once, changing different blocks: every change is kept, every time.
TEST_F(ChTest, TwoEditsAtOnceKeepBothChanges) {
    const fs::path path = image("x.d64");
    for (int round = 0; round < 10; ++round) {
        test_support::writeBytes(path, original_);
        const pid_t first = test_support::startZt(scratch_.path(), {"ch", "-e", "23", "x.d64:%18.1"});
        const pid_t second = test_support::startZt(scratch_.path(), {"ch", "-e", "24", "x.d64:%2.0"});
        EXPECT_TRUE(exitedWith(first, 0)) << round;
        EXPECT_TRUE(exitedWith(second, 0)) << round;
        const std::vector<std::uint8_t> both = readBytes(path);
        ASSERT_EQ(both.size(), kImageSize + kErrorTableSize) << round;
        EXPECT_EQ(both[kImageSize + kBlock18_1], 5) << round;
        EXPECT_EQ(both[kImageSize + kBlock2_0], 6) << round;
    }
}

// The image ch writes beside a file that is no image is a name ch picked: a link there, dangling
// or not, is refused as a file is, and nothing is written where it leads.
TEST_F(ChTest, ALinkAtTheNameOfTheCopyIsNeverFollowed) {
    const fs::path archive = scratch_.copyFixture("archive/five.lnx", "five.lnx");
    const fs::path victim = scratch_.file("victim.d64");
    for (const bool dangling : {true, false}) {
        if (!dangling) test_support::writeBytes(victim, original_);
        fs::remove(scratch_.file("five.d64"));
        fs::create_symlink("victim.d64", scratch_.file("five.d64"));
        ASSERT_TRUE(run({"ch", "-e", "23", archive.string() + ":%1.0"}, 1)) << dangling;
        const std::string copy = scratch_.file("five.d64").string();
        EXPECT_EQ(errors(), "extend errors.\nerror: not overwriting '" + copy + "'\nerror: '" + copy +
                                "': the modified container could not be saved\n");
        EXPECT_EQ(fs::exists(victim), !dangling);
        if (!dangling) {
            EXPECT_EQ(readBytes(victim), original_);
        }
    }
}

// A save that fails names its cause in the save routine's words, and no notice says that the
// container was overwritten.
TEST_F(ChTest, AFailedSaveNamesItsCause) {
    const fs::path folder = scratch_.file("locked");
    const fs::path path = image("locked/x.d64");
    fs::permissions(scratch_.path(), fs::perms(0755));
    fs::permissions(folder, fs::perms(0555));
    EXPECT_TRUE(test_support::inChildWithoutRoot([&] {
        const test_support::zt_run_t result = test_support::runZt({"ch", "-e", "23", path.string() + ":%18.1"});
        const std::string cannotSave = ": Permission denied\nerror: '" + path.string() +
                                       "': the modified container could not be saved\n";
        const std::string& errors = result.errors;
        const bool named = errors.starts_with("extend errors.\nerror: ") && errors.ends_with(cannotSave) &&
                           errors.find("notice") == std::string::npos;
        return result.status == 1 && named ? std::string() : "status " + std::to_string(result.status) + ": " + errors;
    }));
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(readBytes(path), original_);
}

}  // namespace
}  // namespace app
