#include "platter/core/block_batch.hpp"

#include <algorithm>

#include "platter/core/data_provider.hpp"
#include "platter/core/disk.hpp"

namespace platter {

BlockBatch::BlockBatch(Disk& disk, bool readable, std::size_t capacity)
    : disk_(disk),
      readable_(readable),
      inPlace_(disk.dataProvider() != nullptr && disk.dataProvider()->size() <= kWholeImageBytes),
      blockSize_(static_cast<std::size_t>(disk.blockSize())),
      capacity_(std::max<std::size_t>(capacity != 0 ? capacity : kDefaultBytes / blockSize_, 1)) {}

void BlockBatch::addRun(std::uint64_t track, std::uint64_t sector, std::uint64_t offset, std::size_t count) {
    if (!runs_.empty()) {
        run_t& last = runs_.back();
        if (last.track == track && last.sector + last.count == sector && last.offset + last.count * blockSize_ == offset) {
            last.count += count;
            count_ += count;
            return;
        }
    }
    runs_.push_back({track, sector, offset, count_, count});
    count_ += count;
}

bool BlockBatch::add(const track_sector_t& block) {
    addRun(block.track, block.sector, disk_.blockOffset(block), 1);
    return count_ < capacity_;
}

std::uint64_t BlockBatch::addTrack(std::uint64_t track, std::uint64_t first, std::uint64_t count) {
    const std::uint64_t added = std::min<std::uint64_t>(count, capacity_ - std::min(capacity_, count_));
    if (added == 0) return 0;
    // A track's sectors lie one after another in every kind's image: where its first and last
    // are as far apart as that makes them, the others lie between, a block apart.
    const std::uint64_t start = disk_.blockOffset(makeBlock(track, first));
    if (disk_.blockOffset(makeBlock(track, first + added - 1)) == start + (added - 1) * blockSize_) {
        addRun(track, first, start, static_cast<std::size_t>(added));
    } else {
        for (std::uint64_t s = first; s < first + added; ++s) add(makeBlock(track, s));
    }
    return added;
}

void BlockBatch::seekRun(std::size_t index) const {
    // Onward from the run asked last, or from the first.
    if (seen_ >= runs_.size() || index < runs_[seen_].index) seen_ = 0;
    while (index >= runs_[seen_].index + runs_[seen_].count) ++seen_;
}

bool BlockBatch::seekPiece(std::size_t index) const {
    // Onward from the piece asked last, or from the first.
    if (seenPiece_ >= pieces_.size() || index < pieces_[seenPiece_].first) seenPiece_ = 0;
    while (seenPiece_ < pieces_.size() && index >= pieces_[seenPiece_].first + pieces_[seenPiece_].count) ++seenPiece_;
    return seenPiece_ < pieces_.size() && index >= pieces_[seenPiece_].first;
}

void BlockBatch::read() {
    pieces_.clear();
    seenPiece_ = 0;
    // Runs that follow one another in the image are read in one piece.
    for (std::size_t first = 0; first < runs_.size();) {
        std::size_t end = first + 1;
        while (end < runs_.size() &&
               runs_[end].offset == runs_[end - 1].offset + runs_[end - 1].count * blockSize_)
            ++end;
        const run_t& last = runs_[end - 1];
        const std::size_t from = runs_[first].index;
        const std::size_t to = last.index + last.count;
        if (!pointPiece(from, to, runs_[first].offset)) copyPiece(from, to, runs_[first].offset);
        first = end;
    }
    // What the provider holds of a block whose error byte records a failed read is no data.
    if (!readable_ || !disk_.errorBytesLoaded()) return;
    std::vector<const std::uint8_t*> kept(count_);
    bool dropped = false;
    for (const run_t& run : runs_) {
        for (std::size_t k = 0; k < run.count; ++k) {
            kept[run.index + k] = bytes(run.index + k);
            if (kept[run.index + k] != nullptr && disk_.recordsFailedRead(makeBlock(run.track, run.sector + k))) {
                kept[run.index + k] = nullptr;
                dropped = true;
            }
        }
    }
    if (!dropped) return;
    pieces_.clear();
    seenPiece_ = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        if (kept[i] != nullptr) addPiece(i, 1, kept[i]);
    }
}

void BlockBatch::addPiece(std::size_t first, std::size_t count, const std::uint8_t* bytes) {
    if (!pieces_.empty()) {
        piece_t& last = pieces_.back();
        if (last.first + last.count == first && last.bytes + last.count * blockSize_ == bytes) {
            last.count += count;
            return;
        }
    }
    pieces_.push_back({first, count, bytes});
}

void BlockBatch::clear() {
    runs_.clear();
    pieces_.clear();
    count_ = 0;
    seen_ = 0;
    seenPiece_ = 0;
}

bool BlockBatch::pointPiece(std::size_t first, std::size_t end, std::uint64_t offset) {
    if (!inPlace_ || first == end) return false;
    const std::uint64_t span = (end - first) * blockSize_;
    DataProvider* provider = disk_.dataProvider();
    const std::uint8_t* data = provider->rangeAt(offset, span);
    if (data == nullptr) return false;
    if (readable_ && !provider->isRangeReadable(offset, span)) return false;
    addPiece(first, end - first, data);
    return true;
}

void BlockBatch::copyPiece(std::size_t first, std::size_t end, std::uint64_t offset) {
    if (first == end) return;
    // Allocated for the whole batch at its first copy, so that no pointer given before moves.
    if (count_ > held_) {
        held_ = count_;
        buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(held_ * blockSize_);
    }
    std::uint8_t* out = buffer_.get() + first * blockSize_;
    DataProvider* provider = disk_.dataProvider();
    if (provider && provider->copyBytes(offset, {out, (end - first) * blockSize_})) {
        addPiece(first, end - first, out);
        return;
    }
    // Some block lacks its bytes, or holds no data: each as the image gives it.
    for (std::size_t i = first; i < end; ++i) {
        const track_sector_t at = block(i);
        const std::uint8_t* data = readable_ ? disk_.readableBlock(at) : disk_.blockPointer(at);
        if (data == nullptr) continue;
        std::copy_n(data, blockSize_, buffer_.get() + i * blockSize_);
        addPiece(i, 1, buffer_.get() + i * blockSize_);
    }
}

}  // namespace platter
