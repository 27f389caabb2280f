/*
 * Turns a container's recorded damage into messages headed by where the container was found.
 * damageMessages builds them in a fixed order, reportDamage passes them to the Reporter, and
 * reportDamageFoundWhileReading adds the one error found only after reading. saveRefusalText picks
 * a single reason for refusing to write the image back.
 */
#include "app/damage_report.hpp"

#include "app/argument_texts.hpp"
#include "app/chain_stop_text.hpp"
#include "app/entry_read_report.hpp"
#include "app/reporter.hpp"
#include "platter/core/disk.hpp"

namespace app {

std::vector<forge::message_t> damageMessages(const platter::disk_damage_t& damage, const message_place_t& place,
                                             forge::message_level directoryDamage) {
    std::vector<forge::message_t> messages;
    // Worded only when there is something to say: a whole container has nothing.
    std::string prefix;
    const auto placed = [&](const std::string& text) {
        // The place text is built once, on first use, so a container with nothing to report never
        // formats it.
        if (prefix.empty()) prefix = placeText(place) + ": ";
        return prefix + text;
    };
    const auto warn = [&](const std::string& text) {
        messages.push_back({forge::message_level::warning, placed(text)});
    };
    // Expanded from what is left of its entry, it is no whole container: a failure of the read,
    // told before what the container lacks for it.
    if (damage.openedFromPart)
        messages.push_back({forge::message_level::error, placed(openedFromPartText(*damage.openedFromPart))});
    // A kind that names what its cut file lacks has said it.
    if (damage.missesBlocks && damage.notes.empty())
        warn("blocks past the end of the image are missing");
    else if (damage.sizeUnknown)
        warn("the image's size is not one its format knows");
    for (const std::string& note : damage.notes) warn(note);
    // Directory notes take the caller's level, so a read of the directory can make them errors.
    for (const std::string& note : damage.directoryNotes) messages.push_back({directoryDamage, placed(note)});
    for (const platter::recorded_error_t& unread : damage.unreadHeaderBlocks)
        warn((unread.header ? "the header " : "the BAM ") +
             blockWithoutDataText(unread.block, errorByteText(unread.code)));
    if (const auto text = directoryStopText(damage.directoryKind, damage.directory))
        messages.push_back({directoryDamage, placed(*text)});
    return messages;
}

void reportDamage(Reporter& reporter, const platter::Disk& disk, const message_place_t& place,
                  forge::message_level directoryDamage) {
    reporter.report(damageMessages(disk.damage(), place, directoryDamage));
}

void reportDamageFoundWhileReading(Reporter& reporter, const platter::Disk& disk, const std::string& name) {
    // Says nothing unless the source changed during the read.
    if (!disk.sourceChanged()) return;
    reporter.error("'" + name + "' changed while it was read: blocks it had are gone");
}

std::string saveRefusalText(const platter::disk_damage_t& damage) {
    // The first matching cause wins: missing or incomplete blocks come before an unknown size,
    // then partition damage, then subdirectory damage.
    if (damage.missesBlocks || damage.incomplete) return "some blocks of the container hold no data";
    if (damage.sizeUnknown) return "the size of the container is not one its format knows";
    if (damage.areaFaults || damage.nested == platter::nested_damage::partition)
        return "a partition of the container is damaged";
    if (damage.nested == platter::nested_damage::subdirectory) return "a subdirectory of the container is damaged";
    return "the container is damaged";
}

}  // namespace app
