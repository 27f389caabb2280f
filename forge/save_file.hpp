#pragma once
// The one routine every command writes a file with. The bytes go to a fresh temporary file
// beside the target, which gets the target's mode (and its owner and group where the user may
// give files away, as root may), is flushed to the disk and then renamed over the target; a
// symbolic link the user named keeps pointing where it did and its target gets the new
// content. The directory is flushed too. On any failure the temporary file is removed and the
// target is left exactly as it was. A hard link to the target keeps the old content, as with
// `sed -i`. A device, pipe or socket (forge::isNode: /dev/stdout, a FIFO) is written into
// directly, alone or as a part of a set.
// Before anything is written, a target is refused when the caller's keep check keeps it, when
// it is the file standard input reads, when the user may not write it (a read-only file stays
// as it is), when it is a dangling link the user named, or a link at a name zt picked itself
// (save_name). A target an edit holds (forge::EditLock) is refused at the rename when it is no
// longer what the edit read.
// No temporary file outlives the process: where the file system allows, it has no name until
// just before the rename, and the signals that end a process (SIGINT, SIGTERM, SIGHUP,
// SIGPIPE) wait for the renames; elsewhere they remove the named file first. Only a SIGKILL
// between naming and renaming can leave a hidden ".NAME.zt-XXXXXX" beside the target NAME, a
// whole copy of its old or new content (where the file system has no unnamed files: a SIGKILL
// at any moment of the write). Nothing needs hard links or a rename that refuses to replace.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "forge/save_failure.hpp"

namespace forge {

class EditLock;

// Where a writer puts the content of the file being saved. The bytes reach the file in pieces
// of kSavePiece bytes or more (the last piece the rest), whatever pieces the writer hands over:
// a piece of that size goes out as it is, smaller ones are gathered.
inline constexpr std::size_t kSavePiece = 64 * 1024;

class SaveSink {
public:
    explicit SaveSink(int fd) : fd_(fd) {}
    // All of the bytes, or false.
    bool write(std::span<const std::uint8_t> bytes);
    // What is still held back, to the file; the save routine calls it once the writer is done.
    bool flush();

private:
    bool writeOut(std::span<const std::uint8_t> bytes) const;

    int fd_;
    std::vector<std::uint8_t> pending_;
};

// The writer returns false when it could not produce the whole content.
using SaveWriter = std::function<bool(SaveSink& sink)>;

// Whose name a target is. A name the user gave is followed through symbolic links: a live
// link's target gets the content, a dangling link is refused, as cp refuses it. A name zt
// picked itself is never followed: a link there is refused, live or dangling.
enum class save_name {
    given,
    picked,     // an existing file of that name is replaced
    pickedNew,  // a new file only: anything of that name is refused, "not overwriting 'NAME'"
};

// Why an existing regular file must be kept rather than replaced (it holds something else than
// what is written), or nothing.
using KeepCheck = std::function<std::optional<std::string>(const std::string& path)>;

// What a save needs to know of its target beyond its path and content.
struct save_terms_t {
    save_name name = save_name::given;
    // The edit that read the target and holds it: the target is renamed over only while it is
    // still the file and the bytes the edit read, and never where the edit holds nothing.
    const EditLock* held = nullptr;
    KeepCheck keep{};
};

// Empty when the file was saved, else why not.
std::optional<save_failure_t> saveFile(const std::filesystem::path& target, const SaveWriter& writer,
                                       const save_terms_t& terms = {});
std::optional<save_failure_t> saveFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                       const save_terms_t& terms = {});

struct file_to_save_t {
    std::filesystem::path target;
    std::span<const std::uint8_t> bytes;
    save_terms_t terms{};
};

// Several files, all or none: each goes to its temporary file first; only when every one of
// them is written are the nodes among the targets written into, and then the files renamed
// over theirs. A failure before the renames (a node's included) leaves every file as it was.
// Until the last file is in place each old one stays beside it under a hidden name (a second
// link, or a copy where the saver could not remove a link or there are no hard links), and a
// rename that fails puts back those already replaced; only a SIGKILL stops the renames halfway,
// leaving some files new, some old (no name ever missing), and hidden copies of the old and new
// ones.
std::optional<save_failure_t> saveFiles(std::span<const file_to_save_t> files);

}  // namespace forge
