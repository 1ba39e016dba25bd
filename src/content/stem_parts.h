#pragma once
// What an item's stem shows (a grid, a row, steps, one picture or none) and whether every
// picture of an item can be shown as a photograph.

#include "content_model/item.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

class ContentPack;

struct StemParts {
    // "matrix2x2", "row", "steps", "image" or "none".
    std::string type = "none";
    // Picture names in display order; an absent entry is the cell the child must find.
    std::vector<std::optional<std::string>> images;

    static StemParts of(const Item& item);
    // The natural width of the stem in logical pixels.
    double width(const ContentPack& pack) const;
};

// True when the item shows at least one picture (stem pictures, then every choice's picture)
// and every one of them has a photograph in the pack.
bool photoReady(const ContentPack& pack, const Item& item);

} // namespace qv
