// Following directions: listen to where things stand in a row and find the picture that shows
// it. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":K,"values":[choice texts],"order":[objects left to right],
//    "clues":[{"type":T,"a":X,"b":Y,"c":Z}...],"rows":[per choice, its objects left to right]}
//   T is first, last, middle, right_after, right_before, next_to, not_next_to, between,
//   not_at_an_end or somewhere_before (a is right after b; a is between b and c...). Only the
//   right row keeps every direction, the directions pin down the whole row, and no direction
//   can be left out: each wrong row keeps all directions but one, a different one each, so a
//   child who forgets any step is caught by a picture that forgot it too.
#include "content_model/generators/following_directions.h"

#include "content_model/generators/grade_pick.h"
#include "content_model/generators/objects.h"
#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <set>

namespace qv::gen {
namespace {

const std::vector<std::string> kThings{"apple", "cat",  "dog",   "star",   "car",  "fish",
                                       "duck",  "tree", "house", "banana", "moon", "book",
                                       "shoe",  "kite", "drum",  "bird"};

using Row = std::vector<std::string>;

struct Clue {
    std::string type, a, b, c;
};

int at(const Row& row, const std::string& name) {
    auto it = std::find(row.begin(), row.end(), name);
    return it == row.end() ? -100 : static_cast<int>(it - row.begin());
}

bool holds(const Clue& k, const Row& row) {
    const int a = at(row, k.a), b = k.b.empty() ? -100 : at(row, k.b),
              c = k.c.empty() ? -100 : at(row, k.c);
    const int n = static_cast<int>(row.size());
    if (a < 0)
        return false;
    if (k.type == "first")
        return a == 0;
    if (k.type == "last")
        return a == n - 1;
    if (k.type == "middle")
        return n % 2 == 1 && a == n / 2;
    if (k.type == "right_after")
        return b >= 0 && a == b + 1;
    if (k.type == "right_before")
        return b >= 0 && a == b - 1;
    if (k.type == "somewhere_before")
        return b >= 0 && a < b;
    if (k.type == "next_to")
        return b >= 0 && std::abs(a - b) == 1;
    if (k.type == "not_next_to")
        return b >= 0 && std::abs(a - b) != 1;
    if (k.type == "between")
        return b >= 0 && c >= 0 && ((b < a && a < c) || (c < a && a < b));
    if (k.type == "not_at_an_end")
        return a != 0 && a != n - 1;
    return false;
}

std::string the(const std::string& name) {
    return "the " + spoken(name);
}

std::string say(const Clue& k) {
    const std::string a = kit::capitalized(the(k.a));
    if (k.type == "first")
        return a + " is first.";
    if (k.type == "last")
        return a + " is last.";
    if (k.type == "middle")
        return a + " is in the middle.";
    if (k.type == "right_after")
        return a + " is right after " + the(k.b) + ".";
    if (k.type == "right_before")
        return a + " is right before " + the(k.b) + ".";
    if (k.type == "somewhere_before")
        return a + " comes somewhere before " + the(k.b) + ".";
    if (k.type == "next_to")
        return a + " is next to " + the(k.b) + ".";
    if (k.type == "not_next_to")
        return a + " is not next to " + the(k.b) + ".";
    if (k.type == "between")
        return a + " is between " + the(k.b) + " and " + the(k.c) + ".";
    return a + " is not at either end.";
}

std::string rowText(const Row& row) {
    std::vector<std::string> said;
    for (const auto& r : row)
        said.push_back(spoken(r));
    return kit::joinWords(said);
}

bool fitsAll(const std::vector<Clue>& clues, const Row& row, int skip = -1) {
    for (int i = 0; i < static_cast<int>(clues.size()); ++i)
        if (i != skip && !holds(clues[i], row))
            return false;
    return true;
}

// Every true direction of a kind the difficulty allows.
std::vector<Clue> trueClues(const Row& row, const std::set<std::string>& kinds) {
    std::vector<Clue> out;
    auto offer = [&](Clue k) {
        if (kinds.count(k.type) && holds(k, row))
            out.push_back(std::move(k));
    };
    for (const auto& a : row) {
        for (const char* t : {"first", "last", "middle", "not_at_an_end"})
            offer({t, a, "", ""});
        for (const auto& b : row) {
            if (b == a)
                continue;
            for (const char* t :
                 {"right_after", "right_before", "somewhere_before", "next_to", "not_next_to"})
                offer({t, a, b, ""});
            for (const auto& c : row)
                if (c != a && c != b && b < c)
                    offer({"between", a, b, c});
        }
    }
    // A pair said both ways is one direction: keep next_to with a before b in the row only.
    return out;
}

struct Plan {
    int objects;
    int clues;
    std::set<std::string> kinds;
    int mostPlaces; // at most this many of first/last/middle
};

Plan planFor(int d, double grade) {
    const bool older = grade >= 1;
    switch (d) {
    case 1:
        return {3, 2, {"first", "last", "middle"}, 2};
    case 2:
        return {3, 2, {"first", "last", "right_after", "right_before", "next_to"}, 1};
    case 3:
        return {4, 3, {"first", "last", "right_after", "right_before", "next_to"}, 2};
    case 4:
        return {
            older ? 5 : 4,
            3,
            {"first", "last", "middle", "right_after", "right_before", "between", "not_next_to"},
            1};
    default:
        // Three directions, so that with four pictures each wrong one forgets a different one;
        // four things, so that three of these weaker directions still pin the row down.
        return {4,
                3,
                {"last", "first", "right_after", "between", "not_next_to", "somewhere_before",
                 "not_at_an_end"},
                1};
    }
}

class FollowingDirections : public SectionGenerator {
public:
    std::string key() const override { return "following_directions"; }
    int version() const override { return 2; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Following Directions", Battery::verbal,
                "Listen carefully to where each thing is in the row, from left to right. Then "
                "choose the picture that shows it.",
                "Listening to directions with several steps and keeping them all in mind."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        const Plan plan = planFor(d, kit::gradeOf(pack));
        Rng rng = kit::rngFor(seed, key() + "/" + pack.level + "/" + std::to_string(d));

        Row row;
        std::string spare;
        std::vector<Clue> clues;
        std::vector<Row> all;
        // Draw a row and a smallest set of directions that pins it down; most draws give the
        // planned number of directions at once.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const auto picks = rng.sample(static_cast<int>(kThings.size()), plan.objects + 1);
            row.clear();
            for (int i = 0; i < plan.objects; ++i)
                row.push_back(kThings[picks[i]]);
            spare = kThings[picks[plan.objects]];
            all.clear();
            Row perm = row;
            std::sort(perm.begin(), perm.end());
            do
                all.push_back(perm);
            while (std::next_permutation(perm.begin(), perm.end()));
            auto candidates = trueClues(row, plan.kinds);
            rng.shuffle(candidates);
            std::vector<Clue> chosen;
            auto count = [&](const std::vector<Clue>& cs) {
                int n = 0;
                for (const auto& r : all)
                    n += fitsAll(cs, r) ? 1 : 0;
                return n;
            };
            for (const auto& k : candidates) {
                if (count(chosen) == 1)
                    break;
                std::vector<Clue> more = chosen;
                more.push_back(k);
                if (count(more) < count(chosen))
                    chosen = std::move(more);
            }
            for (int i = static_cast<int>(chosen.size()) - 1; i >= 0; --i) {
                std::vector<Clue> fewer = chosen;
                fewer.erase(fewer.begin() + i);
                if (count(fewer) == 1)
                    chosen = std::move(fewer);
            }
            int places = 0;
            for (const auto& k : chosen)
                places += (k.type == "first" || k.type == "last" || k.type == "middle") ? 1 : 0;
            clues = chosen;
            if (count(chosen) == 1 && static_cast<int>(chosen.size()) == plan.clues &&
                places <= plan.mostPlaces)
                break;
        }

        // Wrong rows: each keeps every direction but one, a different one each.
        std::set<Row> seen{row};
        std::vector<std::pair<Row, int>> wrongRows; // row, the direction it breaks
        const std::size_t want = static_cast<std::size_t>(pack.choices) - 1;
        for (int k = 0; k < static_cast<int>(clues.size()) && wrongRows.size() < want; ++k) {
            std::vector<Row> near;
            for (const auto& r : all)
                if (!holds(clues[k], r) && fitsAll(clues, r, k) && !seen.count(r))
                    near.push_back(r);
            if (!near.empty()) {
                const Row& r = near[rng.below(near.size())];
                seen.insert(r);
                wrongRows.push_back({r, k});
            }
        }
        // Short lists of directions leave room: the right row with one thing swapped for
        // another, which breaks every direction about the thing it replaces.
        for (std::size_t i = 0; wrongRows.size() < want && i < 2 * row.size(); ++i) {
            Row r = row;
            if (i < row.size())
                r[i] = spare;
            else
                std::swap(r[i - row.size()], r[(i - row.size() + 1) % row.size()]);
            if (!fitsAll(clues, r) && seen.insert(r).second)
                wrongRows.push_back({r, -1});
        }

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, d, {"listening", "following directions"});
        std::string said;
        for (const auto& k : clues)
            said += " " + say(k);
        item.stem.text = "Listen. The things stand in a row from left to right." + said +
                         " Which picture shows the row?";
        item.extra["layout"] = {{"type", "listen"}};
        auto choice = [&](const Row& r) {
            return kit::ChoiceSpec{rowText(r), kit::keep(out.pictures, objectRow(r)), nullptr};
        };
        std::vector<kit::ChoiceSpec> others;
        for (const auto& [w, broken] : wrongRows)
            others.push_back(choice(w));
        const std::string letter = kit::placeChoices(item, choice(row), others, rng);

        std::string why =
            "From left to right the row is " + rowText(row) + ", and it keeps every direction.";
        // The most tempting wrong picture breaks only the last direction heard.
        for (auto it = wrongRows.rbegin(); it != wrongRows.rend(); ++it)
            if (it->second >= 0) {
                std::string wrongLetter;
                for (const auto& c : item.choices)
                    if (c.text && *c.text == rowText(it->first))
                        wrongLetter = c.id;
                std::string broken = say(clues[it->second]);
                broken[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(broken[0])));
                broken.pop_back();
                why += " Picture " + wrongLetter + " keeps all but one: it forgets that " + broken +
                       ".";
                break;
            }
        item.explanation.text = kit::explain(why, letter);
        Json cluesJson = Json::array();
        for (const auto& k : clues) {
            Json c{{"type", k.type}, {"a", k.a}};
            if (!k.b.empty())
                c["b"] = k.b;
            if (!k.c.empty())
                c["c"] = k.c;
            cluesJson.push_back(c);
        }
        Json rows = Json::array();
        for (const auto& c : item.choices) {
            if (c.text && *c.text == rowText(row)) {
                rows.push_back(row);
                continue;
            }
            for (const auto& [w, broken] : wrongRows)
                if (c.text && *c.text == rowText(w))
                    rows.push_back(w);
        }
        item.extra["rule"] = kit::wordRuleFor(
            item, rowText(row), {{"order", row}, {"clues", cluesJson}, {"rows", rows}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeFollowingDirectionsGenerator() {
    return std::make_unique<FollowingDirections>();
}

} // namespace qv::gen
