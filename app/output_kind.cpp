/*
 * Names the kind of file a writer makes, or an existing file holds, in the words a message uses,
 * article included. identifiedKind turns an identified type, together with the container format it
 * opens as, into such words. otherKindHeld stats and opens an existing file, identifies it and
 * compares its kind's words with the kind about to be written. keepingOtherKinds wraps that check
 * as the keep check the save routine runs.
 */
#include "app/output_kind.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "app/picture_output.hpp"
#include "forge/host_file.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/fileid/file_types.hpp"
#include "platter/fileid/type_ids.hpp"
#include "platter/open/argument_file.hpp"
#include "platter/open/identified_format.hpp"

namespace app {

namespace {

// "an" before a vowel and before an initialism spoken from a letter that sounds like one
// ("an LHA archive", "an NIB image").
std::string withArticle(const std::string& noun) {
    // The first word runs up to the first space, or covers the whole noun when it has none.
    const std::string_view word = std::string_view(noun).substr(0, noun.find(' '));
    // Up to four upper-case letters or digits count as an initialism: "NIB" takes "an" because N
    // is listed, while "D64" keeps "a".
    const bool initialism =
        word.size() <= 4 && std::ranges::all_of(word, [](char c) {
            return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
        });
    const bool an = std::string_view("AEIOUaeiou").find(noun.front()) != std::string_view::npos ||
                    (initialism && std::string_view("FHLMNRSX").find(noun.front()) != std::string_view::npos);
    return (an ? "an " : "a ") + noun;
}

}  // namespace

output_kind_t imageKind(platter::format_id format) { return {withArticle(platter::formatName(format) + " image")}; }
output_kind_t zipcodePartKind() { return {"a zipcode part"}; }
output_kind_t ramdosContainerKind() { return {"a RAMDOS container"}; }
output_kind_t textKind() { return {"text"}; }
output_kind_t pngPictureKind() { return {"a PNG picture"}; }
output_kind_t petsciiScreenKind() { return {"a PETSCII screen"}; }

output_kind_t identifiedKind(std::uint32_t type, platter::format_id format) {
    namespace fileid = platter::fileid;
    // The zipcode check comes first, matching either the format or the type.
    if (format == platter::format_id::zipcode || type == fileid::type_id::zip6) return zipcodePartKind();
    if (const platter::container_format_t* row = platter::formatById(format)) {
        // The archive category is tested before the image kind, so a format in the archive
        // category is named as an archive.
        if (row->category & platter::kCategoryArchive)
            return {withArticle(fileid::typeName(fileid::rootType(type)) + " archive")};
        if (platter::isImageKind(*row)) return imageKind(format);
    }
    // Text and picture categories are consulted only when the format names no archive or image.
    if (fileid::isTypeInCategory(type, kTextCategory)) return textKind();
    if (fileid::isTypeInCategory(type, kPictureCategory)) return {withArticle(fileid::typeName(type) + " picture")};
    return {"a file ID'd as " + fileid::typeName(type)};
}

std::optional<std::string> otherKindHeld(const std::string& path, const output_kind_t& kind) {
    const forge::host_file_status_t status = forge::statHostFile(path);
    // No objection for a missing path, anything other than a regular file, or an empty file.
    if (!status.regular || status.size == 0) return std::nullopt;
    // A file that cannot be read (mode 0200) may hold anything: it is kept.
    platter::ArgumentFile file;
    const std::string unknown = "cannot tell what '" + path + "' holds";
    if (file.open(path, status) != forge::read_status::read) return unknown + ": " + std::strerror(errno);
    const std::uint32_t type = platter::firstIdentifiedType(file.bytes());
    // A read that fails part way leaves the type unsure, so the write is refused without an errno
    // text.
    if (file.readFailed()) return unknown;
    if (!platter::isNamedType(type)) return std::nullopt;
    const output_kind_t held =
        identifiedKind(type, platter::formatOfIdentified(type, file.bytes(), platter::format_id::none));
    // The kinds compare by their words alone, so the same words mean the file may be replaced.
    if (held == kind) return std::nullopt;
    return "not overwriting '" + path + "': it holds " + held.name + ", not " + kind.name;
}

forge::KeepCheck keepingOtherKinds(output_kind_t kind) {
    // The kind is moved into the closure, so the check keeps its own copy.
    return [kind = std::move(kind)](const std::string& path) { return otherKindHeld(path, kind); };
}

}  // namespace app
