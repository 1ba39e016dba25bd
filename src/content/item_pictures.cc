/*
 * Works out from an item's record which picture names its stem and choices show, and checks them
 * against a pack's photographs. StemPictures::of tries the layout in extra, then the step assets,
 * then the stem assets, and returns at the first rule that applies. photoReady gathers those names
 * plus each choice's image and defers to ContentPack::allPhotos.
 */
#include "src/content/item_pictures.h"

#include "src/content/content_pack.h"

#include <regex>

namespace qv {
namespace {

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

StemPictures StemPictures::of(const Item& item) {
    StemPictures parts;
    if (auto layout = item.extra.find("layout");
        layout != item.extra.end() && layout->is_object()) {
        auto type = layout->find("type");
        // Any other type, or a layout without a string type, falls through to the asset rules; a
        // matching type with no cells array still returns that type with no images.
        if (type != layout->end() && type->is_string() &&
            (*type == "matrix2x2" || *type == "row")) {
            parts.type = type->get<std::string>();
            if (auto cells = layout->find("cells"); cells != layout->end() && cells->is_array())
                for (const Json& cell : *cells)
                    parts.images.push_back(cell.is_string()
                                               ? std::optional<std::string>(cell.get<std::string>())
                                               : std::nullopt);
            return parts;
        }
    }
    // The $ anchors only the end, so "q1-step2.svg" matches wherever "-step" begins.
    static const std::regex step("-step\\d+\\.svg$");
    for (const std::string& asset : item.assets)
        if (std::regex_search(asset, step))
            parts.images.emplace_back(asset);
    if (!parts.images.empty()) {
        parts.type = "steps";
        return parts;
    }
    for (const std::string& asset : item.assets)
        if (endsWith(asset, "-stem.svg"))
            parts.images.emplace_back(asset);
    parts.type = parts.images.empty() ? "none" : "image";
    return parts;
}

bool photoReady(const ContentPack& pack, const Item& item) {
    std::vector<std::string> names;
    for (const auto& image : StemPictures::of(item).images)
        if (image)
            names.push_back(*image);
    for (const Choice& c : item.choices)
        if (c.image)
            names.push_back(*c.image);
    return pack.allPhotos(names);
}

} // namespace qv
