/*
 * Works out what an item's stem shows and how wide it is laid out. StemParts::of checks in a fixed
 * order: an explicit "matrix2x2" or "row" layout in the item's extra JSON, then step pictures,
 * then a single stem picture, and otherwise none. width sizes each type from its picture count, or
 * from the pack for a single picture. photoReady gathers the stem and choice picture names and
 * asks the pack whether all are photographs.
 */
#include "src/content/stem_parts.h"

#include "src/content/content_pack.h"

#include <regex>

namespace qv {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

StemParts StemParts::of(const Item& item) {
    StemParts parts;
    if (auto layout = item.extra.find("layout");
        layout != item.extra.end() && layout->is_object()) {
        auto type = layout->find("type");
        if (type != layout->end() && type->is_string() &&
            (*type == "matrix2x2" || *type == "row")) {
            parts.type = type->get<std::string>();
            // A non-string cell becomes an empty entry. Missing or non-array cells leave images
            // empty, but the layout type still stands.
            if (auto cells = layout->find("cells"); cells != layout->end() && cells->is_array())
                for (const Json& cell : *cells)
                    parts.images.push_back(cell.is_string() ? std::optional(cell.get<std::string>())
                                                            : std::nullopt);
            return parts;
        }
    }
    // A layout of any other type falls through to these asset checks. Step pictures keep their
    // order in item.assets.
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
    if (!parts.images.empty())
        parts.type = "image";
    return parts;
}

double StemParts::width(const ContentPack& pack) const {
    const double n = double(images.size());
    if (type == "matrix2x2")
        return 272;
    if (type == "row")
        return n * 120 + (n - 1) * 8 + 16;
    if (type == "steps")
        return n * 120 + (n - 1) * 32;
    // An empty first entry gives 0 rather than a size look-up.
    if (type == "image" && !images.empty() && images.front())
        return pack.sizeOf(*images.front()).width;
    return 0;
}

bool photoReady(const ContentPack& pack, const Item& item) {
    std::vector<std::string> names;
    for (const auto& image : StemParts::of(item).images)
        if (image)
            names.push_back(*image);
    for (const Choice& choice : item.choices)
        if (choice.image)
            names.push_back(*choice.image);
    return pack.allPhotos(names);
}

} // namespace qv
