/*
 * Gives the image the extension `extension` when the given name has none, unless it goes to
 * standard output or names no file of its own; the name is then marked picked.
 */
#include "app/image_target.hpp"

#include "forge/file_node.hpp"
#include "forge/files.hpp"

namespace app {

image_target_t imageTarget(const std::string& named, std::string_view extension) {
    image_target_t target{named, forge::isStandardOutput(named)};
    if (forge::fileExtension(named).empty() && !target.toStandardOutput && !forge::namesNoFileOfItsOwn(named)) {
        target.path += "." + std::string(extension);
        target.name = forge::save_name::picked;
    }
    return target;
}

}  // namespace app
