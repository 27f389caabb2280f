/*
 * Renders geoWrite documents given as GEOS Convert files. Every argument is checked for existence
 * and for being a directory before anything is opened, so a bad path ends the run with 1 and
 * nothing printed. Each file is then opened, identified by its class, read whole and handed to
 * readGeoWrite. Any failure ends the run with 1, after the layouts of earlier arguments were
 * already printed to out_.
 */
#include "app/command_geowrite_pages.hpp"

#include <string>
#include <vector>

#include "app/argument_texts.hpp"
#include "app/container_arguments.hpp"
#include "app/geowrite_layout.hpp"
#include "forge/files.hpp"
#include "platter/fileid/identify.hpp"
#include "platter/fileid/metadata_keys.hpp"
#include "platter/fileid/type_ids.hpp"
#include "platter/open/argument_file.hpp"
#include "platter/render/geowrite_document.hpp"

namespace app {

namespace {

// A GEOS Convert file whose info block names geoWrite's own class.
bool isGeoWriteFile(const platter::fileid::FileBytes& bytes) {
    using namespace platter::fileid;
    // The type is checked because the first result may name a type other than the one asked for.
    const file_traits_t traits = identifyAs(bytes, type_id::geo_convert).front();
    if (traits.type != type_id::geo_convert) return false;
    for (const auto& item : traits.metadata) {
        // Only the prefix is compared, so any version of the class matches.
        if (item.key == metadata_key::geos_class &&
            std::string(item.value.begin(), item.value.end()).starts_with("Write Image V"))
            return true;
    }
    return false;
}

}  // namespace

int CommandGeowritePages::run(forge::getopt::Getopt& getopt) {
    const std::vector<std::string>& arguments = getopt.positionalArguments();
    if (arguments.empty()) return reportUsageWithoutFile(getopt);
    for (const std::string& argument : arguments) {
        if (forge::isDirectory(argument)) {
            reporter_.error("\"" + argument + "\" is a directory, not a file.", Reporter::kQuietErrors);
            return 1;
        }
        if (!forge::exists(argument)) {
            reporter_.error("could not find \"" + argument + "\" - does it exist?", Reporter::kQuietErrors);
            return 1;
        }
    }
    for (const std::string& argument : arguments) {
        // Decided by what identification reads; only a geoWrite document is read whole.
        platter::ArgumentFile file;
        if (!openFileArgument(argument, file, reporter_)) return 1;
        std::span<const std::uint8_t> bytes;
        // Short-circuit order: identification comes first, and the whole file is read only for a
        // geoWrite file. Every failure gets the same message.
        if (!isGeoWriteFile(file.bytes()) || file.readFailed() || file.readAll(bytes) != forge::read_status::read ||
            !renderGeoWrite(bytes)) {
            reporter_.error("could not identify \"" + argument + "\" as a geoWrite file.", Reporter::kQuietErrors);
            return 1;
        }
    }
    return 0;
}

bool CommandGeowritePages::renderGeoWrite(std::span<const std::uint8_t> convertFile) {
    const std::optional<platter::GeoWriteDocument> document = platter::readGeoWrite(convertFile);
    if (!document) return false;
    // Printing happens only after parsing succeeded, so a document that fails to parse prints
    // nothing.
    GeoWriteLayout().print(out_, *document);
    return true;
}

}  // namespace app
