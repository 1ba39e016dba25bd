/*
 * Helpers shared by the section generators. They turn a pack's level into a school grade and a
 * position among levels, and pick which slice of an easy-to-hard table a difficulty draws from.
 * They also place and letter choices, make number distractors, and build picture choices for
 * counting. gradeOf feeds levelFraction and youngMost, levelFraction feeds sliceFor, and pickIn
 * chooses within a slice. placeChoices fixes the answer letter and the choice order, so
 * wordRuleFor, which reads the placed choices, must run after it.
 */
#include "content_model/generators/section_kit.h"

#include "content_model/generators/picture.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qv::gen::kit {

// OLSAT and NNAT name levels by letter, other tests by age. An unknown level in either scheme
// falls back to grade 3: OLSAT "E" gives 4.5, CogAT "13/14" gives 7.5.
double gradeOf(const PackContext& pack) {
    const std::string& l = pack.level;
    if (pack.test == TestId::olsat || pack.test == TestId::nnat) {
        static const std::vector<std::pair<std::string, double>> lettered{
            {"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", 4.5}, {"F", 6.5}};
        for (const auto& [name, grade] : lettered)
            if (name == l)
                return grade;
        return 3;
    }
    static const std::vector<std::pair<std::string, double>> numbered{
        {"5/6", 0}, {"7", 1}, {"8", 2}, {"9", 3}, {"10", 4}, {"11", 5}, {"12", 6}, {"13/14", 7.5}};
    for (const auto& [name, grade] : numbered)
        if (name == l)
            return grade;
    return 3;
}

double levelFraction(const PackContext& pack) {
    const double g = gradeOf(pack);
    // Readers are spread from grade 3 over 4.5 grades, others from kindergarten over 2. A reader
    // at level "11" (grade 5) gets (5 - 3) / 4.5 ≈ 0.44; the clamp pins levels outside that band
    // to 0 or 1.
    const double f = pack.reader ? (g - 3.0) / 4.5 : g / 2.0;
    return std::clamp(f, 0.0, 1.0);
}

// With n = 120 the width is 20, span = max(100, 72) = 100, travel 20 and step 20. At fraction 0.5,
// start is 10, so difficulty 3 takes [50, 70).
Slice sliceFor(std::size_t n, const PackContext& pack, int difficulty) {
    const int d = std::clamp(difficulty, 1, 5);
    const std::size_t width = std::clamp<std::size_t>(n / 6, 1, 24);
    // On a long table five touching slices would all sit among questions of one kind, so the
    // difficulties of a level spread over three fifths of it, evenly spaced.
    const std::size_t span = std::max(5 * width, n * 3 / 5);
    // On a tiny table span can exceed n (n = 3 gives width 1 and span 5); travel is then 0, and
    // every level starts at the top.
    const std::size_t travel = n > span ? n - span : 0;
    const std::size_t step = (span - width) / 4;
    const auto start =
        static_cast<std::size_t>(std::lround(levelFraction(pack) * static_cast<double>(travel)));
    Slice s;
    // The min calls keep the slice inside the table. With n = 3 and difficulty 5, begin would be
    // 4, so both ends land on 3 and the slice is empty.
    s.begin = std::min(n, start + static_cast<std::size_t>(d - 1) * step);
    s.end = std::min(n, s.begin + width);
    // An empty slice becomes the last entry, so a non-empty table always yields a question; n = 0
    // stays empty.
    if (s.begin == s.end && n > 0)
        s.begin = s.end - 1;
    return s;
}

// Taking seed modulo the size makes consecutive seeds cycle through the slice. The max avoids
// dividing by zero, and an empty slice yields begin.
std::size_t pickIn(const Slice& s, std::uint64_t seed) {
    return s.begin + static_cast<std::size_t>(seed % std::max<std::size_t>(1, s.size()));
}

Rng rngFor(std::uint64_t seed, const std::string& key) {
    return Rng(Rng::mix(seed, key));
}

std::string letter(std::size_t index) {
    // 0 gives "A" and 2 gives "C"; the result is one character offset from 'A'.
    return std::string(1, static_cast<char>('A' + index));
}

std::string capitalized(std::string text) {
    // Only an ASCII lower-case first letter changes; empty text and other first characters come
    // back unchanged.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string explain(const std::string& text, const std::string& answerLetter) {
    return text + " That is answer " + answerLetter + ".";
}

Item startItem(const PackContext& pack, const std::string& key, Battery battery, int difficulty,
               std::vector<std::string> skills) {
    Item item;
    item.tests = {pack.test};
    item.level = pack.level;
    item.battery = battery;
    item.subtest = key;
    item.difficulty = std::clamp(difficulty, 1, 5);
    item.skills = std::move(skills);
    return item;
}

namespace {

Choice toChoice(const ChoiceSpec& shown, std::size_t index) {
    Choice c;
    c.id = letter(index);
    // Empty strings leave the optional fields unset rather than storing "", so picture-only
    // choices carry no text.
    if (!shown.text.empty())
        c.text = shown.text;
    if (!shown.image.empty())
        c.image = shown.image;
    return c;
}

} // namespace

std::string placeChoices(Item& item, const ChoiceSpec& right, const std::vector<ChoiceSpec>& wrong,
                         Rng& rng, Json* values) {
    // Works on a copy, so the caller's list keeps its order. With three wrong choices, at is
    // uniform in [0, 3], and at = 2 makes the answer "C".
    std::vector<ChoiceSpec> others = wrong;
    rng.shuffle(others);
    const std::size_t at = rng.below(others.size() + 1);
    others.insert(others.begin() + static_cast<std::ptrdiff_t>(at), right);
    item.choices.clear();
    for (std::size_t i = 0; i < others.size(); ++i) {
        item.choices.push_back(toChoice(others[i], i));
        // Each picture enters item.assets once, even when choices share one, and assets already on
        // the item are kept.
        if (!others[i].image.empty() &&
            std::find(item.assets.begin(), item.assets.end(), others[i].image) == item.assets.end())
            item.assets.push_back(others[i].image);
    }
    item.answer = letter(at);
    if (values) {
        *values = Json::array();
        for (const auto& o : others)
            values->push_back(o.value.is_null() ? Json(o.text) : o.value);
    }
    return item.answer;
}

Battery numberBattery(const PackContext& pack) {
    // Every test other than OLSAT and NNAT gets the quantitative battery.
    return pack.test == TestId::olsat || pack.test == TestId::nnat ? Battery::nonverbal
                                                                   : Battery::quantitative;
}

std::string joinNumbers(const std::vector<int>& values, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += separator;
        out += std::to_string(values[i]);
    }
    return out;
}

std::string joinWords(const std::vector<std::string>& words, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i)
            out += separator;
        out += words[i];
    }
    return out;
}

std::vector<int> numberDistractors(int answer, std::vector<int> nearMisses, std::size_t count,
                                   Rng& rng, int minimum) {
    std::vector<int> out;
    // Seeding the set with the answer keeps it out of the list and drops duplicate near misses.
    std::set<int> used{answer};
    rng.shuffle(nearMisses);
    for (int v : nearMisses)
        if (out.size() < count && v >= minimum && used.insert(v).second)
            out.push_back(v);
    // First shuffled near misses, then random values within ±spread, then the next unused numbers
    // above the answer. For answer 40, spread = max(3, 8) = 8, giving values in [32, 48].
    const int spread = std::max(3, std::abs(answer) / 5);
    for (int tries = 0; out.size() < count && tries < 1000; ++tries) {
        const int v = answer + rng.range(-spread, spread);
        if (v >= minimum && used.insert(v).second)
            out.push_back(v);
    }
    // Counting upward always finds unused numbers, so the list ends with exactly count entries,
    // even after 1000 failed random tries.
    for (int v = answer + 1; out.size() < count; ++v)
        if (used.insert(v).second)
            out.push_back(v);
    return out;
}

Json wordRuleFor(const Item& item, const std::string& key, const Json& details) {
    Json rule = wordRule(key);
    std::vector<std::string> values;
    for (const auto& c : item.choices)
        values.push_back(c.text.value_or(""));
    rule["values"] = values;
    // Details are written last, so a detail overrides a rule field of the same name.
    for (const auto& [k, v] : details.items())
        rule[k] = v;
    return rule;
}

Json numberRuleFor(const Item& item, const std::string& expr, const std::vector<double>& values,
                   const Json& details) {
    Json rule = numberRule(expr, values);
    // As in wordRuleFor, same-named details replace the rule's own fields.
    for (const auto& [k, v] : details.items())
        rule[k] = v;
    return rule;
}

int youngMost(const PackContext& pack) {
    // The grade is capped at 2 and rounded: kindergarten gives 10, grade 1 gives 12, and grade 2
    // or any older level gives 14.
    return 10 + 2 * static_cast<int>(std::lround(std::min(gradeOf(pack), 2.0)));
}

const std::vector<std::string>& countables() {
    static const std::vector<std::string> all{
        "apple",  "strawberry", "cookie", "soccer_ball", "duck", "balloon", "cupcake", "ladybug",
        "carrot", "pear",       "fish",   "butterfly",   "car",  "bee",     "lemon",   "star"};
    return all;
}

std::string keep(std::vector<Picture>& pictures, const Picture& picture) {
    // A linear search by name. Since identical drawings get identical names, choices that show the
    // same group share one stored picture.
    for (const auto& p : pictures)
        if (p.name == picture.name)
            return p.name;
    pictures.push_back(picture);
    return picture.name;
}

std::vector<ChoiceSpec> countChoices(const std::string& object, const std::vector<int>& values,
                                     std::vector<Picture>& pictures) {
    std::vector<ChoiceSpec> out;
    for (int v : values)
        out.push_back({"", keep(pictures, countGroup(object, v)), v});
    return out;
}

std::vector<ChoiceSpec> asTextChoices(const std::vector<std::string>& texts) {
    std::vector<ChoiceSpec> out;
    for (const auto& t : texts)
        out.push_back({t, "", nullptr});
    return out;
}

std::vector<ChoiceSpec> asNumberChoices(const std::vector<int>& values) {
    std::vector<ChoiceSpec> out;
    for (int v : values)
        out.push_back({std::to_string(v), "", v});
    return out;
}

} // namespace qv::gen::kit
