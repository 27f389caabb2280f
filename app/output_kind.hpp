#pragma once
// The kind of file a writer makes, and the check every writer makes before it replaces an
// existing output: a file that identification names as another kind (an archive where a D64
// is written, a text where a RAMDOS container is) is kept, and the write refused.

#include <optional>
#include <string>

#include "forge/save_file.hpp"
#include "platter/ids/format_id.hpp"

namespace app {

// A kind of file, by the words a message names it with ("a D64 image", "text"); two kinds are
// the same when those words are.
struct output_kind_t {
    std::string name;
    bool operator==(const output_kind_t&) const = default;
};

output_kind_t imageKind(platter::format_id format);
output_kind_t zipcodePartKind();
output_kind_t ramdosContainerKind();
output_kind_t textKind();
output_kind_t pngPictureKind();
output_kind_t petsciiScreenKind();

// The kind a file of identified type `type` holds; `format` is the container kind it opens
// as (none for no container).
output_kind_t identifiedKind(std::uint32_t type, platter::format_id format);

// Why the file at `path` may not be replaced by one of `kind`: "not overwriting 'F': it holds
// a Lynx archive, not a D64 image", or "cannot tell what 'F' holds: ..." where it cannot be
// read. Nothing when there is no file, an empty one, a device or pipe (it takes the bytes
// itself), one identification does not name, or one of that kind. Identification reads what
// its detectors need of the file, never the whole of a large one.
std::optional<std::string> otherKindHeld(const std::string& path, const output_kind_t& kind);
// The same as the keep check the save routine makes of an existing output before it writes.
forge::KeepCheck keepingOtherKinds(output_kind_t kind);

}  // namespace app
