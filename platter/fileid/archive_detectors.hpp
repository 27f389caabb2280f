#pragma once

#include <cstdint>
#include <span>

#include "platter/fileid/file_traits.hpp"

namespace platter::fileid {

// Detectors of C64 archives (Lynx, GEOS Wraptor and Convert, ARC and its
// self-dissolving forms, LHA, Arkive, Library, SPYne) and of zipcode part files.
file_traits_t detectLynx(const FileBytes& data);
file_traits_t detectWraptor(const FileBytes& data);
file_traits_t detectLibrary(const FileBytes& data);
file_traits_t detectArkive(const FileBytes& data);
file_traits_t detectArkiveSfx(const FileBytes& data);
file_traits_t detectSpyne(const FileBytes& data);
file_traits_t detectLha(const FileBytes& data);
file_traits_t detectLhaSfx(const FileBytes& data);
file_traits_t detectArcSda(const FileBytes& data);
file_traits_t detectArc(const FileBytes& data);
file_traits_t detectArchiveGen(const FileBytes& data);
file_traits_t detectDArc(const FileBytes& data);
file_traits_t detectSdaVision(const FileBytes& data);
file_traits_t detectSdaAgony(const FileBytes& data);
file_traits_t detectSdaVer1996(const FileBytes& data);
file_traits_t detectSdaThunderbirds(const FileBytes& data);
file_traits_t detectGeoConvert(const FileBytes& data);
file_traits_t detectZip4(const FileBytes& data);
file_traits_t detectZip6(const FileBytes& data);

}  // namespace platter::fileid
