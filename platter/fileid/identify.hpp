#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platter/fileid/file_traits.hpp"

namespace platter::fileid {

// Every type the data is recognised as, in table order; never empty (the unknown
// result when nothing matches). Callers act on the first result. Only the bytes the
// detectors look at are read of data from a ByteSource.
std::vector<file_traits_t> identify(const FileBytes& data);
// The same walk over the rows that can name a container kind alone (g_container_types), for a
// file whose bytes hold a container no detector names: what its content is never stands for it.
std::vector<file_traits_t> identifyContainer(const FileBytes& data);

// Identification restricted to one type (and, with allDescendants, its variants);
// no size limits and no stop rule. Never empty.
std::vector<file_traits_t> identifyAs(const FileBytes& data, std::uint32_t type, bool allDescendants = false);

// True when identify() holds a result of exactly that type.
bool hasType(const FileBytes& data, std::uint32_t type);

// Empty data is "(file empty)", one or two bytes "(file too small)".
file_traits_t detectError(const FileBytes& data);

}  // namespace platter::fileid
