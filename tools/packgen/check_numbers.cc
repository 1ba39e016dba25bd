#include "tools/packgen/check_numbers.h"

#include "content_model/generators/difficulty_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace qv::packgen {
namespace {

namespace dm = qv::gen::difficulty;

// The sections these rules hold to; the others get their findings as notes.
const std::set<std::string>& heldSections() {
    static const std::set<std::string> s{"number_series", "number_puzzles", "number_analogies"};
    return s;
}
const std::set<std::string>& numberSections() {
    static const std::set<std::string> s{"number_series",     "number_puzzles",
                                         "number_analogies",  "number_matrix",
                                         "numeric_inference", "arithmetic_reasoning"};
    return s;
}

constexpr std::size_t kMinDistinct = 40;
const std::string kMinus = "\u2212";

void add(WordReport& r, const std::string& section, Problem p, bool held = true) {
    (held && heldSections().count(section) ? r.problems : r.notes).push_back(std::move(p));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number as the sections write it: "−3", "2.5", "12".
std::optional<double> readNumber(std::string s) {
    bool negative = false;
    if (s.rfind(kMinus, 0) == 0) {
        negative = true;
        s = s.substr(kMinus.size());
    } else if (!s.empty() && s[0] == '-') {
        negative = true;
        s = s.substr(1);
    }
    static const std::regex plain(R"(\d+(\.\d+)?)");
    if (!std::regex_match(s, plain))
        return std::nullopt;
    const double v = std::stod(s);
    return negative ? -v : v;
}

std::vector<double> numbersOf(const Json& v) {
    std::vector<double> out;
    if (v.is_number())
        out.push_back(v.get<double>());
    else if (v.is_array())
        for (const auto& e : v) {
            auto inner = numbersOf(e);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    return out;
}

const Json& ruleOf(const Json& item) {
    static const Json none = Json::object();
    return item.contains("rule") && item["rule"].is_object() ? item["rule"] : none;
}

bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

int familyGrade(const std::string& slug) {
    const auto grades = gradesOfSlug(slug);
    return grades.empty() ? -1 : *std::min_element(grades.begin(), grades.end());
}

// "a → b" pairs and the given number of an analogy stem: "8 → 6,   20 → 15,   12 → ?".
struct ShownAnalogy {
    std::vector<std::pair<double, double>> pairs;
    std::optional<double> given;
};
ShownAnalogy analogyShown(const Json& item) {
    ShownAnalogy out;
    const std::string stem = item.value("stem", Json::object()).value("text", "");
    static const std::regex pair("(\\S+) \u2192 (\\S+?)(,|$)");
    if (stem.find("\u2192") != std::string::npos) {
        for (auto it = std::sregex_iterator(stem.begin(), stem.end(), pair);
             it != std::sregex_iterator(); ++it) {
            auto a = readNumber((*it)[1].str());
            auto b = readNumber((*it)[2].str());
            if (a && b)
                out.pairs.push_back({*a, *b});
            else if (a && (*it)[2].str() == "?")
                out.given = *a;
        }
        return out;
    }
    // Groups to count: the recorded pair and given stand for the pictures.
    const Json& rule = ruleOf(item);
    for (const auto& p : rule.value("pairs", Json::array()))
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
            out.pairs.push_back({p[0].get<double>(), p[1].get<double>()});
    if (rule.contains("given") && rule["given"].is_number())
        out.given = rule["given"].get<double>();
    return out;
}

// The value each choice shows: its text when it is a number, else the recorded value.
std::vector<std::optional<double>> choiceValues(const Json& item) {
    std::vector<std::optional<double>> out;
    const Json values = ruleOf(item).value("values", Json::array());
    std::size_t i = 0;
    for (const auto& ch : item.at("choices")) {
        std::optional<double> v;
        if (ch.contains("text"))
            v = readNumber(ch.value("text", ""));
        else if (i < values.size() && values[i].is_number())
            v = values[i].get<double>();
        out.push_back(v);
        ++i;
    }
    return out;
}

// The one analogy rule b = m × a + c the shown pairs allow, applied to the given number; with a
// single pair of counted groups only adding or taking away is meant.
std::string checkAnalogy(const Json& item, int& steps) {
    const ShownAnalogy shown = analogyShown(item);
    if (shown.pairs.empty() || !shown.given)
        return "no finished pair or no given number to read";
    double m = 1, c = shown.pairs[0].second - shown.pairs[0].first;
    if (shown.pairs.size() >= 2) {
        const auto [a1, b1] = shown.pairs[0];
        const auto [a2, b2] = shown.pairs[1];
        if (near(a1, a2))
            return "the two finished pairs start from the same number, so they pin no rule";
        m = (b2 - b1) / (a2 - a1);
        c = b1 - m * a1;
        for (const auto& [a, b] : shown.pairs)
            if (!near(b, m * a + c))
                return "the finished pairs follow no rule of the form times then add";
    }
    steps = std::max(1, (near(m, 1) ? 0 : 1) + (near(c, 0) ? 0 : 1));
    const double want = m * *shown.given + c;
    std::vector<std::string> hits;
    const auto values = choiceValues(item);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] && near(*values[i], want))
            hits.push_back(item.at("choices")[i].value("id", ""));
    if (hits.size() != 1)
        return std::to_string(hits.size()) + " choices fit the rule of the finished pairs";
    if (hits[0] != item.value("answer", ""))
        return "the finished pairs give " + hits[0] + ", the item says " + item.value("answer", "");
    return "";
}

// The rows of a numeric inference item leave one answer among many simple rules in a and b.
std::string checkInference(const Json& item) {
    const Json rows = ruleOf(item).value("rows", Json::array());
    std::vector<std::array<double, 3>> done;
    std::optional<std::pair<double, double>> ask;
    for (const auto& r : rows) {
        if (!r.is_array() || r.size() != 3)
            return "a row is not two numbers and a result";
        if (r[2].is_null())
            ask = std::pair<double, double>{r[0].get<double>(), r[1].get<double>()};
        else
            done.push_back({r[0].get<double>(), r[1].get<double>(), r[2].get<double>()});
    }
    if (!ask || done.empty())
        return "no question row or no finished row";
    std::set<double> answers;
    auto fits = [&](auto rule) {
        for (const auto& d : done)
            if (!near(rule(d[0], d[1]), d[2]))
                return;
        answers.insert(std::round(rule(ask->first, ask->second) * 1000) / 1000);
    };
    // Rules with one number to find, as a child looks for them.
    for (int r = -20; r <= 20; ++r) {
        fits([&](double a, double b) { return a + b + r; });
        fits([&](double a, double b) { return a - b + r; });
        fits([&](double a, double b) { return a * b + r; });
    }
    for (int k = 2; k <= 4; ++k) {
        fits([&](double a, double b) { return k * a + b; });
        fits([&](double a, double b) { return k * a - b; });
        fits([&](double a, double b) { return a + k * b; });
        fits([&](double a, double b) { return a - k * b; });
        fits([&](double a, double b) { return (a + b) * k; });
        fits([&](double a, double b) { return (a - b) * k; });
    }
    for (int sign : {-1, 1}) {
        fits([&](double a, double b) { return a * b + sign * a; });
        fits([&](double a, double b) { return a * b + sign * b; });
        fits([&](double a, double b) { return a * a + sign * b; });
    }
    if (answers.size() > 1) {
        std::string list;
        for (double v : answers)
            list += (list.empty() ? "" : ", ") + std::to_string(v);
        return "the finished rows allow more than one answer (" + list + ")";
    }
    return "";
}

} // namespace

NumbersShown numbersIn(const std::string& text) {
    NumbersShown out;
    static const std::regex number("(\u2212|-)?(\\d+(\\.\\d+)?)(%)?");
    static const std::regex fraction(
        "\u2044|\\b(half|halves|thirds?|fourths?|quarters?|fifths?|sixths?|eighths?|tenths?)\\b");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const std::size_t at = static_cast<std::size_t>(m.position(0));
        if (at > 0 && (isDigit(text[at - 1]) || text[at - 1] == '.'))
            continue;
        bool negative = m[1].matched;
        // A minus after a number, a bracket, a question mark or a shape ("12 − 5", "● − 9")
        // is an operation; anywhere else it is the sign of its number ("5, −1", "3 → −5").
        if (negative) {
            std::size_t p = at;
            while (p > 0 && text[p - 1] == ' ')
                --p;
            const std::string before = text.substr(0, p);
            const bool operation =
                p > 0 && (isDigit(text[p - 1]) || text[p - 1] == ')' || text[p - 1] == '?' ||
                          before.ends_with("\u25CF") || before.ends_with("\u25A0"));
            negative = !operation;
        }
        const double v = std::stod(m[2].str());
        out.largest = std::max(out.largest, v);
        unsigned k = dm::whole;
        if (negative && v != 0)
            k = dm::negative;
        if (m[3].matched)
            k |= dm::decimal, k &= ~dm::whole;
        if (m[4].matched)
            k = (k & ~dm::whole) | dm::percent;
        out.kinds |= k;
    }
    if (std::regex_search(text, fraction))
        out.kinds |= dm::fraction;
    return out;
}

int operationsIn(const std::string& expr) {
    int ops = 0;
    bool afterValue = false;
    for (std::size_t i = 0; i < expr.size();) {
        const char c = expr[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (isDigit(c) || c == '.' || c == ')') {
            afterValue = true;
            ++i;
            continue;
        }
        if (c == '(') {
            afterValue = false;
            ++i;
            continue;
        }
        std::size_t len = 1;
        bool op = c == '+' || c == '-' || c == '*' || c == '/';
        for (const char* sign : {"\u2212", "\u00D7", "\u00F7"})
            if (expr.compare(i, std::char_traits<char>::length(sign), sign) == 0) {
                op = true;
                len = std::char_traits<char>::length(sign);
            }
        if (op && afterValue)
            ++ops;
        afterValue = false;
        i += len;
    }
    return ops;
}

int seriesSteps(const std::vector<double>& t) {
    const std::size_t n = t.size();
    if (n < 3)
        return 0;
    bool step = true, ratio = true;
    for (std::size_t i = 2; i < n; ++i) {
        step = step && near(t[i] - t[i - 1], t[1] - t[0]);
        ratio = ratio && !near(t[i - 1], 0) && !near(t[0], 0) && near(t[i] / t[i - 1], t[1] / t[0]);
    }
    return step || ratio ? 1 : 2;
}

std::string numberQuestion(const Json& item) {
    const Json& rule = ruleOf(item);
    std::string answer;
    const auto values = choiceValues(item);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (item.at("choices")[i].value("id", "") == item.value("answer", "") && values[i])
            answer = std::to_string(*values[i]);
    // Groups to count and written numbers are different questions for a child.
    const std::string format = item.contains("layout") ? "pictures " : "";
    for (const char* part : {"terms", "pairs", "rows", "puzzle"})
        if (rule.contains(part))
            return format + part + ":" + rule[part].dump() + "=" + answer +
                   (rule.contains("given") ? "|" + rule["given"].dump() : "");
    return "expr:" + rule.value("expr", "") + "=" + answer;
}

WordReport checkNumbers(const PackView& pack) {
    WordReport r;
    const int grade = familyGrade(pack.slug);
    if (grade < 0)
        return r;
    const dm::Family family = dm::familyOfGrade(grade);
    std::map<std::string, const Json*> byId;
    for (const auto& item : pack.items)
        byId[item.value("id", "")] = &item;
    for (const auto& section : pack.pack.at("sections")) {
        const std::string key = section.value("key", "");
        if (!numberSections().count(key))
            continue;
        std::set<std::string> distinct;
        std::map<int, std::pair<int, int>> notWhole; // difficulty -> (items showing, items)
        for (const auto& idJson : section.at("items")) {
            auto it = byId.find(idJson.get<std::string>());
            if (it == byId.end())
                continue;
            const Json& item = *it->second;
            const std::string id = item.value("id", "?");
            const int d = item.value("difficulty", 3);
            distinct.insert(numberQuestion(item));
            // What the child sees: the stem and the choices, or the groups the pictures count.
            NumbersShown shown = numbersIn(item.value("stem", Json::object()).value("text", ""));
            for (const auto& ch : item.at("choices")) {
                const NumbersShown c = numbersIn(ch.value("text", ""));
                shown.kinds |= c.kinds;
                shown.largest = std::max(shown.largest, c.largest);
            }
            if (!item.contains("stem") || shown.kinds == 0)
                for (const char* part : {"terms", "pairs", "values", "given"})
                    for (double v : numbersOf(ruleOf(item).value(part, Json())))
                        shown.largest = std::max(shown.largest, std::abs(v)),
                        shown.kinds |= dm::whole;
            int steps = -1;
            std::string why;
            if (key == "number_analogies")
                why = checkAnalogy(item, steps);
            else if (key == "numeric_inference")
                why = checkInference(item);
            else if (key == "number_series")
                steps = seriesSteps(numbersOf(ruleOf(item).value("terms", Json())));
            else if (ruleOf(item).contains("expr"))
                steps = operationsIn(ruleOf(item).value("expr", ""));
            if (!why.empty())
                add(r, key, {pack.slug, id, "numbers-rule", why});
            auto& [showing, count] = notWhole[d];
            ++count;
            if (shown.kinds & dm::kNotWhole)
                ++showing;
            const dm::Bounds* b = dm::boundsFor(key, family, d);
            if (!b)
                continue;
            if (shown.kinds & ~b->kinds)
                add(r, key,
                    {pack.slug, id, "number-kinds",
                     "shows a kind of number " + std::string(dm::familyName(family)) +
                         " difficulty " + std::to_string(d) + " does not allow"});
            if (b->maxNumber > 0 && shown.largest > b->maxNumber + 1e-9)
                add(r, key,
                    {pack.slug, id, "number-range",
                     "shows " + std::to_string(shown.largest) + ", above " +
                         std::to_string(b->maxNumber)});
            if (steps >= 0 && (steps < b->minSteps || steps > b->maxSteps))
                add(r, key,
                    {pack.slug, id, "steps",
                     "asks " + std::to_string(steps) + " steps where the difficulty model wants " +
                         std::to_string(b->minSteps) + " to " + std::to_string(b->maxSteps)});
        }
        for (const auto& [d, counts] : notWhole) {
            const dm::Bounds* b = dm::boundsFor(key, family, d);
            if (b && counts.second > 0 && counts.first * 100 < b->notWholePercent * counts.second)
                add(r, key,
                    {pack.slug, key, "number-kinds",
                     std::to_string(counts.first) + " of " + std::to_string(counts.second) +
                         " items of difficulty " + std::to_string(d) +
                         " show a negative, fraction, decimal or percent; the model wants " +
                         std::to_string(b->notWholePercent) + "%"});
        }
        // Counted groups of kindergarten to grade 2 hold too few different small numbers yet.
        if (distinct.size() < kMinDistinct)
            add(r, key,
                {pack.slug, key, "variety",
                 "has " + std::to_string(distinct.size()) + " different questions, fewer than " +
                     std::to_string(kMinDistinct)},
                family != dm::Family::primary);
    }
    return r;
}

WordReport checkNumbersAcrossPacks(const std::vector<PackView>& packs) {
    WordReport r;
    struct Seen {
        std::string slug, id;
        std::vector<int> grades;
    };
    std::map<std::string, std::vector<Seen>> seen;
    for (const auto& pack : packs) {
        const std::vector<int> grades = gradesOfSlug(pack.slug);
        std::map<std::string, const Json*> byId;
        for (const auto& item : pack.items)
            byId[item.value("id", "")] = &item;
        for (const auto& section : pack.pack.at("sections")) {
            const std::string key = section.value("key", "");
            if (!numberSections().count(key))
                continue;
            std::set<std::string> mine;
            for (const auto& idJson : section.at("items")) {
                auto it = byId.find(idJson.get<std::string>());
                if (it == byId.end())
                    continue;
                const Json& item = *it->second;
                const std::string q = key + "#" + numberQuestion(item);
                if (!mine.insert(q).second)
                    continue;
                auto& list = seen[q];
                for (const auto& s : list) {
                    int gap = 99;
                    for (int a : s.grades)
                        for (int b : grades)
                            gap = std::min(gap, std::abs(a - b));
                    if (gap >= 2) {
                        add(r, key,
                            {pack.slug, item.value("id", ""), "far-reuse",
                             "asks the same as " + s.id + " of " + s.slug + ", " +
                                 std::to_string(gap) + " grades away"},
                            grades.empty() || grades.front() >= 3);
                        break;
                    }
                }
                list.push_back({pack.slug, item.value("id", ""), grades});
            }
        }
    }
    return r;
}

} // namespace qv::packgen
