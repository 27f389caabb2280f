#pragma once
// A FILE argument's bytes as identification and the open step read them: a regular file through
// the provider that reads it on demand (the one an image of it is built over), so that
// identification reads only what its detectors look at; anything else (a pipe, a device, standard
// input) read whole once, up to forge::kLargestWholeRead.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "forge/files.hpp"
#include "platter/core/file_data_provider.hpp"
#include "platter/core/provider_byte_source.hpp"
#include "platter/fileid/file_bytes.hpp"

namespace platter {

class ArgumentFile {
public:
    ArgumentFile() = default;
    // Bytes read whole already (standard input).
    ArgumentFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Opens the path (over the caller's stat when given).
    forge::read_status open(const std::string& path, const std::optional<forge::host_file_status_t>& status = {});
    // Takes over a file already open. A regular file that reports a size is read on demand; a file
    // that reports none (procfs) is read to its end like a stream.
    forge::read_status open(forge::HostFile&& file, const std::string& path);

    // What identification reads.
    fileid::FileBytes bytes();
    std::uint64_t size() const { return provider_ ? provider_->size() : bytes_.size(); }
    // A byte that was asked for could not be read: the file shrank since it was opened.
    bool readFailed() const { return provider_ && provider_->readFailed(); }
    // Every byte, read now where it was not yet, and kept here; tooLarge past kLargestWholeRead.
    forge::read_status readAll(std::span<const std::uint8_t>& out);
    // Every byte in a vector of its own, for an opener that takes the bytes over; the file is
    // left empty.
    forge::read_status takeAll(std::vector<std::uint8_t>& out);
    // The provider an image is built over; null for bytes read whole.
    FileDataProvider* provider() { return provider_.get(); }
    std::unique_ptr<FileDataProvider> releaseProvider();

private:
    std::unique_ptr<FileDataProvider> provider_;
    std::unique_ptr<ProviderByteSource> source_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace platter
