#pragma once

#include <cstdint>
#include <span>

#include "platter/fileid/file_traits.hpp"

namespace platter::fileid {

// Detectors of BASIC programs, Sidplayer tunes, Turbo Assembler sources and
// character sets.
file_traits_t detectSidplayer(const FileBytes& data);
file_traits_t detectBasic(const FileBytes& data);
file_traits_t detectTurboAssembler(const FileBytes& data);
file_traits_t detectCharset(const FileBytes& data);

}  // namespace platter::fileid
