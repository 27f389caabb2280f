#pragma once

#include "platter/core/data_provider.hpp"
#include "platter/core/loaded_blocks.hpp"

#include <algorithm>
#include <memory>

#include "forge/host_file.hpp"

namespace platter {

// The bytes of a host file, read (pread) when first asked for, a run of 256-byte blocks at a
// time, into a buffer of the file's size whose untouched pages cost nothing; which blocks it
// holds costs what was read, not the file's size. The image edits
// blocks in that buffer; saving writes the whole image as ever. A file that has lost bytes it
// held when opened leaves those blocks unreadable and says so through readFailed().
class FileDataProvider : public DataProvider {
public:
    FileDataProvider() = default;

    // Takes over an open regular file; false, leaving `file` as it was, for any other file or
    // when the memory for its size cannot be had.
    bool attach(forge::HostFile&& file, std::string name);

    // Reads every block first, so nothing of the file is lost.
    void setSize(std::uint64_t bytes) override;
    std::uint64_t size() const override { return size_; }
    bool assign(std::span<const std::uint8_t> data) override;
    // Pointers reach at most to the end of the 256 bytes from `offset`.
    std::uint8_t* dataAt(std::uint64_t offset, const track_sector_t& block) override;
    std::uint64_t available(std::uint64_t offset) const override;
    std::uint8_t* rangeAt(std::uint64_t offset, std::uint64_t length) override;
    bool load(const std::filesystem::path& path) override;
    bool isBlockReadable(std::uint64_t offset) override;
    // A block holds data when its bytes can be had: the range's are read, once.
    bool isRangeReadable(std::uint64_t offset, std::uint64_t length) override;
    bool holdsRange(std::uint64_t offset, std::uint64_t length) override {
        return offset <= size_ && length <= size_ - offset;
    }
    // Blocks in the buffer come from there, the others straight from the file, left unread in
    // the buffer.
    bool copyBytes(std::uint64_t offset, std::span<std::uint8_t> out) override;
    bool readFailed() const override { return readFailed_; }
    // Blocks a read fetches at least, from the first it needs (16: a chain's next blocks are
    // mostly close by).
    void setReadAhead(std::uint64_t blocks) { readAhead_ = std::max<std::uint64_t>(blocks, 1); }
    // How many 256-byte blocks hold their bytes so far.
    std::size_t loadedBlockCount() const;

private:
    // A buffer larger than any file read whole is anonymous pages the kernel gives when first
    // touched, so that it costs what is read into it (an allocator, a sanitizer's above all, may
    // touch its every page); a smaller one comes from the heap, which a walk of many small images
    // reuses.
    struct release_t {
        std::size_t mappedBytes;  // 0: from the heap
        void operator()(std::uint8_t* buffer) const;
    };
    using buffer_t = std::unique_ptr<std::uint8_t[], release_t>;

    // Reads the blocks first..end-1 that are not in the buffer yet.
    bool fetch(std::uint64_t first, std::uint64_t end) { return loaded_.holds(first, end) || fetchMissing(first, end); }
    bool fetchMissing(std::uint64_t first, std::uint64_t end);
    bool allocate(std::uint64_t bytes, buffer_t& out);

    forge::HostFile file_;
    buffer_t data_;
    std::uint64_t size_ = 0;
    LoadedBlocks loaded_;  // all: every fetch is done
    bool readFailed_ = false;
    std::uint64_t readAhead_ = 16;
};

}  // namespace platter
