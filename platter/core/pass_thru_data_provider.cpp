/*
 * Presents a fixed byte range of a parent provider as a provider of its own. Every call checks the
 * offset against the window's current size, adds base_ and forwards to the parent. Copies and
 * readability tests first consult the optional recorded reads, so a block whose error byte marks a
 * failed read is refused even though the parent holds its bytes.
 */
#include "platter/core/pass_thru_data_provider.hpp"

#include <algorithm>

#include "platter/core/error_byte.hpp"

namespace platter {

namespace {

constexpr std::uint64_t kBlock = 256;

}  // namespace

bool PassThruDataProvider::recordsFailedRead(std::uint64_t offset, std::uint64_t length) const {
    if (!reads_ || length == 0) return false;
    // The scan starts at the block holding offset: offset 300 with length 10 checks only the block
    // at 256. Each error byte is asked for at base_ + at, in the parent's offsets.
    for (std::uint64_t at = offset / kBlock * kBlock; at < offset + length; at += kBlock)
        if (errorByteMarksUnread(reads_->errorByteAt(base_ + at))) return true;
    return false;
}

// A window never grows past the part of the parent it was made over.
void PassThruDataProvider::setSize(std::uint64_t bytes) { size_ = std::min(bytes, capacity_); }

std::uint64_t PassThruDataProvider::size() const { return size_; }

std::uint8_t* PassThruDataProvider::dataAt(std::uint64_t offset, const track_sector_t& block) {
    // Offsets past the current size give nothing even where the capacity reaches further, so a
    // shrunk window hides its tail.
    if (offset >= size_) return nullptr;
    return parent_->dataAt(base_ + offset, block);
}

std::uint64_t PassThruDataProvider::available(std::uint64_t offset) const {
    if (offset >= size_) return 0;
    return std::min(size_ - offset, parent_->available(base_ + offset));
}

std::uint8_t* PassThruDataProvider::rangeAt(std::uint64_t offset, std::uint64_t length) {
    if (offset >= size_ || length > size_ - offset) return nullptr;
    return parent_->rangeAt(base_ + offset, length);
}

bool PassThruDataProvider::load(const std::filesystem::path& /*path*/) { return false; }

bool PassThruDataProvider::isBlockReadable(std::uint64_t offset) {
    if (offset >= size_ || recordsFailedRead(offset, 1)) return false;
    return parent_->isBlockReadable(base_ + offset);
}

bool PassThruDataProvider::isRangeReadable(std::uint64_t offset, std::uint64_t length) {
    if (length == 0) return true;
    // lastBlock is offset plus the whole blocks before the last byte's: offset 10 with length 600
    // gives 522. If the addition wraps, the result falls below offset and the range is refused.
    const std::uint64_t lastBlock = offset + (length - 1) / kBlock * kBlock;
    if (lastBlock < offset || lastBlock >= size_ || recordsFailedRead(offset, length)) return false;
    return parent_->isRangeReadable(base_ + offset, length);
}

bool PassThruDataProvider::holdsRange(std::uint64_t offset, std::uint64_t length) {
    // Testing offset <= size_ first keeps size_ - offset from wrapping.
    return offset <= size_ && length <= size_ - offset && parent_->holdsRange(base_ + offset, length);
}

// A piece holding a block that holds no data is copied block by block by its reader.
bool PassThruDataProvider::copyBytes(std::uint64_t offset, std::span<std::uint8_t> out) {
    // The same bounds test allows offset equal to size_ with an empty out, which is then passed to
    // the parent.
    if (offset > size_ || out.size() > size_ - offset || recordsFailedRead(offset, out.size())) return false;
    return parent_->copyBytes(base_ + offset, out);
}

// No base_ is added: the data goes whole to the parent's own assign.
bool PassThruDataProvider::assignToParent(std::span<const std::uint8_t> data) { return parent_->assign(data); }

}  // namespace platter
