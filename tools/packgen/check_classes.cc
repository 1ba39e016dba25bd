/*
 * Checks verbal classification, picture analogy and letter grid items by working the answer out
 * again from the word table, the object library and the stem text. Each public check returns ""
 * when the item holds; otherwise it returns the first problem found. checkClassification finds the
 * group's category from the shown words or the choices, then tests each choice outside it against
 * that category. checkAnalogyChoices tests each wrong picture for a tie to the given picture or to
 * the top pair's relation. checkLetterGrid searches shift rules over the grid and passes the one
 * finish it finds to checkGridFinish.
 */
#include "tools/packgen/check_classes.h"

#include "content_model/generators/objects.h"
#include "content_model/generators/word_categories.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace qv::packgen {
namespace {

// Returns a static empty object when the item has no object "rule", so callers' value lookups fall
// back to their defaults.
const Json& ruleOf(const Json& item) {
    static const Json none = Json::object();
    return item.contains("rule") && item["rule"].is_object() ? item["rule"] : none;
}

// The category of a word as written, or of its lower-case form (the first word of a stem is
// capitalised, a planet always is).
const gen::WordCategory* categoryOf(const std::string& word) {
    // The word is tried as written first, so a word the table holds capitalised keeps its
    // category. Only after that is it lower-cased, so "Stare" finds "stare".
    if (const auto* c = gen::categoryOfWord(word))
        return c;
    std::string low = word;
    for (auto& ch : low)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return gen::categoryOfWord(low);
}

// The words of a stem's list before its colon: "Stare, glance, peek: which ...".
std::vector<std::string> listedWords(const std::string& stem) {
    // With no colon the list is empty. Only letters form words, so "ice-cream:" gives "ice" and
    // "cream".
    std::vector<std::string> out;
    const auto colon = stem.find(':');
    std::string word;
    for (char ch : stem.substr(0, colon == std::string::npos ? 0 : colon)) {
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            word += ch;
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        out.push_back(word);
    return out;
}

// Kinds a child sorts by their whole topic, learned at school or met every day: measures,
// materials, bodies in the sky, shapes, instruments, land and water, parts of the body, plants,
// food, animals by class, vehicles, school things, tools by where they are used. Two of them
// side by side are told apart at a glance (a ton is no length, a ruby is no metal), however rare
// their words.
bool toldByTopic(const std::string& kind) {
    static const std::set<std::string> kinds{
        "units of time",
        "units of length",
        "units of weight",
        "metals",
        "gems",
        "planets",
        "things in space that are not planets",
        "flat shapes",
        "solid shapes",
        "string instruments",
        "wind instruments",
        "drums and other instruments you strike",
        "bodies of water",
        "landforms",
        "bones",
        "organs inside the body",
        "grains",
        "fruits",
        "vegetables",
        "foods made from milk",
        "flowers",
        "trees",
        "birds",
        "insects",
        "reptiles",
        "vehicles that travel on land",
        "boats",
        "aircraft",
        "things you write or draw with",
        "things you write on",
        "tools for building",
        "kitchen tools",
        "clothes",
        "shoes",
        "jewelry",
        "fabrics",
        "furniture",
        "rooms of a house",
        "containers",
        "kinds of weather",
        "seasons",
        "joints of the body",
        "parts of the face",
        "relatives",
        "jobs",
        "sports played with a ball",
        "sports played without a ball",
        "animals with fur that feed their babies milk",
    };
    // Matched by the exact category name as the word table writes it.
    return kinds.count(kind) > 0;
}

} // namespace

// Categories are compared by pointer, so two words share a category only when categoryOf returns
// the same table entry. Every choice must have a category; the first choice without one is
// reported.
std::string checkClassification(const Json& item, bool closeKinds, bool meaningKinds) {
    const std::string form = ruleOf(item).value("form", "");
    const Json& choices = item.at("choices");
    const std::string answer = item.value("answer", "");
    std::vector<const gen::WordCategory*> cats;
    std::vector<std::string> texts;
    for (const auto& ch : choices) {
        texts.push_back(ch.value("text", ""));
        cats.push_back(categoryOf(texts.back()));
        if (!cats.back())
            return "\"" + texts.back() + "\" is in no category of the word table";
    }
    const gen::WordCategory* group = nullptr;
    if (form == "goes_with") {
        const auto shown = listedWords(item.value("stem", Json::object()).value("text", ""));
        if (shown.empty())
            return "the stem shows no words";
        for (const auto& w : shown) {
            const auto* c = categoryOf(w);
            if (!c)
                return "\"" + w + "\" is in no category of the word table";
            // All shown words must share one category, which becomes the group.
            if (group && group != c)
                return "the shown words are not of one category";
            group = c;
        }
        std::vector<std::string> hits;
        for (std::size_t i = 0; i < cats.size(); ++i)
            if (cats[i] == group)
                hits.push_back(choices[i].value("id", ""));
        // Exactly one choice may be of the group: two would give two right answers, and none would
        // give no right answer.
        if (hits.size() != 1)
            return std::to_string(hits.size()) + " choices are " + group->name;
        if (hits[0] != answer)
            return "the table gives " + hits[0] + ", the item says " + answer;
    } else if (form == "odd_one_out") {
        // The group's category is the one all but one choice share.
        std::map<const gen::WordCategory*, int> count;
        for (const auto* c : cats)
            ++count[c];
        // With four choices the group is a category held by exactly three of them. If all four
        // share one category, no category qualifies and the item fails. The one choice outside the
        // group must be the keyed one.
        for (const auto& [c, n] : count)
            if (n == static_cast<int>(cats.size()) - 1)
                group = c;
        if (!group)
            return "no category holds all choices but one";
        for (std::size_t i = 0; i < cats.size(); ++i)
            if (cats[i] != group && choices[i].value("id", "") != answer)
                return "the table gives " + choices[i].value("id", "") + ", the item says " +
                       answer;
    } else {
        // Other forms are not checked here and pass.
        return "";
    }
    // With meaningKinds, the group's own kind may not be one sorted by topic.
    if (meaningKinds && toldByTopic(group->name))
        return "the shown kind, " + group->name +
               ", is sorted by topic at a glance, where the difficulty asks for kinds told by "
               "meaning alone";
    // Each choice outside the group (every wrong word for goes_with, the odd word for odd_one_out)
    // must be of a near category, and of a close one under closeKinds. The topic test runs first,
    // so its message wins, and only the first failing choice is reported.
    for (std::size_t i = 0; i < cats.size(); ++i) {
        if (cats[i] == group)
            continue;
        if (meaningKinds && toldByTopic(cats[i]->name))
            return "wrong choice \"" + texts[i] + "\" is of a school kind told by its topic (" +
                   cats[i]->name + " beside " + group->name +
                   "), where the difficulty asks for kinds told by meaning alone";
        if (!gen::nearCategories(cats[i]->name, group->name))
            return "wrong choice \"" + texts[i] + "\" is from an unrelated category (" +
                   cats[i]->name + " beside " + group->name + ")";
        if (closeKinds && !gen::closeCategories(cats[i]->name, group->name))
            return "wrong choice \"" + texts[i] + "\" is of a kind told apart at a glance (" +
                   cats[i]->name + " beside " + group->name +
                   "), where the difficulty asks for a close kind";
    }
    return "";
}

std::string checkAnalogyChoices(const Json& item) {
    const Json& rule = ruleOf(item);
    // Only relation rules that have both a pair and a given are checked; all others pass.
    if (rule.value("kind", "") != "relation" || !rule.contains("pair") || !rule.contains("given"))
        return "";
    const std::string a = rule["pair"][0], b = rule["pair"][1], c = rule["given"];
    const Json& values = rule.value("values", Json::array());
    const Json& choices = item.at("choices");
    std::set<std::string> kinds;
    // kinds holds every relation kind the table records from a to b, so a pair joined in two ways
    // is tested for both kinds.
    for (const auto& r : gen::relations())
        if (r.a == a && r.b == b)
            kinds.insert(r.kind);
    const gen::ObjectInfo* given = gen::objectNamed(c);
    const gen::ObjectInfo* keyed = nullptr;
    // values lists the object behind each choice, in choice order; the keyed object is the one at
    // the answer's index. An unknown given or keyed object lets the item pass unchecked.
    for (std::size_t i = 0; i < choices.size() && i < values.size(); ++i)
        if (choices[i].value("id", "") == item.value("answer", ""))
            keyed = gen::objectNamed(values[i].get<std::string>());
    if (!given || !keyed)
        return "";
    for (std::size_t i = 0; i < choices.size() && i < values.size(); ++i) {
        const auto* o = gen::objectNamed(values[i].get<std::string>());
        // A value that names no object, or that names the keyed object, is not tested.
        if (!o || o == keyed)
            continue;
        // A young animal or a seedling grows into any grown thing of its kind: a rooster as
        // much as a hen, a palm as much as an oak.
        if (kinds.count("grows_into") && o->category == keyed->category)
            return "the wrong choice " + o->name + " is a " + o->category +
                   " like the answer, and a " + c + " may grow into it too";
        // A wrong picture is near when it shares the answer's or the given picture's category,
        // when any relation joins it to the given picture in either direction, or when it is the
        // second member of a relation of a kind the top pair has.
        bool near = o->category == keyed->category || o->category == given->category;
        for (const auto& r : gen::relations())
            near = near || (r.a == c && r.b == o->name) || (r.b == c && r.a == o->name) ||
                   (kinds.count(r.kind) && r.b == o->name);
        if (!near)
            return "the wrong choice " + o->name + " is unrelated: it neither goes with the " + c +
                   " in another way nor completes the top pair's relation for another thing, "
                   "so a child can rule it out by sight";
    }
    return "";
}

std::string checkLetterGrid(const Json& item) {
    const Json& rule = ruleOf(item);
    // Items with "join", or without "rows", are not checked here.
    if (rule.contains("join") || !rule.contains("rows"))
        return "";
    // Rows of three groups three spaces apart; the letters of a group one space apart.
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(item.value("stem", Json::object()).value("text", ""));
    // Groups are split at three spaces and the spaces inside a group are removed, so "A B   C D
    // E F" gives AB, CD, EF. Lines that do not give exactly three groups are dropped.
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        for (std::size_t at = 0; at <= line.size();) {
            const auto gap = line.find("   ", at);
            std::string cell = line.substr(at, gap == std::string::npos ? gap : gap - at);
            std::string letters;
            for (char ch : cell)
                if (ch != ' ')
                    letters += ch;
            cells.push_back(letters);
            if (gap == std::string::npos)
                break;
            at = gap + 3;
        }
        if (cells.size() == 3)
            rows.push_back(cells);
    }
    // There must be exactly three rows, and the third row's last group must be "?".
    if (rows.size() != 3 || rows[2][2] != "?")
        return "the stem shows no grid of three groups a row";
    // Moves every letter k places without wrapping, so any letter leaving A–Z makes the step fail.
    // With turn set, the group is reversed after moving.
    auto step = [](const std::string& g, int k, bool turn) -> std::optional<std::string> {
        std::string out;
        for (char ch : g) {
            const int c = ch + k;
            if (c < 'A' || c > 'Z')
                return std::nullopt;
            out += static_cast<char>(c);
        }
        if (turn)
            std::reverse(out.begin(), out.end());
        return out;
    };
    std::set<std::string> answers;
    // Tries every rule of turning or not, with k1 and k2 from -8 to 8. A rule fits when, in both
    // full rows, the first group stepped by k1 gives the second and the second stepped by k2 gives
    // the third. It must also hold in the last row that the first group stepped by k1 gives the
    // second. Example: rows AB CD EF, GH IJ KL, MN OP ? fit only k1 = k2 = 2 unturned, giving QR.
    for (int turn = 0; turn < 2; ++turn)
        for (int k1 = -8; k1 <= 8; ++k1)
            for (int k2 = -8; k2 <= 8; ++k2) {
                bool fits = true;
                for (int r = 0; r < 2 && fits; ++r) {
                    const auto b = step(rows[r][0], k1, turn);
                    const auto c = step(rows[r][1], k2, turn);
                    fits = b && c && *b == rows[r][1] && *c == rows[r][2];
                }
                const auto first = step(rows[2][0], k1, turn);
                const auto last = step(rows[2][1], k2, turn);
                if (fits && first && *first == rows[2][1] && last)
                    answers.insert(*last);
            }
    // answers is a set, so several rules giving the same group count once; no group, or two
    // different groups, fail.
    if (answers.size() != 1)
        return std::to_string(answers.size()) + " letter rules fit the grid";
    // A choice finishes the grid when its text, with spaces removed, equals the group found.
    return checkGridFinish(item, [&](const std::string& text) {
        std::string letters;
        for (char c : text)
            if (c != ' ')
                letters += c;
        return letters == *answers.begin();
    });
}

std::string checkGridFinish(const Json& item,
                            const std::function<bool(const std::string& text)>& finishes) {
    std::vector<std::string> hits;
    // A choice without text is tested as "".
    for (const auto& ch : item.at("choices"))
        if (finishes(ch.value("text", "")))
            hits.push_back(ch.value("id", ""));
    // Zero or several matching choices fail before the keyed choice is compared.
    if (hits.size() != 1)
        return std::to_string(hits.size()) + " choices finish the grid";
    if (hits[0] != item.value("answer", ""))
        return "the grid gives " + hits[0] + ", the item says " + item.value("answer", "");
    return "";
}

} // namespace qv::packgen
