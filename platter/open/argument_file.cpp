/*
 * Holds a file argument's bytes in one of two ways: a FileDataProvider that reads a regular, sized
 * file on demand, or a vector filled by reading the file whole. The open step picks the way, and
 * bytes(), readAll and takeAll branch on whether provider_ is set. source_ refers to *provider_,
 * so it is always dropped before or together with the provider.
 */
#include "platter/open/argument_file.hpp"

namespace platter {

forge::read_status ArgumentFile::open(const std::string& path, const std::optional<forge::host_file_status_t>& status) {
    forge::HostFile file;
    if (!(status ? file.open(path, *status) : file.open(path))) return forge::read_status::failed;
    return open(std::move(file), path);
}

forge::read_status ArgumentFile::open(forge::HostFile&& file, const std::string& path) {
    // A zero size, as procfs reports, or a provider that fails to attach falls through to the
    // whole read.
    if (file.isRegular() && file.size() > 0) {
        auto provider = std::make_unique<FileDataProvider>();
        if (provider->attach(std::move(file), path)) {
            provider_ = std::move(provider);
            // Built only after provider_ holds the provider, because it keeps a reference to it.
            source_ = std::make_unique<ProviderByteSource>(*provider_);
            return forge::read_status::read;
        }
    }
    // Without the memory for a provider of its size, a regular file is read whole as well.
    return forge::readHostFile(file, forge::kLargestWholeRead, bytes_);
}

fileid::FileBytes ArgumentFile::bytes() {
    if (source_) return fileid::FileBytes(*source_);
    return fileid::FileBytes(bytes_);
}

forge::read_status ArgumentFile::readAll(std::span<const std::uint8_t>& out) {
    if (!provider_) {
        out = bytes_;
        return forge::read_status::read;
    }
    if (provider_->size() > forge::kLargestWholeRead) return forge::read_status::tooLarge;
    // out points into the provider's memory and stays valid only while provider_ lives.
    const std::uint8_t* all = provider_->rangeAt(0, provider_->size());
    if (!all) return forge::read_status::failed;
    out = {all, static_cast<std::size_t>(provider_->size())};
    return forge::read_status::read;
}

forge::read_status ArgumentFile::takeAll(std::vector<std::uint8_t>& out) {
    if (!provider_) {
        out = std::move(bytes_);
        // Clearing after the move leaves bytes_ in a known empty state, so size() gives 0.
        bytes_.clear();
        return forge::read_status::read;
    }
    if (provider_->size() > forge::kLargestWholeRead) return forge::read_status::tooLarge;
    // The blocks read so far come from the provider's buffer, the others straight from the file.
    out.resize(static_cast<std::size_t>(provider_->size()));
    if (!provider_->copyBytes(0, out)) {
        out.clear();
        return forge::read_status::failed;
    }
    // Releasing both leaves the object empty; the source goes first because it refers to the
    // provider.
    source_.reset();
    provider_.reset();
    return forge::read_status::read;
}

std::unique_ptr<FileDataProvider> ArgumentFile::releaseProvider() {
    source_.reset();
    return std::move(provider_);
}

}  // namespace platter
