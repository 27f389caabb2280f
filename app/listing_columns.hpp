#pragma once
// The listing of chosen fields as columns aligned by measured widths.

#include "app/listing.hpp"

#include <string>

namespace app {

class RenderColumns : public Render {
public:
    void renderListing(platter::Disk& disk, const std::string& prefix) override;

private:
    void appendField(std::string& out, std::int32_t id, const listed_entry_t& listed) const;
    void appendCounted(std::string& out, std::uint32_t colour, std::int32_t id, std::uint64_t value) const;
};

}  // namespace app
