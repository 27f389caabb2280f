#pragma once

#include <cstdint>
#include <span>

#include "platter/fileid/file_traits.hpp"

namespace platter::fileid {

// Detectors of packed and crunched programs (and of one virus) by the code
// signatures of their unpackers.
file_traits_t detectStubbyNoter(const FileBytes& data);
file_traits_t detectByteBoiler(const FileBytes& data);
file_traits_t detectBhpVirus(const FileBytes& data);
file_traits_t detectTurbocopyCrunch2(const FileBytes& data);
file_traits_t detectTurbocopyCrunch3(const FileBytes& data);
file_traits_t detectPackerFamily(const FileBytes& data);
file_traits_t detectTheCruncherAB(const FileBytes& data);
file_traits_t detectCompressorAlg(const FileBytes& data);
file_traits_t detectCompressorFamily(const FileBytes& data);
file_traits_t detectTimeCruncher5(const FileBytes& data);

}  // namespace platter::fileid
