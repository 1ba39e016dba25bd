#pragma once
// The pictures an item shows, read from its record: the stem's, laid out by the item's layout
// (a 2x2 grid's or a row's cells, else its step pictures, else its stem picture), and the
// choices'. The item view draws them; test assembly and practice prefer items whose pictures
// all have photographs.

#include "content_model/item.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

class ContentPack;

struct StemPictures {
    std::string type = "none"; // "matrix2x2", "row", "steps", "image" or "none"
    // Picture names in display order; an empty entry is the cell the child must find.
    std::vector<std::optional<std::string>> images;

    static StemPictures of(const Item& item);
};

// True when the item shows at least one picture (stem and choices) and every one has a
// photograph in the pack.
bool photoReady(const ContentPack& pack, const Item& item);

} // namespace qv
