/*
 * Splits and joins path texts without touching the file system, treating '/' and '\' alike. Every
 * split finds the last separator with one backward scan, and a last part of "." or ".." counts as
 * having no file name, so dirName keeps the whole path for it.
 */
#include "forge/paths.hpp"

#include <algorithm>

namespace forge {

namespace {

// The searches below test a character against both separators at once: the standard
// find_last_of and friends search the separator set once for every character of the path.
bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isDotPart(std::string_view part) { return part == "." || part == ".."; }

std::size_t lastSeparator(std::string_view path) {
    for (std::size_t at = path.size(); at > 0; --at) {
        if (isSeparator(path[at - 1])) return at - 1;
    }
    return std::string_view::npos;
}

// The text after the last separator, or the whole path.
std::string_view lastPart(std::string_view path) {
    const std::size_t slash = lastSeparator(path);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view withoutTrailingSeparators(std::string_view path) {
    while (!path.empty() && isSeparator(path.back())) path.remove_suffix(1);
    return path;
}

std::string_view withoutLeadingSeparators(std::string_view path) {
    while (!path.empty() && isSeparator(path.front())) path.remove_prefix(1);
    return path;
}

}  // namespace

std::string fileName(std::string_view path) {
    const std::string_view part = lastPart(path);
    return isDotPart(part) ? std::string() : std::string(part);
}

std::string dirName(std::string_view path) {
    // For "a/b/.." the whole text comes back, since ".." names a directory rather than a file
    // within one.
    if (isDotPart(lastPart(path))) return std::string(path);
    const std::size_t slash = lastSeparator(path);
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string fileExtension(std::string_view path) {
    const std::string_view name = lastPart(path);
    if (isDotPart(name)) return std::string();
    // The last dot counts: "a.tar.gz" gives "gz" and ".bashrc" gives "bashrc"; a dot in a folder
    // name is never looked at.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string joinPath(std::string_view first, std::string_view second) {
    if (first.empty()) return std::string(second);
    const std::string_view head = withoutTrailingSeparators(first);
    if (second.empty()) return std::string(head);
    const std::string_view tail = withoutLeadingSeparators(second);

    std::string joined;
    joined.reserve(head.size() + 1 + tail.size());
    // Exactly one '/' joins the trimmed parts: "a/" and "/b\c" give "a/b/c". A first made only of
    // separators trims to nothing and still yields "/b".
    joined.append(head).append("/").append(tail);
    // The find spares a second pass over paths without backslashes.
    if (joined.find('\\') != std::string::npos) std::replace(joined.begin(), joined.end(), '\\', '/');
    return joined;
}

}  // namespace forge
