#include "tools/packgen/check_levels.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/item.h"
#include "content_model/specs.h"

#include <cctype>
#include <optional>
#include <set>
#include <vector>

namespace qv::packgen {
namespace {

namespace dm = gen::difficulty;

const char* const kAttrs[] = {"shape", "colour", "pat", "size", "rot", "count", "inner", "mark"};

// An attribute of a picture as a child sees it: the colour of a white shape does not show, a
// circle looks the same however it is turned. Empty when it cannot be seen.
std::string seen(const Json& cell, const std::string& attr) {
    const std::string shape = cell.value("shape", "");
    if (attr == "colour" && cell.value("pat", "") == "empty" && shape.rfind("obj:", 0) != 0)
        return "";
    if (attr == "rot")
        return shape == "circle" ? "0" : std::to_string(((cell.value("rot", 0) % 360) + 360) % 360);
    return cell.contains(attr) ? cell.at(attr).dump() : "";
}

// How many attributes take more than one visible value over the pictures.
int varying(const std::vector<const Json*>& cells) {
    int n = 0;
    for (const char* attr : kAttrs) {
        std::set<std::string> values;
        for (const Json* c : cells)
            if (const std::string v = seen(*c, attr); !v.empty())
                values.insert(v);
        n += values.size() > 1;
    }
    return n;
}

} // namespace

const dm::Bounds* rowFor(const PackView& pack, const Json& item) {
    const auto dash = pack.slug.find('-');
    if (dash == std::string::npos)
        return nullptr;
    const auto test = testIdByName(Json(pack.slug.substr(0, dash)));
    if (!test)
        return nullptr;
    for (const auto& l : levelsOf(*test))
        if (packSlug(*test, l) == pack.slug)
            return dm::boundsFor(item.value("subtest", ""),
                                 dm::familyOf(gen::PackContext{*test, l}),
                                 item.value("difficulty", 0));
    return nullptr;
}

int figureChanges(const Json& rule, int* pictures) {
    if (rule.value("kind", "") != "figures")
        return -1;
    const std::string op = rule.value("op", "");
    std::vector<const Json*> cells;
    if (op == "analogy") {
        cells = {&rule.at("a"), &rule.at("b")};
    } else if (op == "classify" || op == "series") {
        for (const Json& c : rule.at(op == "classify" ? "stem" : "terms"))
            cells.push_back(&c);
    } else if (op == "grid") {
        for (const Json& row : rule.at("rows"))
            for (const Json& c : row)
                if (c.is_object())
                    cells.push_back(&c);
    } else {
        return -1;
    }
    if (pictures)
        *pictures = int(cells.size()) + (op == "analogy"); // the bottom left picture too
    return varying(cells);
}

std::string checkFigureLevel(const PackView& pack, const Json& item) {
    if (!item.contains("rule"))
        return "";
    int changes = -1, pictures = 0;
    try {
        changes = figureChanges(item.at("rule"), &pictures);
    } catch (const std::exception& e) {
        return std::string("the rule cannot be read: ") + e.what();
    }
    if (changes < 0)
        return "";
    const dm::Bounds* b = rowFor(pack, item);
    if (!b)
        return "";
    if (changes < b->minSteps || changes > b->maxSteps)
        return "its pictures change in " + std::to_string(changes) +
               (changes == 1 ? " way" : " ways") + " where its level's difficulty " +
               std::to_string(b->difficulty) + " asks for " + std::to_string(b->minSteps) + " to " +
               std::to_string(b->maxSteps);
    if (pictures < b->minParts)
        return "shows " + std::to_string(pictures) + " pictures where its level's difficulty " +
               std::to_string(b->difficulty) + " asks for at least " + std::to_string(b->minParts);
    return "";
}

} // namespace qv::packgen
