/*
 * Runs detectors from the type table in order and collects what they recognise: identify walks
 * every row, identifyContainer only the container rows, and identifyAs calls the detectors of one
 * type or its descendants directly, after the empty and too-small check. The walk stops at a final
 * row or an error result and falls back to the single unknown result, so every function here that
 * returns a list returns at least one entry.
 */
#include "platter/fileid/identify.hpp"

#include "platter/fileid/file_type_table.hpp"
#include "platter/fileid/file_types.hpp"
#include "platter/fileid/type_ids.hpp"

namespace platter::fileid {

namespace {

bool fitsSizeLimits(const file_type_record_t& record, std::uint64_t size) {
    // A row with both limits zero takes any size.
    if (record.minSize == 0 && record.maxSize == 0) return true;
    return record.minSize <= size && size <= record.maxSize;
}

std::vector<file_traits_t> walk(const FileBytes& data, std::span<const file_type_record_t> records) {
    std::vector<file_traits_t> results;
    for (const auto& record : records) {
        if (record.detector == nullptr) continue;
        // The text classifier only speaks for data nothing else recognised.
        if (record.id == type_id::data && !results.empty()) continue;
        if (!fitsSizeLimits(record, data.size())) continue;
        file_traits_t traits = record.detector(data);
        if (traits.type == type_id::unknown) continue;
        // The stop is decided before the move, since traits is moved from on the next line.
        const bool stop = record.final != 0 || isDescendantOf(traits.type, type_id::error);
        results.push_back(std::move(traits));
        if (stop) break;
    }
    if (results.empty()) results.push_back(g_unknown_traits);
    return results;
}

}  // namespace

std::vector<file_traits_t> identify(const FileBytes& data) { return walk(data, g_file_types); }

std::vector<file_traits_t> identifyContainer(const FileBytes& data) { return walk(data, g_container_types); }

std::vector<file_traits_t> identifyAs(const FileBytes& data, std::uint32_t type, bool allDescendants) {
    // Empty or too-small data answers its error alone, before any detector sees it.
    file_traits_t error = detectError(data);
    if (error.type != type_id::unknown) return {std::move(error)};
    if (!allDescendants) {
        const detector_t detector = detectorForType(type);
        // A type with no detector answers a generic error result rather than unknown.
        if (detector == nullptr) return {file_traits_t{type_id::error, 100, {}}};
        return {detector(data)};
    }
    std::vector<file_traits_t> results;
    for (std::uint32_t id : typeAndDescendants(type)) {
        const detector_t detector = detectorForType(id);
        if (detector == nullptr) continue;
        file_traits_t traits = detector(data);
        if (traits.type != type_id::unknown) results.push_back(std::move(traits));
    }
    if (results.empty()) results.push_back(g_unknown_traits);
    return results;
}

// Runs the whole walk on each call, so the stop rule applies: a type whose row comes after a final
// match is never found.
bool hasType(const FileBytes& data, std::uint32_t type) {
    for (const auto& traits : identify(data)) {
        if (traits.type == type) return true;
    }
    return false;
}

file_traits_t detectError(const FileBytes& data) {
    if (data.empty()) return recognised(type_id::file_empty);
    if (data.size() < 3) return recognised(type_id::file_too_small);
    return g_unknown_traits;
}

}  // namespace platter::fileid
