#include "content_model/generators/figure_items.h"

#include "content_model/generators/objects.h"
#include "content_model/generators/paper_folding.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace qv::gen::fig {
namespace {

// Colours of figures: each stands apart from every other in the test-day black-and-white style
// and to a colour-blind child (their shades are spread from dark purple to light yellow), so a
// colour never hides the answer.
const std::vector<std::string> kColours{"red", "blue", "green", "yellow", "purple"};
const std::vector<std::string> kPats{"solid", "striped", "dotted", "empty"};
const std::vector<std::string> kInner{"dot", "square", "triangle"};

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

void addChoices(ItemParts& p, const std::vector<Cell>& choices) {
    for (const auto& c : choices) {
        Picture pic = cellPicture(c);
        p.choiceImages.push_back(pic.name);
        p.choiceValues.push_back(c.toJson());
        p.pictures.push_back(std::move(pic));
    }
}

// Fills distractors up to n choices with small changes of the answer.
void fillDistractors(std::vector<Cell>& choices, std::size_t n, Rng& rng, double level) {
    const Cell ans = choices[0];
    for (int guard = 0; choices.size() < n && guard < 400; ++guard) {
        Cell d = ans;
        switch (rng.below(5)) {
        case 0:
            d.colour = other(rng, kColours, ans.colour);
            break;
        case 1:
            d.shape = other(rng, shapesFor(level, 3), ans.shape);
            break;
        case 2:
            d.size = ans.size == 2 ? (rng.chance(0.5) ? 1 : 3) : 2;
            break;
        case 3:
            d.pat = other(rng, kPats, ans.pat);
            break;
        default:
            d.rot = (ans.rot + 90) % 360;
            break;
        }
        addDistinct(choices, d);
    }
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

Generated analogyItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed) {
    Rng rng(seed);
    const double level = levelOf(pack);
    const bool young = !pack.reader;
    std::vector<std::string> pool{"colour", "shape", "size"};
    if (!young || difficulty >= 3)
        pool.push_back("pat");
    if (difficulty >= 2)
        pool.push_back("rot");
    if (difficulty >= 3 && (!young || level > 0.3))
        pool.push_back("count");
    if (!young && difficulty >= 3)
        pool.push_back("inner");
    const int changes = difficulty <= 2 ? 1 : difficulty <= 4 ? 2 : 3 - (young ? 1 : 0);
    rng.shuffle(pool);
    std::vector<std::string> changed(pool.begin(),
                                     pool.begin() + std::min<int>(changes, pool.size()));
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
    Cell a = randomCell(rng, level, !young || difficulty >= 3);
    a.shape = rng.pick(shapes);
    if (has("rot"))
        a.shape = rng.chance(0.5) ? "arrow" : "heart";
    // A change of colour shows only on shapes that have one: keep every picture coloured.
    const std::string noPat = has("colour") ? "empty" : "";
    if (a.pat == noPat)
        a.pat = "solid";
    Cell b = a, c = a;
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
        if (attr == "count") {
            a.count = rng.range(1, 3);
            b.count = a.count + 1;
            c.count = rng.range(1, 3);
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
    // the colour it shows comes from the top right picture, so the bottom one keeps that colour.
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
    Cell d = c;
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
    std::vector<Cell> choices{d};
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

Generated classifyItem(const PackContext& pack, const Words& w, int difficulty,
                       std::uint64_t seed) {
    Rng rng(seed);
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
    const int nVary = std::min<int>(vary.size(), difficulty <= 1 ? 1 : difficulty <= 3 ? 2 : 3);
    rng.shuffle(vary);
    vary.resize(nVary);
    if (key == "rot")
        vary.erase(std::remove(vary.begin(), vary.end(), std::string("shape")), vary.end());
    // Copies are drawn smaller, so a size question shows every shape once.
    if (key == "size")
        vary.erase(std::remove(vary.begin(), vary.end(), std::string("count")), vary.end());
    // A colour the top pictures share must show on every picture: no empty shapes then.
    const bool colourShared =
        key == "colour" || std::find(vary.begin(), vary.end(), "colour") == vary.end();
    const std::string noPat = colourShared ? "empty" : "";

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
        base.pat = rng.pick(std::vector<std::string>{"striped", "dotted", "empty"});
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
    std::vector<Cell> stem;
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
    std::vector<Cell> choices{answer};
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
    ItemParts p = baseParts(w, difficulty);
    Json cells = Json::array();
    for (const auto& c : stem) {
        Picture pic = cellPicture(c);
        cells.push_back(pic.name);
        p.pictures.push_back(pic);
    }
    p.layout = Json{{"type", "row"}, {"cells", cells}};
    addChoices(p, choices);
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
    p.because = "Every picture on top " + shared + ". The picture with " + describe(answer) + " " +
                shared + " too.";
    if (key == "rot")
        p.because = "Every arrow on top points the same way. Only one answer points that way too.";
    p.rule = Json{{"kind", "figures"}, {"op", "classify"}, {"stem", cellsJson(stem)}};
    p.skills = {"classification"};
    return assemble(pack, std::move(p), rng);
}

// ---------------------------------------------------------------- series

Generated seriesItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed,
                     bool objects) {
    Rng rng(seed);
    const double level = levelOf(pack);
    const int shown = difficulty <= 2 ? 3 : 4;
    std::vector<std::string> pool{"rot", "count", "colour", "shape"};
    if (!objects && (pack.reader || difficulty >= 3))
        pool.push_back("pat");
    if (!objects && difficulty >= 3)
        pool.push_back("mark");
    if (objects)
        pool = {"count", "shape", "rot", "size"};
    rng.shuffle(pool);
    const int nChange = difficulty <= 2 ? 1 : difficulty <= 4 ? 2 : 3;
    std::vector<std::string> changed(pool.begin(),
                                     pool.begin() + std::min<int>(nChange, pool.size()));
    const auto has = [&](const std::string& a) {
        return std::find(changed.begin(), changed.end(), a) != changed.end();
    };
    const auto shapes = shapesFor(level, difficulty);
    Cell base = randomCell(rng, level, false);
    base.shape = rng.pick(shapes);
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
                    : "arrow";
    const int rotStep = rng.pick(std::vector<int>{90, 45, 90});
    const int period = rng.chance(0.5) || difficulty <= 2 ? 2 : 3;
    std::vector<std::string> colourCycle{base.colour, other(rng, kColours, base.colour)};
    colourCycle.push_back(other(rng, kColours, colourCycle[0], colourCycle[1]));
    std::vector<std::string> shapeCycle{base.shape};
    for (int i = 1; i < 3; ++i) {
        std::string s;
        do
            s = objects ? "obj:" + things[rng.below(things.size())] : rng.pick(shapes);
        while (std::find(shapeCycle.begin(), shapeCycle.end(), s) != shapeCycle.end());
        shapeCycle.push_back(s);
    }
    std::vector<std::string> patCycle{"solid", "striped", "empty"};
    const int markStep = rng.chance(0.5) ? 1 : 2;
    auto term = [&](int i) {
        Cell c = base;
        if (has("rot"))
            c.rot = (i * rotStep) % 360;
        if (has("count"))
            c.count = 1 + i;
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
    // The last picture again, one step too far, and part of the change.
    addDistinct(choices, terms.back());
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
        addDistinct(choices, d);
    }
    addDistinct(choices, term(shown + 1));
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
            d.count = std::clamp(d.count + (rng.chance(0.5) ? 1 : -1), 1, 5);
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
        addDistinct(choices, d);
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
            phrases.push_back("gets one more");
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
    const auto shapes = shapesFor(level, difficulty);
    // One attribute follows the rows, one the columns; harder grids rotate values (each row
    // holds every value once) and add a third.
    std::vector<std::string> attrs{"shape", "colour", "pat", "size", "count"};
    if (!pack.reader)
        attrs = {"shape", "colour", "size"};
    rng.shuffle(attrs);
    const std::string rowAttr = attrs[0], colAttr = attrs[1];
    const bool latin = n == 3 && difficulty >= 3;
    const std::string thirdAttr = n == 3 && difficulty >= 5 ? attrs[2] : "";
    const bool colourRules = rowAttr == "colour" || colAttr == "colour" || thirdAttr == "colour";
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
                v.push_back(i + 1);
        return v;
    };
    const auto rv = values(rowAttr), cv = values(colAttr),
               tv = thirdAttr.empty() ? std::vector<Json>{} : values(thirdAttr);
    Cell base = randomCell(rng, level, false);
    base.shape = rng.pick(shapes);
    std::vector<std::vector<Cell>> grid(n, std::vector<Cell>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            Json j = base.toJson();
            j[rowAttr] = rv[r];
            j[colAttr] = latin ? cv[(c + r) % n] : cv[c];
            if (!thirdAttr.empty())
                j[thirdAttr] = tv[(c + 2 * r) % n];
            grid[r][c] = Cell::fromJson(j);
        }
    const Cell answer = grid[n - 1][n - 1];
    std::vector<Cell> choices{answer};
    for (const Cell& x : {grid[n - 1][n - 2], grid[n - 2][n - 1]})
        addDistinct(choices, x);
    for (int guard = 0; choices.size() < std::size_t(pack.choices) && guard < 300; ++guard) {
        Json j = answer.toJson();
        const std::string& attr = rng.chance(0.5) ? rowAttr : colAttr;
        const auto& pool = attr == rowAttr ? rv : cv;
        j[attr] = pool[rng.below(pool.size())];
        if (rng.chance(0.3))
            j["colour"] = rng.pick(kColours);
        addDistinct(choices, Cell::fromJson(j));
    }
    ItemParts p = baseParts(w, difficulty);
    Json rows = Json::array();
    for (int r = 0; r < n; ++r) {
        Json row = Json::array();
        for (int c = 0; c < n; ++c)
            row.push_back(r == n - 1 && c == n - 1 ? Json() : grid[r][c].toJson());
        rows.push_back(row);
    }
    if (n == 2) {
        Json cells = Json::array();
        for (int i = 0; i < 3; ++i) {
            Picture pic = cellPicture(grid[i / 2][i % 2]);
            cells.push_back(pic.name);
            p.pictures.push_back(pic);
        }
        cells.push_back(nullptr);
        p.layout = Json{{"type", "matrix2x2"}, {"cells", cells}};
    } else {
        const double box = 76, gap = 6;
        Drawing d(n * box + (n + 1) * gap, n * box + (n + 1) * gap);
        d.rect(0, 0, d.width(), d.height(), "white", Pattern::solid, 10, 2);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const double x = gap + c * (box + gap), y = gap + r * (box + gap);
                const bool missing = r == n - 1 && c == n - 1;
                d.rect(x, y, box, box, missing ? "#fff4d6" : "white", Pattern::solid, 6,
                       missing ? 2.5 : 1.5, missing);
                if (!missing)
                    d.place(drawCell(normalized(grid[r][c]), 120), x, y, box / 120);
            }
        Picture stem = d.picture("fig/", "-stem.svg");
        p.stemAssets.push_back(stem.name);
        p.pictures.push_back(stem);
    }
    addChoices(p, choices);
    auto attrWord = [](const std::string& a) {
        return a == "shape"    ? "shape"
               : a == "colour" ? "colour"
               : a == "pat"    ? "filling"
               : a == "size"   ? "size"
                               : "number of shapes";
    };
    p.because = std::string("Each row keeps the same ") + attrWord(rowAttr) + ", and " +
                (latin ? std::string("each row has every ") + attrWord(colAttr) + " once"
                       : std::string("each column keeps the same ") + attrWord(colAttr)) +
                ". The empty box needs " + describe(answer) + ".";
    p.rule = Json{{"kind", "figures"}, {"op", "grid"}, {"rows", rows}};
    p.skills = {"matrix"};
    return assemble(pack, std::move(p), rng);
}

// ---------------------------------------------------------------- pattern completion

namespace {

struct Design {
    int n = 4;
    std::vector<std::vector<std::string>> tiles; // "colour" or "colour:shape"
};

void drawTile(Drawing& d, const std::string& tile, double x, double y, double size) {
    const auto colon = tile.find(':');
    const std::string colour = tile.substr(0, colon);
    d.rect(x, y, size, size, colour, Pattern::solid, 0, 0.8);
    if (colon != std::string::npos)
        d.shape(tile.substr(colon + 1), x + size / 2, y + size / 2, size * 0.32, 0, "white",
                Pattern::solid, 0.8);
}

} // namespace

Generated patchItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed) {
    Rng rng(seed);
    const double level = levelOf(pack);
    Design des;
    des.n = difficulty <= 2 ? 4 : 6;
    const int hole = difficulty <= 1 && level < 0.5 ? 1 : 2;
    // The design: a tile depends on (row mod p, column mod q) or on a diagonal.
    // The hardest designs are diagonals and 2 × 2 blocks; a checkerboard or plain stripes
    // would make them easy again.
    const int kind = difficulty <= 2   ? rng.below(3)
                     : difficulty == 3 ? rng.below(5)
                                       : 3 + rng.below(2);
    // Slanted lines two tiles apart would only be a checkerboard again.
    const int p = kind == 0 ? 2 : kind == 3 && difficulty >= 4 ? 3 : rng.range(2, 3);
    // Colours a child tells apart at a glance: never orange beside yellow or red.
    std::vector<std::string> palette;
    for (int guard = 0; guard < 50; ++guard) {
        palette.clear();
        for (int i : rng.sample(kColours.size(), 3))
            palette.push_back(kColours[i]);
        const auto has = [&](const char* c) {
            return std::find(palette.begin(), palette.end(), c) != palette.end();
        };
        if (!(has("orange") && (has("yellow") || has("red"))))
            break;
    }
    static const std::vector<std::string> marks{"circle", "star", "heart", "triangle"};
    const bool withShapes = difficulty >= 5 || (difficulty >= 3 && rng.chance(0.6));
    std::vector<std::string> tileSet;
    for (int i = 0; i < 4; ++i)
        tileSet.push_back(palette[i % palette.size()] +
                          (withShapes ? ":" + marks[(i * 3) % 4] : ""));
    if (!withShapes)
        tileSet[3] = "white";
    auto tileAt = [&](int r, int c) {
        switch (kind) {
        case 0:
            return tileSet[(r + c) % 2]; // checkerboard
        case 1:
            return tileSet[r % p]; // stripes across
        case 2:
            return tileSet[c % p]; // stripes down
        case 3:
            return tileSet[(r + c) % p]; // diagonal
        default:
            return tileSet[((r % 2) * 2 + c % 2) % 4]; // 2 × 2 blocks repeating
        }
    };
    des.tiles.assign(des.n, std::vector<std::string>(des.n));
    for (int r = 0; r < des.n; ++r)
        for (int c = 0; c < des.n; ++c)
            des.tiles[r][c] = tileAt(r, c);
    const int hr = rng.range(1, des.n - hole - 1), hc = rng.range(1, des.n - hole - 1);
    auto patchAt = [&](int r0, int c0, int shift) {
        std::vector<std::vector<std::string>> pt(hole, std::vector<std::string>(hole));
        for (int r = 0; r < hole; ++r)
            for (int c = 0; c < hole; ++c)
                pt[r][c] = tileAt(r0 + r, c0 + c + shift);
        return pt;
    };
    using Patch = std::vector<std::vector<std::string>>;
    std::vector<Patch> choices{patchAt(hr, hc, 0)};
    auto add = [&](const Patch& x) {
        if (std::find(choices.begin(), choices.end(), x) == choices.end())
            choices.push_back(x);
    };
    add(patchAt(hr, hc, 1));
    add(patchAt(hr + 1, hc, 0));
    for (int guard = 0; choices.size() < std::size_t(pack.choices) && guard < 300; ++guard) {
        Patch x = choices[0];
        x[rng.below(hole)][rng.below(hole)] = rng.pick(tileSet);
        if (rng.chance(0.3))
            x[0][0] = rng.pick(palette);
        add(x);
    }
    ItemParts parts = baseParts(w, difficulty);
    const double size = 216, t = size / des.n;
    Drawing d(size + 8, size + 8);
    Json grid = Json::array();
    for (int r = 0; r < des.n; ++r) {
        Json row = Json::array();
        for (int c = 0; c < des.n; ++c) {
            const bool missing = r >= hr && r < hr + hole && c >= hc && c < hc + hole;
            row.push_back(missing ? Json() : Json(des.tiles[r][c]));
            if (!missing)
                drawTile(d, des.tiles[r][c], 4 + c * t, 4 + r * t, t);
        }
        grid.push_back(row);
    }
    d.rect(4 + hc * t, 4 + hr * t, hole * t, hole * t, "white", Pattern::solid, 0, 2.5, true);
    Picture stem = d.picture("fig/", "-stem.svg");
    parts.stemAssets.push_back(stem.name);
    parts.pictures.push_back(stem);
    for (const auto& pt : choices) {
        Drawing cd(hole * t + 8, hole * t + 8);
        Json v = Json::array();
        for (int r = 0; r < hole; ++r) {
            Json row = Json::array();
            for (int c = 0; c < hole; ++c) {
                drawTile(cd, pt[r][c], 4 + c * t, 4 + r * t, t);
                row.push_back(pt[r][c]);
            }
            v.push_back(row);
        }
        Picture pic = cd.picture();
        parts.choiceImages.push_back(pic.name);
        parts.choiceValues.push_back(v);
        parts.pictures.push_back(pic);
    }
    static const char* how[] = {"The squares take turns like a checkerboard.",
                                "Each row repeats the same way down the picture.",
                                "Each column repeats the same way across the picture.",
                                "The colours run along slanted lines.",
                                "The same little block of squares repeats everywhere."};
    parts.because = std::string(how[kind]) + " Keep the pattern going into the empty space.";
    parts.rule = Json{{"kind", "figures"}, {"op", "patch"}, {"grid", grid}};
    parts.skills = {"pattern"};
    return assemble(pack, std::move(parts), rng);
}

} // namespace qv::gen::fig
