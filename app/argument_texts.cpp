/*
 * Builds the shared output text of the commands that walk FILE arguments. It produces path headers
 * that follow the global --relative, --Xpath and --delim options, compact block-chain strings,
 * usage-error reports on the error stream, and render target lists per identified type.
 * relativeLabel is the single helper behind both pathLabel and appendPathHeader. printPathHeader
 * builds its line through appendPathHeader, so both follow the same option rules.
 */
#include "app/argument_texts.hpp"

#include "app/options.hpp"
#include "forge/files.hpp"
#include "platter/fileid/file_types.hpp"
#include "platter/fileid/type_ids.hpp"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace app {

namespace {

// Type categories of the identification table.
constexpr std::int32_t kCategoryContainer = 0;
constexpr std::int32_t kCategoryPicture = 3;

// An absolute path relative to the current directory (--relative).
std::string relativeLabel(const std::string& path) {
    // The standard-input name and already relative paths are returned untouched, and a failure to
    // read the current directory falls back to the path as given.
    if (path == forge::kStdinName) return path;
    const std::filesystem::path given(path);
    if (!given.is_absolute()) return path;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) return path;
    const std::filesystem::path relative = given.lexically_relative(here);
    // lexically_relative yields an empty path when no relative form exists, for example across
    // different root names. Otherwise "/data/disks/a.d64" with current directory "/data" becomes
    // "disks/a.d64".
    return relative.empty() ? path : relative.string();
}

}  // namespace

std::string pathLabel(const std::string& path) { return g_option_relative.isSet() ? relativeLabel(path) : path; }

void appendPathHeader(std::string& out, const std::string& path, std::string_view suffix) {
    // Returning here leaves out unchanged, so printPathHeader then finds it empty and writes
    // nothing.
    if (g_option_xpath.isSet() || g_option_delim.isSet()) return;
    out += '\n';
    if (g_option_relative.isSet())
        out += relativeLabel(path);
    else
        out += path;
    out += suffix;
    out += '\n';
}

void printPathHeader(std::ostream& out, const std::string& path, std::string_view suffix) {
    std::string line;
    appendPathHeader(line, path, suffix);
    if (!line.empty()) out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

std::string chainText(const std::vector<platter::track_sector_t>& blocks) {
    std::string text;
    std::uint64_t track = 0;
    for (const platter::track_sector_t& block : blocks) {
        if (!text.empty()) text += ',';
        // The first block always shows its track, even on track 0. Trace of 18.1, 18.4, 19.0:
        // "18.1", then ",4" because 18 repeats, then ",19.0" because the track changes.
        if (text.empty() || block.track != track) text += std::to_string(block.track) + '.';
        text += std::to_string(block.sector);
        track = block.track;
    }
    return text;
}

int reportUsageError(const forge::getopt::Getopt& getopt, std::string_view text) {
    std::cerr << "error: " << text << "\n\n";
    getopt.printShortUsage(std::cerr);
    getopt.printTryHelp(std::cerr);
    return 1;
}

int reportMissingFile(const forge::getopt::Getopt& getopt) {
    return reportUsageError(getopt, "missing at least one FILE.");
}

bool reportNamelessOutput(const forge::getopt::Getopt& getopt, const std::string& path, std::string_view what) {
    // An empty file name means the path names no file.
    if (!forge::fileName(path).empty()) return false;
    reportUsageError(getopt, std::string(what) + " is empty or names a directory.");
    return true;
}

int reportUsageWithoutFile(const forge::getopt::Getopt& getopt) {
    getopt.printUsage(std::cerr);
    std::cerr << "\n";
    getopt.printTryHelp(std::cerr);
    std::cerr << "\n";
    return 1;
}

std::vector<std::uint32_t> renderTargets(std::uint32_t typeId) {
    // petscii is tested before the category checks, so it gets its own list even if it also
    // belongs to a category.
    if (typeId == platter::fileid::type_id::petscii) return {0, 1, 2, 3, 6, 4};
    if (platter::fileid::isTypeInCategory(typeId, kCategoryContainer)) return listingRenderTargets();
    if (platter::fileid::isTypeInCategory(typeId, kCategoryPicture)) return {4, 5, 7};
    // Any type in neither category has no render targets.
    return {};
}

std::vector<std::uint32_t> listingRenderTargets() { return {0, 1, 2, 3}; }

}  // namespace app
