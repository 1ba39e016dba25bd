/*
 * Measures figure items against the difficulty model's row for their pack, section and difficulty.
 * checkFigureLevel is the entry point. Paper-folding rules go to checkFoldLevel, which takes its
 * counts from measureFold. Other figure rules go through figureChanges, which gathers the pictures
 * a child compares and lets varying count how many attributes visibly differ through seen. rowFor
 * finds the row from the pack's slug, and with no row every check passes. Classification rules are
 * also read with readClassification, built on figureTraits, to rank how subtle the deciding trait
 * is.
 */
#include "tools/packgen/check_levels.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/item.h"
#include "content_model/specs.h"
#include "tools/packgen/check_figures.h"
#include "tools/packgen/check_rules.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace qv::packgen {
namespace {

namespace dm = gen::difficulty;

// The attributes compared, in the order figureTraits emits its plain traits.
const char* const kAttrs[] = {"shape", "colour", "pat", "size", "rot", "count", "inner", "mark"};

// An attribute of a picture as a child sees it: the colour of a white shape does not show, a
// circle looks the same however it is turned. Empty when it cannot be seen.
std::string seen(const Json& cell, const std::string& attr) {
    // "shape" defaults to "", so a cell without one is treated as not an "obj:" shape.
    const std::string shape = cell.value("shape", "");
    // A cell whose "pat" is "empty" shows no colour unless its shape starts with "obj:". Such a
    // colour counts as unseen, so two such cells of different recorded colours do not count as
    // differing.
    if (attr == "colour" && cell.value("pat", "") == "empty" && shape.rfind("obj:", 0) != 0)
        return "";
    // Turns are folded into 0..359 so equal directions compare equal: a "rot" of -90 gives ((-90 %
    // 360) + 360) % 360 = 270, the same as 270 itself. A circle always reads "0".
    if (attr == "rot")
        return shape == "circle" ? "0" : std::to_string(((cell.value("rot", 0) % 360) + 360) % 360);
    // Any other attribute is compared by its JSON text, so 1 and "1" differ. A missing attribute
    // is unseen.
    return cell.contains(attr) ? cell.at(attr).dump() : "";
}

// How many attributes take more than one visible value over the pictures.
int varying(const std::vector<const Json*>& cells) {
    int n = 0;
    for (const char* attr : kAttrs) {
        // Empty values are left out, so a picture that lacks an attribute never makes it vary;
        // only two different visible values do.
        std::set<std::string> values;
        for (const Json* c : cells)
            if (const std::string v = seen(*c, attr); !v.empty())
                values.insert(v);
        // Each attribute adds at most one, however many values it takes.
        n += values.size() > 1;
    }
    return n;
}

// Sides of the shapes drawn with straight edges; round shapes have none to count.
int sidesOf(const std::string& shape) {
    // Counts the edges of each outline (a star's ten, a cross's twelve). Any shape not listed,
    // such as a circle, gives 0 below.
    static const std::map<std::string, int> sides{{"triangle", 3}, {"square", 4},  {"diamond", 4},
                                                  {"pentagon", 5}, {"hexagon", 6}, {"arrow", 7},
                                                  {"star", 10},    {"cross", 12}};
    auto it = sides.find(shape);
    return it == sides.end() ? 0 : it->second;
}

// True when `of` holds every trait of `wanted`, matching both name and rank. An empty `wanted` is
// always held.
bool hasAll(const std::vector<Trait>& of, const std::vector<Trait>& wanted) {
    for (const Trait& t : wanted)
        if (std::find(of.begin(), of.end(), t) == of.end())
            return false;
    return true;
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The fold row of an item against the sheet folded again: folds, slanted folds, holes and the
// layers they pass through.
std::string checkFoldLevel(const dm::Bounds& b, const Json& rule) {
    // A rule that cannot be folded reports the fold problem rather than any bound.
    const FoldMeasure m = measureFold(rule);
    if (!m.problem.empty())
        return m.problem;
    const std::string at = " where its level's difficulty " + std::to_string(b.difficulty);
    const int holes = int(m.layers.size());
    // A section that also flips figures bounds its folds apart from its flips' rules.
    const int fewest = b.minFolds > 0 ? b.minFolds : b.minSteps,
              most = b.minFolds > 0 ? b.maxFolds : b.maxSteps;
    // A row whose minFolds is 0 has no fold bounds of its own, so the fold count is held to the
    // row's step bounds instead.
    if (m.folds < fewest || m.folds > most)
        return "the sheet is folded " + plural(m.folds, "time", "times") + at + " asks for " +
               std::to_string(fewest) + " to " + std::to_string(most);
    // A maxParts of 0 sets no upper limit on holes.
    if (holes < b.minParts || (b.maxParts > 0 && holes > b.maxParts))
        return "punches " + plural(holes, "hole", "holes") + at + " asks for " +
               std::to_string(b.minParts) + " to " +
               std::to_string(std::max(b.minParts, b.maxParts));
    if (m.slanted < b.minSlantedFolds)
        return "folds along " + plural(m.slanted, "slanted line", "slanted lines") + at +
               " asks for at least " + std::to_string(b.minSlantedFolds);
    // With no holes, all_of is true, so a row asking for uneven layers fails an item that punches
    // none. One hole fails too, since a single count cannot differ from itself.
    if (b.unevenLayers &&
        std::all_of(m.layers.begin(), m.layers.end(), [&](int n) { return n == m.layers[0]; }))
        return "every hole passes through as many layers" + at +
               " asks for holes through different numbers of layers";
    return "";
}

} // namespace

std::vector<Trait> figureTraits(const Json& raw) {
    // Traits are taken from the normalised cell, so the plain traits name its values after
    // normalFigureCell.
    const Json c = normalFigureCell(raw);
    std::vector<Trait> out;
    for (const char* attr : kAttrs)
        if (c.contains(attr))
            out.push_back({std::string(attr) + ":" + c.at(attr).dump(), dm::kPlainTrait});
    const std::string shape = c.value("shape", ""), inner = c.value("inner", "");
    // A cell without "count" is one copy, which reads as "count:odd".
    const int count = c.value("count", 1), sides = sidesOf(shape);
    if (sides > 0)
        out.push_back({"sides:" + std::to_string(sides), dm::kSubtleTrait});
    out.push_back({count % 2 ? "count:odd" : "count:even", dm::kSubtleTrait});
    // E.g. a triangle drawn three times gives sides 3 and count 3, so "copies-as-sides".
    if (sides == count)
        out.push_back({"copies-as-sides", dm::kSubtleTrait});
    // Only a mark inside of the same outline, or a dot inside a circle, counts.
    if (!inner.empty() && (inner == shape || (inner == "dot" && shape == "circle")))
        out.push_back({"mark-like-outline", dm::kSubtleTrait});
    return out;
}

ClassifyReading readClassification(const Json& stem, const Json& values, const Json& choices) {
    ClassifyReading r;
    bool first = true;
    // Intersects the traits of the stem pictures: the first sets `shared`, and each later one
    // removes what it lacks. An empty stem leaves `shared` empty.
    for (const Json& s : stem) {
        const auto t = figureTraits(s);
        if (first)
            r.shared = t;
        else
            std::erase_if(r.shared, [&](const Trait& x) {
                return std::find(t.begin(), t.end(), x) == t.end();
            });
        first = false;
    }
    std::vector<std::vector<Trait>> of;
    // values[i] is read as the picture of choices[i]. Pairs are read only while both lists have an
    // entry, and a choice without "id" is listed as "?".
    for (std::size_t i = 0; i < values.size() && i < choices.size(); ++i) {
        of.push_back(figureTraits(values[i]));
        if (hasAll(of.back(), r.shared))
            r.fitting.push_back(choices[i].value("id", "?"));
    }
    // rank stays 0 when no trait is shared, or when the shared traits fit no choice or several.
    if (r.shared.empty() || r.fitting.size() != 1)
        return r;
    // Plain when the plain traits the top pictures share already leave one choice.
    std::vector<Trait> plain = r.shared;
    std::erase_if(plain, [](const Trait& t) { return t.rank != dm::kPlainTrait; });
    // If the shared traits include no plain one, every value holds the empty plain set. The rank
    // is then plain only when there is a single value.
    int plainFit = 0;
    for (const auto& t : of)
        plainFit += hasAll(t, plain);
    r.rank = plainFit == 1 ? dm::kPlainTrait : dm::kSubtleTrait;
    return r;
}

const dm::Bounds* rowFor(const PackView& pack, const Json& item) {
    // The test is named by the slug up to its first dash, so a slug without one has no row.
    const auto dash = pack.slug.find('-');
    if (dash == std::string::npos)
        return nullptr;
    const auto test = testIdByName(Json(pack.slug.substr(0, dash)));
    if (!test)
        return nullptr;
    // The level is the one whose slug, made again by packSlug, equals the pack's. The item's
    // "subtest" and "difficulty" (0 when absent) pick the row within it.
    for (const auto& l : levelsOf(*test))
        if (packSlug(*test, l) == pack.slug)
            return dm::boundsFor(item.value("subtest", ""), gen::PackContext{*test, l},
                                 item.value("difficulty", 0));
    return nullptr;
}

int figureChanges(const Json& rule, int* pictures) {
    if (rule.value("kind", "") != "figures")
        return -1;
    const std::string op = rule.value("op", "");
    std::vector<const Json*> cells;
    // An analogy compares only its top pair. The bottom left picture is not among the cells but is
    // counted in `pictures`.
    if (op == "analogy") {
        cells = {&rule.at("a"), &rule.at("b")};
    } else if (op == "classify" || op == "series") {
        for (const Json& c : rule.at(op == "classify" ? "stem" : "terms"))
            cells.push_back(&c);
    } else if (op == "grid") {
        // Non-object entries of a grid's rows are skipped, so they neither add to the changes nor
        // count as pictures.
        for (const Json& row : rule.at("rows"))
            for (const Json& c : row)
                if (c.is_object())
                    cells.push_back(&c);
    } else {
        return -1;
    }
    // E.g. an analogy gives 2 cells + 1 = 3 pictures; a grid of nine object cells gives 9.
    if (pictures)
        *pictures = int(cells.size()) + (op == "analogy"); // the bottom left picture too
    return varying(cells);
}

std::string checkFigureLevel(const PackView& pack, const Json& item) {
    if (!item.contains("rule"))
        return "";
    // Fold items are measured on the folded sheet rather than by attribute changes, and pass when
    // no row is found.
    if (item["rule"].value("kind", "") == "fold") {
        const dm::Bounds* b = rowFor(pack, item);
        return b ? checkFoldLevel(*b, item["rule"]) : "";
    }
    int changes = -1, pictures = 0;
    // at() throws when the rule lacks a key its op needs ("a", "stem", "terms", "rows"). That is
    // reported as an unreadable rule instead of ending the run.
    try {
        changes = figureChanges(item.at("rule"), &pictures);
    } catch (const std::exception& e) {
        return std::string("the rule cannot be read: ") + e.what();
    }
    // Rules that are not figure analogies, classifications, series or grids have no change count
    // and pass.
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
    const Json& rule = item.at("rule");
    // Only a two-row grid whose row asks for a turn is checked here. The "rot" values of its
    // normalised cells (0 when absent) must take at least two different values.
    if (rule.value("op", "") == "grid" && rule.at("rows").size() == 2 && b->turns) {
        // A 2 × 2 box turns its picture from one to the next: some picture points another way.
        std::set<int> ways;
        for (const Json& row : rule.at("rows"))
            for (const Json& c : row)
                if (c.is_object())
                    ways.insert(normalFigureCell(c).value("rot", 0));
        if (ways.size() < 2)
            return "its pictures all point the same way where its level's difficulty " +
                   std::to_string(b->difficulty) + " asks for a turn";
    }
    // Grids of more than two rows are read by turnSteps. A pair whose two angles differ is taken
    // as turning by two angles, one along rows and one down columns.
    if (rule.value("op", "") == "grid" && rule.at("rows").size() > 2) {
        const auto turn = turnSteps(rule.at("rows"));
        const std::string at = " where its level's difficulty " + std::to_string(b->difficulty);
        // A step-by-step turn must appear exactly when the row asks for one; either mismatch
        // fails.
        if (bool(turn) != b->turns)
            return turn ? "its pictures turn step by step" + at + " asks for no turn"
                        : "its pictures do not turn step by step" + at + " asks for a turn";
        if (turn && (turn->first != turn->second) != b->unevenTurns)
            return std::string(b->unevenTurns
                                   ? "its pictures turn by the same angle along rows "
                                     "and down columns" +
                                         at + " asks for two angles"
                                   : "its pictures turn by two angles" + at + " asks for one");
    }
    // Only classifications whose row bounds the trait rank are read. A maxTraitRank of 0 leaves no
    // upper bound.
    if (rule.value("op", "") == "classify" && (b->minTraitRank > 0 || b->maxTraitRank > 0)) {
        const ClassifyReading r =
            readClassification(rule.at("stem"), rule.value("values", Json::array()),
                               item.value("choices", Json::array()));
        if (r.rank == 0)
            return ""; // no single answer: the rule check names it
        const auto word = [](int rank) { return rank == dm::kPlainTrait ? "plain" : "subtle"; };
        // The message names the bound that is broken: the minimum when the rank is below it, the
        // maximum otherwise.
        if (r.rank < b->minTraitRank || (b->maxTraitRank > 0 && r.rank > b->maxTraitRank))
            return std::string("a ") + word(r.rank) +
                   " trait sets its answer apart where its level's difficulty " +
                   std::to_string(b->difficulty) + " asks for a " +
                   word(r.rank < b->minTraitRank ? b->minTraitRank : b->maxTraitRank) + " one";
    }
    return "";
}

} // namespace qv::packgen
