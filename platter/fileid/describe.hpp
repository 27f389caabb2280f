#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platter/fileid/file_bytes.hpp"

namespace platter::fileid {

// The one-line description of the data: every identified type's name with its
// metadata in braces, joined by "; " (for example "d64/35 {c128 boot; GEOS}").
std::string describe(const FileBytes& data);

}  // namespace platter::fileid
