// Applying a damage, and the one property of the sweep.

#include <map>

#include "tests/platter/open/damage_sweep.hpp"

namespace damage_sweep {

Bytes damage_t::apply(const Bytes& intact) const {
    Bytes copy = intact;
    for (const patch_t& patch : patches) {
        for (std::size_t i = 0; i < patch.bytes.size(); ++i) copy.at(patch.offset + i) = patch.bytes[i];
    }
    if (edit) edit(copy);
    return copy;
}

std::optional<std::string> violation(const snapshot_t& intact, const snapshot_t& damaged, const damage_t& damage) {
    const bool cut = damage.cut;
    // Refused whole: the opener said why.
    if (!damaged.opened) return std::nullopt;
    // A read names damage when it is not whole where the intact one was.
    bool readNamed = false;
    // The intact reads by key, each occurrence of a key in order.
    std::map<std::pair<std::string, std::size_t>, const entry_seen_t*> byKey;
    std::map<std::string, std::size_t> occurrences;
    for (const entry_seen_t& entry : intact.entries) byKey[{entry.key, occurrences[entry.key]++}] = &entry;
    occurrences.clear();
    bool differs = damaged.entries.size() != intact.entries.size();
    for (std::size_t i = 0; i < damaged.entries.size(); ++i) {
        const entry_seen_t& entry = damaged.entries[i];
        const auto found = byKey.find({entry.key, occurrences[entry.key]++});
        const bool same = found != byKey.end() && found->second->whole && entry.whole &&
                          found->second->bytes == entry.bytes;
        if (i >= intact.entries.size() || intact.entries[i].key != entry.key) differs = true;
        if (same) continue;
        const bool wasWhole = found == byKey.end() || found->second->whole;
        if (!entry.whole) {
            readNamed = readNamed || wasWhole;
            differs = differs || wasWhole;
            continue;
        }
        differs = true;
        if (found == byKey.end())
            return "entry " + entry.key + " is not in the intact listing and reads whole (" +
                   std::to_string(entry.bytes.size()) + " bytes)";
        return "entry " + entry.key + " reads whole as " + std::to_string(entry.bytes.size()) + " bytes, intact " +
               std::to_string(found->second->bytes.size()) + (found->second->whole ? "" : " (not whole)");
    }
    const bool named = damaged.reportNamed || (!cut && readNamed);
    if (damage.mustBeNamed && !named) return "every read is whole and nothing names the damage";
    if (differs && !named)
        return cut ? "the cut is named by no damage report (" + std::to_string(damaged.entries.size()) + " of " +
                         std::to_string(intact.entries.size()) + " entries listed)"
                   : "the listing differs (" + std::to_string(damaged.entries.size()) + " of " +
                         std::to_string(intact.entries.size()) + " entries) and nothing names it";
    return std::nullopt;
}

}  // namespace damage_sweep
