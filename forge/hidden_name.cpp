#include "forge/hidden_name.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace forge {

namespace {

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

std::string hiddenNamePattern(const std::filesystem::path& directory) {
    return (directory / kHiddenNameStart).string() + std::string(kSuffixLength, 'X');
}

std::string claimHiddenName(const std::filesystem::path& directory,
                            const std::function<bool(const std::string&)>& take) {
    const std::string start = (directory / kHiddenNameStart).string();
    for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
        std::string name = start + uniqueSuffix();
        if (take(name)) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;
    return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

}  // namespace forge
