/*
 * Finds the parts of a zipcode set on the host, reads them and classifies each one by its bytes.
 * findZipcodeSet names every part and stats its file, and readZipcodeParts then reads only the
 * parts marked found, so it must come after. takePartBytes sets each part's state, and
 * emptyPartNote words the damage note for a part that gives no data.
 */
#include "platter/open/zipcode_set_files.hpp"

#include <optional>

#include "forge/files.hpp"
#include "forge/host_file.hpp"
#include "forge/paths.hpp"
#include "platter/core/zipcode_part.hpp"
#include "platter/petscii/zipcode_names.hpp"

namespace platter {

namespace {

// The least that identification tells a six-part part by: load address, track count and the
// first byte of a header.
constexpr std::uint64_t kSmallestZip6Part = 4;

// For example, part 2 gets "2!" in a four/five-part set and "2!!" in a six-part set.
std::string prefixOf(unsigned number, bool sixParts) { return std::to_string(number) + (sixParts ? "!!" : "!"); }

}  // namespace

bool holdsNoBlock(std::uint64_t size, bool sixParts) {
    return size < (sixParts ? kSmallestZip6Part : kSmallestZipcodePart);
}

zipcode_set_t namedZipcodeSet(const std::string& directory, const std::string& name, bool sixParts) {
    zipcode_set_t set{directory, name, sixParts, {}};
    const unsigned parts = sixParts ? kZip6Parts : kZipcodeParts;
    // Each part starts with an empty path, state absent and no bytes.
    for (unsigned k = 1; k <= parts; ++k) set.parts.push_back({prefixOf(k, sixParts) + name, {}, {}, {}});
    return set;
}

zipcode_set_t findZipcodeSet(const std::string& path) {
    const std::string directory = forge::dirName(path);
    const std::string fileName = forge::fileName(path);
    const std::optional<zipcode_part_name_t> named = zipcodePartName(fileName);
    zipcode_set_t set;
    // An existing part file gives the set its name. Otherwise the file name is taken as the set's
    // name, and the set is six-part only when "1!!NAME" exists beside it.
    if (named && forge::exists(path))
        set = namedZipcodeSet(directory, std::string(named->setName), named->sixParts);
    else
        set = namedZipcodeSet(directory, fileName, forge::exists(directory + prefixOf(1, true) + fileName));
    for (zipcode_part_t& part : set.parts) {
        part.path = directory + part.name;
        const forge::host_file_status_t status = forge::statHostFile(part.path.string());
        if (!status.exists) continue;
        // Only a regular file is judged by its size. Any other existing entry is marked found, and
        // if its read fails it becomes unreadable.
        const bool tooShort = status.regular && holdsNoBlock(status.size, set.sixParts);
        part.state = tooShort ? zipcode_part_state::tooShort : zipcode_part_state::found;
    }
    return set;
}

void takePartBytes(zipcode_set_t& set, unsigned number, std::vector<std::uint8_t> bytes) {
    zipcode_part_t& part = set.parts[number - 1];
    // Size is checked first. A six-part part needs no load-address check; a four/five-part part
    // with a wrong load address is tested against part 2's address when it sits in part 1's place,
    // and against part 1's otherwise.
    if (holdsNoBlock(bytes.size(), set.sixParts))
        part.state = zipcode_part_state::tooShort;
    else if (set.sixParts || loadsAsZip4Part(bytes, number))
        part.state = zipcode_part_state::read;
    else
        part.state =
            loadsAsZip4Part(bytes, number == 1 ? 2 : 1) ? zipcode_part_state::anotherPart : zipcode_part_state::noPart;
    part.bytes = std::move(bytes);
}

void readZipcodeParts(zipcode_set_t& set, unsigned givenNumber, const std::vector<std::uint8_t>* given) {
    for (unsigned k = 1; k <= set.parts.size(); ++k) {
        zipcode_part_t& part = set.parts[k - 1];
        // Given bytes are used whatever the part's state, even if no file was found.
        if (given && k == givenNumber) {
            takePartBytes(set, k, *given);
            continue;
        }
        // Absent and too-short parts are not read.
        if (part.state != zipcode_part_state::found) continue;
        forge::file_t file;
        if (!forge::readFile(part.path.string(), file)) {
            part.state = zipcode_part_state::unreadable;
            continue;
        }
        takePartBytes(set, k, std::move(file.data));
    }
}

std::string emptyPartNote(const zipcode_set_t& set, unsigned number) {
    const zipcode_part_t& part = set.parts[number - 1];
    const std::string quoted = "'" + part.name + "'";
    if (part.state == zipcode_part_state::noPart) return quoted + " is no zipcode part; its tracks are empty";
    if (part.state == zipcode_part_state::anotherPart) {
        const std::string missing = "; part " + std::to_string(number) + " is missing and its tracks are empty";
        if (number == 1) return "zipcode part " + quoted + " loads as the later parts do" + missing;
        const zipcode_part_t& first = set.parts.front();
        // The copy is named only when part 1 itself was read.
        const std::string copy = first.state == zipcode_part_state::read ? ", as '" + first.name + "' does" : "";
        return "zipcode part " + quoted + " loads as part 1" + copy + missing;
    }
    // Any state other than absent or too short, unreadable included, is reported as "could not be
    // read".
    const char* what = part.missing() ? "is missing" : "could not be read";
    return "zipcode part " + quoted + " " + what + "; its tracks are empty";
}

}  // namespace platter
