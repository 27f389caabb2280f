#pragma once
// Where what a message tells of lies: the host file, and inside it the path of partitions,
// subdirectories and archives entered, named as listings show them. Every message about
// something inside a container begins with it, so two such lines never read alike.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct message_place_t {
    // The file itself.
    message_place_t(std::string hostFile) : file(std::move(hostFile)) {}
    message_place_t(std::string hostFile, std::vector<std::string> entered)
        : file(std::move(hostFile)), within(std::move(entered)) {}

    std::string file;                 // as the command names the host file
    std::vector<std::string> within;  // the entries entered, from the top
};

// A place worded only when a message is told there: most containers have none to tell.
using place_of_t = std::function<message_place_t()>;

// What a message begins with, before its ": ": "'game.d64'", or "'cfs.hdd' ROOT INTO MAP/D1".
std::string placeText(const message_place_t& place);

// The names of the entries entered, as a listing shows them.
std::vector<std::string> listedNames(std::span<const std::array<std::uint8_t, 16>> names);

}  // namespace app
