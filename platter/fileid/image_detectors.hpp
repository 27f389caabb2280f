#pragma once

#include <cstdint>
#include <span>

#include "platter/fileid/file_traits.hpp"

namespace platter::fileid {

// Disk images by their exact size (plain, or with one error byte per block).
file_traits_t detectD64(const FileBytes& data);
file_traits_t detectD64Truncated(const FileBytes& data);
file_traits_t detectD71(const FileBytes& data);
file_traits_t detectD81(const FileBytes& data);
file_traits_t detectD80(const FileBytes& data);
file_traits_t detectD82(const FileBytes& data);
file_traits_t detectD1M(const FileBytes& data);
file_traits_t detectD2M(const FileBytes& data);
file_traits_t detectD4M(const FileBytes& data);

// Raw-track, tape and single-file images by their signature.
file_traits_t detectG64(const FileBytes& data);
file_traits_t detectNib(const FileBytes& data);
file_traits_t detectNbz(const FileBytes& data);
file_traits_t detectT64(const FileBytes& data);
file_traits_t detectPC64(const FileBytes& data);
file_traits_t detectDreamload(const FileBytes& data);

}  // namespace platter::fileid
