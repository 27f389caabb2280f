#pragma once
// The one wording of what is wrong with a container (its damage report), told once by every
// command that reads one.

#include <string>
#include <vector>

#include "app/message_place.hpp"
#include "forge/message.hpp"
#include "platter/core/disk_damage.hpp"

namespace platter {
class Disk;
}

namespace app {

class Reporter;

// The report of the container at `place` (a host file, or an entry inside one that it was
// opened from) as messages, each "'FILE' PATH: text": blocks past the end of a cut image, a size its kind
// does not know, the kind's and its opener's notes, its kind's notes of its directory, header
// and BAM blocks its error bytes mark unread, and the walk of its directory, as warnings (what
// is wrong with the directory itself at `directoryDamage`'s level: an error for a read of the
// directory, which fails by it); and as an error, the cut entry it was expanded from. None for a
// whole container.
std::vector<forge::message_t> damageMessages(const platter::disk_damage_t& damage, const message_place_t& place,
                                             forge::message_level directoryDamage = forge::message_level::warning);

// Reports the container's damage as damageMessages gives it.
void reportDamage(Reporter& reporter, const platter::Disk& disk, const message_place_t& place,
                  forge::message_level directoryDamage = forge::message_level::warning);
// The damage that shows only once a container was read: its file lost bytes meanwhile. One
// error.
void reportDamageFoundWhileReading(Reporter& reporter, const platter::Disk& disk, const std::string& name);

// Why an image with this damage is not written back, for "'PATH': ...; it is left unchanged".
std::string saveRefusalText(const platter::disk_damage_t& damage);

}  // namespace app
