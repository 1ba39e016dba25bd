// Checks of figure analogies, series and pattern boxes that look at the pictures as a child
// sees them: whether every rule of the item is needed to find the key, whether a row's
// repeating group was shown changing before it is asked to change, whether sizes read the same
// as drawn (copies are drawn smaller than a single shape), whether a filling that alone
// tells two choices apart is big enough to read, and whether the key is simply the choice most
// like the others.

#include "tools/packgen/check_figures.h"
#include "tools/packgen/check_rules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace qv::packgen {
namespace {

const char* const kAttrs[] = {"shape", "colour", "pat", "size", "rot", "count", "inner", "mark"};

bool white(const Json& cell) {
    return cell.value("pat", "") == "empty";
}

// The attributes in which two pictures differ as drawn: a white shape's colour does not count.
std::vector<std::string> differences(const Json& a, const Json& b) {
    const Json x = normalFigureCell(a), y = normalFigureCell(b);
    std::vector<std::string> out;
    for (const char* k : kAttrs) {
        if (std::string(k) == "colour" && (white(x) || white(y)))
            continue;
        if (x.value(k, Json()) != y.value(k, Json()))
            out.push_back(k);
    }
    return out;
}

bool sameLook(const Json& a, const Json& b) {
    return differences(a, b).empty();
}

int answerIndex(const Json& item) {
    const std::string answer = item.value("answer", "");
    const Json& choices = item.at("choices");
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].value("id", "") == answer)
            return int(i);
    return -1;
}

std::string letter(int i) {
    return std::string(1, char('A' + i));
}

bool figureOp(const Json& item, std::initializer_list<const char*> ops) {
    if (!item.contains("rule") || item["rule"].value("kind", "") != "figures")
        return false;
    const std::string op = item["rule"].value("op", "");
    return std::any_of(ops.begin(), ops.end(), [&](const char* o) { return op == o; });
}

// The choices' pictures as the item's rule records them, and the key's place among them: none
// when the item is not of one of `ops` or either cannot be read.
struct RecordedChoices {
    Json values;
    int key = -1;
};
std::optional<RecordedChoices> recordedChoices(const Json& item,
                                               std::initializer_list<const char*> ops) {
    if (!figureOp(item, ops))
        return std::nullopt;
    Json values = item["rule"].value("values", Json());
    const int key = answerIndex(item);
    if (!values.is_array() || key < 0 || key >= int(values.size()))
        return std::nullopt;
    return RecordedChoices{std::move(values), key};
}

// The stem pictures of an analogy (top pair and bottom left) or a pattern box, and the
// pictures whose differences are the item's rules.
std::vector<Json> ruleCells(const Json& rule) {
    std::vector<Json> cells;
    if (rule.value("op", "") == "analogy")
        return {rule.at("a"), rule.at("b")};
    for (const Json& row : rule.at("rows"))
        for (const Json& c : row)
            if (c.is_object())
                cells.push_back(c);
    return cells;
}

// The radius of one drawn shape, in pixels of a 120-pixel picture at natural size: copies of a
// shape are drawn at about half its size so that they fit beside each other.
double radiusOf(const Json& cell) {
    static const double full[] = {20, 30, 42};
    double r = full[std::clamp(cell.value("size", 2), 1, 3) - 1];
    if (cell.value("count", 1) > 1)
        r *= 0.52;
    return r;
}

// The widest circle inside a shape of radius 1: how much room its filling has.
double roomInside(const std::string& shape) {
    static const std::map<std::string, double> room{
        {"circle", 0.9},   {"square", 0.7},    {"hexagon", 0.8}, {"pentagon", 0.75},
        {"diamond", 0.55}, {"triangle", 0.42}, {"heart", 0.5},   {"star", 0.36},
        {"cross", 0.33},   {"arrow", 0.24}};
    auto it = room.find(shape);
    return it == room.end() ? 0.3 : it->second;
}

} // namespace

double drawnRadius(const Json& cell) {
    return radiusOf(cell);
}

// The attributes an analogy's or a pattern box's rules change: each way its stem pictures
// differ, as drawn.
std::vector<std::string> ruleAttributes(const Json& rule) {
    const std::vector<Json> cells = ruleCells(rule);
    std::vector<std::string> rules;
    for (const char* k : kAttrs)
        for (const Json& c : cells)
            if (const auto d = differences(cells[0], c);
                std::find(d.begin(), d.end(), k) != d.end()) {
                rules.push_back(k);
                break;
            }
    return rules;
}

// An attribute of a picture as a child sees it: a white shape shows no colour.
Json seenValue(const Json& cell, const char* attr) {
    const Json x = normalFigureCell(cell);
    if (std::string(attr) == "colour" && white(x))
        return "";
    return x.value(attr, Json());
}

std::string checkEveryRuleNeeded(const Json& item) {
    const auto choices = recordedChoices(item, {"analogy", "grid"});
    if (!choices)
        return "";
    const Json& rule = item.at("rule");
    const Json& values = choices->values;
    const int key = choices->key;
    const std::vector<std::string> rules = ruleAttributes(rule);
    for (const auto& k : rules) {
        bool tested = false;
        for (int i = 0; i < int(values.size()) && !tested; ++i)
            tested = i != key && differences(values[key], values[i]) == std::vector<std::string>{k};
        if (!tested)
            return "no wrong choice differs from the key in its " + k +
                   " alone, so the key is found without that rule";
    }
    return "";
}

std::string checkMajorityShortcut(const Json& item) {
    const auto choices = recordedChoices(item, {"analogy", "grid"});
    if (!choices)
        return "";
    const Json& rule = item.at("rule");
    const Json& values = choices->values;
    const int key = choices->key;
    const int n = int(values.size());
    const int rules = int(ruleAttributes(rule).size());
    // Every rule needs its own wrong choice differing from the key in that rule alone, and each
    // such choice keeps the key's value of every other attribute. So on any attribute the key's
    // value is shown by at least as many choices as there are rules, and a wrong value by at most
    // the rest. With as many rules as wrong choices there is no spare choice at all; with more
    // than half the choices needed that way (three rules among five choices) the spares are too
    // few to match the key's count anywhere. Such items cannot be built otherwise: exempt.
    if (rules == 0 || n < 2 * rules)
        return "";
    // The most common value of each attribute among the choices; a tie leaves it out.
    std::vector<std::pair<const char*, Json>> majority;
    for (const char* k : kAttrs) {
        std::map<std::string, int> count;
        for (const Json& v : values)
            ++count[seenValue(v, k).dump()];
        int best = 0, tied = 0;
        std::string top;
        for (const auto& [value, c] : count)
            if (c > best) {
                best = c;
                tied = 1;
                top = value;
            } else if (c == best) {
                ++tied;
            }
        if (tied == 1)
            majority.emplace_back(k, Json::parse(top));
    }
    std::vector<int> agreeing;
    for (int i = 0; i < n; ++i)
        if (std::all_of(majority.begin(), majority.end(),
                        [&](const auto& m) { return seenValue(values[i], m.first) == m.second; }))
            agreeing.push_back(i);
    if (agreeing != std::vector<int>{key})
        return "";
    return "choice " + letter(key) +
           ", the key, alone takes the most common value of every attribute among the choices, "
           "so it is found without the rule";
}

std::string checkSeriesGroup(const Json& item) {
    const auto choices = recordedChoices(item, {"series"});
    if (!choices)
        return "";
    const Json& terms = item.at("rule").at("terms");
    const Json& values = choices->values;
    const int key = choices->key;
    const int n = int(terms.size());
    // The shortest group that some attribute repeats in (a colour, a shape, a filling taking
    // turns), shown at least once again in the row.
    int period = 0;
    for (int p = 2; p <= 3 && p < n && !period; ++p)
        for (const char* k : {"shape", "colour", "pat", "size", "count", "inner"}) {
            bool varies = false, repeats = true;
            for (int i = 1; i < n; ++i)
                varies = varies || normalFigureCell(terms[i])[k] != normalFigureCell(terms[0])[k];
            for (int i = p; i < n; ++i)
                repeats =
                    repeats && normalFigureCell(terms[i])[k] == normalFigureCell(terms[i - p])[k];
            if (varies && repeats) {
                period = p;
                break;
            }
        }
    if (!period)
        return "";
    // Read as "the group repeats unchanged", the gap holds the member last shown there.
    const Json& unchanged = terms[n - period];
    if (sameLook(unchanged, values[key]))
        return "";
    int fits = -1;
    for (int i = 0; i < int(values.size()); ++i)
        if (i != key && sameLook(values[i], unchanged))
            fits = i;
    if (fits < 0)
        return "";
    // That reading is as simple as the keyed one unless the member asked for was shown changing.
    for (int j = n % period; j + period < n; j += period)
        if (!sameLook(terms[j], terms[j + period]))
            return "";
    return "choice " + letter(fits) +
           " repeats the group unchanged, and the picture asked for was never shown changing";
}

std::string checkSizeAsDrawn(const Json& item) {
    if (!figureOp(item, {"analogy", "series", "grid"}) || !checkAnswerRule(item).empty())
        return "";
    // Each size becomes the size the picture is drawn at, on a scale where one step is about a
    // third bigger, so "twice as big" reads the same for one shape as for copies.
    auto drawnSize = [](Json c) {
        if (c.is_object() && c.contains("size"))
            c["size"] = int(std::lround(2 * std::log2(radiusOf(c))));
        return c;
    };
    Json drawn = item;
    Json& r = drawn["rule"];
    for (const char* k : {"a", "b", "c"})
        if (r.contains(k))
            r[k] = drawnSize(r[k]);
    for (const char* list : {"terms", "values"})
        if (r.contains(list))
            for (auto& c : r[list])
                c = drawnSize(c);
    if (r.contains("rows"))
        for (auto& row : r["rows"])
            for (auto& c : row)
                c = drawnSize(c);
    const std::string why = checkAnswerRule(drawn);
    return why.empty() ? "" : "with sizes as drawn (copies are drawn smaller), " + why;
}

std::string checkPatternReadable(const Json& item, double minRoom) {
    if (!figureOp(item, {"analogy", "series", "grid"}))
        return "";
    const Json& values = item["rule"].value("values", Json());
    if (!values.is_array())
        return "";
    // The room a patterned fill has: a mark inside sits on a white patch over its middle.
    auto roomOf = [](const Json& c) {
        const std::string pat = c.value("pat", "");
        if (pat != "striped" && pat != "dotted")
            return 1e9;
        const double r = radiusOf(c), inside = roomInside(c.value("shape", "")) * r;
        if (c.value("inner", "").empty())
            return inside;
        const double mark = std::max(r * 0.4, std::min(7.0, r * 0.55));
        return inside - std::min(mark * 1.4, inside);
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const auto d = differences(values[i], values[j]);
            if (d.empty() || std::any_of(d.begin(), d.end(), [](const std::string& a) {
                    return a != "pat" && a != "colour";
                }))
                continue;
            const double room = std::min(roomOf(values[i]), roomOf(values[j]));
            if (room < minRoom)
                return "choices " + letter(int(j)) + " and " + letter(int(i)) +
                       " differ only in their filling, on shapes with room for it " +
                       std::to_string(int(std::lround(2 * room))) +
                       " pixels across: too small to tell apart";
        }
    return "";
}

} // namespace qv::packgen
