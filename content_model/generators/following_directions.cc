// Following directions: listen to where things are in a row and find the picture that shows
// it. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":K,"values":[choice texts],"order":[objects left to right]}
//   Each picture choice is a row of objects and its text lists them left to right ("cat, dog,
//   star"); K is the row the directions describe, and the directions always pin down the whole
//   row, so no other choice fits them.
#include "content_model/generators/following_directions.h"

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

std::string the(const std::string& name) {
    return "the " + spoken(name);
}

std::string rowText(const std::vector<std::string>& row) {
    std::vector<std::string> said;
    for (const auto& r : row)
        said.push_back(spoken(r));
    return kit::joinWords(said);
}

class FollowingDirections : public SectionGenerator {
public:
    std::string key() const override { return "following_directions"; }
    int version() const override { return 1; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Following Directions", Battery::verbal,
                "Listen carefully to where each thing is. Then choose the picture that shows it.",
                "Listening to directions with several steps and keeping them in mind."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        const int count = d == 1 ? 2 : d <= 3 ? 3 : 4;
        Rng rng = kit::rngFor(seed, key() + "/" + pack.level + "/" + std::to_string(d));
        const auto picks = rng.sample(static_cast<int>(kThings.size()), count + 1);
        std::vector<std::string> row;
        for (int i = 0; i < count; ++i)
            row.push_back(kThings[picks[i]]);
        const std::string spare = kThings[picks[count]];

        std::string say;
        switch (d) {
        case 1:
            say =
                "Find the picture with " + the(row[0]) + " first and " + the(row[1]) + " after it.";
            break;
        case 2:
            say = "Find the picture with " + the(row[0]) + " first, then " + the(row[1]) +
                  ", then " + the(row[2]) + ".";
            break;
        case 3:
            say = "Find the picture where " + the(row[1]) + " is in the middle and " + the(row[2]) +
                  " is last.";
            break;
        case 4:
            say = "Find the picture with " + the(row[0]) + " first, then " + the(row[1]) +
                  ", then " + the(row[2]) + ", and " + the(row[3]) + " last.";
            break;
        default:
            say = "Find the picture where " + the(row[3]) + " is last, " + the(row[0]) +
                  " is first, and " + the(row[1]) + " is right after " + the(row[0]) + ".";
            break;
        }
        if (d == 3)
            say = "Listen. " + say;

        // Wrong rows: the same things in other orders, or with one thing swapped for another.
        std::set<std::vector<std::string>> seen{row};
        std::vector<std::vector<std::string>> wrongRows;
        std::vector<std::string> perm = row;
        std::sort(perm.begin(), perm.end());
        std::vector<std::vector<std::string>> orders;
        do
            orders.push_back(perm);
        while (std::next_permutation(perm.begin(), perm.end()));
        rng.shuffle(orders);
        for (const auto& o : orders)
            if (wrongRows.size() + 1 < static_cast<std::size_t>(pack.choices) &&
                seen.insert(o).second)
                wrongRows.push_back(o);
        for (std::size_t i = 0; wrongRows.size() + 1 < static_cast<std::size_t>(pack.choices);
             ++i) {
            std::vector<std::string> swapped = row;
            swapped[i % swapped.size()] = spare;
            if (i >= swapped.size())
                std::swap(swapped.front(), swapped.back());
            if (seen.insert(swapped).second)
                wrongRows.push_back(swapped);
        }

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, d, {"listening", "following directions"});
        item.stem.text = say;
        item.extra["layout"] = {{"type", "listen"}};
        auto choice = [&](const std::vector<std::string>& r) {
            return kit::ChoiceSpec{rowText(r), kit::keep(out.pictures, objectRow(r)), nullptr};
        };
        std::vector<kit::ChoiceSpec> others;
        for (const auto& w : wrongRows)
            others.push_back(choice(w));
        const std::string letter = kit::placeChoices(item, choice(row), others, rng);
        item.explanation.text = kit::explain(
            "The directions give this order from left to right: " + rowText(row) + ".", letter);
        item.extra["rule"] = kit::wordRuleFor(item, rowText(row), {{"order", row}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeFollowingDirectionsGenerator() {
    return std::make_unique<FollowingDirections>();
}

} // namespace qv::gen
