#include "content_model/generators/figure_items.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/objects.h"
#include "content_model/generators/paper_folding.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace qv::gen::fig {
namespace {

// Colours of figures: each stands apart from every other in the test-day black-and-white style
// and to a colour-blind child (their shades are spread from dark purple to light yellow), so a
// colour never hides the answer.
const std::vector<std::string> kColours{"red", "blue", "green", "yellow", "purple"};
const std::vector<std::string> kPats{"solid", "striped", "dotted", "empty"};
const std::vector<std::string> kInner{"dot", "square", "triangle"};

// How many things change at each difficulty, by family of levels: each family's easiest items
// ask what the family before asks in the middle.
int byFamily(const PackContext& pack, int difficulty, const int (&table)[3][5]) {
    return table[int(difficulty::familyOf(pack))][std::clamp(difficulty, 1, 5) - 1];
}

template <class T>
T other(Rng& rng, const std::vector<T>& from, const T& not1, const T& not2 = T()) {
    for (;;) {
        const T& v = from[rng.below(from.size())];
        if (v != not1 && v != not2)
            return v;
    }
}

std::vector<std::string> shapesFor(double level, int difficulty) {
    std::vector<std::string> s{"circle", "square", "triangle", "star", "heart"};
    if (level > 0.3 || difficulty >= 3) {
        s.push_back("diamond");
        s.push_back("hexagon");
        s.push_back("cross");
    }
    if (level > 0.6 || difficulty >= 4)
        s.push_back("pentagon");
    return s;
}

// A cell as it is drawn: the colour of a shape drawn white does not show.
Cell asDrawn(Cell c) {
    c = normalized(c);
    // The few dots of a narrow shape drawn smaller than big sit under the mark inside it: such a
    // shape looks white inside.
    static const std::set<std::string> narrow{"triangle", "star", "heart", "diamond"};
    if (c.pat == "dotted" && !c.inner.empty() && narrow.count(c.shape) &&
        (c.size < 3 || c.count > 1))
        c.pat = "empty";
    if (c.pat == "empty" && c.shape.rfind("obj:", 0) != 0)
        c.colour.clear();
    return c;
}

bool sameLook(const Cell& a, const Cell& b) {
    return asDrawn(a) == asDrawn(b);
}

// Adds b to list unless something that looks the same is there.
bool addDistinct(std::vector<Cell>& list, const Cell& c) {
    for (const auto& x : list)
        if (sameLook(x, c))
            return false;
    list.push_back(c);
    return true;
}

Json cellsJson(const std::vector<Cell>& cells) {
    Json a = Json::array();
    for (const auto& c : cells)
        a.push_back(c.toJson());
    return a;
}

ItemParts baseParts(const Words& w, int difficulty) {
    ItemParts p;
    p.key = w.key;
    p.difficulty = difficulty;
    p.stem = w.stem;
    return p;
}

// The side of a box's cell: the side every choice picture is drawn at, so a choice shows at the
// scale of the box it belongs in (lines as wide, shapes as big, margins the same).
constexpr double kBoxCell = 120, kBoxGap = 8;

// A box of pictures drawn as one stem picture, every cell at kBoxCell and the bottom right one
// the gap, marked by a tinted dashed frame the size of a choice.
void boxPicture(ItemParts& p, const std::vector<std::vector<Drawing>>& cells) {
    const int rows = int(cells.size()), cols = int(cells.front().size());
    Drawing d(cols * kBoxCell + (cols + 1) * kBoxGap, rows * kBoxCell + (rows + 1) * kBoxGap);
    d.rect(0, 0, d.width(), d.height(), "white", Pattern::solid, 10, 2);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double x = kBoxGap + c * (kBoxCell + kBoxGap),
                         y = kBoxGap + r * (kBoxCell + kBoxGap);
            const bool missing = r == rows - 1 && c == cols - 1;
            d.rect(x, y, kBoxCell, kBoxCell, missing ? "#fff4d6" : "white", Pattern::solid, 8,
                   missing ? 2.5 : 1.5, missing);
            if (!missing)
                d.place(cells[r][c], x, y);
        }
    Picture stem = d.picture("fig/", "-stem.svg");
    p.stemAssets.push_back(stem.name);
    p.pictures.push_back(stem);
}

// The stem of a box of pictures whose last cell is the gap: a 2 x 2 box as the matrix layout's
// four cells, any other as one drawing of every cell with the gap marked.
void boxStem(ItemParts& p, const std::vector<std::vector<Cell>>& grid) {
    const int rows = int(grid.size()), cols = int(grid.front().size());
    if (rows == 2 && cols == 2) {
        Json cells = Json::array();
        for (int i = 0; i < 3; ++i) {
            Picture pic = cellPicture(grid[i / 2][i % 2]);
            cells.push_back(pic.name);
            p.pictures.push_back(pic);
        }
        cells.push_back(nullptr);
        p.layout = Json{{"type", "matrix2x2"}, {"cells", cells}};
    } else {
        std::vector<std::vector<Drawing>> drawn(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                drawn[r].push_back(drawCell(normalized(grid[r][c]), kBoxCell));
        boxPicture(p, drawn);
    }
}

void addChoices(ItemParts& p, const std::vector<Cell>& choices) {
    for (const auto& c : choices) {
        Picture pic = cellPicture(c);
        p.choiceImages.push_back(pic.name);
        p.choiceValues.push_back(c.toJson());
        p.pictures.push_back(std::move(pic));
    }
}

// The cell with one thing changed: 0 its colour, 1 its shape, 2 its size, 3 its filling, 4 a
// quarter turn.
Cell changedOnce(const Cell& from, int what, Rng& rng, double level) {
    Cell d = from;
    switch (what) {
    case 0:
        d.colour = other(rng, kColours, from.colour);
        break;
    case 1:
        d.shape = other(rng, shapesFor(level, 3), from.shape);
        break;
    case 2:
        d.size = from.size == 2 ? (rng.chance(0.5) ? 1 : 3) : 2;
        break;
    case 3:
        d.pat = other(rng, kPats, from.pat);
        break;
    default:
        d.rot = (from.rot + 90) % 360;
        break;
    }
    return d;
}

// Fills distractors up to n choices with small changes of the answer.
void fillDistractors(std::vector<Cell>& choices, std::size_t n, Rng& rng, double level) {
    const Cell ans = choices[0];
    for (int guard = 0; choices.size() < n && guard < 400; ++guard)
        addDistinct(choices, changedOnce(ans, rng.below(5), rng, level));
}

std::string changePhrase(const std::string& attr, const Cell& a, const Cell& b) {
    if (attr == "colour")
        return "changes from " + a.colour + " to " + b.colour;
    if (attr == "shape")
        return "turns into a " + shapeWord(b.shape);
    if (attr == "pat") {
        if (b.pat == "striped")
            return "gets stripes";
        if (b.pat == "dotted")
            return "gets dots";
        if (b.pat == "empty")
            return "turns white inside";
        return "gets filled in";
    }
    if (attr == "size")
        return b.size > a.size ? "gets bigger" : "gets smaller";
    if (attr == "count")
        return b.count > a.count ? "gets one more" : "loses one";
    if (attr == "inner")
        return b.inner.empty() ? "loses the shape inside" : "gets a " + b.inner + " inside";
    if (attr == "rot") {
        const int d = ((b.rot - a.rot) % 360 + 360) % 360;
        if (d == 90)
            return "turns a quarter turn to the right";
        if (d == 270)
            return "turns a quarter turn to the left";
        if (d == 180)
            return "turns upside down";
        return "turns a little";
    }
    return "changes";
}

std::string joinAnd(const std::vector<std::string>& parts) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            s += i + 1 == parts.size() ? " and " : ", ";
        s += parts[i];
    }
    return s;
}

} // namespace

// ---------------------------------------------------------------- analogies

namespace {

// How much room a shape of a cell leaves inside for stripes or dots, in pixels of a picture at
// natural size: copies are drawn about half as big as one shape. Stripes repeat every 7 pixels,
// so below about 6.5 pixels of room stripes and dots look alike.
double fillRoom(const Cell& c) {
    static const std::map<std::string, double> room{
        {"circle", 0.9},   {"square", 0.7},    {"hexagon", 0.8}, {"pentagon", 0.75},
        {"diamond", 0.55}, {"triangle", 0.42}, {"heart", 0.5},   {"star", 0.36},
        {"cross", 0.33},   {"arrow", 0.24}};
    const auto it = room.find(c.shape);
    const double full = c.size <= 1 ? 20 : c.size == 2 ? 30 : 42;
    const double r = full * (c.count > 1 ? 0.52 : 1);
    const double inside = (it == room.end() ? 0.3 : it->second) * r;
    // A mark inside sits on a white patch that covers the middle of a patterned fill.
    if (c.inner.empty() || c.pat == "solid" || c.pat == "empty")
        return inside;
    const double mark = std::max(r * 0.4, std::min(7.0, r * 0.55));
    return inside - std::min(mark * 1.4, inside);
}

bool fillReads(const Cell& c) {
    return c.pat == "solid" || c.pat == "empty" || fillRoom(c) >= 6.5;
}

// Shapes roomy enough for a filling to read however small they are drawn.
const std::vector<std::string> kRoomyShapes{"circle", "square", "hexagon", "pentagon"};

// The attributes in which two cells differ as drawn (a white shape shows no colour).
std::vector<std::string> drawnDifferences(const Cell& x, const Cell& y) {
    const Cell a = asDrawn(x), b = asDrawn(y);
    std::vector<std::string> out;
    if (a.shape != b.shape)
        out.push_back("shape");
    if (a.colour != b.colour && a.pat != "empty" && b.pat != "empty")
        out.push_back("colour");
    if (a.pat != b.pat)
        out.push_back("pat");
    if (a.size != b.size)
        out.push_back("size");
    if (a.rot != b.rot)
        out.push_back("rot");
    if (a.count != b.count)
        out.push_back("count");
    if (a.inner != b.inner)
        out.push_back("inner");
    if (a.mark != b.mark)
        out.push_back("mark");
    return out;
}

// Choices a child can tell apart and weigh: none differs from another only in a filling (its
// pattern or colour) on shapes too small for it to read, and for each rule some wrong choice
// differs from the key (the first choice) in that alone, so no rule can be skipped.
bool choicesTestEveryRule(const std::vector<Cell>& choices, const std::vector<std::string>& rules) {
    for (std::size_t i = 0; i < choices.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (const auto d = drawnDifferences(choices[i], choices[j]);
                !d.empty() &&
                std::all_of(d.begin(), d.end(),
                            [](const std::string& a) { return a == "pat" || a == "colour"; }) &&
                (!fillReads(choices[i]) || !fillReads(choices[j])))
                return false;
    for (const auto& rule : rules) {
        bool tested = false;
        for (std::size_t i = 1; i < choices.size() && !tested; ++i)
            tested = drawnDifferences(choices[0], choices[i]) == std::vector<std::string>{rule};
        if (!tested)
            return false;
    }
    return true;
}

// Whether the key (the first choice) is the one choice that takes, on every attribute, the
// value most of the choices show as drawn (a tie is no majority): a child would find it by
// comparing the choices, without the rule.
bool keyByMajority(const std::vector<Cell>& choices) {
    std::vector<Json> drawn;
    for (const Cell& c : choices)
        drawn.push_back(asDrawn(c).toJson());
    std::vector<int> agreeing(choices.size(), 1);
    for (const char* k : {"shape", "colour", "pat", "size", "rot", "count", "inner", "mark"}) {
        std::map<std::string, int> count;
        for (const Json& d : drawn)
            ++count[d.value(k, Json()).dump()];
        int best = 0, tied = 0;
        std::string top;
        for (const auto& [value, n] : count)
            if (n > best) {
                best = n;
                tied = 1;
                top = value;
            } else if (n == best) {
                ++tied;
            }
        if (tied != 1)
            continue;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].value(k, Json()).dump() != top)
                agreeing[i] = 0;
    }
    return agreeing[0] && std::count(agreeing.begin(), agreeing.end(), 1) == 1;
}

// Makes the spare wrong choices (those past the key and each rule's one-change choice) share a
// wrong value, so the key is not simply the choice most like the others: on one rule's attribute
// every spare shows the wrong value that rule's one-change choice shows, so that value is as
// common as the key's or more. Spares already there with that value stay (the tempting ones come
// first); the rest are that one-change choice changed again, in another rule's way first, else in
// something no rule changes. Every rule needs its own one-change choice, each keeping the key's
// value elsewhere, so with more rules than half the choices no spares can outnumber the key's
// value: such choices are left as they are. False when no way was found.
bool shareWrongValue(std::vector<Cell>& choices, const std::vector<std::string>& rules,
                     std::size_t n, Rng& rng, double level) {
    if (rules.empty() || n < 2 * rules.size() || choices.size() < n || !keyByMajority(choices))
        return true;
    const Cell key = choices[0];
    std::vector<Cell> singles;
    for (const auto& rule : rules)
        for (const Cell& c : choices)
            if (drawnDifferences(key, c) == std::vector<std::string>{rule}) {
                singles.push_back(c);
                break;
            }
    if (singles.size() != rules.size())
        return false;
    std::vector<std::size_t> order(rules.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    rng.shuffle(order);
    for (std::size_t which : order) {
        const std::string& attr = rules[which];
        const Cell& single = singles[which];
        const Json wrong = asDrawn(single).toJson().value(attr, Json());
        const auto shares = [&](const Cell& c) {
            return asDrawn(c).toJson().value(attr, Json()) == wrong;
        };
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::vector<Cell> out{key};
            for (const Cell& s : singles)
                addDistinct(out, s);
            for (std::size_t i = 1; i < choices.size() && out.size() < n; ++i)
                if (shares(choices[i]))
                    addDistinct(out, choices[i]);
            for (std::size_t j = 0; j < singles.size() && out.size() < n; ++j)
                if (j != which) {
                    Json both = single.toJson();
                    both[rules[j]] = singles[j].toJson()[rules[j]];
                    addDistinct(out, Cell::fromJson(both));
                }
            for (int guard = 0; out.size() < n && guard < 200; ++guard) {
                // Colour, shape, size or filling; never a turn.
                const Cell d = changedOnce(single, rng.below(4), rng, level);
                const auto diff = drawnDifferences(single, d);
                const bool touchesRule = std::any_of(diff.begin(), diff.end(), [&](const auto& a) {
                    return std::find(rules.begin(), rules.end(), a) != rules.end();
                });
                if (!touchesRule && shares(d))
                    addDistinct(out, d);
            }
            if (out.size() == n && !keyByMajority(out) && choicesTestEveryRule(out, rules)) {
                choices = out;
                return true;
            }
        }
    }
    return false;
}

} // namespace

Generated analogyItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed) {
    Rng rng(seed);
    const double level = levelOf(pack);
    const bool young = !pack.reader;
    std::vector<std::string> changed;
    Cell a, b, c, d;
    std::vector<Cell> choices;
    // Made again until every change is needed to find the key and every filling reads.
    for (int attempt = 0; attempt < 60; ++attempt) {
        std::vector<std::string> pool{"colour", "shape", "size"};
        if (!young || difficulty >= 3)
            pool.push_back("pat");
        if (difficulty >= 2)
            pool.push_back("rot");
        if (difficulty >= 3 && (!young || level > 0.3))
            pool.push_back("count");
        if (!young && difficulty >= 3)
            pool.push_back("inner");
        static const int kChanges[3][5] = {{1, 1, 2, 2, 3}, {2, 2, 2, 3, 3}, {2, 3, 3, 3, 4}};
        const int changes =
            byFamily(pack, difficulty, kChanges) - (young && difficulty == 5 ? 1 : 0);
        rng.shuffle(pool);
        changed.assign(pool.begin(), pool.begin() + std::min<int>(changes, pool.size()));
        const auto has = [&](const std::string& a) {
            return std::find(changed.begin(), changed.end(), a) != changed.end();
        };
        // A turn can only be seen on a shape that stays the same: never change both.
        if (has("shape") && has("rot")) {
            changed.erase(std::find(changed.begin(), changed.end(), "rot"));
            for (const auto& attr : pool)
                if (attr != "rot" && !has(attr)) {
                    changed.push_back(attr);
                    break;
                }
        }
        const auto shapes = shapesFor(level, difficulty);
        a = randomCell(rng, level, !young || difficulty >= 3);
        a.shape = rng.pick(shapes);
        if (has("rot"))
            a.shape = rng.chance(0.5) ? "arrow" : "heart";
        // A change of colour shows only on shapes that have one: keep every picture coloured.
        const std::string noPat = has("colour") ? "empty" : "";
        if (a.pat == noPat)
            a.pat = "solid";
        b = a;
        c = a;
        for (const auto& attr : changed) {
            if (attr == "colour")
                b.colour = other(rng, kColours, a.colour);
            if (attr == "shape")
                b.shape = other(rng, shapes, a.shape, std::string("circle"));
            if (attr == "pat")
                b.pat = other(rng, kPats, a.pat, noPat);
            if (attr == "size") {
                a.size = rng.chance(0.5) ? 1 : 3;
                b.size = a.size == 1 ? 3 : 1;
                c.size = a.size;
            }
            // Copies are drawn smaller than one shape: a count that changes keeps to copies, so
            // the size they are drawn at never changes with it.
            if (attr == "count") {
                a.count = rng.range(2, 3);
                b.count = a.count + 1;
                c.count = rng.range(2, 3);
            }
            if (attr == "inner") {
                a.inner = "";
                b.inner = rng.pick(kInner);
                c.inner = "";
            }
            if (attr == "rot") {
                static const std::vector<int> turns{90, 180, 270};
                a.rot = rng.pick(std::vector<int>{0, 90});
                b.rot = (a.rot + rng.pick(turns)) % 360;
                c.rot = (a.rot + 180) % 360;
            }
        }
        // The bottom picture differs from the top one in something that does not change, as it
        // is drawn: after the changing attributes are copied from the top picture, and never by a
        // colour that a shape drawn white hides. When the top picture is white and gains a pattern,
        // the colour it shows comes from the top right picture, so the bottom one keeps that
        // colour.
        const bool hiddenColour = a.pat == "empty" && !has("colour");
        for (int guard = 0; guard < 50; ++guard) {
            if (!has("colour") && !hiddenColour && rng.chance(0.7))
                c.colour = other(rng, kColours, a.colour, b.colour);
            if (!has("shape") && !has("rot") && rng.chance(0.7))
                c.shape = other(rng, shapes, a.shape, b.shape);
            if (!has("pat") && (!young || difficulty >= 3) && rng.chance(0.4))
                c.pat = other(rng, kPats, a.pat, noPat);
            // Copy categorical attributes so c matches a where a change happens.
            for (const auto& attr : changed) {
                if (attr == "colour")
                    c.colour = a.colour;
                if (attr == "shape")
                    c.shape = a.shape;
                if (attr == "pat")
                    c.pat = a.pat;
            }
            if (!has("shape") && has("rot"))
                c.shape = a.shape;
            if (c.pat == "empty" && !has("colour"))
                c.colour = a.colour;
            if (!sameLook(c, a))
                break;
        }
        // When every attribute the bottom picture could differ in is one that changes, it would be
        // the top picture again and the answer a plain copy of the top right one: set it apart by
        // its size, or else by how many shapes it holds.
        if (sameLook(c, a)) {
            if (!has("size"))
                c.size = a.size == 3 ? 2 : 3;
            else if (!has("count"))
                c.count = a.count == 1 ? 2 : 1;
        }
        d = c;
        for (const auto& attr : changed) {
            if (attr == "colour")
                d.colour = b.colour;
            if (attr == "shape")
                d.shape = b.shape;
            if (attr == "pat")
                d.pat = b.pat;
            if (attr == "size")
                d.size = b.size;
            if (attr == "count")
                d.count = c.count + (b.count - a.count);
            if (attr == "inner")
                d.inner = b.inner;
            if (attr == "rot")
                d.rot = (c.rot + b.rot - a.rot + 360) % 360;
        }
        choices = {d};
        // Tempting wrong answers: only part of the change, the top picture again, no change.
        for (const auto& attr : changed) {
            Cell part = d;
            if (attr == "colour")
                part.colour = c.colour;
            if (attr == "shape")
                part.shape = c.shape;
            if (attr == "pat")
                part.pat = c.pat;
            if (attr == "size")
                part.size = c.size;
            if (attr == "count")
                part.count = c.count;
            if (attr == "inner")
                part.inner = c.inner;
            if (attr == "rot")
                part.rot = (c.rot + 2 * (b.rot - a.rot) + 720) % 360;
            addDistinct(choices, part);
        }
        if (difficulty >= 2)
            addDistinct(choices, b);
        addDistinct(choices, c);
        fillDistractors(choices, pack.choices, rng, level);
        choices.resize(pack.choices);
        if (!sameLook(c, a) && choicesTestEveryRule(choices, changed) &&
            shareWrongValue(choices, changed, pack.choices, rng, level))
            break;
    }
    ItemParts p = baseParts(w, difficulty);
    Picture pa = cellPicture(a), pb = cellPicture(b), pc = cellPicture(c);
    p.layout = Json{{"type", "matrix2x2"}, {"cells", {pa.name, pb.name, pc.name, nullptr}}};
    p.pictures = {pa, pb, pc};
    addChoices(p, choices);
    std::vector<std::string> phrases;
    for (const auto& attr : changed)
        phrases.push_back(changePhrase(attr, a, b));
    p.because = "On top, the picture " + joinAnd(phrases) + ". Do the same to " + describe(c) +
                " and you get " + describe(d) + ".";
    p.rule = Json{{"kind", "figures"},
                  {"op", "analogy"},
                  {"a", a.toJson()},
                  {"b", b.toJson()},
                  {"c", c.toJson()}};
    p.skills = {"analogy"};
    return assemble(pack, std::move(p), rng);
}

// ---------------------------------------------------------------- classification

namespace {

// Three top pictures, the choices (the right one first) and why the right one belongs.
struct Group {
    std::vector<Cell> stem;
    std::vector<Cell> choices;
    std::string because;
};

// Traits of a picture as drawn that a group may share: its plain look, one for every attribute,
// and what a child works out from it (rank 2): sides of the shape, an odd or even number of
// copies, as many copies as sides, a mark inside of the same shape as the outline.
std::vector<std::pair<std::string, int>> traitsOf(const Cell& raw) {
    const Cell c = asDrawn(raw);
    std::vector<std::pair<std::string, int>> out{{"shape " + c.shape, 1},
                                                 {"colour " + c.colour, 1},
                                                 {"pat " + c.pat, 1},
                                                 {"size " + std::to_string(c.size), 1},
                                                 {"rot " + std::to_string(c.rot), 1},
                                                 {"count " + std::to_string(c.count), 1},
                                                 {"inner " + c.inner, 1},
                                                 {"mark " + std::to_string(c.mark), 1},
                                                 {c.count % 2 ? "odd" : "even", 2}};
    static const std::map<std::string, int> kSides{{"triangle", 3}, {"square", 4},  {"diamond", 4},
                                                   {"pentagon", 5}, {"hexagon", 6}, {"arrow", 7},
                                                   {"star", 10},    {"cross", 12}};
    if (auto it = kSides.find(c.shape); it != kSides.end()) {
        out.push_back({"sides " + std::to_string(it->second), 2});
        if (it->second == c.count)
            out.push_back({"copies as sides", 2});
    }
    if (!c.inner.empty() && (c.inner == c.shape || (c.inner == "dot" && c.shape == "circle")))
        out.push_back({"mark like outline", 2});
    return out;
}

// A group is sound when the right choice has every trait the top pictures share and no wrong
// choice has them all; a subtle group needs a worked-out trait to rule out the wrong choices,
// a plain one does with the look alone.
bool soundGroup(const Group& g, bool subtle) {
    auto shared = traitsOf(g.stem[0]);
    for (const auto& c : g.stem) {
        const auto t = traitsOf(c);
        std::erase_if(shared,
                      [&](const auto& x) { return std::find(t.begin(), t.end(), x) == t.end(); });
    }
    auto fits = [&](const Cell& c, int most) {
        const auto t = traitsOf(c);
        for (const auto& x : shared)
            if (x.second <= most && std::find(t.begin(), t.end(), x) == t.end())
                return false;
        return true;
    };
    if (!fits(g.choices[0], 2))
        return false;
    int fitAll = 0, fitPlain = 0;
    for (const auto& c : g.choices) {
        fitAll += fits(c, 2);
        fitPlain += fits(c, 1);
    }
    return fitAll == 1 && (subtle ? fitPlain > 1 : fitPlain == 1);
}

// How many attributes differ among the top pictures as drawn.
int differences(const std::vector<Cell>& stem) {
    int n = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        std::set<std::string> seen;
        for (const auto& c : stem)
            seen.insert(traitsOf(c)[k].first);
        n += seen.size() > 1;
    }
    return n;
}

// A group sharing a worked-out trait: an odd or even number of copies, as many copies as the
// shape has sides, or a mark inside of the same shape as its outline; `nVary` things differ
// among the top pictures. Every wrong choice is a top picture changed a little, alike with the
// top in every plain way they share.
Group subtleGroup(Rng& rng, double level, int nVary) {
    Group g;
    const int kind = int(rng.below(3));
    Cell base = randomCell(rng, level, false);
    base.shape = rng.pick(shapesFor(level, 5));
    std::vector<std::string> free{"shape", "colour", "size", "pat"};
    std::vector<std::string> vary;
    if (kind == 0) {
        vary = {"count"};
    } else if (kind == 1) {
        vary = {"shape", "count"};
        free = {"colour", "size", "pat"};
    } else {
        vary = {"shape", "inner"};
        free = {"colour", "size", "pat", "count"};
    }
    rng.shuffle(free);
    for (std::size_t i = 0; int(vary.size()) < nVary && i < free.size(); ++i)
        vary.push_back(free[i]);
    auto has = [&](const char* a) { return std::find(vary.begin(), vary.end(), a) != vary.end(); };
    const bool odd = rng.chance(0.5);
    static const std::vector<std::string> sided{"triangle", "square", "diamond", "pentagon"};
    static const std::map<std::string, int> sides{
        {"triangle", 3}, {"square", 4}, {"diamond", 4}, {"pentagon", 5}};
    static const std::vector<std::pair<std::string, std::string>> alike{
        {"circle", "dot"}, {"square", "square"}, {"triangle", "triangle"}};
    const std::vector<std::string> shapes = shapesFor(level, 5);
    auto varied = [&](Cell c) {
        if (has("shape") && kind == 0)
            c.shape = rng.pick(shapes);
        if (has("colour"))
            c.colour = rng.pick(kColours);
        if (has("size"))
            c.size = rng.range(1, 3);
        if (has("pat"))
            c.pat = other(rng, kPats, std::string("empty"));
        if (kind == 0)
            c.count = odd ? rng.pick(std::vector<int>{1, 3, 5}) : rng.pick(std::vector<int>{2, 4});
        if (kind == 1) {
            c.shape = rng.pick(sided);
            c.count = sides.at(c.shape);
        }
        if (kind == 2) {
            const auto& [outer, inner] = alike[rng.below(alike.size())];
            c.shape = outer;
            c.inner = inner;
            if (has("count"))
                c.count = rng.range(1, 3);
        }
        return c;
    };
    // A wrong choice: a picture like those on top with the worked-out trait broken.
    auto broken = [&](Cell c) {
        if (kind == 0) {
            c.count = odd ? rng.pick(std::vector<int>{2, 4}) : rng.pick(std::vector<int>{1, 3, 5});
        } else if (kind == 1) {
            if (rng.chance(0.5))
                c.count = other(rng, std::vector<int>{1, 2, 3, 4, 5}, c.count);
            else
                c.shape = other(rng, sided, c.shape,
                                std::string(c.shape == "square" ? "diamond" : "square"));
        } else {
            if (rng.chance(0.5))
                c.inner =
                    other(rng, std::vector<std::string>{"dot", "square", "triangle"}, c.inner);
            else
                c.shape =
                    other(rng, std::vector<std::string>{"circle", "square", "triangle"}, c.shape);
        }
        return c;
    };
    for (int guard = 0; g.stem.size() < 3 && guard < 200; ++guard)
        addDistinct(g.stem, varied(base));
    if (g.stem.size() < 3 || differences(g.stem) != nVary)
        return {};
    Cell answer;
    for (int guard = 0; guard < 100; ++guard) {
        answer = varied(base);
        bool fresh = true;
        for (const auto& s : g.stem)
            fresh = fresh && !sameLook(s, answer);
        if (fresh)
            break;
    }
    g.choices = {answer};
    for (int guard = 0; g.choices.size() < 5 && guard < 400; ++guard)
        addDistinct(g.choices, broken(varied(g.stem[rng.below(g.stem.size())])));
    if (kind == 0)
        g.because = std::string("Count the shapes in each picture on top: every one has an ") +
                    (odd ? "odd" : "even") + " number of them. Only the picture with " +
                    describe(answer) + " has an " + (odd ? "odd" : "even") + " number too.";
    else if (kind == 1)
        g.because = "Every picture on top shows as many shapes as each shape has sides. Only the "
                    "picture with " +
                    describe(answer) + " does too: " + std::to_string(answer.count) +
                    " shapes of " + std::to_string(answer.count) + " sides.";
    else
        g.because = "In every picture on top the mark inside is the same shape as the shape around "
                    "it. Only the picture with " +
                    describe(answer) + " with a " + (answer.inner == "dot" ? "dot" : answer.inner) +
                    " inside is made the same way.";
    return g;
}

Group plainGroup(const PackContext& pack, int difficulty, Rng& rng) {
    Group g;
    const double level = levelOf(pack);
    const bool young = !pack.reader;
    std::vector<std::string> keys{"shape", "colour"};
    if (difficulty >= 2)
        keys.push_back("size");
    if (difficulty >= 3 && (!young || level > 0.3))
        keys.push_back("pat");
    if (difficulty >= 3)
        keys.push_back("count");
    if (difficulty >= 4)
        keys.push_back("inner");
    if (difficulty >= 4)
        keys.push_back("rot");
    const std::string key = difficulty >= 4 ? keys[2 + rng.below(keys.size() - 2)] : rng.pick(keys);
    const auto shapes = shapesFor(level, difficulty);
    // How many other attributes vary: more as questions get harder.
    std::vector<std::string> vary{"shape", "colour", "size", "pat", "count"};
    vary.erase(std::remove(vary.begin(), vary.end(), key), vary.end());
    if (young)
        vary.erase(std::remove(vary.begin(), vary.end(), std::string("pat")), vary.end());
    if (key == "rot")
        vary.erase(std::remove(vary.begin(), vary.end(), std::string("shape")), vary.end());
    // Copies are drawn smaller, so a size question shows every shape once.
    if (key == "size")
        vary.erase(std::remove(vary.begin(), vary.end(), std::string("count")), vary.end());
    static const int kVary[3][5] = {{1, 2, 2, 3, 3}, {2, 2, 3, 3, 3}, {3, 3, 3, 4, 4}};
    const int nVary = std::min<int>(vary.size(), byFamily(pack, difficulty, kVary));
    rng.shuffle(vary);
    vary.resize(nVary);
    // A colour must show on every picture, whether the top pictures share it or differ in it:
    // no empty shapes, unless being white inside is what they share and colour stays the same.
    const bool colourVaries = std::find(vary.begin(), vary.end(), "colour") != vary.end();
    const std::string noPat = "empty";

    Cell base = randomCell(rng, level, false);
    base.shape = rng.pick(shapes);
    if (key == "rot") {
        base.shape = "arrow";
        base.rot = rng.pick(std::vector<int>{0, 90, 180, 270});
    }
    if (key == "inner")
        base.inner = rng.pick(kInner);
    if (key == "count")
        base.count = rng.range(2, 4);
    if (key == "size") {
        base.size = rng.chance(0.5) ? 1 : 3;
        base.count = 1;
    }
    if (key == "pat")
        base.pat = colourVaries ? rng.pick(std::vector<std::string>{"striped", "dotted"})
                                : rng.pick(std::vector<std::string>{"striped", "dotted", "empty"});
    auto varied = [&](Cell c) {
        for (const auto& attr : vary) {
            if (attr == "shape")
                c.shape = rng.pick(shapes);
            if (attr == "colour")
                c.colour = rng.pick(kColours);
            if (attr == "size")
                c.size = rng.range(1, 3);
            if (attr == "pat")
                c.pat = other(rng, kPats, noPat);
            if (attr == "count")
                c.count = rng.range(1, 3);
        }
        return c;
    };
    std::vector<Cell>& stem = g.stem;
    for (int guard = 0; stem.size() < 3 && guard < 200; ++guard)
        addDistinct(stem, varied(base));
    // Every varied attribute must really differ among the top pictures, or it would be shared too.
    for (const auto& attr : vary) {
        std::set<std::string> values;
        for (const auto& c : stem)
            values.insert(c.toJson()[attr].dump());
        if (values.size() < 2) {
            Cell& c = stem[2];
            if (attr == "shape")
                c.shape = other(rng, shapes, stem[0].shape);
            if (attr == "colour")
                c.colour = other(rng, kColours, stem[0].colour);
            if (attr == "size")
                c.size = stem[0].size == 2 ? 3 : 2;
            if (attr == "pat")
                c.pat = other(rng, kPats, stem[0].pat, noPat);
            if (attr == "count")
                c.count = stem[0].count == 1 ? 2 : 1;
        }
    }
    Cell answer;
    for (int guard = 0; guard < 100; ++guard) {
        answer = varied(base);
        bool fresh = true;
        for (const auto& s : stem)
            fresh = fresh && !sameLook(s, answer);
        if (fresh)
            break;
    }
    std::vector<Cell>& choices = g.choices;
    choices = {answer};
    for (int guard = 0; choices.size() < std::size_t(pack.choices) && guard < 400; ++guard) {
        Cell d = varied(stem[rng.below(stem.size())]);
        if (key == "shape")
            d.shape = other(rng, shapes, base.shape);
        if (key == "colour")
            d.colour = other(rng, kColours, base.colour);
        if (key == "size") // small against big: a middle size looks big on some shapes
            d.size = base.size == 1 ? 3 : 1;
        if (key == "pat")
            d.pat = other(rng, kPats, base.pat);
        if (key == "count")
            d.count = other(rng, std::vector<int>{1, 2, 3, 4, 5}, base.count);
        if (key == "inner")
            d.inner = rng.chance(0.5) ? "" : other(rng, kInner, base.inner);
        if (key == "rot")
            d.rot = other(rng, std::vector<int>{0, 90, 180, 270}, base.rot);
        addDistinct(choices, d);
    }
    std::string shared;
    const bool countVaries = std::find(vary.begin(), vary.end(), "count") != vary.end();
    if (key == "shape")
        shared = countVaries || base.count > 1 ? "shows " + plural(shapeWord(base.shape))
                                               : "is a " + shapeWord(base.shape);
    if (key == "colour")
        shared = "is " + base.colour;
    if (key == "size")
        shared = base.size == 1 ? "is small" : "is big";
    if (key == "pat")
        shared = base.pat == "striped"  ? "has stripes"
                 : base.pat == "dotted" ? "has dots"
                                        : "is white inside";
    if (key == "count")
        shared = "has " + std::to_string(base.count) + " shapes";
    if (key == "inner")
        shared = "has a " + base.inner + " inside";
    if (key == "rot")
        shared = "points the same way";
    g.because = "Every picture on top " + shared + ". The picture with " + describe(answer) + " " +
                shared + " too.";
    if (key == "rot")
        g.because = "Every arrow on top points the same way. Only one answer points that way too.";
    return g;
}

} // namespace

Generated classifyItem(const PackContext& pack, const Words& w, int difficulty,
                       std::uint64_t seed) {
    Rng rng(seed);
    // The top of grades 3-5 and the middle and top of grades 6-8 share a worked-out trait.
    const difficulty::Bounds* row = difficulty::boundsFor(w.key, pack, difficulty);
    const bool subtle = row && row->minTraitRank >= difficulty::kSubtleTrait;
    static const int kVary[3][5] = {{1, 2, 2, 3, 3}, {2, 2, 3, 3, 3}, {3, 3, 3, 4, 4}};
    Group g;
    // A group that shares a trait by chance that the answer lacks, or leaves two choices, is
    // drawn again.
    for (int attempt = 0; attempt < 200; ++attempt) {
        g = subtle ? subtleGroup(rng, levelOf(pack), byFamily(pack, difficulty, kVary))
                   : plainGroup(pack, difficulty, rng);
        if (g.stem.size() == 3 && g.choices.size() >= 3 && soundGroup(g, subtle))
            break;
    }
    g.choices.resize(std::min<std::size_t>(g.choices.size(), pack.choices));
    ItemParts p = baseParts(w, difficulty);
    Json cells = Json::array();
    for (const auto& c : g.stem) {
        Picture pic = cellPicture(c);
        cells.push_back(pic.name);
        p.pictures.push_back(pic);
    }
    p.layout = Json{{"type", "row"}, {"cells", cells}};
    addChoices(p, g.choices);
    p.because = g.because;
    p.rule = Json{{"kind", "figures"}, {"op", "classify"}, {"stem", cellsJson(g.stem)}};
    p.skills = {"classification"};
    return assemble(pack, std::move(p), rng);
}

// ---------------------------------------------------------------- series

Generated seriesItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed,
                     bool objects) {
    Rng rng(seed);
    const double level = levelOf(pack);
    const bool primary = difficulty::familyOf(pack) == difficulty::Family::primary;
    const int shown = difficulty <= 2 && primary ? 3 : 4;
    std::vector<std::string> pool{"rot", "count", "colour", "shape"};
    if (!objects && (pack.reader || difficulty >= 3))
        pool.push_back("pat");
    if (!objects && difficulty >= 3)
        pool.push_back("mark");
    if (objects)
        pool = {"count", "shape", "rot", "size"};
    rng.shuffle(pool);
    static const int kChange[3][5] = {{1, 1, 2, 2, 3}, {2, 2, 2, 3, 3}, {2, 3, 3, 3, 4}};
    const int nChange = byFamily(pack, difficulty, kChange);
    std::vector<std::string> changed(pool.begin(),
                                     pool.begin() + std::min<int>(nChange, pool.size()));
    const auto has = [&](const std::string& a) {
        return std::find(changed.begin(), changed.end(), a) != changed.end();
    };
    // Copies are drawn small: fillings that take turns on them go on big, roomy shapes.
    const bool smallFill = has("count") && has("pat");
    const auto shapes = smallFill ? kRoomyShapes : shapesFor(level, difficulty);
    Cell base = randomCell(rng, level, false);
    base.shape = rng.pick(shapes);
    if (smallFill && !has("mark"))
        base.size = 3;
    std::vector<std::string> things;
    if (objects) {
        static const std::vector<std::string> pics{"apple",  "fish", "car", "star", "duck",
                                                   "banana", "ball", "cat", "tree", "flower"};
        std::vector<std::string> names{"apple", "fish",      "car",  "duck",   "banana",     "cat",
                                       "tree",  "sunflower", "bird", "turtle", "strawberry", "dog"};
        rng.shuffle(names);
        things = names;
        base.shape = "obj:" + names[0];
    }
    if (has("rot"))
        base.shape =
            objects ? "obj:" + rng.pick(std::vector<std::string>{"fish", "car", "bird", "turtle"})
            : smallFill ? "heart"
                        : "arrow";
    const int rotStep = rng.pick(std::vector<int>{90, 45, 90});
    // Pictures that take turns make a group; when each one also changes every time round (a
    // turn, a dot moving on), the group is two long, so the picture asked for has been seen
    // once before changing.
    const bool cycles =
        has("colour") || has("shape") || has("pat") || has("size") || (has("count") && shown > 3);
    const bool steps = has("rot") || has("mark") || (has("count") && shown <= 3);
    const int period = rng.chance(0.5) || difficulty <= 2 || (cycles && steps) ? 2 : 3;
    std::vector<std::string> colourCycle{base.colour, other(rng, kColours, base.colour)};
    colourCycle.push_back(other(rng, kColours, colourCycle[0], colourCycle[1]));
    std::vector<std::string> shapeCycle{base.shape};
    // A turn shows on every shape of a turning group.
    const std::vector<std::string> cycleShapes =
        !has("rot") ? shapes
        : smallFill ? std::vector<std::string>{"heart", "triangle", "pentagon"}
                    : std::vector<std::string>{"arrow", "heart", "triangle"};
    for (int i = 1; i < 3; ++i) {
        std::string s;
        do
            s = objects ? "obj:" + things[rng.below(things.size())] : rng.pick(cycleShapes);
        while (std::find(shapeCycle.begin(), shapeCycle.end(), s) != shapeCycle.end());
        shapeCycle.push_back(s);
    }
    std::vector<std::string> patCycle{"solid", "striped", "empty"};
    const int markStep = rng.chance(0.5) ? 1 : 2;
    auto term = [&](int i) {
        Cell c = base;
        if (has("rot"))
            c.rot = (i * rotStep) % 360;
        // Copies are drawn smaller than one shape, so a row that counts up shows copies only:
        // two, three, four and then five; a longer row has its copies take turns.
        if (has("count"))
            c.count = shown <= 3 ? 2 + i : 2 + i % period;
        if (has("size")) // small and big in turn: a row of three already shows the rule
            c.size = i % 2 ? 3 : 1;
        if (has("colour"))
            c.colour = colourCycle[i % period];
        if (has("shape"))
            c.shape = shapeCycle[i % period];
        if (has("pat"))
            c.pat = patCycle[i % period];
        if (has("mark"))
            c.mark = (i * markStep) % 8;
        return c;
    };
    std::vector<Cell> terms;
    for (int i = 0; i < shown; ++i)
        terms.push_back(term(i));
    const Cell next = term(shown);
    std::vector<Cell> choices{next};
    // A wrong picture of things is never one of the row again: a child would pick it by sight.
    const auto offer = [&](const Cell& c) {
        if (objects &&
            std::any_of(terms.begin(), terms.end(), [&](const Cell& t) { return sameLook(t, c); }))
            return false;
        return addDistinct(choices, c);
    };
    // The last picture again, the group repeated unchanged, one step too far, and part of the
    // change.
    offer(terms.back());
    if (cycles)
        offer(terms[shown - period]);
    for (const auto& attr : changed) {
        Cell d = next;
        Cell prev = terms.back();
        if (attr == "rot")
            d.rot = prev.rot;
        if (attr == "count")
            d.count = prev.count;
        if (attr == "size")
            d.size = prev.size;
        if (attr == "colour")
            d.colour = prev.colour;
        if (attr == "shape")
            d.shape = prev.shape;
        if (attr == "pat")
            d.pat = prev.pat;
        if (attr == "mark")
            d.mark = prev.mark;
        offer(d);
    }
    offer(term(shown + 1));
    for (int guard = 0; choices.size() < std::size_t(pack.choices) && guard < 300; ++guard) {
        Cell d = next;
        switch (rng.below(4)) {
        case 0:
            // Things upside down look silly unless turning is the rule: change their size.
            if (objects && !has("rot"))
                d.size = d.size == 3 ? 1 : d.size + 1;
            else
                d.rot = (d.rot + 180) % 360;
            break;
        case 1:
            d.count = std::clamp(d.count + (rng.chance(0.5) ? 1 : -1), has("count") ? 2 : 1, 5);
            break;
        case 2:
            // Library objects have their own colours: show another thing instead.
            if (objects)
                d.shape = "obj:" + things[rng.below(things.size())];
            else
                d.colour = other(rng, kColours, d.colour);
            break;
        default:
            d.mark = has("mark") ? (d.mark + 4) % 8 : d.mark;
            break;
        }
        offer(d);
    }
    choices.resize(std::min<std::size_t>(choices.size(), pack.choices));
    ItemParts p = baseParts(w, difficulty);
    Json cells = Json::array();
    for (const auto& c : terms) {
        Picture pic = cellPicture(c);
        cells.push_back(pic.name);
        p.pictures.push_back(pic);
    }
    cells.push_back(nullptr);
    p.layout = Json{{"type", "row"}, {"cells", cells}};
    addChoices(p, choices);
    std::vector<std::string> phrases;
    for (const auto& attr : changed) {
        if (attr == "rot")
            phrases.push_back(rotStep == 90 ? "turns a quarter turn" : "turns a little");
        if (attr == "count")
            phrases.push_back(shown <= 3 ? "gets one more" : "takes turns with how many it shows");
        if (attr == "size")
            phrases.push_back("is small and big in turn");
        if (attr == "colour")
            phrases.push_back("takes turns with its colours");
        if (attr == "shape")
            phrases.push_back("takes turns with its pictures");
        if (attr == "pat")
            phrases.push_back("takes turns with how it is filled");
        if (attr == "mark")
            phrases.push_back(markStep == 1 ? "moves its dot one place around"
                                            : "moves its dot two places around");
    }
    p.because =
        "Each time, the picture " + joinAnd(phrases) + ". Next comes " + describe(next) + ".";
    p.rule = Json{{"kind", "figures"}, {"op", "series"}, {"terms", cellsJson(terms)}};
    p.skills = {"series"};
    return assemble(pack, std::move(p), rng);
}

// ---------------------------------------------------------------- grids

Generated gridItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed) {
    Rng rng(seed);
    const double level = levelOf(pack);
    const int n = pack.reader ? 3 : 2;
    auto shapes = shapesFor(level, difficulty);
    const auto family = difficulty::familyOf(pack);
    const bool primary = family == difficulty::Family::primary;
    const bool middle = family == difficulty::Family::middle;
    // How each thing in the box changes: kept along each row (it changes down the columns),
    // kept down each column, every value once per row and column on a slant running down to
    // the left or down to the right, or a turn by a fixed angle from picture to picture.
    enum class Kind { row, col, slantLeft, slantRight, turn };
    // The rules at this difficulty. A 2 × 2 box keeps one thing per row and changes one along
    // the row, two at once at the top of grades K-2. From grade 3 every box is a Latin one; a
    // third thing on the other slant comes in at the top of grades 3-5 and from the easiest
    // items of grades 6-8, whose middle adds a fourth thing kept down each column and whose top
    // turns the pictures step by step (unevenly along rows and down columns at the very top).
    std::vector<Kind> kinds;
    bool turn = false, uneven = false;
    if (n == 2) {
        kinds = {Kind::row, Kind::col};
        if (difficulty >= 4)
            kinds.push_back(Kind::col);
    } else if (primary) {
        kinds = {Kind::row, difficulty >= 3 ? Kind::slantLeft : Kind::col};
        if (difficulty >= 5)
            kinds.push_back(Kind::slantRight);
        turn = difficulty >= 5;
    } else if (!middle) {
        kinds = {Kind::row, Kind::slantLeft};
        if (difficulty >= 4)
            kinds.push_back(Kind::slantRight);
        turn = difficulty >= 5;
    } else {
        kinds = {Kind::row, Kind::slantLeft, Kind::slantRight};
        if (difficulty == 3)
            kinds.push_back(Kind::col);
        turn = difficulty >= 4;
        uneven = difficulty >= 5;
    }
    if (turn)
        kinds.front() = Kind::turn; // the turn takes the place of the thing kept along rows
    if (turn && middle)
        kinds.push_back(Kind::row);
    // Grades 6-8 start with the plainest things (shape, colour and size); fillings and counts
    // join from difficulty 2. Young children's boxes may turn their pictures at the top.
    std::vector<std::string> attrs{"shape", "colour", "pat", "size", "count"};
    if (!pack.reader || (middle && difficulty == 1))
        attrs = {"shape", "colour", "size"};
    // A turning box turns one shape that looks different every way round, too narrow for a
    // filling to be told apart on it when small.
    if (turn)
        std::erase_if(attrs, [](const std::string& a) { return a == "shape" || a == "pat"; });
    rng.shuffle(attrs);
    // At the very top of a 2 × 2 box one of the two changes along the row is a turn, of one
    // shape all through: a turn from one shape into another cannot be seen.
    if (n == 2 && difficulty >= 5) {
        std::erase(attrs, std::string("shape"));
        attrs.push_back("rot");
    }
    std::vector<std::string> ruled;
    for (std::size_t i = 0, a = 0; i < kinds.size(); ++i)
        ruled.push_back(kinds[i] == Kind::turn ? std::string("rot") : attrs[a++]);
    const auto rules = [&](const char* a) {
        return std::find(ruled.begin(), ruled.end(), a) != ruled.end();
    };
    const bool colourRules = rules("colour");
    // Copies are drawn smaller than one shape: where the count follows a rule, every box holds
    // copies, so no box seems to change size with it. Fillings that follow a rule go on shapes
    // with room for them at the smallest size drawn. A turn only shows on a shape that looks
    // different every way round.
    const int fewest = rules("count") ? 2 : 1;
    if (rules("pat") && (rules("size") || rules("count")))
        shapes = kRoomyShapes;
    if (rules("rot"))
        shapes = rules("pat") ? std::vector<std::string>{"heart"}
                              : std::vector<std::string>{"arrow", "heart"};
    auto values = [&](const std::string& attr) {
        std::vector<Json> v;
        if (attr == "shape")
            for (int i : rng.sample(shapes.size(), n))
                v.push_back(shapes[i]);
        if (attr == "colour")
            for (int i : rng.sample(kColours.size(), n))
                v.push_back(kColours[i]);
        // A shape drawn white shows no colour: where colour follows a rule, every shape
        // keeps some of it.
        if (attr == "pat")
            for (int i : rng.sample(3, n))
                v.push_back(colourRules ? std::vector<std::string>{"solid", "striped", "dotted"}[i]
                                        : std::vector<std::string>{"solid", "striped", "empty"}[i]);
        if (attr == "size")
            for (int i : rng.sample(3, n))
                v.push_back(i + 1);
        if (attr == "count")
            for (int i : rng.sample(3, n))
                v.push_back(i + fewest);
        if (attr == "rot") // a quarter turn or a half turn between the two pictures of a row
            v = {0, rng.pick(std::vector<int>{90, 180})};
        return v;
    };
    std::vector<std::vector<Json>> pools;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        pools.push_back(kinds[i] == Kind::turn ? std::vector<Json>{} : values(ruled[i]));
    // A turn steps by the same angle from each picture to the next along a row, and by its own
    // angle from each picture to the one below it: the same one, or at the very top another.
    // Grades 3-5 turn by quarter turns only.
    const int rowTurn = middle ? rng.pick(std::vector<int>{45, 90}) : 90,
              colTurn = uneven ? 135 - rowTurn : rowTurn, startTurn = 45 * int(rng.below(8));
    Cell base = randomCell(rng, level, false);
    base.shape = rng.pick(shapes);
    if (rules("rot"))
        base.rot = 0;
    const auto valueAt = [&](std::size_t i, int r, int c) -> Json {
        switch (kinds[i]) {
        case Kind::row:
            return pools[i][r];
        case Kind::col:
            return pools[i][c];
        case Kind::slantLeft:
            return pools[i][(c + r) % n];
        case Kind::slantRight:
            return pools[i][(c + 2 * r) % n];
        case Kind::turn:
            break;
        }
        return (startTurn + c * rowTurn + r * colTurn) % 360;
    };
    std::vector<std::vector<Cell>> grid(n, std::vector<Cell>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            Json j = base.toJson();
            for (std::size_t i = 0; i < kinds.size(); ++i)
                j[ruled[i]] = valueAt(i, r, c);
            grid[r][c] = Cell::fromJson(j);
        }
    const Cell answer = grid[n - 1][n - 1];
    std::vector<Cell> choices{answer};
    // For each rule, the key with that rule broken alone: a child who skips a rule is left
    // with two pictures. A turn broken is one step short or one too far.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Json key = answer.toJson();
        const std::string& attr = ruled[i];
        std::vector<Json> others;
        if (kinds[i] == Kind::turn)
            others = {(answer.rot + 360 - rowTurn) % 360, (answer.rot + rowTurn) % 360};
        for (const auto& v : pools[i])
            if (v != key[attr])
                others.push_back(v);
        Json j = key;
        j[attr] = rng.pick(others);
        addDistinct(choices, Cell::fromJson(j));
    }
    for (const Cell& x : {grid[n - 1][n - 2], grid[n - 2][n - 1]})
        addDistinct(choices, x);
    for (int guard = 0; choices.size() < std::size_t(pack.choices) && guard < 300; ++guard) {
        Json j = answer.toJson();
        const std::size_t i = rng.below(kinds.size());
        if (kinds[i] == Kind::turn)
            j["rot"] = (answer.rot + 180) % 360;
        else
            j[ruled[i]] = pools[i][rng.below(pools[i].size())];
        if (rng.chance(0.3))
            j["colour"] = rng.pick(kColours);
        addDistinct(choices, Cell::fromJson(j));
    }
    choices.resize(std::min<std::size_t>(choices.size(), pack.choices));
    shareWrongValue(choices, ruled, pack.choices, rng, level);
    ItemParts p = baseParts(w, difficulty);
    Json rows = Json::array();
    for (int r = 0; r < n; ++r) {
        Json row = Json::array();
        for (int c = 0; c < n; ++c)
            row.push_back(r == n - 1 && c == n - 1 ? Json() : grid[r][c].toJson());
        rows.push_back(row);
    }
    boxStem(p, grid);
    addChoices(p, choices);
    auto attrWord = [](const std::string& a) -> std::string {
        return a == "shape"    ? "shape"
               : a == "colour" ? "colour"
               : a == "pat"    ? "filling"
               : a == "size"   ? "size"
               : a == "rot"    ? "way it points"
                               : "number of shapes";
    };
    auto turnWord = [](int deg) {
        return std::string(deg == 45   ? "an eighth of a turn"
                           : deg == 90 ? "a quarter turn"
                                       : "a half turn");
    };
    std::vector<std::string> said;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::string a = attrWord(ruled[i]);
        switch (kinds[i]) {
        case Kind::row:
            said.push_back("each row keeps the same " + a);
            break;
        case Kind::col:
            said.push_back(n == 2 && ruled[i] == "rot" ? "along each row the picture turns " +
                                                             turnWord(pools[i][1].get<int>())
                                                       : "each column keeps the same " + a);
            break;
        case Kind::slantLeft:
            said.push_back("each row and each column has every " + a +
                           " once, each one running on a line slanting down to the left");
            break;
        case Kind::slantRight:
            said.push_back("each row and each column has every " + a +
                           " once, each one running on a line slanting down to the right");
            break;
        case Kind::turn:
            said.push_back(rowTurn == colTurn
                               ? "each picture turns " + turnWord(rowTurn) +
                                     " clockwise from the one before it, along a row and down a "
                                     "column"
                               : "each picture turns " + turnWord(rowTurn) +
                                     " clockwise from the one to its left and " +
                                     turnWord(colTurn) + " clockwise from the one above it");
            break;
        }
    }
    std::string because;
    for (std::size_t i = 0; i < said.size(); ++i) {
        std::string s = said[i];
        s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
        because += s + ". ";
    }
    p.because = because + "The empty box needs " + describe(answer) + ".";
    p.rule = Json{{"kind", "figures"}, {"op", "grid"}, {"rows", rows}};
    p.skills = {"matrix"};
    return assemble(pack, std::move(p), rng);
}

} // namespace qv::gen::fig

// ---------------------------------------------------------------- matrices of changes

namespace qv::gen::fig {
namespace {

// The colours of the nonverbal test's own style, apart in black and white and to colour-blind
// eyes; white shapes are the "empty" filling.
const std::vector<std::string> kStyleColours{"blue", "yellow", "black"};

struct Change {
    std::string attr;
    int step = 0;                 // numbers: the step from picture to picture
    std::vector<std::string> seq; // the rest: the values in order
};

std::string rowPhrase(const Change& ch) {
    if (ch.attr == "shape")
        return "changes its shape in the same order";
    if (ch.attr == "colour")
        return "changes colour in the same order";
    if (ch.attr == "pat")
        return "changes how it is filled in the same order";
    if (ch.attr == "size")
        return ch.step > 0 ? "gets bigger" : "gets smaller";
    if (ch.attr == "count")
        return ch.step > 0 ? "gets one more" : "loses one";
    if (ch.attr == "rot")
        return std::abs(ch.step) == 90 ? "turns a quarter turn" : "turns an eighth of a turn";
    if (ch.attr == "mark")
        return ch.step == 1 ? "moves its dot one place around" : "moves its dot two places around";
    return "changes";
}

// ---- pictures of lines laid over each other

// Lines on a 3 × 3 grid of points (0 to 2 each way): the sides of the square, its middle lines,
// its diagonals and the sides of the diamond inside it. No two share a piece of line, so a
// picture is the set of its lines, a bit each.
struct Stroke {
    int x0, y0, x1, y1;
};
constexpr Stroke kStrokes[] = {{0, 0, 2, 0}, {0, 2, 2, 2}, {0, 0, 0, 2}, {2, 0, 2, 2},
                               {1, 0, 1, 2}, {0, 1, 2, 1}, {0, 0, 2, 2}, {2, 0, 0, 2},
                               {1, 0, 2, 1}, {2, 1, 1, 2}, {1, 2, 0, 1}, {0, 1, 1, 0}};
constexpr int kStrokeCount = 12;
using Lines = unsigned;

int lineCount(Lines l) {
    return __builtin_popcount(l);
}

// The picture mirrored left to right.
Lines mirrored(Lines l) {
    Lines out = 0;
    for (int i = 0; i < kStrokeCount; ++i)
        if (l >> i & 1) {
            const Stroke& s = kStrokes[i];
            for (int j = 0; j < kStrokeCount; ++j) {
                const Stroke& t = kStrokes[j];
                const bool same =
                    (t.x0 == 2 - s.x0 && t.y0 == s.y0 && t.x1 == 2 - s.x1 && t.y1 == s.y1) ||
                    (t.x1 == 2 - s.x0 && t.y1 == s.y0 && t.x0 == 2 - s.x1 && t.y0 == s.y1);
                if (same)
                    out |= 1u << j;
            }
        }
    return out;
}

Drawing drawLines(Lines l) {
    Drawing d(120, 120);
    auto at = [](int k) { return 20.0 + 40.0 * k; };
    // Faint points of the grid, so a line's place reads at a glance.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            d.rect(at(x) - 2.5, at(y) - 2.5, 5, 5, "#b8bec6", Pattern::solid, 2.5, 0);
    for (int i = 0; i < kStrokeCount; ++i)
        if (l >> i & 1) {
            const Stroke& s = kStrokes[i];
            d.path({{at(s.x0), at(s.y0)}, {at(s.x1), at(s.y1)}}, "#173f8a", 6);
        }
    return d;
}

Json linesJson(Lines l) {
    Json a = Json::array();
    for (int i = 0; i < kStrokeCount; ++i)
        if (l >> i & 1)
            a.push_back({kStrokes[i].x0, kStrokes[i].y0, kStrokes[i].x1, kStrokes[i].y1});
    return a;
}

Lines randomLines(Rng& rng, int n, Lines avoid = 0) {
    Lines l = 0;
    while (lineCount(l) < n) {
        const Lines b = 1u << rng.below(kStrokeCount);
        if (!(b & avoid))
            l |= b;
    }
    return l;
}

// One of the lines of a picture, at random.
Lines oneOf(Rng& rng, Lines l) {
    std::vector<Lines> bits;
    for (int i = 0; i < kStrokeCount; ++i)
        if (l >> i & 1)
            bits.push_back(1u << i);
    return bits.empty() ? 0 : bits[rng.below(bits.size())];
}

Lines compose(Lines a, Lines b, bool xorOnly) {
    return xorOnly ? a ^ b : a | b;
}

// Every way a child might read a box of line pictures: the third picture of each full row (or
// column) made from the first two by keeping both, the lines in one only, the shared lines, or
// the lines of one the other lacks. The answers of those readings that fit every full row and
// column.
std::set<Lines> readings(const std::vector<std::vector<Lines>>& g) {
    const int R = int(g.size()), C = int(g[0].size());
    const std::vector<std::function<Lines(Lines, Lines)>> ops{
        [](Lines a, Lines b) { return a | b; }, [](Lines a, Lines b) { return a ^ b; },
        [](Lines a, Lines b) { return a & b; }, [](Lines a, Lines b) { return a & ~b; },
        [](Lines a, Lines b) { return b & ~a; }};
    std::set<Lines> out;
    for (const auto& op : ops) {
        bool rows = C == 3, cols = R == 3;
        for (int r = 0; r + 1 < R && rows; ++r)
            rows = op(g[r][0], g[r][1]) == g[r][2];
        for (int c = 0; c + 1 < C && cols; ++c)
            cols = op(g[0][c], g[1][c]) == g[2][c];
        if (rows)
            out.insert(op(g[R - 1][0], g[R - 1][1]));
        if (cols)
            out.insert(op(g[0][C - 1], g[1][C - 1]));
    }
    return out;
}

// A box of line pictures: along each row (and, in a 3 × 3 series, down each column) the third
// picture is the first two laid over each other, keeping every line (union) or only the lines
// the two do not share (xorOnly).
Generated overlayItem(const PackContext& pack, const Words& w, int difficulty, Rng& rng,
                      bool series, bool xorOnly) {
    const int rows = series ? 3 : 2;
    // The hardest pictures hold three or four lines, sharing up to two.
    const bool hard = xorOnly && difficulty >= 5;
    std::vector<std::vector<Lines>> grid;
    for (int guard = 0; guard < 2000; ++guard) {
        grid.assign(rows, std::vector<Lines>(3, 0));
        // Pictures of two to four lines, sharing one or two with their partner.
        auto pair = [&](Lines& a, Lines& b, bool share) {
            const int n = hard ? rng.range(3, 4) : rng.range(2, 3);
            const int shared = share ? (hard ? rng.range(1, 2) : 1) : 0;
            const Lines s = randomLines(rng, shared);
            a = s | randomLines(rng, n - shared, s);
            b = s | randomLines(rng, n - shared, a);
        };
        if (!series) {
            for (int r = 0; r < rows; ++r) {
                // Every row of a keep-only-the-unshared box shares a line, so the rule shows;
                // a union shows itself on the first row.
                pair(grid[r][0], grid[r][1], xorOnly || r == 0 || rng.chance(0.5));
                grid[r][2] = compose(grid[r][0], grid[r][1], xorOnly);
            }
        } else {
            // Four corner pictures make the box: rows and columns both follow the rule.
            // The left column and the right one share a line each, and so does the second row.
            Lines p, q;
            pair(p, q, true);
            Lines s = oneOf(rng, p);
            s |= randomLines(rng, lineCount(p) - 1, s);
            Lines t = oneOf(rng, q) | oneOf(rng, s);
            if (lineCount(t) < lineCount(q))
                t |= randomLines(rng, lineCount(q) - lineCount(t), t);
            const Lines base[2][2] = {{p, q}, {s, t}};
            for (int r = 0; r < 2; ++r) {
                for (int c = 0; c < 2; ++c)
                    grid[r][c] = base[r][c];
                grid[r][2] = compose(base[r][0], base[r][1], xorOnly);
            }
            for (int c = 0; c < 3; ++c)
                grid[2][c] = compose(grid[0][c], grid[1][c], xorOnly);
        }
        const Lines answer = grid[rows - 1][2];
        // Every picture shows and differs from the others; the rule shows on every full row
        // (a picture made is never one of the two it is made from); one reading only.
        std::set<Lines> seen;
        bool ok = lineCount(answer) >= 2 && lineCount(answer) <= 8;
        for (int r = 0; r < rows && ok; ++r)
            for (int c = 0; c < 3 && ok; ++c)
                ok = (r == rows - 1 && c == 2) ||
                     (grid[r][c] != 0 && seen.insert(grid[r][c]).second);
        ok = ok && seen.count(answer) == 0;
        for (int r = 0; r < rows && ok; ++r)
            ok = (grid[r][0] & grid[r][1]) != 0 || (!xorOnly && r > 0);
        if (series)
            for (int c = 0; c < 3 && ok; ++c)
                ok = (grid[0][c] & grid[1][c]) != 0 || !xorOnly;
        if (!ok)
            continue;
        std::vector<std::vector<Lines>> shown = grid;
        shown[rows - 1][2] = 0;
        const auto fits = readings(shown);
        if (fits.size() == 1 && *fits.begin() == answer)
            break;
        grid.clear();
    }
    if (grid.empty())
        throw std::runtime_error("no box of line pictures fits");
    const Lines answer = grid[rows - 1][2];
    const Lines a = grid[rows - 1][0], b = grid[rows - 1][1];
    // Near misses: the other way of laying over, one line lost, one line too many, the shared
    // lines only, the answer mirrored, a picture of the row copied.
    struct Miss {
        Lines l;
        std::string why;
    };
    std::vector<Miss> misses;
    misses.push_back(
        {compose(a, b, !xorOnly), xorOnly ? "keeps the lines the two pictures share, which go away"
                                          : "drops the lines the two pictures share, which stay"});
    {
        const Lines shared = a & b;
        if (xorOnly && shared)
            misses.push_back({answer | (shared & -shared), "keeps one of the shared lines"});
        Lines keep = answer;
        keep &= keep - 1; // loses its first line
        misses.push_back({keep, "loses one line"});
        const Lines spare = ~(answer | a | b) & ((1u << kStrokeCount) - 1);
        if (spare)
            misses.push_back({answer | (spare & -spare), "has a line neither picture has"});
        misses.push_back({mirrored(answer), "is the right picture flipped over"});
        if (shared && !xorOnly)
            misses.push_back({answer & ~(shared & -shared), "loses a shared line"});
        misses.push_back({grid[rows - 2][2], "copies the picture above the gap"});
        misses.push_back({a, "copies the first picture of the row"});
        misses.push_back({b, "copies the second picture of the row"});
    }
    std::vector<Lines> choices{answer};
    std::string firstWhy;
    for (const auto& m : misses) {
        if (choices.size() >= std::size_t(pack.choices))
            break;
        if (m.l == 0 || std::find(choices.begin(), choices.end(), m.l) != choices.end())
            continue;
        choices.push_back(m.l);
        if (firstWhy.empty())
            firstWhy = m.why;
    }
    for (int guard = 0; choices.size() < std::size_t(pack.choices) && guard < 400; ++guard) {
        const Lines l = answer ^ (1u << rng.below(kStrokeCount));
        if (l && std::find(choices.begin(), choices.end(), l) == choices.end())
            choices.push_back(l);
    }

    ItemParts p = baseParts(w, difficulty);
    {
        std::vector<std::vector<Drawing>> drawn(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 3; ++c)
                drawn[r].push_back(drawLines(grid[r][c]));
        boxPicture(p, drawn);
    }
    for (Lines l : choices) {
        Picture pic = drawLines(l).picture();
        p.choiceImages.push_back(pic.name);
        p.choiceValues.push_back(linesJson(l));
        p.pictures.push_back(std::move(pic));
    }
    Json jrows = Json::array();
    for (int r = 0; r < rows; ++r) {
        Json row = Json::array();
        for (int c = 0; c < 3; ++c)
            row.push_back(r == rows - 1 && c == 2 ? Json() : linesJson(grid[r][c]));
        jrows.push_back(row);
    }
    const std::string how = xorOnly ? "the first two laid over each other, with the lines they "
                                      "share taken away: only the lines in just one of them stay"
                                    : "the first two laid over each other: every line of both "
                                      "stays";
    p.because = "Along each row, the third picture is " + how + "." +
                (series ? " Down each column it works the same way." : "") + " The empty box " +
                "needs the last row's two pictures put together that way." +
                (firstWhy.empty() ? "" : " The choice that " + firstWhy + " is a near miss.");
    p.rule = Json{{"kind", "figures"}, {"op", "overlay"}, {"rows", jrows}};
    p.skills = {series ? "series" : "analogy"};
    return assemble(pack, std::move(p), rng);
}

} // namespace

Generated matrixItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed,
                     bool series) {
    Rng rng(seed);
    const double level = levelOf(pack);
    const bool young = !pack.reader;
    const auto family = difficulty::familyOf(pack);
    const bool middle = family == difficulty::Family::middle;
    // The upper rows lay pictures of lines over each other: grades 5-6 meet it at the top, grades
    // 7-8 from difficulty 3, and only it at the top two, the hardest keeping just the lines the
    // two pictures do not share.
    {
        const bool grade56 = family == difficulty::Family::elementary && level >= 0.8;
        Rng pick(Rng::mix(seed, "overlay"));
        if ((grade56 && difficulty == 5 && pick.chance(0.5)) ||
            (middle && difficulty == 3 && pick.chance(0.5)))
            return overlayItem(pack, w, difficulty, rng, series, false);
        if (middle && difficulty >= 4)
            return overlayItem(pack, w, difficulty, rng, series,
                               difficulty == 5 || pick.chance(0.5));
    }
    // Size of the box: series are always 3 × 3; analogies 2 × 2 for the youngest, then 2 × 3.
    const int rows = series ? 3 : (young && difficulty <= 3 ? 2 : 2);
    const int cols = series ? 3 : (young && difficulty <= 3 ? 2 : 3);
    // How many rules run along the rows and down the columns, by family: grades 7-8 start with
    // two along and one down, among turns and dots.
    static const int kAlong[3][5] = {{1, 1, 1, 2, 2}, {1, 1, 1, 2, 2}, {2, 2, 2, 2, 2}};
    static const int kDown[3][5] = {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 2}, {1, 2, 2, 2, 2}};
    const int rowRules = kAlong[int(family)][difficulty - 1];
    const int colRules = kDown[int(family)][difficulty - 1];
    // The values in play: grades 7-8 draw from those of two difficulties up.
    const int asked = difficulty;
    difficulty = middle ? std::min(5, difficulty + 2) : difficulty;
    // Attributes that can change. Turning needs a shape that shows it, so it never goes with a
    // change of shape; a dot around the box and the count are for readers and harder items.
    std::vector<std::string> pool{"shape", "colour", "pat", "size"};
    if (difficulty >= 2)
        pool.push_back("count");
    if (difficulty >= 3)
        pool.push_back("rot");
    if (difficulty >= 3 && !young)
        pool.push_back("mark");
    if (series) {
        // Series rows are progressions: numbers that step, or a fixed order of values.
        pool = {"count", "size", "pat", "colour"};
        if (difficulty >= 2)
            pool.push_back("rot");
        if (difficulty >= 3)
            pool.push_back("mark");
        if (difficulty >= 3)
            pool.push_back("shape");
    }
    std::vector<std::string> chosen;
    for (int guard = 0; guard < 200; ++guard) {
        rng.shuffle(pool);
        chosen.assign(pool.begin(), pool.begin() + std::min<int>(rowRules + colRules, pool.size()));
        const auto has = [&](const char* a) {
            return std::find(chosen.begin(), chosen.end(), a) != chosen.end();
        };
        if (has("shape") && has("rot"))
            continue;
        // Size steps through three values only: never along a row of three and down a column of
        // three, and a box of many copies is drawn small, so size and count stay apart.
        if (has("size") && has("count"))
            continue;
        break;
    }
    const std::vector<std::string> rowAttrs(chosen.begin(), chosen.begin() + rowRules);
    const std::vector<std::string> colAttrs(chosen.begin() + rowRules, chosen.end());
    const auto in = [](const std::vector<std::string>& v, const std::string& a) {
        return std::find(v.begin(), v.end(), a) != v.end();
    };
    const auto has = [&](const std::string& a) { return in(rowAttrs, a) || in(colAttrs, a); };
    std::vector<std::string> shapes = has("rot")
                                          ? std::vector<std::string>{"arrow", "heart", "triangle"}
                                          : shapesFor(level, difficulty);
    auto makeChange = [&](const std::string& attr, int n) {
        Change ch;
        ch.attr = attr;
        if (attr == "shape")
            for (int i : rng.sample(shapes.size(), n))
                ch.seq.push_back(shapes[i]);
        if (attr == "colour")
            for (int i : rng.sample(kStyleColours.size(), n))
                ch.seq.push_back(kStyleColours[i]);
        if (attr == "pat") {
            // A white shape hides its colour: every filling in a change shows it.
            const std::vector<std::string> pats{"solid", "striped", "dotted"};
            for (int i : rng.sample(pats.size(), n))
                ch.seq.push_back(pats[i]);
        }
        if (attr == "size")
            ch.step = n == 3 ? (rng.chance(0.5) ? 1 : -1) : (rng.chance(0.5) ? 2 : -2);
        if (attr == "count")
            ch.step = rng.chance(0.7) ? 1 : -1;
        if (attr == "rot")
            ch.step = (difficulty >= 4 && rng.chance(0.5) ? 45 : 90) * (rng.chance(0.5) ? 1 : -1);
        if (attr == "mark")
            ch.step = difficulty >= 4 && rng.chance(0.5) ? 2 : 1;
        return ch;
    };
    std::vector<Change> rowCh, colCh;
    for (const auto& a : rowAttrs)
        rowCh.push_back(makeChange(a, cols));
    for (const auto& a : colAttrs)
        colCh.push_back(makeChange(a, rows));
    Cell base = randomCell(rng, level, false);
    base.colour = rng.pick(kStyleColours);
    base.shape = rng.pick(shapes);
    if (!has("pat") && difficulty >= 3 && !has("colour"))
        base.pat = rng.pick(kPats);
    if (has("mark"))
        base.mark = rng.range(0, 7);
    auto apply = [&](Cell& c, const Change& ch, int i, int n) {
        if (ch.attr == "shape")
            c.shape = ch.seq[i];
        if (ch.attr == "colour")
            c.colour = ch.seq[i];
        if (ch.attr == "pat")
            c.pat = ch.seq[i];
        if (ch.attr == "size")
            c.size = ch.step > 0 ? 1 + i * ch.step : 3 + i * ch.step;
        if (ch.attr == "count")
            c.count = (ch.step > 0 ? 1 : n) + i * ch.step;
        if (ch.attr == "rot")
            c.rot = ((c.rot + i * ch.step) % 360 + 360) % 360;
        if (ch.attr == "mark")
            c.mark = (c.mark + i * ch.step) % 8;
    };
    if (has("rot"))
        base.rot = rng.pick(std::vector<int>{0, 90, 180, 270});
    // Counts start from a random place so the box is not always 1, 2, 3.
    const int countStart = rng.range(0, 1);
    std::vector<std::vector<Cell>> grid(rows, std::vector<Cell>(cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Cell x = base;
            for (const auto& ch : rowCh)
                apply(x, ch, c, cols);
            for (const auto& ch : colCh)
                apply(x, ch, r, rows);
            if (has("count"))
                x.count = std::clamp(x.count + countStart, 1, 5);
            grid[r][c] = x;
        }
    const Cell answer = grid[rows - 1][cols - 1];
    std::vector<Cell> choices{answer};
    // Tempting wrong answers: only one of the rules carried out, a neighbour copied, a step too
    // far.
    auto undo = [&](const Change& ch, bool along) {
        Cell d = answer;
        const Cell& prev = along ? grid[rows - 1][cols - 2] : grid[rows - 2][cols - 1];
        if (ch.attr == "shape")
            d.shape = prev.shape;
        if (ch.attr == "colour")
            d.colour = prev.colour;
        if (ch.attr == "pat")
            d.pat = prev.pat;
        if (ch.attr == "size")
            d.size = prev.size;
        if (ch.attr == "count")
            d.count = prev.count;
        if (ch.attr == "rot")
            d.rot = prev.rot;
        if (ch.attr == "mark")
            d.mark = prev.mark;
        return d;
    };
    for (const auto& ch : rowCh)
        addDistinct(choices, undo(ch, true));
    for (const auto& ch : colCh)
        addDistinct(choices, undo(ch, false));
    for (const auto& ch : rowCh) {
        Cell d = answer;
        if (ch.attr == "rot")
            d.rot = ((d.rot + ch.step) % 360 + 360) % 360;
        if (ch.attr == "mark")
            d.mark = (d.mark + ch.step) % 8;
        if (ch.attr == "count")
            d.count = std::clamp(d.count + ch.step, 1, 5);
        addDistinct(choices, d);
    }
    addDistinct(choices, grid[rows - 1][cols - 2]);
    addDistinct(choices, grid[rows - 2][cols - 1]);
    for (int guard = 0; choices.size() < std::size_t(pack.choices) && guard < 400; ++guard) {
        Cell d = answer;
        switch (rng.below(5)) {
        case 0:
            d.colour = other(rng, kStyleColours, answer.colour);
            break;
        case 1:
            if (!has("rot"))
                d.shape = other(rng, shapes, answer.shape);
            break;
        case 2:
            d.pat = other(
                rng, has("colour") ? std::vector<std::string>{"solid", "striped", "dotted"} : kPats,
                answer.pat);
            break;
        case 3:
            d.rot = has("rot") ? (answer.rot + 180) % 360 : answer.rot;
            break;
        default:
            if (has("mark"))
                d.mark = (answer.mark + 4) % 8;
            else
                d.count = std::clamp(answer.count + (rng.chance(0.5) ? 1 : -1), 1, 5);
            break;
        }
        addDistinct(choices, d);
    }
    choices.resize(std::min<std::size_t>(choices.size(), pack.choices));

    ItemParts p = baseParts(w, asked);
    Json jrows = Json::array();
    for (int r = 0; r < rows; ++r) {
        Json row = Json::array();
        for (int c = 0; c < cols; ++c)
            row.push_back(r == rows - 1 && c == cols - 1 ? Json() : grid[r][c].toJson());
        jrows.push_back(row);
    }
    boxStem(p, grid);
    addChoices(p, choices);
    std::vector<std::string> across, down;
    for (const auto& ch : rowCh)
        across.push_back(rowPhrase(ch));
    for (const auto& ch : colCh)
        down.push_back(rowPhrase(ch));
    p.because = "Along each row, the picture " + joinAnd(across) + ". Down each column, it " +
                joinAnd(down) + ". The empty box needs both: " + describe(answer) + ".";
    if (choices.size() > 1)
        p.because +=
            " The choice showing " + describe(choices[1]) + " follows only one of the rules.";
    p.rule = Json{{"kind", "figures"}, {"op", "matrix"}, {"rows", jrows}};
    p.skills = {series ? "series" : "analogy"};
    return assemble(pack, std::move(p), rng);
}

} // namespace qv::gen::fig
