#include "forge/hidden_name.hpp"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>

namespace forge {

namespace {

constexpr std::string_view kMark = ".zt-";
constexpr int kNamingAttempts = 100;
constexpr std::size_t kSuffixLength = 6;

// Six letters and digits that differ from call to call and from process to process; a name
// that exists already is simply passed over, so they need not be unpredictable.
std::string uniqueSuffix() {
    static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t value = (std::uint64_t(::getpid()) << 32) + counter.fetch_add(1);
    // splitmix64: neighbouring counts give unrelated names
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    value ^= value >> 31;
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i, value /= sizeof kCharacters - 1)
        suffix += kCharacters[value % (sizeof kCharacters - 1)];
    return suffix;
}

}  // namespace

std::string claimHiddenName(const std::filesystem::path& file, const std::function<bool(const std::string&)>& take) {
    const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : ".";
    const std::string owner = file.filename().string();
    std::string start = (directory / ("." + owner)).string() + std::string(kMark);
    const std::string shortStart = (directory / std::string(kMark)).string();
    if (owner.size() + 1 + kMark.size() + kSuffixLength > NAME_MAX) start = shortStart;
    for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
        std::string name = start + uniqueSuffix();
        if (take(name)) return name;
        // A directory that takes shorter names than most (eCryptfs) gets the short form.
        if (errno == ENAMETOOLONG && start != shortStart) {
            start = shortStart;
            continue;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

bool isHiddenName(std::string_view name) {
    const std::size_t tail = kMark.size() + kSuffixLength;
    if (name.size() < tail || name.front() != '.') return false;
    const std::string_view suffix = name.substr(name.size() - kSuffixLength);
    return name.substr(name.size() - tail, kMark.size()) == kMark &&
           std::ranges::all_of(suffix, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace forge
