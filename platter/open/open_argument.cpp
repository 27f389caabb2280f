#include "platter/open/open_argument.hpp"

#include "forge/edit_lock.hpp"
#include "forge/files.hpp"
#include "forge/host_file.hpp"
#include "forge/paths.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/fileid/file_types.hpp"
#include "platter/fileid/type_ids.hpp"
#include "platter/open/archive_builder.hpp"
#include "platter/open/argument_file.hpp"
#include "platter/open/format_classes.hpp"
#include "platter/open/identified_format.hpp"
#include "platter/open/open_container.hpp"

#include <functional>
#include <span>

namespace platter {

namespace {

forge::message_t notice(std::string text) { return {forge::message_level::notice, std::move(text)}; }
forge::message_t error(std::string text) { return {forge::message_level::error, std::move(text)}; }

bool isUnbuiltImageKind(format_id id) {
    const container_format_t* row = formatById(id);
    return row && isImageKind(*row) && !formatClass(id);
}

// Why a container kind gave no container: a kind this build cannot open yet is said plainly, an
// archive that could not be expanded in the words every command uses for it, or by what zt does
// not read in it.
forge::message_t notOpened(format_id id, const open_result_t& result, const std::string& name) {
    const container_format_t* row = formatById(id);
    if (isUnbuiltImageKind(id)) return error(name + ": " + formatName(id) + " images cannot be opened yet");
    // A kind with an opener of its own (a zipcode set) says why itself.
    const format_class_t* line = formatClass(id);
    if (line && line->open && !result.failure.empty()) return error(name + ": " + result.failure);
    if (row && row->category == kCategoryArchive) return error(name + ": " + notExpandedText(result));
    if (!result.failure.empty()) return error(name + ": " + result.failure);
    return error(name + " ID'd as a supported format but failed to parse");
}

// Nothing to open: an empty file, a file of a kind that is no container, or one nothing knows.
forge::message_t nothingToOpen(const opened_container_t& result, std::size_t size, const std::string& name) {
    if (size == 0) return error(name + ": the file is empty");
    if (isNamedType(result.type))
        return error(name + ": not a container (ID'd as " + fileid::typeName(result.type) + ")");
    return error(name + " not ID'd as a supported format");
}

// A file that identification named as no container kind, or did not name, opened by its extension
// or, where that names another kind, by the header it holds.
forge::message_t openedUnnamed(std::uint32_t type, const container_format_t& row, bool byExtension,
                               const std::string& name) {
    const std::string identified = isNamedType(type) ? fileid::typeName(type) + "," : "not ID'd;";
    return notice(name + ": " + identified + " opened by its " + (byExtension ? "extension" : "header") + " as " +
                  std::string(row.name));
}

// The identified kinds built over the file's provider, which reads their blocks when they are first
// asked for: the images whose size names their kind and the raw-track images. Any other kind
// is built from the file's bytes read whole.
bool buildsOverProvider(std::uint32_t type) {
    using namespace fileid::type_id;
    const std::uint32_t root = fileid::rootType(type);
    if (type == d64_truncated) return false;
    return root == d64 || root == d71 || root == d81 || root == d80 || root == d82 || root == d1m || root == d2m ||
           root == d4m || root == g64 || root == nib;
}

// Why the whole file of that name could not be had.
forge::message_t notRead(forge::read_status status, const std::string& name) {
    if (status == forge::read_status::tooLarge) return error(forge::tooLargeText(name));
    return error("'" + name + "' could not be read");
}

// The container an identified file holds, named in its messages as `named` gives; `byExtension`
// is the registry's row of its extension.
opened_container_t openIdentified(const std::string& path, const std::function<std::string()>& named,
                                  ArgumentFile file, std::uint32_t type, const container_format_t* byExtension) {
    opened_container_t result;
    const auto quoted = [&named] { return "'" + named() + "'"; };
    result.read = true;
    result.type = type;
    result.format = formatOfIdentified(type, file.bytes(), byExtension ? byExtension->id : format_id::none);
    const std::uint64_t size = file.size();
    // The kind's row and class are looked up once: the extension's row when it names the kind.
    const container_format_t* kind =
        byExtension && byExtension->id == result.format ? byExtension : formatById(result.format);
    if (const format_class_t* line = kind && isImageKind(*kind) ? formatClass(result.format) : nullptr;
        file.provider() && buildsOverProvider(type) && line) {
        open_result_t opened = openImageOver(*kind, *line, path, file.releaseProvider(), byExtension != nullptr);
        result.disk = std::move(opened.disk);
        if (!result.disk) result.messages.push_back(notOpened(result.format, opened, quoted()));
        return result;
    }
    std::vector<std::uint8_t> bytes;
    if (result.format == format_id::none) {
        // What identification does not name opens as the kind its header holds or its extension
        // names, and says so.
        const format_id unnamed = size == 0 ? format_id::none : formatOfUnnamed(file.bytes(), byExtension);
        const container_format_t* row = byExtension && byExtension->id == unnamed ? byExtension : formatById(unnamed);
        if (!row || !opensAsContainer(*row)) {
            result.nothingToOpen = true;
            result.messages.push_back(nothingToOpen(result, size, quoted()));
            return result;
        }
        // An image read on demand is built over the provider identification read through, so
        // that no block is read twice; a kind built from its bytes reads them whole.
        const bool overProvider = row->readsOnDemand && !skipsIdentification(*row) && file.provider();
        if (const forge::read_status status = row->readsOnDemand ? forge::read_status::read : file.takeAll(bytes);
            status != forge::read_status::read) {
            result.messages.push_back(notRead(status, named()));
            return result;
        }
        open_result_t opened = overProvider ? openImageOver(row->id, path, file.releaseProvider(), true)
                                            : openAsKind(row->id, path, std::move(bytes));
        result.disk = std::move(opened.disk);
        if (!result.disk) {
            result.messages.push_back(notOpened(row->id, opened, quoted()));
            return result;
        }
        result.format = row->id;
        result.messages.push_back(openedUnnamed(type, *row, row == byExtension, quoted()));
        return result;
    }
    if (const forge::read_status status = file.takeAll(bytes); status != forge::read_status::read) {
        result.messages.push_back(notRead(status, named()));
        return result;
    }
    // A file named with an extension the registry knows opens whatever its size, for what it
    // holds (a truncated image); the bytes are never read twice.
    open_result_t opened = byExtension ? openAsKind(result.format, path, std::move(bytes))
                                       : openContainer(result.format, path, std::move(bytes));
    result.disk = std::move(opened.disk);
    if (!result.disk) {
        result.messages.push_back(notOpened(result.format, opened, quoted()));
        return result;
    }
    return result;
}

}  // namespace

opened_container_t openContainerArgument(const std::string& path, const open_request_t& request) {
    opened_container_t result;
    // Worded only where a message is told: most files have none.
    const auto named = [&] { return request.name.empty() ? forge::fileName(path) : std::string(request.name); };
    const auto quoted = [&] { return "'" + named() + "'"; };
    forge::HostFile file;
    if (request.held && request.held->holds())
        file = request.held->file();
    else if (request.status)
        file.open(path, *request.status);
    else
        file.open(path);
    if (!file.isOpen()) {
        result.messages.push_back(error(quoted() + " could not be read"));
        return result;
    }
    const container_format_t* byExtension = formatByExtension(forge::fileExtension(path));
    if (byExtension && skipsIdentification(*byExtension) && file.isRegular()) {
        result.read = true;
        if (file.size() == 0) {
            result.nothingToOpen = true;
            result.messages.push_back(nothingToOpen(result, 0, quoted()));
            return result;
        }
        open_result_t opened = openAsKind(byExtension->id, path, {});
        result.format = byExtension->id;
        result.disk = std::move(opened.disk);
        if (!result.disk) {
            result.messages.push_back(notOpened(byExtension->id, opened, quoted()));
            return result;
        }
        result.messages.push_back(notice(quoted() + ": opened by its extension as " + std::string(byExtension->name)));
        return result;
    }
    // No kind but those read on demand comes near this size; a larger file (a sparse one of many
    // gigabytes named .d64) is refused before a byte of it is read.
    if (file.isRegular() && file.size() > forge::kLargestWholeRead && !(byExtension && byExtension->readsOnDemand)) {
        result.messages.push_back(notRead(forge::read_status::tooLarge, named()));
        return result;
    }
    ArgumentFile argument;
    if (const forge::read_status status = argument.open(std::move(file), path); status != forge::read_status::read) {
        result.messages.push_back(notRead(status, named()));
        return result;
    }
    // A caller that reads every byte has them read in one call first, but of a hard-disk image,
    // which it reads a piece at a time.
    std::span<const std::uint8_t> all;
    if (request.readWhole && argument.provider() && argument.size() <= forge::kLargestWholeRead &&
        argument.readAll(all) != forge::read_status::read) {
        result.messages.push_back(notRead(forge::read_status::failed, named()));
        return result;
    }
    const std::uint32_t type = typeToOpen(argument.bytes());
    if (argument.readFailed()) {
        result.messages.push_back(notRead(forge::read_status::failed, named()));
        return result;
    }
    return openIdentified(path, named, std::move(argument), type, byExtension);
}

opened_container_t openIdentifiedArgument(const std::string& path, ArgumentFile file, std::uint32_t type) {
    return openIdentified(path, [&path] { return forge::fileName(path); }, std::move(file), type,
                          formatByExtension(forge::fileExtension(path)));
}

opened_container_t openStdinArgument(std::vector<std::uint8_t> bytes) {
    opened_container_t result;
    const std::string name(forge::kStdinName);
    result.read = true;
    result.type = firstIdentifiedType(bytes);
    result.format = formatOfIdentified(result.type, bytes, format_id::none);
    if (result.format == format_id::none) {
        result.nothingToOpen = true;
        result.messages.push_back(nothingToOpen(result, bytes.size(), name));
        return result;
    }
    open_result_t opened = openContainer(result.format, "stdin", std::move(bytes));
    result.disk = std::move(opened.disk);
    if (result.disk) return result;
    const container_format_t* row = formatById(result.format);
    if (isUnbuiltImageKind(result.format) || (row && row->category == kCategoryArchive) || !opened.failure.empty()) {
        result.messages.push_back(notOpened(result.format, opened, name));
    } else {
        result.messages.push_back(
            error(name + " ID'd as a " + std::string(row ? row->extension : "") + " but failed to parse"));
    }
    return result;
}

}  // namespace platter
