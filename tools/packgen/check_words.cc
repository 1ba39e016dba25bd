/*
 * Checks the word content of one generated pack and re-solves its items. For each section, every
 * item is folded into a key for its underlying question. Its texts are scanned for slips such as
 * "1 cats" or "the apples is", and its word rarity is measured against the difficulty model's
 * bounds. The item is then re-solved from its recorded rule by a checker chosen by section. Word
 * rarity and proper names come from SCOWL word lists, read once on first use from
 * /usr/share/dict/scowl or from QV_SCOWL_DIR. Every finding passes through add, which sorts it
 * into problems or notes by its rule and section. checkAcrossPacks hands the same question key to
 * checkFarReuse.
 */
#include "tools/packgen/check_words.h"

#include "tools/packgen/check_classes.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/objects.h"
#include "content_model/generators/verbal_analogies.h"
#include "content_model/generators/word_categories.h"
#include "content_model/specs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace qv::packgen {
namespace {

// The sections whose makers answer to these rules today; the cross-cutting rules only report
// on the others.
const std::set<std::string>& heldSections() {
    // Looked up through held(): in a section outside this set, word findings other than variety
    // and far-reuse are kept as notes, not problems.
    static const std::set<std::string> s{"verbal_classification",
                                         "verbal_analogies",
                                         "sentence_completion",
                                         "sentence_arrangement",
                                         "following_directions",
                                         "aural_reasoning",
                                         "inference",
                                         "antonyms",
                                         "word_letter_matrix",
                                         "logical_selection",
                                         "picture_analogies",
                                         "picture_classification",
                                         "picture_series"};
    return s;
}

// Fewest distinct underlyingQuestion keys a section outside the number sections may have before
// checkWords reports "variety".
constexpr std::size_t kMinDistinct = 40;

// Word rarity and names as read from the lists. band is keyed by each line exactly as the file
// spells it, and wordBand also tries the lower-cased form. installed is true once any words list
// opens, even an empty one; the name lists do not set it.
struct Lexicon {
    std::unordered_map<std::string, int> band; // lower-case word -> size level
    std::unordered_set<std::string> names;     // proper names as spelled
    bool installed = false;
};

// Built once, on the first call, as a function-local static. Because emplace never overwrites, a
// word listed at both 20 and 50 keeps 20. When no list opens, band stays empty, installed stays
// false and every word has band 0.
const Lexicon& lexicon() {
    static const Lexicon lex = [] {
        Lexicon l;
        std::string dir = "/usr/share/dict/scowl";
        // Only a set, non-empty variable replaces the default directory.
        if (const char* env = std::getenv("QV_SCOWL_DIR"); env && *env)
            dir = env;
        for (int level : {10, 20, 35, 40, 50, 55, 60, 70, 80, 95}) {
            for (const char* list : {"english-words.", "american-words."}) {
                std::ifstream in(dir + "/" + list + std::to_string(level));
                if (in)
                    l.installed = true;
                for (std::string w; std::getline(in, w);)
                    l.band.emplace(w, level); // levels ascend: the first is the smallest
            }
            // Proper names and words only ever written with a capital (Jack, Monday).
            for (const char* list : {"english-proper-names.", "american-proper-names.",
                                     "english-upper.", "american-upper."}) {
                // The name lists at levels 80 and 95 are still opened and read, but the level test
                // below keeps none of their words.
                std::ifstream in(dir + "/" + list + std::to_string(level));
                for (std::string w; std::getline(in, w);)
                    if (level <= 70)
                        l.names.insert(w);
            }
        }
        return l;
    }();
    return lex;
}

// Folds ASCII letters only. The cast to unsigned char keeps std::tolower defined for bytes above
// 127.
std::string lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only an ASCII A to Z first letter counts, so an empty word or one starting with any other byte
// is not capitalised.
bool capitalised(const std::string& w) {
    return !w.empty() && w[0] >= 'A' && w[0] <= 'Z';
}

// A person's or pet's name: a capitalised word that is a listed first name or no common word.
bool isName(const std::string& w) {
    // A single capital is a letter (of a letter grid, or "I"), never a name.
    if (!capitalised(w) || w.size() < 2 || std::isupper(static_cast<unsigned char>(w[1])))
        return false;
    // A word written in capitals after its first letter ("ABC") was already turned away above.
    const Lexicon& lex = lexicon();
    if (lex.names.count(w))
        return true;
    // A capitalised word the lists do not know ("Zorbo") or know only above band 50 counts as a
    // name, and "The" (a common word) does not. With no lists installed, band is empty, so every
    // capitalised word of two or more letters with a lower-case second letter is a name.
    auto it = lex.band.find(lower(w));
    return it == lex.band.end() || it->second > 50;
}

std::vector<std::string> tokens(const std::string& text) {
    // Each token is a run of letters with an optional apostrophe ending ("Jack's"), or a number
    // with ., or / groups ("3.5", "1,000", "3/4"), or any one other non-space character.
    // Whitespace is dropped.
    static const std::regex word(R"([A-Za-z]+(?:'[a-z]+)?|\d+(?:[.,/]\d+)*|[^\sA-Za-z\d])");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word);
         it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// The text with names left out and case folded.
std::string withoutNames(const std::string& text) {
    // Each token becomes "~" when its part before the apostrophe is a name, and is lower-cased
    // otherwise. Every token is followed by a space. "Jack's dog ran." gives "~ dog ran . ", the
    // same as "Ann's dog ran.", so items that differ only in names share a key.
    std::string out;
    for (const auto& t : tokens(text)) {
        std::string w = t;
        const auto apostrophe = w.find('\'');
        const std::string base = apostrophe == std::string::npos ? w : w.substr(0, apostrophe);
        out += (isName(base) ? std::string("~") : lower(w)) + " ";
    }
    return out;
}

// Strings are returned as they are, and arrays are flattened with a space after every element, so
// the result ends in a space. null gives "", and numbers, bools and objects give their JSON dump.
std::string textOf(const Json& v) {
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_array()) {
        std::string s;
        for (const auto& e : v)
            s += textOf(e) + " ";
        return s;
    }
    return v.is_null() ? "" : v.dump();
}

// When the item has no object-valued "rule", a static empty object is returned. Callers can then
// use value() and contains() without a check, and the reference lives for the whole program.
const Json& ruleOf(const Json& item) {
    static const Json none = Json::object();
    return item.contains("rule") && item["rule"].is_object() ? item["rule"] : none;
}

bool held(const std::string& section) {
    return heldSections().count(section) > 0;
}

// The quantitative sections: what makes two of their questions the same is the numbers they
// show, so their variety and reuse are judged by the number rules (check_numbers.h), not here.
bool numberSection(const std::string& section) {
    static const std::set<std::string> s{"number_series",     "number_puzzles",
                                         "number_analogies",  "number_matrix",
                                         "numeric_inference", "arithmetic_reasoning"};
    return s.count(section) > 0;
}

// Variety and reuse hold for every other section: too few different questions, or a question
// met again two grades on, fails the check. The other word rules fail in the held sections.
void add(WordReport& r, const std::string& section, Problem p) {
    // Variety and far-reuse go to problems in every section; any other rule goes to problems only
    // in a held section.
    const bool reuse = p.rule == "variety" || p.rule == "far-reuse";
    ((reuse || held(section)) ? r.problems : r.notes).push_back(std::move(p));
}

// ---- sentence arrangement: the sentence the rule names, rebuilt from the mixed words.

std::string checkArrangement(const Json& item) {
    // Worked case: sentence ["The","dog","ran"] and stem "...: dog, ran, The. Which word comes
    // FIRST?". The shown words sort to the same multiset and are not in sentence order, so
    // position is 0 and want is "The". The capital test below then fails the item, because the
    // shown "The" gives the first word away.
    const Json& rule = ruleOf(item);
    if (!rule.contains("sentence") || !rule["sentence"].is_array())
        return "the rule names no sentence";
    std::vector<std::string> sentence;
    for (const auto& w : rule["sentence"])
        sentence.push_back(w.get<std::string>());
    const std::string stem = item.value("stem", Json::object()).value("text", "");
    // Captures the lazy span after a colon up to the first ". Which word", which is the
    // comma-separated list of shown words.
    static const std::regex shown(R"(:\s*(.*?)\.\s*Which word)");
    std::smatch m;
    if (!std::regex_search(stem, m, shown))
        return "the stem shows no mixed-up words";
    std::vector<std::string> mixed;
    {
        std::string list = m[1].str();
        std::size_t at = 0;
        // Splits on ", ". The <= bound lets an empty list yield one empty word, which then fails
        // the multiset test.
        while (at <= list.size()) {
            const auto comma = list.find(", ", at);
            mixed.push_back(
                list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos)
                break;
            at = comma + 2;
        }
    }
    std::vector<std::string> a = mixed, b = sentence;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        return "the mixed-up words are not the words of the sentence";
    if (mixed == sentence)
        return "the words are shown in the sentence's own order";
    // Which position is asked, in the stem's own words.
    static const std::vector<std::pair<std::string, int>> asks{
        {"FIRST", 0}, {"second", 1}, {"third", 2}, {"fourth", 3}, {"LAST", -1}};
    // -100 means that no asked position was found. Later entries overwrite earlier ones, so a stem
    // naming both FIRST and LAST is read as LAST. FIRST and LAST must be upper-case in the stem,
    // and the other ordinals lower-case.
    int position = -100;
    for (const auto& [word, pos] : asks)
        if (stem.find("come " + word + "?") != std::string::npos ||
            stem.find("come " + word + " ") != std::string::npos)
            position = pos;
    if (position == -100)
        return "the stem asks for no position";
    // -1 picks the last word of the sentence. Any other position indexes it directly.
    const std::string want = position < 0 ? sentence.back() : sentence[position];
    // A repeated word would make two positions right, so the asked word must occur once.
    if (std::count(sentence.begin(), sentence.end(), want) != 1)
        return "the word asked for is in the sentence twice";
    const Json& choices = item.at("choices");
    std::string hit;
    int capitals = 0;
    // A choice whose text equals the asked word sets hit; if several match, the last one's id is
    // kept.
    for (const auto& ch : choices) {
        const std::string t = ch.value("text", "");
        if (t == want)
            hit = ch.value("id", "");
        if (capitalised(t) && !isName(t))
            ++capitals;
    }
    if (hit.empty())
        return "no choice is the word at that position";
    if (hit != item.value("answer", ""))
        return "the sentence gives " + hit + ", the item says " + item.value("answer", "");
    // The sentence's own capital would give its first word away.
    for (const auto& w : mixed)
        if (capitalised(w) && !isName(w))
            return "shows \"" + w + "\" with a capital, which gives the first word away";
    // With exactly one name among the shown words, a question for the first word is given away
    // when that name is the answer, and the test below rejects that case.
    int names = 0;
    for (const auto& w : mixed)
        names += isName(w) ? 1 : 0;
    if (position == 0 && names == 1 && isName(want))
        return "asks for the first word when the only name is first";
    (void)capitals;
    return "";
}

// ---- following directions: every clue tested on every row shown.

bool clueHolds(const Json& clue, const std::vector<std::string>& row) {
    // at() gives -100 for a name the row lacks. b and c are also -100 when the clue has no such
    // key, so every two-place clue then fails. Example: row [cat,dog,hen] with "between" a=dog,
    // b=cat, c=hen gives a=1, b=0, c=2, and the clue holds. "middle" needs an odd row, so a row of
    // four has no middle. An unknown type never holds.
    auto at = [&](const std::string& name) {
        auto it = std::find(row.begin(), row.end(), name);
        return it == row.end() ? -100 : static_cast<int>(it - row.begin());
    };
    const std::string type = clue.value("type", "");
    const int a = at(clue.value("a", ""));
    const int b = clue.contains("b") ? at(clue.value("b", "")) : -100;
    const int c = clue.contains("c") ? at(clue.value("c", "")) : -100;
    const int n = static_cast<int>(row.size());
    if (a < 0)
        return false;
    if (type == "first")
        return a == 0;
    if (type == "last")
        return a == n - 1;
    if (type == "middle")
        return n % 2 == 1 && a == n / 2;
    if (type == "right_after")
        return b >= 0 && a == b + 1;
    if (type == "right_before")
        return b >= 0 && a == b - 1;
    if (type == "somewhere_before")
        return b >= 0 && a < b;
    if (type == "next_to")
        return b >= 0 && std::abs(a - b) == 1;
    if (type == "not_next_to")
        return b >= 0 && std::abs(a - b) != 1;
    if (type == "between")
        return b >= 0 && c >= 0 && ((b < a && a < c) || (c < a && a < b));
    if (type == "not_at_an_end")
        return a != 0 && a != n - 1;
    return false;
}

// rule.rows is matched to choices by index: row i is what choice i describes, and every clue must
// hold on the answer's row and on no other.
std::string checkDirections(const Json& item) {
    const Json& rule = ruleOf(item);
    if (!rule.contains("clues") || !rule.contains("rows"))
        return "the rule records no clues or no rows";
    const Json& clues = rule["clues"];
    const Json& rows = rule["rows"];
    const Json& choices = item.at("choices");
    if (!rows.is_array() || rows.size() != choices.size())
        return "the rule lists no row for every choice";
    // skip = -1 tests every clue. skip = k leaves clue k out for the redundancy test below.
    auto fits = [&](const std::vector<std::string>& row, int skip) {
        for (int k = 0; k < static_cast<int>(clues.size()); ++k)
            if (k != skip && !clueHolds(clues[k], row))
                return false;
        return true;
    };
    std::vector<std::vector<std::string>> shown;
    for (const auto& r : rows)
        shown.push_back(r.get<std::vector<std::string>>());
    std::vector<std::string> hits;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (fits(shown[i], -1))
            hits.push_back(choices[i].value("id", ""));
    if (hits.size() != 1)
        return std::to_string(hits.size()) + " choices fit every direction";
    if (hits[0] != item.value("answer", ""))
        return "the directions give " + hits[0] + ", the item says " + item.value("answer", "");
    // The choice's words must name its row.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::string said;
        // The expected text is the row's words with underscores read as spaces and joined by ", ".
        // ["red_ball","cup"] must read "red ball, cup".
        for (const auto& s : shown[i])
            said += (said.empty() ? "" : ", ") + std::regex_replace(s, std::regex("_"), " ");
        if (choices[i].value("text", "") != said)
            return "choice " + choices[i].value("id", "") + " does not read as its row";
    }
    // Every direction is needed to tell the choices apart.
    if (clues.size() > 1)
        for (int k = 0; k < static_cast<int>(clues.size()); ++k) {
            // With clue k left out, the keyed row still fits. If it is the only row that fits (n
            // == 1), clue k adds nothing and the item fails.
            int n = 0;
            for (const auto& r : shown)
                n += fits(r, k) ? 1 : 0;
            if (n < 2)
                return "direction " + std::to_string(k + 1) + " (" + clues[k].value("type", "") +
                       ") is not needed: the others already pick the answer";
        }
    // The stem must speak of every thing in the clues.
    const std::string stem = item.value("stem", Json::object()).value("text", "");
    // Each a, b and c a clue names, underscores read as spaces, must appear somewhere in the stem
    // as a substring.
    for (const auto& clue : clues)
        for (const char* key : {"a", "b", "c"})
            if (clue.contains(key)) {
                const std::string said =
                    std::regex_replace(clue.value(key, ""), std::regex("_"), " ");
                if (stem.find(said) == std::string::npos)
                    return "the directions never name the " + said;
            }
    return "";
}

// An unknown field name gives "" for every object, which checkOddCategory then reports as no
// shared value.
std::string objectField(const gen::ObjectInfo& o, const std::string& field) {
    if (field == "category")
        return o.category;
    if (field == "habitat")
        return o.habitat;
    if (field == "use")
        return o.use;
    if (field == "material")
        return o.material;
    return "";
}

// The words whose rarity makes a word item hard: the word asked about and the answer (and the
// pairs and groups shown), from the rule; 0 when the section has none.
int itemBand(const std::string& section, const Json& item) {
    const Json& rule = ruleOf(item);
    std::vector<std::string> words{rule.value("key", "")};
    if (section == "antonyms")
        words.push_back(rule.value("word", ""));
    else if (section == "verbal_analogies") {
        for (const auto& w : rule.value("pair", Json::array()))
            words.push_back(textOf(w));
        words.push_back(rule.value("given", ""));
    } else if (section == "verbal_classification") {
        for (const auto& w : rule.value("group", Json::array()))
            words.push_back(textOf(w));
    } else if (section == "sentence_completion") {
        for (const auto& w : rule.value("keys", Json::array()))
            words.push_back(textOf(w));
    } else {
        return 0;
    }
    int band = 0;
    for (const auto& w : words)
        if (!w.empty() && w.find(' ') == std::string::npos)
            band = std::max(band, wordBand(w));
    return band;
}

// ---- verbal analogies: the stem's pair read again and looked up in the relation tables; the
// given word's partners by that relation are the only right choices, and every wrong choice is
// a word of the same relation or one that goes with the given word in another way.

std::string checkAnalogyItem(const Json& item) {
    // Checks the stem's form and pair, finds the relation table named by kind, then collects three
    // sets. fits holds the given word's partners by the relation, words holds every word of the
    // relation, and trap is the trap of the last pair led by the given word.
    const Json& rule = ruleOf(item);
    const std::string kind = rule.value("relation", "");
    const Json& pair = rule.value("pair", Json::array());
    const std::string given = rule.value("given", "");
    if (kind.empty() || pair.size() != 2 || given.empty())
        return "the rule names no relation, pair and given word";
    // The stem must be exactly "A is to B as C is to ___.". Only A is compared without case, since
    // it may be capitalised at the start of the sentence.
    static const std::regex form(R"(^(.+) is to (.+) as (.+) is to ___\.$)");
    const std::string stem = item.value("stem", Json::object()).value("text", "");
    std::smatch m;
    if (!std::regex_match(stem, m, form))
        return "the stem is not \"A is to B as C is to ___.\"";
    const std::string a = textOf(pair[0]), b = textOf(pair[1]);
    if (lower(m[1].str()) != lower(a) || m[2].str() != b || m[3].str() != given)
        return "the stem does not show the rule's pair and given word";
    const gen::AnalogyRelation* rel = nullptr;
    // The last table whose kind matches is used.
    for (const auto& r : gen::analogyRelations())
        if (r.kind == kind)
            rel = &r;
    if (!rel)
        return "no relation table is called " + kind;
    bool shown = false;
    std::set<std::string> fits, words;
    std::string trap;
    for (const auto& p : rel->pairs) {
        shown = shown || (p.a == a && p.b == b);
        words.insert({p.a, p.b});
        words.insert(p.alsoFits.begin(), p.alsoFits.end());
        if (p.a == given) {
            fits.insert(p.b);
            fits.insert(p.alsoFits.begin(), p.alsoFits.end());
            trap = p.trap;
        }
    }
    if (!shown)
        return a + " : " + b + " is not a pair of the relation " + kind;
    // If the stem's own B were also a partner of the given word, B would answer the question too.
    if (fits.count(b))
        return "the stem's own " + b + " stands to " + given + " by the relation too";
    std::vector<std::string> hits;
    // A choice is either a right answer (in fits) or a distractor drawn from the relation's words
    // or the trap. Anything else fails at once.
    for (const auto& ch : item.at("choices")) {
        const std::string t = ch.value("text", "");
        if (fits.count(t))
            hits.push_back(ch.value("id", ""));
        else if (!words.count(t) && t != trap)
            return "wrong choice \"" + t + "\" is unrelated: no word of the relation " + kind +
                   " and nothing that goes with " + given;
    }
    if (hits.size() != 1)
        return std::to_string(hits.size()) + " choices stand to " + given + " as " + b + " to " + a;
    if (hits[0] != item.value("answer", ""))
        return "the relation gives " + hits[0] + ", the item says " + item.value("answer", "");
    return "";
}

// ---- sentence completion of two blanks: every choice a pair of words, the rule's pair the
// keyed one.

std::string checkTwoBlanks(const Json& item) {
    // Counts non-overlapping "___". Any item that does not have exactly two blanks passes here
    // with "".
    const std::string stem = item.value("stem", Json::object()).value("text", "");
    std::size_t blanks = 0;
    for (auto at = stem.find("___"); at != std::string::npos; at = stem.find("___", at + 3))
        ++blanks;
    if (blanks != 2)
        return "";
    const Json& keys = ruleOf(item).value("keys", Json::array());
    if (keys.size() != 2)
        return "a sentence of two blanks whose rule names no pair of words";
    // Separator between the two words of a choice: a space, a horizontal ellipsis and a space.
    const std::string sep = " \u2026 ";
    const std::string want = textOf(keys[0]) + sep + textOf(keys[1]);
    std::vector<std::string> hits;
    for (const auto& ch : item.at("choices")) {
        const std::string t = ch.value("text", "");
        // A choice needs text on both sides of exactly one separator. "warm … cold" passes, while
        // " … cold", "warm … " and "a … b … c" fail.
        const auto at = t.find(sep);
        if (at == std::string::npos || at == 0 || at + sep.size() >= t.size() ||
            t.find(sep, at + 1) != std::string::npos)
            return "choice " + ch.value("id", "") + " is not a pair of words for two blanks";
        if (t == want)
            hits.push_back(ch.value("id", ""));
    }
    // Exactly one choice may spell the rule's two keys in order, and it must be the keyed choice.
    if (hits.size() != 1 || hits[0] != item.value("answer", ""))
        return "the rule's pair is not the one keyed choice";
    return "";
}

// Picture classification that finds the one that belongs: every wrong picture is of the living
// world when the top ones are, and of the made world when they are, so none is ruled out at a
// glance for being a thing of another world.
std::string checkPictureKinds(const Json& item) {
    // Acts only on "category" rules with a stem. The first stem object's alive flag sets the
    // world, and values are matched to choices by index. The keyed choice and unknown objects are
    // skipped.
    const Json& rule = ruleOf(item);
    if (rule.value("kind", "") != "category" || !rule.contains("stem") || rule["stem"].empty())
        return "";
    const auto* top = gen::objectNamed(rule["stem"][0].get<std::string>());
    if (!top)
        return "";
    const Json& values = rule.value("values", Json::array());
    const Json& choices = item.at("choices");
    for (std::size_t i = 0; i < values.size() && i < choices.size(); ++i) {
        if (choices[i].value("id", "") == item.value("answer", ""))
            continue;
        const auto* o = gen::objectNamed(values[i].get<std::string>());
        if (o && o->alive != top->alive)
            return "wrong choice " + o->name + " is from an unrelated kind (" +
                   (o->alive ? "living" : "made") + " beside " + (top->alive ? "living" : "made") +
                   " things)";
    }
    return "";
}

} // namespace

// Builds the key from four parts: the rule's sentence or the stem with names folded, the sorted
// group, the answer's image and name-folded text, and then the question pictures and layout. Wrong
// choices' texts never enter the key, so two items that differ only in names or distractors count
// as one question.
std::string underlyingQuestion(const Json& item) {
    const Json& rule = ruleOf(item);
    std::string key;
    if (rule.contains("sentence"))
        key = withoutNames(textOf(rule["sentence"]));
    else
        key = withoutNames(item.value("stem", Json::object()).value("text", ""));
    if (rule.contains("group")) { // the words shown together are the question, not choices
        std::vector<std::string> g;
        for (const auto& w : rule["group"])
            g.push_back(textOf(w));
        // Sorted so that the same group shown in another order gives the same key.
        std::sort(g.begin(), g.end());
        key += "|" + textOf(Json(g));
    }
    std::set<std::string> choicePictures;
    for (const auto& ch : item.at("choices")) {
        if (ch.contains("image"))
            choicePictures.insert(ch.value("image", ""));
        if (ch.value("id", "") == item.value("answer", ""))
            key += "|=" + ch.value("image", "") + "/" + withoutNames(ch.value("text", ""));
    }
    // Assets that are also choice pictures are left out, so changed wrong-choice pictures do not
    // make a new question.
    for (const auto& a : item.value("assets", Json::array()))
        if (!choicePictures.count(a.get<std::string>()))
            key += "|" + a.get<std::string>();
    if (item.contains("layout"))
        key += "|" + item["layout"].dump();
    return key;
}

// values are matched to choices by index, and at least three are required. With three or more
// objects, at most one value can be held by all but one of them. Example: habitats farm, farm,
// farm, ocean count farm 3 and ocean 1, so shared is farm and the ocean object is odd.
std::string checkOddCategory(const Json& item) {
    const Json& rule = ruleOf(item);
    const std::string field = rule.value("field", "");
    const Json& values = rule.value("values", Json::array());
    const Json& choices = item.at("choices");
    if (!values.is_array() || values.size() != choices.size() || choices.size() < 3)
        return "the rule lists no value for every choice";
    std::vector<const gen::ObjectInfo*> objects;
    std::map<std::string, int> count;
    for (const auto& v : values) {
        const auto* o = gen::objectNamed(v.get<std::string>());
        if (!o)
            return "unknown object " + v.get<std::string>();
        objects.push_back(o);
        ++count[objectField(*o, field)];
    }
    std::string shared;
    for (const auto& [value, n] : count)
        if (n == static_cast<int>(objects.size()) - 1)
            shared = value;
    // Also fails when every object shares one value, since no count is then n-1. It fails too when
    // the shared value is "", that is, when all but one object lack the field.
    if (shared.empty())
        return "no " + field + " is shared by all choices but one";
    // Exactly one object differs from shared here, so the last differing index is the only one.
    std::size_t odd = 0;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objectField(*objects[i], field) != shared)
            odd = i;
    if (choices[odd].value("id", "") != item.value("answer", ""))
        return "the odd picture is " + choices[odd].value("id", "") + ", the item says " +
               item.value("answer", "");
    if (objectField(*objects[odd], field).empty())
        return "the odd picture has no " + field;
    // Any object other than the odd one has the shared value, so index 1 is used when the odd one
    // is at 0.
    const auto* first = objects[odd == 0 ? 1 : 0];
    if (objects[odd]->alive != first->alive)
        return "the odd picture " + objects[odd]->name + " is from an unrelated kind";
    // Value pairs close enough that the odd picture's value could be mistaken for the shared one.
    // Both orders are tried below.
    static const std::set<std::pair<std::string, std::string>> alike{
        {"pond", "river"}, {"forest", "jungle"}, {"ocean", "river"}, {"garden", "farm"}};
    const std::string oddValue = objectField(*objects[odd], field);
    if (alike.count({oddValue, shared}) || alike.count({shared, oddValue}))
        return "the odd picture's " + field + " (" + oddValue + ") could pass for " + shared;
    return "";
}

bool wordListInstalled() {
    return lexicon().installed;
}

// Tries the word as written, then lower-cased. Returns 0 when neither is listed, which is always
// the case when no list was installed.
int wordBand(const std::string& word) {
    const auto& band = lexicon().band;
    auto it = band.find(word);
    if (it == band.end())
        it = band.find(lower(word));
    return it == band.end() ? 0 : it->second;
}

// Two or more blanks give "two_blank". Otherwise the stem is normalised for search: lower-cased,
// letters and apostrophes kept, each comma made a word of its own, and every other run of
// characters turned into one space. Spaces pad both ends, so each cue word can be matched with a
// space on both sides.
std::string sentenceForm(const std::string& stem) {
    std::size_t blanks = 0;
    for (auto at = stem.find("___"); at != std::string::npos; at = stem.find("___", at + 3))
        ++blanks;
    if (blanks >= 2)
        return "two_blank";
    // Words between spaces, punctuation apart, so "though," and "Although" are found; a comma
    // kept as a word of its own for ", so" and ", yet".
    std::string low = " ";
    for (char c : lower(stem)) {
        if (c == ',')
            low += " , ";
        else if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'')
            low += c;
        else if (low.back() != ' ')
            low += ' ';
    }
    low += " ";
    // Collapses the double spaces that the comma padding leaves, so ", so" reads as " , so ".
    for (auto at = low.find("  "); at != std::string::npos; at = low.find("  "))
        low.erase(at, 1);
    auto said = [&](const std::string& w) { return low.find(" " + w + " ") != std::string::npos; };
    // Contrast cues are tried before cause cues, so a stem holding both "although" and ", so" is
    // "contrast". "It was cold, so we stayed in." gives " it was cold , so we stayed in " and
    // therefore "cause".
    for (const char* w :
         {"although", "though", "even though", "despite", "in spite of", "unlike", "but", ", yet",
          "rather than", "instead of", "however", "whereas", "even when"})
        if (said(w))
            return "contrast";
    for (const char* w :
         {"because", "since", "therefore", "as a result", "consequently", ", so", ", thus"})
        if (said(w))
            return "cause";
    return "plain";
}

// Returns the first "1 <plural>" found, such as "1 cats", or "".
std::string onePlusPlural(const std::string& text) {
    // Only the numeral: "which one grows" is a pronoun and a verb. A 1 after a decimal point
    // ends a decimal ("8.1 dollars"), which is plural.
    static const std::regex one(R"((?:^|[^\w.,])(1) ([a-z]+)\b)");
    static const std::set<std::string> singularS{
        "bus",  "glass", "class", "dress", "grass", "cactus", "octopus", "walrus", "circus",
        "lens", "is",    "was",   "has",   "does",  "gas",    "plus",    "less",   "minus",
        "news", "this",  "focus", "virus", "chess", "boss",   "kiss",    "mess",   "moss",
        "pass", "press", "cross", "bonus", "atlas", "iris",   "canvas",  "series", "species"};
    for (auto it = std::sregex_iterator(text.begin(), text.end(), one);
         it != std::sregex_iterator(); ++it) {
        const std::string w = (*it)[2].str();
        if (w.size() < 3 || w.back() != 's' || singularS.count(w) || w.ends_with("ss") ||
            w.ends_with("us") || w.ends_with("is"))
            continue;
        // "1 of", "one more": only nouns count; a plural is a listed word whose singular is too.
        const std::string stem1 = w.substr(0, w.size() - 1);
        const std::string stem2 = w.size() > 3 ? w.substr(0, w.size() - 2) : "";
        const bool stem3 = w.ends_with("ies") && wordBand(w.substr(0, w.size() - 3) + "y") > 0;
        // "cats" counts through "cat", "boxes" through "box" and "berries" through "berry". With
        // no lists installed, every s-word that passes the filters above is reported.
        if (wordBand(stem1) > 0 || (w.ends_with("es") && wordBand(stem2) > 0) || stem3 ||
            !wordListInstalled())
            return "1 " + w;
    }
    return "";
}

namespace {

// A plural noun as a child reads one: a listed word whose singular is listed too, or a word
// only ever plural (scissors, pants).
bool pluralNoun(const std::string& raw) {
    static const std::set<std::string> notPlural{
        "this",  "his",         "its",     "is",      "was",      "has",    "does",    "us",
        "yes",   "as",          "news",    "series",  "species",  "bus",    "glass",   "grass",
        "dress", "class",       "cactus",  "octopus", "walrus",   "lens",   "chess",   "iris",
        "gas",   "mathematics", "physics", "less",    "nobody's", "always", "perhaps", "sometimes"};
    static const std::set<std::string> pluralOnly{
        "scissors", "glasses", "sunglasses", "pants",   "headphones", "jeans",   "shorts",
        "pajamas",  "pliers",  "tongs",      "goggles", "binoculars", "mittens", "boots"};
    // Lists are matched against the lower-cased word, but isName gets the raw spelling, since a
    // capital decides whether it is a name.
    const std::string w = lower(raw);
    if (pluralOnly.count(w))
        return true;
    if (w.size() < 3 || w.back() != 's' || notPlural.count(w) || w.ends_with("ss") ||
        w.ends_with("us") || w.ends_with("is") || isName(raw))
        return false;
    return wordBand(w.substr(0, w.size() - 1)) > 0 ||
           (w.ends_with("es") && wordBand(w.substr(0, w.size() - 2)) > 0) ||
           (w.ends_with("ies") && wordBand(w.substr(0, w.size() - 3) + "y") > 0);
}

// Whether the sentence holding `at` ends with a question mark.
bool inQuestion(const std::string& text, std::size_t at) {
    // Finds the first '.', '!' or '?' from at onward that is followed by whitespace or the end; a
    // point inside "3.5" is not an end. True only if that mark is '?'.
    static const std::regex end(R"([.!?](?=\s|$))");
    std::smatch m;
    const std::string rest = text.substr(at);
    return std::regex_search(rest, m, end) && m.str() == "?";
}

// The subject a question's auxiliary "does" or "do" puts after itself ("does Jack have", "do
// the children want"), read from `rest`, the text after the auxiliary: whether one is there, its
// words, and its number (+1 singular, -1 plural, 0 unsure).
struct Subject {
    bool present = false;
    std::string words;
    int number = 0;
};
Subject invertedSubject(const std::string& rest) {
    // Reads the first word after the auxiliary, then either a "'s" or the next word.
    static const std::regex next(R"(^\s+([A-Za-z]+)('s\b|\s+([A-Za-z]+))?)");
    // "it" and "a ..." also follow "do" as its object ("How do you do it?"), so only he, she
    // and names count as singular.
    static const std::set<std::string> singular{"he", "she"};
    static const std::set<std::string> plural{"they", "we", "you", "these", "those"};
    static const std::set<std::string> determiners{"the",  "his", "her",  "their", "my",
                                                   "your", "our", "this", "that",  "it",
                                                   "a",    "an",  "each", "every"};
    Subject out;
    std::smatch m;
    if (!std::regex_search(rest, m, next))
        return out;
    const std::string w = m[1].str(), lw = lower(w);
    const std::string after = m[3].matched ? m[3].str() : "";
    // A possessive such as "Jack's" is not a name subject. Its lower-cased form is in none of the
    // sets, so no subject is found.
    const bool name = isName(w) && !(m[2].matched && m[2].str() == "'s");
    out.present = name || singular.count(lw) || plural.count(lw) || determiners.count(lw);
    if (!out.present)
        return out;
    out.words = w;
    // "does the stickers" gives "the", present. The following plural noun makes the number -1 and
    // the words "the stickers". "the dog" stays present with number 0.
    if (after == "and" || after == "or")
        out.number = -1; // "Jack and Ann", "he or she" are two
    else if (name || singular.count(lw))
        out.number = 1;
    else if (plural.count(lw))
        out.number = -1;
    else if (!after.empty() && pluralNoun(after)) {
        out.words += " " + after;
        out.number = -1;
    }
    return out;
}

} // namespace

// Makes three passes, and the first finding wins. Pass one: a plural noun at a sentence start or
// after "the", followed by a singular verb ("The apples is red." gives "apples is"). Pass two: He,
// She, It or a name at a sentence start with do, have, are or were ("Jack have three pens." gives
// "Jack have"). Pass three: a question's do or does whose inverted subject has the other number.
std::string subjectVerbDisagreement(const std::string& text) {
    // A subject at the start of a sentence or after "the", and its verb right after it:
    // a plural noun with is / was / has / goes / does..., or a name or he / she / it with do /
    // have / are / were. "Scissors is to cut as..." is the fixed form of an analogy, not a
    // sentence.
    static const std::regex subject(
        R"((?:^|[.!?]\s+|\b[Tt]he\s+)([A-Za-z]+)\s+(is|was|has|goes|does|keeps|holds|makes)\b(?! to\b))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), subject);
         it != std::sregex_iterator(); ++it) {
        // Offset just past the verb, which is where a question's inverted subject would start.
        const std::size_t after = it->position() + it->length();
        // "What fraction of the stickers does Jack have left?": in a question "does" goes with
        // the subject after it, checked below.
        if ((*it)[2] == "does" && inQuestion(text, after) &&
            invertedSubject(text.substr(after)).present)
            continue;
        // Only plural nouns are reported here. A singular or unknown subject with "is" passes.
        if (pluralNoun((*it)[1].str()))
            return (*it)[1].str() + " " + (*it)[2].str();
    }
    // Only a capitalised word right after a sentence start is tested, so lower-case "he have"
    // inside a sentence is not caught here.
    static const std::regex singularFirst(R"((?:^|[.!?]\s+)([A-Z][a-z]+)\s+(do|have|are|were)\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), singularFirst);
         it != std::sregex_iterator(); ++it) {
        const std::string w = (*it)[1].str();
        if (w == "He" || w == "She" || w == "It" || isName(w))
            return w + " " + (*it)[2].str();
    }
    // A question's auxiliary and the subject after it: "does the stickers", "do Jack".
    static const std::regex auxiliary(R"(\b([Dd]oes|[Dd]o)\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), auxiliary);
         it != std::sregex_iterator(); ++it) {
        const std::size_t after = it->position() + it->length();
        if (!inQuestion(text, after))
            continue;
        const bool does = lower((*it)[1].str()) == "does";
        const Subject subject = invertedSubject(text.substr(after));
        // A subject of unsure number (0) never disagrees. "How many does the stickers cost?" gives
        // "does the stickers".
        if ((does && subject.number < 0) || (!does && subject.number > 0))
            return (*it)[1].str() + " " + subject.words;
    }
    return "";
}

// Grade indices run from 0 for K to 8 for grade 8. Each test and grade whose pack slug for that
// grade's level equals slug adds its index. The result can list an index more than once, and is
// empty when nothing matches.
std::vector<int> gradesOfSlug(const std::string& slug) {
    static const std::vector<std::string> grades{"K", "1", "2", "3", "4", "5", "6", "7", "8"};
    std::vector<int> out;
    for (TestId t : {TestId::cogat, TestId::ccat, TestId::olsat, TestId::nnat})
        for (int g = 0; g < 9; ++g)
            if (packSlug(t, levelForGrade(t, grades[g])) == slug)
                out.push_back(g);
    return out;
}

// A picture item whose choice a child can find by matching pictures rather than by reasoning:
// in a series or an analogy a wrong choice that is a picture of the question again (the same
// drawing, by name or by its bytes), in a sorting item ("which belongs with them") a right
// answer that is one of the top pictures again. "" when there is none.
// ---- inference: the facts modelled as formulas over a few statements, every world that
// keeps the facts true tried; exactly the keyed choice holds in all of them.

struct Literal {
    // A statement name, and whether the literal asserts it (yes) or its negation.
    std::string atom;
    bool yes = true;
};
// "rain" gives {rain, yes} and "!rain" gives {rain, no}. Empty text and implications (containing
// '>') are not literals.
static std::optional<Literal> literalOf(const std::string& f) {
    if (f.empty() || f.find('>') != std::string::npos)
        return std::nullopt;
    return f[0] == '!' ? Literal{f.substr(1), false} : Literal{f, true};
}

// Each atom lists its sentence when true, then when false. A premise is a formula paired with its
// sentence, and the choices' formulas are matched to the item's choices by index. A formula is a
// literal or "p>q", meaning p implies q. Only literal premises have their wording checked.
static std::string checkInferenceLogic(const Json& item) {
    const Json& logic = ruleOf(item).value("logic", Json::object());
    const Json& atoms = logic.value("atoms", Json::object());
    const Json& premises = logic.value("premises", Json::array());
    const Json& said = logic.value("choices", Json::array());
    const Json& choices = item.at("choices");
    if (atoms.empty() || !premises.is_array() || premises.empty() || said.size() != choices.size())
        return "the facts are not modelled";
    for (const auto& p : premises)
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
            return "a fact is not modelled as a formula and its sentence";
    // Atom names in the object's iteration order. Atom i is bit i of a world below.
    std::vector<std::string> names;
    for (auto it = atoms.begin(); it != atoms.end(); ++it)
        names.push_back(it.key());
    // What a literal says in words, as its atom lists it.
    auto words = [&](const Literal& l) -> std::string {
        if (!atoms.contains(l.atom))
            return "";
        return atoms[l.atom][l.yes ? 0 : 1].get<std::string>();
    };
    // The stem is the facts, in order, then the question.
    std::string facts;
    for (const auto& p : premises)
        facts += (facts.empty() ? "" : " ") + p[1].get<std::string>();
    const std::string stem = item.value("stem", Json::object()).value("text", "");
    if (stem != facts + " Which sentence MUST be true?")
        return "the stem is not the modelled facts";
    for (const auto& p : premises)
        if (auto l = literalOf(p[0]); l && words(*l) != p[1].get<std::string>())
            return "the fact \"" + p[1].get<std::string>() + "\" is not what its model says";
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto l = literalOf(said[i].get<std::string>());
        if (!l || words(*l).empty() || words(*l) != choices[i].value("text", ""))
            return "choice " + choices[i].value("id", "") + " is not what its model says";
    }
    // "p>q" holds unless p holds and q fails. An atom missing from the names throws, and the
    // exception text becomes this check's result.
    auto holds = [&](const std::string& f, unsigned world) {
        auto value = [&](const std::string& lit) {
            const Literal l = *literalOf(lit);
            const auto at = std::find(names.begin(), names.end(), l.atom);
            if (at == names.end())
                throw std::runtime_error("unknown statement " + l.atom);
            const bool v = (world >> (at - names.begin())) & 1u;
            return l.yes ? v : !v;
        };
        if (auto arrow = f.find('>'); arrow != std::string::npos)
            return !value(f.substr(0, arrow)) || value(f.substr(arrow + 1));
        return value(f);
    };
    // always[i] stays 1 only while choice i holds in every world that keeps all the premises.
    std::vector<int> always(choices.size(), 1);
    int worlds = 0;
    try {
        // Tries all 2^n truth assignments. Example: atoms rain and wet, with premises "rain" and
        // "rain>wet". Of the four worlds, only rain=1 and wet=1 survives. Choice "wet" holds there
        // and so must be true, while "!wet" does not.
        for (unsigned world = 0; world < (1u << names.size()); ++world) {
            bool ok = true;
            for (const auto& p : premises)
                ok = ok && holds(p[0].get<std::string>(), world);
            if (!ok)
                continue;
            ++worlds;
            for (std::size_t i = 0; i < choices.size(); ++i)
                if (!holds(said[i].get<std::string>(), world))
                    always[i] = 0;
        }
    } catch (const std::exception& e) {
        return e.what();
    }
    // No world keeps all the premises. An item is also rejected when more or fewer than one choice
    // always holds.
    if (worlds == 0)
        return "the facts contradict each other";
    std::vector<std::string> must;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (always[i])
            must.push_back(choices[i].value("id", ""));
    if (must.size() != 1)
        return std::to_string(must.size()) + " choices must be true";
    if (must[0] != item.value("answer", ""))
        return "choice " + must[0] + " must be true, the item says " + item.value("answer", "");
    return "";
}

// ---- word grids: every full row joins its first two words into the third, or takes the
// first word apart into the other two; the last row is finished by the one rule every full row
// keeps, and exactly the keyed choice finishes it.

static std::string checkWordGrid(const Json& item) {
    // Only grids whose rule has "join" are handled here. The rule's rows serve only to require at
    // least three; the grid itself is read from the stem.
    const Json& rows = ruleOf(item).value("rows", Json::array());
    if (!ruleOf(item).contains("join"))
        return ""; // letter grids are checked by their shift
    if (!rows.is_array() || rows.size() < 3)
        return "the rule shows no rows";
    // Read the rows from the stem as the child sees them.
    std::vector<std::vector<std::string>> shown;
    std::istringstream lines(item.value("stem", Json::object()).value("text", ""));
    // Keeps each stem line that splits into exactly three whitespace-separated cells. There must
    // be exactly three such lines, and the last cell must be "?".
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> cells;
        for (std::string w; in >> w;)
            cells.push_back(w);
        if (cells.size() == 3)
            shown.push_back(cells);
    }
    if (shown.size() != 3 || shown[2][2] != "?")
        return "the stem shows no grid of three words a row";
    using Rule = std::function<std::optional<std::string>(const std::vector<std::string>&)>;
    // Removes part from the front or the end of whole. whole must be strictly longer, so nothing
    // strips to an empty word: strip("rainbow","rain",true) gives "bow".
    auto strip = [](const std::string& whole, const std::string& part,
                    bool front) -> std::optional<std::string> {
        if (whole.size() <= part.size())
            return std::nullopt;
        if (front && whole.compare(0, part.size(), part) == 0)
            return whole.substr(part.size());
        if (!front && whole.compare(whole.size() - part.size(), part.size(), part) == 0)
            return whole.substr(0, whole.size() - part.size());
        return std::nullopt;
    };
    // Three candidate rules: join the first two words, take the second off the front of the first,
    // or take it off the end.
    const std::vector<Rule> rules{
        [](const std::vector<std::string>& r) -> std::optional<std::string> { return r[0] + r[1]; },
        [&](const std::vector<std::string>& r) { return strip(r[0], r[1], true); },
        [&](const std::vector<std::string>& r) { return strip(r[0], r[1], false); }};
    std::set<std::string> answers;
    // A rule fits when it yields the third word on both full rows. Its result on the last row is
    // then collected. For "sun flower sunflower / rain bow rainbow / foot ball ?", only joining
    // fits, giving "football".
    for (const auto& rule : rules) {
        bool fits = true;
        for (int r = 0; r < 2; ++r) {
            const auto third = rule(shown[r]);
            fits = fits && third && *third == shown[r][2];
        }
        if (const auto last = rule(shown[2]); fits && last)
            answers.insert(*last);
    }
    // A set is used, so two rules that agree on the last word count once; a grid that no rule
    // fits, or that two rules finish differently, fails.
    if (answers.size() != 1)
        return std::to_string(answers.size()) + " rules of joined words fit the grid";
    // checkGridFinish receives a predicate that accepts only choice text equal to the one
    // finishing word.
    return checkGridFinish(item, [&](const std::string& text) { return text == *answers.begin(); });
}

// Runs only for the three picture sections whose layout object has cells. Each string cell is
// remembered by name and by the bytes pack.picture gives for it.
static std::string copiedPicture(const PackView& pack, const std::string& section,
                                 const Json& item) {
    if (section != "picture_series" && section != "picture_analogies" &&
        section != "picture_classification")
        return "";
    if (!item.contains("layout") || !item["layout"].is_object() ||
        !item["layout"].contains("cells"))
        return ""; // odd-one-out items show no pictures above their choices
    std::set<std::string> names, bytes;
    for (const auto& c : item["layout"]["cells"]) {
        if (!c.is_string())
            continue;
        names.insert(c.get<std::string>());
        if (auto b = pack.picture(c.get<std::string>()))
            bytes.insert(*b);
    }
    const std::string answer = item.value("answer", "");
    for (const auto& ch : item.at("choices")) {
        if (!ch.contains("image"))
            continue;
        const bool right = ch.value("id", "") == answer;
        // Classification items check only the keyed choice; series and analogies check only the
        // wrong ones.
        if (right != (section == "picture_classification"))
            continue;
        const std::string name = ch["image"];
        const auto b = pack.picture(name);
        // A choice matches when its image is one of the cell names, or its bytes equal a cell's
        // bytes.
        if (names.count(name) || (b && bytes.count(*b)))
            return "choice " + ch.value("id", "") + (right ? ", the answer," : "") +
                   " shows a picture of the question again";
    }
    return "";
}

// Reads the grades the pack's slug serves. The model family comes from their midpoint, or from
// grade 3 when the slug matches none, and the youngest grade, or -1, picks the model's rows.
// Sections are walked in pack order, and their item ids are resolved through byId; ids with no
// item are skipped. Each item gets its grammar, word-band, step and form checks, its section's
// re-solver and the copied-picture test. Medians and variety are judged per section afterward.
WordReport checkWords(const PackView& pack) {
    WordReport r;
    const std::vector<int> grades = gradesOfSlug(pack.slug);
    const gen::difficulty::Family family = gen::difficulty::familyOfGrade(
        grades.empty() ? 3.0 : (grades.front() + grades.back()) / 2.0);
    // A family's rows may split by grade: the pack's youngest grade picks its rows.
    const double grade =
        grades.empty() ? -1.0 : double(*std::min_element(grades.begin(), grades.end()));
    std::map<std::string, const Json*> byId;
    for (const auto& item : pack.items)
        byId[item.value("id", "")] = &item;
    for (const auto& section : pack.pack.at("sections")) {
        const std::string key = section.value("key", "");
        std::set<std::string> underlying;
        std::map<int, std::vector<int>> bands; // difficulty -> item bands
        for (const auto& idJson : section.at("items")) {
            auto it = byId.find(idJson.get<std::string>());
            if (it == byId.end())
                continue;
            const Json& item = *it->second;
            const std::string id = item.value("id", "?");
            underlying.insert(underlyingQuestion(item));
            std::vector<std::pair<std::string, std::string>> texts{
                {"stem", item.value("stem", Json::object()).value("text", "")},
                {"explanation", item.value("explanation", Json::object()).value("text", "")}};
            for (const auto& ch : item.at("choices"))
                texts.push_back({"choice " + ch.value("id", ""), ch.value("text", "")});
            for (const auto& [part, text] : texts) {
                // The "1 <plural>" test covers every text, choices included. Agreement is tested
                // only on the stem and explanation.
                if (auto bad = onePlusPlural(text); !bad.empty())
                    add(r, key, {pack.slug, id, "one-plural", part + " says \"" + bad + "\""});
                if (part.starts_with("choice"))
                    continue;
                if (auto bad = subjectVerbDisagreement(text); !bad.empty())
                    add(r, key, {pack.slug, id, "agreement", part + " says \"" + bad + "\""});
            }
            // An item without a difficulty is judged as difficulty 3.
            const int d = item.value("difficulty", 3);
            const gen::difficulty::Bounds* b = gen::difficulty::boundsFor(key, family, d, grade);
            // Bands are gathered only where the model sets a ceiling, so the median check below
            // sees only those items.
            if (b && b->maxWordBand > 0) {
                const int band = itemBand(key, item);
                bands[d].push_back(band);
                if (band > b->maxWordBand)
                    add(r, key,
                        {pack.slug, id, "word-band",
                         "uses a word of band " + std::to_string(band) + ", rarer than " +
                             std::to_string(b->maxWordBand) + " allowed at difficulty " +
                             std::to_string(d)});
            }
            if (b && key == "following_directions") {
                const int steps =
                    static_cast<int>(ruleOf(item).value("clues", Json::array()).size());
                if (steps < b->minSteps || steps > b->maxSteps)
                    add(r, key,
                        {pack.slug, id, "steps",
                         "gives " + std::to_string(steps) + " directions where the model wants " +
                             std::to_string(b->minSteps) + " to " + std::to_string(b->maxSteps)});
            }
            // A sentence's form comes from its wording through sentenceForm, and an analogy's form
            // is its relation kind. If the model allows ["plain","cause"], a "contrast" stem is
            // reported. textOf leaves a trailing space after the list, before "at difficulty".
            if (b && !b->forms.empty() &&
                (key == "sentence_completion" || key == "verbal_analogies")) {
                const std::string stem = item.value("stem", Json::object()).value("text", "");
                const std::string form = key == "sentence_completion"
                                             ? sentenceForm(stem)
                                             : ruleOf(item).value("relation", "");
                if (std::find(b->forms.begin(), b->forms.end(), form) == b->forms.end())
                    add(r, key,
                        {pack.slug, id, "form",
                         (key == "sentence_completion" ? "a sentence of form " : "a relation of ") +
                             form + " where the model allows " + textOf(Json(b->forms)) +
                             "at difficulty " + std::to_string(d)});
            }
            // Sections with no re-solver leave why empty. Findings are filed under rule "words",
            // which add keeps as problems only in held sections.
            std::string why;
            if (key == "sentence_arrangement")
                why = checkArrangement(item);
            else if (key == "verbal_classification")
                why = checkClassification(item, b && b->closeKinds, b && b->meaningKinds);
            else if (key == "picture_analogies")
                why = checkAnalogyChoices(item);
            else if (key == "following_directions")
                why = checkDirections(item);
            else if (key == "picture_classification")
                why = checkPictureKinds(item);
            else if (key == "inference")
                why = checkInferenceLogic(item);
            else if (key == "word_letter_matrix")
                why = ruleOf(item).contains("join") ? checkWordGrid(item) : checkLetterGrid(item);
            else if (key == "verbal_analogies")
                why = checkAnalogyItem(item);
            else if (key == "sentence_completion")
                why = checkTwoBlanks(item);
            if (!why.empty())
                add(r, key, {pack.slug, id, "words", why});
            // Called for every section; outside the three picture sections it always returns "".
            if (const std::string copy = copiedPicture(pack, key, item); !copy.empty())
                add(r, key, {pack.slug, id, "copied-picture", copy});
        }
        // Rarer words as the level rises: the median item of a difficulty reaches the band.
        for (auto& [d, list] : bands) {
            const gen::difficulty::Bounds* b = gen::difficulty::boundsFor(key, family, d, grade);
            if (!b || list.empty() || !wordListInstalled())
                continue;
            std::sort(list.begin(), list.end());
            // For an even count this takes the upper middle: bands {10, 20, 35, 50} give 35. The
            // median check is skipped when no word lists are installed, since every band would
            // then be 0.
            const int median = list[list.size() / 2];
            if (median < b->minWordBand)
                add(r, key,
                    {pack.slug, key, "word-band",
                     "difficulty " + std::to_string(d) + " words have median band " +
                         std::to_string(median) + ", commoner than the " +
                         std::to_string(b->minWordBand) + " the model wants"});
        }
        // Number sections are left out, since their sameness is judged by the numbers they show.
        if (underlying.size() < kMinDistinct && !numberSection(key))
            add(r, key,
                {pack.slug, key, "variety",
                 "has " + std::to_string(underlying.size()) +
                     " different questions (names and wrong choices aside), fewer than " +
                     std::to_string(kMinDistinct)});
    }
    return r;
}

WordReport checkAcrossPacks(const std::vector<PackView>& packs) {
    // Hands checkFarReuse three things. The first is a section filter that leaves out the number
    // sections. The second is the same underlyingQuestion key that checkWords counts. The third is
    // a callable that returns true for every section and grade list.
    return checkFarReuse(packs, {[](const std::string& section) { return !numberSection(section); },
                                 underlyingQuestion,
                                 [](const std::string&, const std::vector<int>&) { return true; }});
}

} // namespace qv::packgen
