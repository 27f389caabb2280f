#pragma once
// The listing of chosen fields joined by a delimiter, for machine reading: no
// header, footer, prefix, colour or widths.

#include "app/listing.hpp"

#include <string>

namespace app {

class RenderDelimited : public Render {
public:
    // "\t" and "\n" in the delimiter stand for TAB and newline.
    explicit RenderDelimited(const std::string& delimiter);

    void renderListing(platter::Disk& disk, const std::string& prefix) override;

protected:
    // No colour in this form.
    entry_needs_t needs() const override;

private:
    void appendField(std::string& out, std::int32_t id, const listed_entry_t& listed) const;

    std::string delimiter_;
};

}  // namespace app
