/*
 * Expands one C64 archive into a new disk image file. With two arguments, run takes the first as
 * the archive path and the second as DISK. With one, it reads the archive from piped standard
 * input. expand identifies the archive from the bytes identification reads and reads the whole
 * file only after that. It then builds a disk image, picks the target path with the image's own
 * extension and refuses to write over the archive. Finally it saves the image, prints a summary
 * and reports any files the image lacks.
 */
#include "app/command_unar.hpp"

#include <iostream>

#include "app/argument_texts.hpp"
#include "app/container_arguments.hpp"
#include "app/damage_report.hpp"
#include "app/file_arguments.hpp"
#include "app/image_target.hpp"
#include "app/output_kind.hpp"
#include "forge/files.hpp"
#include "forge/log.hpp"
#include "forge/paths.hpp"
#include "forge/save_file.hpp"
#include "forge/strings.hpp"
#include "forge/terminal.hpp"
#include "platter/core/directory_entry_count.hpp"
#include "platter/core/disk.hpp"
#include "platter/core/format_registry.hpp"
#include "platter/fileid/file_types.hpp"
#include "platter/fileid/type_ids.hpp"
#include "platter/open/archive_builder.hpp"
#include "platter/open/argument_file.hpp"
#include "platter/open/identified_format.hpp"

namespace app {

namespace {

namespace type_id = platter::fileid::type_id;

// The kinds unar expands: geoConvert to Arkive, SPYne to Arc (sda), every Lynx; not the
// self-extracting Arkive.
bool isExpandable(std::uint32_t type) {
    // A Lynx type or any type derived from it counts as expandable.
    if (type == type_id::lynx || platter::fileid::isDescendantOf(type, type_id::lynx)) return true;
    // This range test depends on the type ids from geo_convert to arc_sda being numbered
    // contiguously, so any id placed inside that range becomes expandable.
    return type >= type_id::geo_convert && type <= type_id::arc_sda && type != type_id::arkive_sfx;
}

// "d64", "d81" or "dnp": the extension of the image kind.
std::string kindWord(platter::format_id id) { return forge::toLower(platter::formatName(id)); }

}  // namespace

int CommandUnar::run(forge::getopt::Getopt& getopt) {
    const std::vector<std::string>& arguments = getopt.positionalArguments();
    // Counted first: two arguments name the archive whatever standard input is.
    if (arguments.size() > 2) return reportUsageError(getopt, "extra file arguments found after ARCHIVE or DISK.");
    if (arguments.size() == 2) {
        if (reportNamelessOutput(getopt, arguments[1], "DISK")) return 1;
        const std::string& archive = arguments[0];
        // The directory test comes before the existence test, so a directory gets its own message.
        if (forge::isDirectory(archive)) {
            reporter_.error("\"" + archive + "\" is a directory, not an archive.", Reporter::kQuietErrors);
            return 1;
        }
        if (!isFileArgument(archive)) {
            reporter_.error("could not find \"" + archive + "\" - does it exist?", Reporter::kQuietErrors);
            return 1;
        }
        platter::ArgumentFile file;
        // On failure, openFileArgument is given reporter_, and only the exit status is returned
        // here.
        if (!openFileArgument(archive, file, reporter_)) return 1;
        std::string disk = arguments[1];
        return expand(file, archive, disk);
    }
    // With fewer than two arguments, the archive must come from standard input, which a terminal
    // cannot supply.
    if (forge::isTerminal(std::cin)) return reportUsageError(getopt, "missing at least one of ARCHIVE or DISK.");
    if (arguments.empty()) return reportUsageError(getopt, "missing DISK");
    if (reportNamelessOutput(getopt, arguments[0], "DISK")) return 1;
    std::optional<std::vector<std::uint8_t>> bytes = readStandardInputFor(getopt, "ARCHIVE", reporter_);
    if (!bytes) return 1;
    std::string disk = arguments[0];
    platter::ArgumentFile input(std::move(*bytes));
    // An empty archive path marks standard input: expand then names it kStdinName and skips the
    // same-file check.
    return expand(input, {}, disk);
}

int CommandUnar::expand(platter::ArgumentFile& file, const std::string& archive, std::string& disk) {
    // For a path such as "dir/game.lnx", messages say 'game.lnx'.
    const std::string name = archive.empty() ? std::string(forge::kStdinName) : forge::fileName(archive);
    const std::string quoted = "'" + name + "'";
    // Decided by what identification reads; only an archive is read whole.
    const std::uint32_t type = platter::firstIdentifiedType(file.bytes());
    // A read failure can only surface once identification has touched the bytes, so it is checked
    // here rather than before.
    if (file.readFailed()) {
        reporter_.error(quoted + " could not be read", Reporter::kQuietErrors);
        return 1;
    }
    if (!isExpandable(type)) {
        reporter_.error(quoted + " wasn't identified as a supported archive format.", Reporter::kQuietErrors);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    // A file that is too large gets its own text; any other status is reported as unreadable.
    if (const forge::read_status status = file.takeAll(bytes); status != forge::read_status::read) {
        reporter_.error(status == forge::read_status::tooLarge ? forge::tooLargeText(name) : quoted + " could not be read",
                        Reporter::kQuietErrors);
        return 1;
    }
    // This is the extension the user gave DISK, lowercased. For example, "OUT.D81" gives "d81",
    // which asks the builder to start with a D81.
    const std::string extension = forge::toLower(forge::fileExtension(disk));
    std::vector<std::uint8_t> title;  // an LHA title is no file of the image
    platter::archive_build_t build;
    build.startWithD81 = extension == "d81";
    build.title = &title;
    platter::open_result_t expanded = platter::archiveToDiskByType(bytes, type, name, build);
    if (!expanded.disk) {
        reporter_.error(quoted + ": " + platter::notExpandedText(expanded), Reporter::kQuietErrors);
        return 1;
    }
    platter::Disk& image = *expanded.disk;
    // The kind comes from the format the builder actually produced, which may differ from what
    // DISK asked for.
    const std::string kind = kindWord(image.formatId());
    const image_target_t target = imageTarget(disk, kind);
    // `disk` is a reference, so the caller also sees the final path, for example with ".d64"
    // appended.
    disk = target.path;
    // The save renames over a path or writes through a link to the archive: it would be gone.
    if (!archive.empty() && forge::isSameFile(archive, disk)) {
        reporter_.error("cannot write to \"" + disk + "\"; it is the archive \"" + archive + "\" being expanded",
                        Reporter::kQuietErrors);
        return 1;
    }
    // For example, DISK "out.d64" with a D81 result warns that d64 capacity was exceeded. A DNP
    // result names d81 as the capacity exceeded.
    if ((extension == "d64" || extension == "d81") && extension != kind) {
        const std::string exceeded = image.formatId() == platter::format_id::dnp ? "d81" : "d64";
        reporter_.warning("the unarchived files exceeded " + exceeded +
                          " capacity; the disk will be\n         written as a ." + kind +
                          " but was still named with a ." + extension + " extension.");
    }
    // The whole provider buffer is saved, from offset 0 to providerSize.
    const std::span<const std::uint8_t> content(image.providerData(0), image.providerSize());
    // The terms carry the target's name and the output kind of this image's format.
    const forge::save_terms_t terms{target.name, nullptr, keepingOtherKinds(imageKind(image.formatId()))};
    if (const std::optional<forge::save_failure_t> failure = forge::saveFile(disk, content, terms)) {
        reporter_.error(failure->text, Reporter::kQuietErrors);
        return 1;
    }
    const std::uint64_t files = platter::countDirectoryEntries(image);
    // The summary is skipped when quiet or when the image itself goes to standard output.
    if (forge::g_quiet_level == 0 && !target.toStandardOutput) {
        std::cout << "wrote " << files << " file" << forge::plural("s", files) << " to \"" << disk << "\" as " << kind
                  << " format.\n";
    }
    // Written, but without every file of the archive: said, and the run fails.
    const platter::disk_damage_t damage = image.damage();
    reporter_.report(damageMessages(damage, name), Reporter::kQuietErrors);
    // A damaged image has still been saved, yet the run returns 1.
    return damage.whole() ? reporter_.status() : 1;
}

}  // namespace app
