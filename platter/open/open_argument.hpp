#pragma once
// The one step every command takes to turn a FILE argument or standard input into a
// container: identify what its detectors read of it (argument_file.hpp), open it through the
// registry (by the extension when the bytes do not build one), and say in one message why
// there is no container.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forge/host_file.hpp"
#include "forge/message.hpp"
#include "platter/core/disk.hpp"
#include "platter/open/argument_file.hpp"
#include "platter/ids/format_id.hpp"

namespace forge {
class EditLock;
}

namespace platter {

struct opened_container_t {
    std::unique_ptr<Disk> disk;
    bool read = false;                   // the bytes could be read
    std::uint32_t type = 0;              // identified type of the bytes; 0 when nothing was recognised
    format_id format = format_id::none;  // the container kind of that type; none for no container kind
    // The file holds nothing to open: it is empty, of a kind that is no container, or unknown.
    bool nothingToOpen = false;
    // Why there is no container: one message, naming the file as the request asks.
    std::vector<forge::message_t> messages;
};

// What a caller that searches every byte tells the open step.
struct open_request_t {
    // The caller's stat of the path, taken instead of one of the open's own.
    std::optional<forge::host_file_status_t> status;
    // Every byte will be read: the file is read in one call before it is identified, instead
    // of the bytes its detectors look at first and the rest on demand.
    bool readWhole = false;
    // How its messages name the file; its file name when empty.
    std::string_view name;
    // The edit that holds the file: the file is read through it, which records what is read.
    forge::EditLock* held = nullptr;
};

// A host file named by a FILE argument.
opened_container_t openContainerArgument(const std::string& path, const open_request_t& request = {});

// The same for a host file already identified (`type` as firstIdentifiedType gives it): view
// and render identify a file and route it by its type before opening it. An image whose size
// or head names its kind is built over the file's provider; any other kind reads the file
// whole, up to forge::kLargestWholeRead.
opened_container_t openIdentifiedArgument(const std::string& path, ArgumentFile file, std::uint32_t type);

// Bytes read from standard input, named "{data from stdin}" in messages; no extension to fall back on.
opened_container_t openStdinArgument(std::vector<std::uint8_t> bytes);

}  // namespace platter
