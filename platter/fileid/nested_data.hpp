#pragma once

#include <cstdint>
#include <vector>

#include "platter/fileid/file_bytes.hpp"

namespace platter::fileid {

// The data that a file of the type carries inside itself, as views into `data`:
// for the BHP virus, the host program behind the virus code; nothing for other
// types. Type 1 identifies the data first and uses its first result.
std::vector<FileBytes> metadataForType(const FileBytes& data, std::uint32_t type);

}  // namespace platter::fileid
