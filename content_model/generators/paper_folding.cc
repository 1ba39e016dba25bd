/*
 * Converts the worked solution of a paper-folding item between the JSON kept in the item's
 * "solution" extra and the FoldSolution structs. Reading goes through small checking helpers that
 * throw std::invalid_argument, prefixed "Paper-folding solution:", at the first missing key or
 * wrongly shaped value; _fold, _hole and _stage build each part from those helpers. toJson writes
 * the same keys back, plus "kind", so its output can be read by fromJson and accepted by
 * solutionOf. solutionOf is the tolerant entry point: any failure there becomes an empty optional
 * instead of an exception.
 */
#include "content_model/generators/paper_folding.h"

#include <stdexcept>

namespace qv {

namespace {

// The names and enum values share one order, since nameOf indexes by the enum's value and
// holeShapeByName maps a matched name's index back to the enum.
constexpr const char* kShapeNames[] = {"circle", "square", "triangle"};
constexpr HoleShape kShapes[] = {HoleShape::circle, HoleShape::square, HoleShape::triangle};

[[noreturn]] void _bad(const std::string& what) {
    throw std::invalid_argument("Paper-folding solution: " + what);
}

// Fails on both a non-object and a missing key, so callers can index the result without checking
// it.
const Json& _at(const Json& j, const char* key) {
    if (!j.is_object())
        _bad(std::string("expected an object holding \"") + key + "\"");
    auto it = j.find(key);
    if (it == j.end())
        _bad(std::string("missing key \"") + key + "\"");
    return *it;
}

double _number(const Json& v, const char* key) {
    if (!v.is_number())
        _bad(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

// Needs exactly two numeric entries: [1, 2] gives {1, 2}, while [1] or [1, "2"] throws and names
// the key.
V _point(const Json& v, const char* key) {
    if (!v.is_array() || v.size() != 2)
        _bad(std::string("\"") + key + "\" must be a list of two numbers");
    return {_number(v[0], key), _number(v[1], key)};
}

const Json& _list(const Json& j, const char* key) {
    const Json& v = _at(j, key);
    if (!v.is_array())
        _bad(std::string("\"") + key + "\" must be a list");
    return v;
}

Json _pointJson(V p) {
    return Json::array({p.x, p.y});
}

Fold _fold(const Json& j) {
    Fold f;
    f.line.point = _point(_at(j, "point"), "point");
    f.line.dir = _point(_at(j, "dir"), "dir");
    f.keep = _number(_at(j, "keep"), "keep");
    const Json& phrase = _at(j, "phrase");
    if (!phrase.is_string())
        _bad("\"phrase\" must be text");
    f.phrase = phrase.get<std::string>();
    return f;
}

Hole _hole(const Json& j) {
    Hole h;
    h.c = _point(_at(j, "c"), "c");
    h.r = _number(_at(j, "r"), "r");
    const Json& shape = _at(j, "shape");
    // holeShapeByName also returns nothing for a non-string, so the error message dumps the raw
    // JSON value.
    auto s = holeShapeByName(shape);
    if (!s)
        _bad("unknown hole shape " + shape.dump());
    h.shape = *s;
    h.dir = _point(_at(j, "dir"), "dir");
    return h;
}

FoldStage _stage(const Json& j) {
    FoldStage s;
    for (const auto& p : _list(j, "region"))
        s.region.push_back(_point(p, "region"));
    for (const auto& h : _list(j, "holes"))
        s.holes.push_back(_hole(h));
    return s;
}

} // namespace

const char* nameOf(HoleShape v) {
    return kShapeNames[static_cast<int>(v)];
}

std::optional<HoleShape> holeShapeByName(const Json& v) {
    if (!v.is_string())
        return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (v.get_ref<const std::string&>() == kShapeNames[i])
            return kShapes[i];
    return std::nullopt;
}

FoldSolution FoldSolution::fromJson(const Json& j) {
    FoldSolution s;
    const Json& folds = _list(j, "folds");
    const Json& stages = _list(j, "stages");
    auto cut = j.find("cut");
    // "cut" is optional: a missing or non-boolean value reads as false instead of failing.
    s.cut = cut != j.end() && cut->is_boolean() && cut->get<bool>();
    // Every fold and stage is parsed before the count check, so a malformed element is reported
    // ahead of a count mismatch.
    for (const auto& f : folds)
        s.folds.push_back(_fold(f));
    for (const auto& st : stages)
        s.stages.push_back(_stage(st));
    // Every fold has the stage before it and the stage after it.
    if (s.stages.size() != s.folds.size() + 1)
        _bad("expected one stage more than folds");
    return s;
}

Json FoldSolution::toJson() const {
    Json folds = Json::array();
    for (const auto& f : this->folds) {
        Json o = Json::object();
        o["point"] = _pointJson(f.line.point);
        o["dir"] = _pointJson(f.line.dir);
        o["keep"] = f.keep;
        o["phrase"] = f.phrase;
        folds.push_back(std::move(o));
    }
    Json stages = Json::array();
    for (const auto& st : this->stages) {
        Json region = Json::array();
        for (V p : st.region)
            region.push_back(_pointJson(p));
        Json holes = Json::array();
        for (const auto& h : st.holes) {
            Json o = Json::object();
            o["c"] = _pointJson(h.c);
            o["r"] = h.r;
            o["shape"] = nameOf(h.shape);
            o["dir"] = _pointJson(h.dir);
            holes.push_back(std::move(o));
        }
        Json o = Json::object();
        o["region"] = std::move(region);
        o["holes"] = std::move(holes);
        stages.push_back(std::move(o));
    }
    Json j = Json::object();
    // Written so solutionOf accepts this output; fromJson itself never reads it.
    j["kind"] = "paper_folding";
    j["cut"] = cut;
    j["folds"] = std::move(folds);
    j["stages"] = std::move(stages);
    return j;
}

std::optional<FoldSolution> solutionOf(const Item& item) {
    auto it = item.extra.find("solution");
    if (it == item.extra.end() || !it->is_object())
        return std::nullopt;
    auto kind = it->find("kind");
    // A "kind" that is not the string "paper_folding", including one of another JSON type,
    // compares unequal and gives no solution.
    if (kind == it->end() || *kind != "paper_folding")
        return std::nullopt;
    try {
        return FoldSolution::fromJson(*it);
    } catch (const std::exception&) {
        // A solution the item cannot describe simply gives no replay.
        return std::nullopt;
    }
}

} // namespace qv
