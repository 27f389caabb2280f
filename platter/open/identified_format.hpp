#pragma once
// What opening needs from identification, in one place.

#include <cstdint>
#include <span>
#include <string_view>

#include "platter/fileid/file_bytes.hpp"
#include "platter/formats/header_kind.hpp"
#include "platter/ids/format_id.hpp"

namespace platter {

struct container_format_t;

// Type id of the first identification result, 0 when nothing was recognised.
std::uint32_t firstIdentifiedType(const fileid::FileBytes& bytes);
// The same for a file the open step opens: one that holds a DNP (holdsNativePartition), which no
// detector names, is asked only which container kind it is, never what its content is.
std::uint32_t typeToOpen(const fileid::FileBytes& bytes);
// Whether the bytes hold a DNP: whole tracks, at most 255 of them, and a DNP's BAM head on 1/2.
bool holdsNativePartition(const fileid::FileBytes& bytes);
// Identification named what the bytes are (not only that it could not tell, or that the file is
// empty or too small).
bool isNamedType(std::uint32_t type);

// The registry id that the first identified type of a file named `path` opens as; none when
// it is no container kind.
format_id identifiedFormat(std::span<const std::uint8_t> bytes, std::string_view path);

// The registry id a file whose extension names `named` (none: no kind, or standard input) of
// identified type `type` (0: none) opens as: the kind identified, or the larger one its header
// or its extension names (kindNamedByHeader), whose image the file is cut short of.
format_id formatOfIdentified(std::uint32_t type, const FileBlockReader& read, format_id named);
// The same for a file whose blocks `bytes` reads (held whole, or read on demand).
format_id formatOfIdentified(std::uint32_t type, const fileid::FileBytes& bytes, format_id named);

// The kind a file that identification does not name opens as: a DNP where it holds one (as unar
// writes one under any name when the files fit no smaller image), else the kind of `byExtension`
// (none without one).
format_id formatOfUnnamed(const fileid::FileBytes& bytes, const container_format_t* byExtension);

}  // namespace platter
