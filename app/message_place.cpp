/*
 * Words a message's place and converts entered entry names: file "a.hdd" with entries P and D
 * reads "'a.hdd' P/D".
 */
#include "app/message_place.hpp"

#include "platter/petscii/listed_name.hpp"

namespace app {

std::string placeText(const message_place_t& place) {
    std::string text = "'" + place.file + "'";
    for (std::size_t i = 0; i < place.within.size(); ++i) text += (i == 0 ? " " : "/") + place.within[i];
    return text;
}

std::vector<std::string> listedNames(std::span<const std::array<std::uint8_t, 16>> names) {
    std::vector<std::string> listed;
    listed.reserve(names.size());
    // Each name is converted with default options ({}), one string per name and in the same order.
    for (const std::array<std::uint8_t, 16>& name : names) listed.push_back(platter::listedNameText(name, {}));
    return listed;
}

}  // namespace app
