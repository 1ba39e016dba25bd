/*
 * Checks generated question packs. readPackFolder loads a pack's three JSON files and a picture
 * reader into a PackView. checkPack walks each section's listed items, adds section-wide findings
 * (missing items, repeated questions, size, difficulty spread, draft flag) and appends what
 * checkItem finds for each item. checkFarReuse compares questions across packs by grade. Every
 * check appends a Problem rather than stopping, so one run reports every finding; questionKey
 * decides when two items of a section ask the same question.
 */
#include "tools/packgen/check.h"

#include "tools/packgen/check_figures.h"
#include "tools/packgen/check_levels.h"
#include "tools/packgen/check_logic.h"
#include "tools/packgen/check_nonverbal.h"
#include "tools/packgen/check_rules.h"
#include "tools/packgen/check_words.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace qv::packgen {
namespace {

// Gathers the picture names an item shows in this order: layout cells that are strings, the
// "assets" list, then each choice's "image". A name used twice appears twice, so checkItem reports
// it once per use.
std::vector<std::string> picturesOf(const Json& item) {
    std::vector<std::string> names;
    if (item.contains("layout") && item["layout"].is_object() && item["layout"].contains("cells"))
        for (const auto& c : item["layout"]["cells"])
            if (c.is_string())
                names.push_back(c);
    for (const auto& a : item.value("assets", Json::array()))
        names.push_back(a);
    for (const auto& ch : item.at("choices"))
        if (ch.contains("image"))
            names.push_back(ch["image"]);
    return names;
}

// Text the read-aloud voice would say wrongly: symbols it does not turn into words, or
// capitalised words it would say as words where letters are meant.
std::string unspeakable(const std::string& text) {
    // Flags symbols such as "*" or "#", a range like "3-4" or "3 - 4", and "=" without a space on
    // both sides: "x=2" and "x =y" are flagged, "a = b" passes.
    static const std::regex symbols(R"([*/<>^#@&{}\[\]|~\\]|\d\s*-\s*\d|[^ ]=|=[^ ])");
    static const std::regex caps(R"(\b[A-Z]{2,}\b)");
    // A run of two or more capitals is flagged unless it is one of these emphasis words, so "NOT"
    // passes and "ABC" is reported. Symbols are tested first, and only the first finding is
    // returned.
    static const std::set<std::string> emphasis{
        "NOT",  "NEVER",  "ALWAYS",   "ALL",  "NONE",      "BEST",  "MOST", "LEAST", "BOTH",
        "ONLY", "EXCEPT", "OPPOSITE", "SAME", "DIFFERENT", "FIRST", "LAST", "NO",    "MUST"};
    std::smatch m;
    if (std::regex_search(text, m, symbols))
        return "has \"" + m.str() + "\", which is not said as meant";
    for (auto it = std::sregex_iterator(text.begin(), text.end(), caps);
         it != std::sregex_iterator(); ++it)
        if (!emphasis.count(it->str()))
            return "has \"" + it->str() + "\", which would be said as a word";
    return "";
}

// "a" before a vowel sound or "an" before a consonant, as a filled-in blank can give: the
// usual exceptions (a one, a unicorn, an hour) are let through.
std::string wrongArticle(const std::string& text) {
    // Matches "a apple" or "An cat" and returns the matched text. "a one", "a once", "a uni…", "a
    // use…", "a usu…", "a ur…", "a eu…", and "an hour/honest/honor/heir…" pass. "" means nothing
    // was found.
    static const std::regex wrong(
        R"(\b[Aa] (?![Oo]ne\b|[Oo]nce\b|[Uu]ni|[Uu]s[eu]|[Uu]r|[Ee]u)[aeiouAEIOU]\w*|\b[Aa]n )"
        R"((?![Hh]our|[Hh]onest|[Hh]onor|[Hh]eir)[b-df-hj-np-tv-zB-DF-HJ-NP-TV-Z]\w*)");
    std::smatch m;
    return std::regex_search(text, m, wrong) ? m.str() : "";
}

} // namespace

// The key is a JSON array dumped to text, so two keys are equal only when every part matches in
// the same order.
std::string questionKey(const Json& item) {
    std::set<std::string> shownAsChoices;
    const Json* right = nullptr;
    for (const auto& ch : item.at("choices")) {
        // Assets that are also choice pictures are left out of the key, so swapping or replacing
        // wrong picture choices does not change it.
        if (ch.contains("image"))
            shownAsChoices.insert(ch.value("image", ""));
        // right ends as the last choice whose id equals the answer; when none does, "" takes its
        // place in the key.
        if (ch.value("id", "") == item.value("answer", ""))
            right = &ch;
    }
    Json key = Json::array();
    key.push_back(item.value("stem", Json::object()).value("text", ""));
    key.push_back(item.contains("layout") ? item["layout"] : Json());
    for (const auto& a : item.value("assets", Json::array()))
        if (!shownAsChoices.count(a.get<std::string>()))
            key.push_back(a);
    // The image and text of the right choice are joined by "|", so a picture answer and a word
    // answer give different keys.
    key.push_back(right ? right->value("image", "") + "|" + right->value("text", "") : "");
    // Only a trailing "That is answer X." is stripped, so explanations that differ only in that
    // letter give the same key.
    static const std::regex letter(R"(\s*That is answer [A-E]\.$)");
    key.push_back(std::regex_replace(item.value("explanation", Json::object()).value("text", ""),
                                     letter, ""));
    return key.dump();
}

std::vector<Problem> checkItem(const PackView& pack, const Json& item) {
    std::vector<Problem> out;
    const std::string id = item.value("id", "?");
    auto fail = [&](const std::string& rule, const std::string& msg) {
        out.push_back({pack.slug, id, rule, msg});
    };
    const Json& choices = item.at("choices");
    const std::string answer = item.value("answer", "");
    std::vector<std::string> ids;
    // Ids must run A, B, C… in choice order, so the third choice must be "C". The id as found is
    // still kept, so the answer can be matched against it below.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const std::string want(1, char('A' + i));
        if (choices[i].value("id", "") != want)
            fail("choice-ids", "choice " + std::to_string(i + 1) + " is not " + want);
        ids.push_back(choices[i].value("id", ""));
    }
    if (std::find(ids.begin(), ids.end(), answer) == ids.end())
        fail("answer", "the answer names no choice");
    // Choices must look different and read differently.
    std::map<std::string, std::string> seenBytes, seenText;
    for (const auto& ch : choices) {
        if (ch.contains("image")) {
            auto bytes = pack.picture(ch["image"]);
            // A choice picture that cannot be read is skipped here; the picture check below
            // reports it.
            if (bytes) {
                auto [it, fresh] = seenBytes.emplace(*bytes, ch.value("id", ""));
                if (!fresh)
                    fail("distinct-choices", "choices " + it->second + " and " +
                                                 ch.value("id", "") + " show the same picture");
            }
        }
        if (ch.contains("text")) {
            // Text is compared exactly, so "Cat" and "cat" count as different choices.
            auto [it, fresh] = seenText.emplace(ch["text"].get<std::string>(), ch.value("id", ""));
            if (!fresh)
                fail("distinct-choices",
                     "choices " + it->second + " and " + ch.value("id", "") + " say the same");
        }
        if (!ch.contains("image") && !ch.contains("text"))
            fail("choice-content", "choice " + ch.value("id", "") + " shows nothing");
    }
    // A name absent from images.json is reported as such; a listed name whose file cannot be read
    // is reported as missing.
    for (const auto& name : picturesOf(item)) {
        if (!pack.images.contains(name))
            fail("pictures", name + " is not in images.json");
        else if (!pack.picture(name))
            fail("pictures", name + " is missing");
    }
    const std::string expl = item.value("explanation", Json::object()).value("text", "");
    // Needs some non-space text, whitespace, then the suffix. For answer C, "Both are red. That is
    // answer C." passes, the same text ending in "B." fails, and "That is answer C." alone fails.
    static const std::regex suffix(R"(^(.*\S)\s+(That is answer [A-E]\.)$)");
    std::smatch m;
    if (!std::regex_match(expl, m, suffix) || m[2].str() != "That is answer " + answer + ".")
        fail("explanation", "does not end with \"That is answer " + answer + ".\"");
    // Directions are checked for speech only; articles below are checked in stem and explanation.
    // A missing part is read as "", which passes both checks.
    for (const char* part : {"stem", "explanation", "directions"}) {
        const std::string text = item.value(part, Json::object()).value("text", "");
        const std::string why = unspeakable(text);
        if (!why.empty())
            fail("speakable", std::string(part) + " " + why);
    }
    for (const char* part : {"stem", "explanation"}) {
        const std::string wrong = wrongArticle(item.value(part, Json::object()).value("text", ""));
        if (!wrong.empty())
            fail("article", std::string(part) + " says \"" + wrong + "\"");
    }
    if (!item.contains("generator"))
        fail("provenance", "no generator recorded");
    // Each remaining check returns "" when the item passes and otherwise a message, filed under
    // its own rule name.
    const std::string ruleProblem = checkAnswerRule(item);
    if (!ruleProblem.empty())
        fail("rule", ruleProblem);
    if (const std::string logic = checkLogicItem(item); !logic.empty())
        fail("logic", logic);
    if (const std::string form = checkLogicForm(item, rowFor(pack, item)); !form.empty())
        fail("logic-level", form);
    if (const std::string drawn = checkFiguresAsDrawn(item); !drawn.empty())
        fail("as-drawn", drawn);
    if (const std::string seen = checkColourVision(pack, item); !seen.empty())
        fail("colour-vision", seen);
    if (const std::string nonverbal = checkNonverbalItem(pack, item); !nonverbal.empty())
        fail("nonverbal", nonverbal);
    if (const std::string scale = checkBoxScale(pack, item); !scale.empty())
        fail("box-scale", scale);
    if (const std::string level = checkFigureLevel(pack, item); !level.empty())
        fail("level", level);
    if (const std::string needed = checkEveryRuleNeeded(item); !needed.empty())
        fail("every-rule", needed);
    if (const std::string shortcut = checkMajorityShortcut(item); !shortcut.empty())
        fail("majority-shortcut", shortcut);
    if (const std::string group = checkSeriesGroup(item); !group.empty())
        fail("series-group", group);
    if (const std::string size = checkSizeAsDrawn(item); !size.empty())
        fail("drawn-size", size);
    if (const std::string pattern = checkPatternReadable(item); !pattern.empty())
        fail("small-pattern", pattern);
    return out;
}

// Only items listed in a section are checked, once per listing. Entries in items.json that no
// section lists get no item checks. If an id repeats in items.json, byId keeps the last item with
// it.
std::vector<Problem> checkPack(const PackView& pack) {
    std::vector<Problem> out;
    std::map<std::string, const Json*> byId;
    for (const auto& item : pack.items)
        byId[item.value("id", "")] = &item;
    bool anyDraft = false;
    for (const auto& section : pack.pack.at("sections")) {
        const std::string key = section.value("key", "");
        for (const char* field : {"name", "directions", "measures"})
            if (section.value(field, "").empty())
                out.push_back({pack.slug, key, "section", std::string("no ") + field});
        std::map<int, int> perDifficulty;
        std::map<std::string, std::string> questions;
        // Repeated questions are found only among items of the same section, because the questions
        // map is rebuilt for each section.
        for (const auto& idJson : section.at("items")) {
            const std::string id = idJson;
            auto it = byId.find(id);
            // An id with no item is reported and skipped. It adds to no difficulty count but still
            // counts toward the section size below.
            if (it == byId.end()) {
                out.push_back(
                    {pack.slug, id, "section", "listed in " + key + " but not in items.json"});
                continue;
            }
            const Json& item = *it->second;
            // An item without a difficulty counts as 3.
            perDifficulty[item.value("difficulty", 3)]++;
            auto [q, fresh] = questions.emplace(questionKey(item), id);
            if (!fresh)
                out.push_back({pack.slug, id, "same-question", "asks the same as " + q->second});
            auto problems = checkItem(pack, item);
            out.insert(out.end(), problems.begin(), problems.end());
            // An item with no review status counts as a draft.
            if (item.value("review", Json::object()).value("status", "draft") != "approved")
                anyDraft = true;
        }
        // Needs at least 60 items and at least 12 of each difficulty from 1 to 5, and these quotas
        // together also need 60. Difficulties outside 1 to 5 count toward the size but meet no
        // quota.
        if (section.at("items").size() < 60)
            out.push_back(
                {pack.slug, key, "section-size",
                 "has " + std::to_string(section.at("items").size()) + " items, fewer than 60"});
        for (int d = 1; d <= 5; ++d)
            if (perDifficulty[d] < 12)
                out.push_back({pack.slug, key, "difficulty-spread",
                               "has " + std::to_string(perDifficulty[d]) + " items of difficulty " +
                                   std::to_string(d)});
    }
    if (const std::string licence = checkEmojiLicence(pack); !licence.empty())
        out.push_back({pack.slug, "pack", "licence", licence});
    // The pack's "draft" flag must be true exactly when some listed item is not approved; a
    // missing flag reads as false.
    const bool draft = pack.pack.contains("draft") && pack.pack["draft"] == true;
    if (draft != anyDraft)
        out.push_back(
            {pack.slug, "pack.json", "draft", "the draft flag does not match the items' review"});
    return out;
}

// Packs are walked in the given order. A finding goes to the later pack's item and names the first
// earlier copy that is two or more grades away.
WordReport checkFarReuse(const std::vector<PackView>& packs, const FarReuse& rule) {
    WordReport r;
    struct Seen {
        std::string slug, id;
        std::vector<int> grades;
    };
    // section + question -> every pack that asked it, in pack order
    std::map<std::string, std::vector<Seen>> seen;
    for (const auto& pack : packs) {
        const std::vector<int> grades = gradesOfSlug(pack.slug);
        std::map<std::string, const Json*> byId;
        for (const auto& item : pack.items)
            byId[item.value("id", "")] = &item;
        for (const auto& section : pack.pack.at("sections")) {
            const std::string key = section.value("key", "");
            if (!rule.sections(key))
                continue;
            // mine stops a question repeated within one section of one pack from being compared or
            // recorded twice; copies from earlier packs are still compared.
            std::set<std::string> mine;
            for (const auto& idJson : section.at("items")) {
                auto it = byId.find(idJson.get<std::string>());
                if (it == byId.end())
                    continue;
                const Json& item = *it->second;
                const std::string q = key + "#" + rule.question(item);
                if (!mine.insert(q).second)
                    continue;
                auto& list = seen[q];
                for (const auto& s : list) {
                    // The gap is the smallest distance between any grade of the earlier pack and
                    // any grade of this one: {1} against {3} gives 2 and a finding, {2,4} against
                    // {3} gives 1 and none.
                    int gap = 99;
                    for (int a : s.grades)
                        for (int b : grades)
                            gap = std::min(gap, std::abs(a - b));
                    if (gap >= 2) {
                        Problem p{pack.slug, item.value("id", ""), "far-reuse",
                                  "asks the same as " + s.id + " of " + s.slug + ", " +
                                      std::to_string(gap) + " grades away"};
                        (rule.fails(key, grades) ? r.problems : r.notes).push_back(std::move(p));
                        // Stops at the first far copy, so an item gets at most one finding.
                        break;
                    }
                }
                // The item is recorded whether or not it was flagged, so later packs are compared
                // with it too.
                list.push_back({pack.slug, item.value("id", ""), grades});
            }
        }
    }
    return r;
}

// Throws runtime_error naming the pack when pack.json, items.json or images.json cannot be opened.
PackView readPackFolder(const std::string& folder, const std::string& slug) {
    // Reads the whole file as bytes; returns nullopt only when the file cannot be opened.
    auto readText = [](const std::string& path) -> std::optional<std::string> {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    PackView v;
    v.slug = slug;
    auto parse = [&](const char* name) {
        auto t = readText(folder + "/" + name);
        if (!t)
            throw std::runtime_error(slug + ": " + name + " is missing");
        return Json::parse(*t);
    };
    v.pack = parse("pack.json");
    v.items = parse("items.json");
    v.images = parse("images.json");
    // Captures folder and readText by value, so the reader keeps working after this call returns.
    // Each call reads the file again.
    v.picture = [folder, readText](const std::string& name) {
        std::string file = name;
        // A name ending in ".svg" is read from the ".png" beside it: "fig/x.svg" reads
        // folder/fig/x.png. A bare ".svg" of length 4 is left unchanged.
        if (file.size() > 4 && file.ends_with(".svg"))
            file = file.substr(0, file.size() - 4) + ".png";
        return readText(folder + "/" + file);
    };
    return v;
}

} // namespace qv::packgen
