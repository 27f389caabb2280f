/*
 * Serves a host file's bytes through a buffer as large as the file, reading 256-byte blocks into
 * it only when first asked for; loaded_ records which blocks it holds. dataAt, rangeAt and the
 * readability checks all go through fetch, which reads runs of missing blocks with read-ahead.
 * copyBytes takes unheld blocks straight from the file. setSize and assign replace the buffer with
 * one counted as wholly held. A short read sets readFailed_.
 */
#include "platter/core/file_data_provider.hpp"

#include "forge/files.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace platter {

namespace {

constexpr std::uint64_t kBlock = 256;

// Rounds up: 0 bytes are 0 blocks, 257 bytes are 2.
std::uint64_t blocksOf(std::uint64_t bytes) { return (bytes + kBlock - 1) / kBlock; }

}  // namespace

void FileDataProvider::release_t::operator()(std::uint8_t* buffer) const {
    // A nonzero length marks pages from mmap and is the length munmap gets back.
    if (mappedBytes != 0)
        ::munmap(buffer, mappedBytes);
    else
        delete[] buffer;
}

bool FileDataProvider::allocate(std::uint64_t bytes, buffer_t& out) {
    // At least one byte, so an empty file still gets a buffer.
    const std::uint64_t length = std::max<std::uint64_t>(bytes, 1);
    if (length > SIZE_MAX) return false;
    // Up to the largest whole read the buffer comes from the heap. Beyond it, the buffer is
    // anonymous private pages with no reserved swap, which cost nothing until touched.
    if (length <= forge::kLargestWholeRead) {
        std::uint8_t* buffer = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)];
        if (buffer == nullptr) return false;
        out = buffer_t(buffer, release_t{0});
        return true;
    }
    void* pages = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pages == MAP_FAILED) return false;
    out = buffer_t(static_cast<std::uint8_t*>(pages), release_t{static_cast<std::size_t>(length)});
    return true;
}

bool FileDataProvider::attach(forge::HostFile&& file, std::string name) {
    buffer_t data;
    // Every allocation comes before any member changes, so a failure leaves both this provider and
    // `file` as they were.
    if (!file.isRegular() || !allocate(file.size(), data)) return false;
    try {
        loaded_.reset(blocksOf(file.size()), false);
    } catch (const std::bad_alloc&) {
        return false;
    }
    data_ = std::move(data);
    size_ = file.size();
    file_ = std::move(file);
    name_ = std::move(name);
    readFailed_ = false;
    return true;
}

void FileDataProvider::setSize(std::uint64_t bytes) {
    buffer_t data;
    if (!allocate(bytes, data)) return;
    const std::uint64_t kept = std::min(bytes, size_);
    // A failed fetch is not fatal here: blocks still not held are zero-filled below. Example:
    // shrinking 600 bytes to 300 keeps blocks 0 and 1, and only 44 bytes of block 1.
    fetch(0, blocksOf(kept));
    for (std::uint64_t block = 0; block < blocksOf(kept); ++block) {
        const std::uint64_t at = block * kBlock;
        const std::uint64_t length = std::min(kBlock, kept - at);
        if (loaded_.has(block))
            std::copy_n(data_.get() + at, length, data.get() + at);
        else
            std::fill_n(data.get() + at, length, 0);
    }
    std::fill_n(data.get() + kept, bytes - kept, 0);
    data_ = std::move(data);
    size_ = bytes;
    // The new buffer is whole, so every block counts as held and the file is never read for them
    // again.
    loaded_.reset(blocksOf(bytes), true);
}

bool FileDataProvider::assign(std::span<const std::uint8_t> data) {
    buffer_t copy;
    if (!allocate(data.size(), copy)) return false;
    std::copy(data.begin(), data.end(), copy.get());
    data_ = std::move(copy);
    size_ = data.size();
    loaded_.reset(blocksOf(size_), true);
    return true;
}

std::uint8_t* FileDataProvider::dataAt(std::uint64_t offset, const track_sector_t& /*block*/) {
    // At the very end it gives the end of the buffer rather than null, with no bytes behind it.
    if (offset == size_) return data_ ? data_.get() + size_ : nullptr;
    return rangeAt(offset, available(offset));
}

std::uint64_t FileDataProvider::available(std::uint64_t offset) const {
    // Counts from offset, not to a block boundary: with size 600, offset 100 gives 256 and offset
    // 512 gives 88.
    return offset < size_ ? std::min(kBlock, size_ - offset) : 0;
}

std::uint8_t* FileDataProvider::rangeAt(std::uint64_t offset, std::uint64_t length) {
    // length is checked against size_ - offset, so offset + length cannot wrap.
    if (length == 0 || offset >= size_ || length > size_ - offset) return nullptr;
    if (!fetch(offset / kBlock, blocksOf(offset + length))) return nullptr;
    return data_.get() + offset;
}

bool FileDataProvider::load(const std::filesystem::path& path) {
    forge::HostFile file;
    return file.open(path.string()) && attach(std::move(file), path.string());
}

bool FileDataProvider::isBlockReadable(std::uint64_t offset) { return dataAt(offset, track_sector_t{}) != nullptr; }

bool FileDataProvider::isRangeReadable(std::uint64_t offset, std::uint64_t length) {
    return length == 0 || rangeAt(offset, length) != nullptr;
}

bool FileDataProvider::copyBytes(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset > size_ || out.size() > size_ - offset) return false;
    const std::uint64_t end = offset + out.size();
    const auto held = [this](std::uint64_t at) { return loaded_.has(at / kBlock); };
    // Example: blocks 0 and 1 are held and block 2 is not, copying bytes 100 to 700. Bytes 100 to
    // 512 come from the buffer in one copy, and 512 to 700 come from one file read, which does not
    // mark block 2 held.
    for (std::uint64_t at = offset; at < end;) {
        // The run of blocks from `at` that are all in the buffer, or all not.
        const bool inBuffer = held(at);
        std::uint64_t next = std::min(end, (at / kBlock + 1) * kBlock);
        while (next < end && held(next) == inBuffer) next = std::min(end, next + kBlock);
        const std::span<std::uint8_t> piece = out.subspan(static_cast<std::size_t>(at - offset), static_cast<std::size_t>(next - at));
        if (inBuffer) {
            std::copy_n(data_.get() + at, piece.size(), piece.data());
        } else if (!file_.isOpen() || file_.readAt(at, piece) != static_cast<std::int64_t>(piece.size())) {
            // As in fetch: the file shrank, and these blocks are gone.
            readFailed_ = true;
            return false;
        }
        at = next;
    }
    return true;
}

std::size_t FileDataProvider::loadedBlockCount() const { return static_cast<std::size_t>(loaded_.count()); }

bool FileDataProvider::fetchMissing(std::uint64_t first, std::uint64_t end) {
    const std::uint64_t blocks = blocksOf(size_);
    for (std::uint64_t block = first; block < end;) {
        if (loaded_.has(block)) {
            ++block;
            continue;
        }
        // At least the read-ahead's blocks at once.
        const std::uint64_t limit = std::min<std::uint64_t>(blocks, std::max(end, block + readAhead_));
        // Nothing read yet: every block up to the limit is to be read.
        std::uint64_t run = loaded_.none() ? limit : block + 1;
        while (run < limit && !loaded_.has(run)) ++run;
        // Example: a 40-block file with nothing held, fetch(3, 4) and read-ahead 16 give a limit
        // of 19, so blocks 3 to 18 are read at once. The length is clipped at size_ for a short
        // last block.
        const std::uint64_t at = block * kBlock;
        const std::uint64_t length = std::min(run * kBlock, size_) - at;
        const std::int64_t got = file_.isOpen() ? file_.readAt(at, {data_.get() + at, static_cast<std::size_t>(length)}) : -1;
        // Fewer bytes than the size the file had: it shrank, and these blocks are gone.
        if (got < 0 || static_cast<std::uint64_t>(got) != length) {
            readFailed_ = true;
            return false;
        }
        // Blocks are marked held only after a full read; a failed read marks none.
        loaded_.mark(block, run);
        block = run;
    }
    return true;
}

}  // namespace platter
