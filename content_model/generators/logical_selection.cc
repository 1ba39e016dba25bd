// Logical selection: who is tallest, oldest or fastest, worked out from a few comparisons.
// Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"order":[names from most to least],
//    "facts":[[more, less]...],"ask":"most"|"least"|"second"}
//   Each fact says its first name has more of the quality than its second; the facts link every
//   name in one chain, so "order" is the only order they allow. W is the name asked about.
#include "content_model/generators/logical_selection.h"

#include "content_model/generators/section_kit.h"

#include <algorithm>

namespace qv::gen {
namespace {

const std::vector<std::string> kNames{"Ana", "Ben",  "Cal", "Dee", "Eva", "Finn",
                                      "Gus", "Hana", "Ivy", "Jon", "Kai", "Lena"};

struct Quality {
    const char* more; // "taller"
    const char* less; // "shorter"
    const char* most; // "tallest"
    const char* least;
};
const std::vector<Quality> kQualities{{"taller", "shorter", "tallest", "shortest"},
                                      {"older", "younger", "oldest", "youngest"},
                                      {"faster", "slower", "fastest", "slowest"},
                                      {"heavier", "lighter", "heaviest", "lightest"},
                                      {"stronger", "weaker", "strongest", "weakest"}};

class LogicalSelection : public SectionGenerator {
public:
    std::string key() const override { return "logical_selection"; }
    int version() const override { return 1; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Logical Selection", Battery::verbal,
                "Read the facts carefully. Use only what they tell you to find the answer.",
                "Reasoning from given facts to a conclusion that must be true."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        const double f = kit::levelFraction(pack);
        // More people and mixed-up facts as difficulty and level rise.
        const int people = std::min(6, 3 + (d - 1) / 2 + (f > 0.5 && d >= 3 ? 1 : 0));
        Rng rng = kit::rngFor(seed, key() + "/" + pack.level + "/" + std::to_string(d));
        const auto picks = rng.sample(static_cast<int>(kNames.size()), people);
        std::vector<std::string> order;
        for (int i : picks)
            order.push_back(kNames[i]);
        const Quality& qual = kQualities[rng.below(kQualities.size())];

        // Facts between neighbours in the order, some said the other way round ("less than").
        std::vector<std::pair<std::string, std::string>> facts;
        for (std::size_t i = 0; i + 1 < order.size(); ++i)
            facts.push_back({order[i], order[i + 1]});
        // Facts told out of order from difficulty 2: backwards, then mixed up.
        if (d == 2)
            std::reverse(facts.begin(), facts.end());
        else if (d >= 3)
            rng.shuffle(facts);
        std::string stem;
        for (const auto& [a, b] : facts) {
            // Harder items say some facts the other way round.
            if (d >= 4 && rng.chance(0.5))
                stem += b + " is " + qual.less + " than " + a + ". ";
            else
                stem += a + " is " + qual.more + " than " + b + ". ";
        }
        std::string ask = "most";
        std::string question = std::string("Who is the ") + qual.most + "?";
        std::string answer = order.front();
        if (d == 3 || (d >= 4 && rng.chance(0.5))) {
            ask = "least";
            question = std::string("Who is the ") + qual.least + "?";
            answer = order.back();
        }
        if (d == 5 && people >= 4) {
            ask = "second";
            question = std::string("Who is the second ") + qual.most + "?";
            answer = order[1];
        }
        std::vector<std::string> wrong;
        for (const auto& n : order)
            if (n != answer)
                wrong.push_back(n);
        for (const auto& n : kNames)
            if (wrong.size() + 1 < static_cast<std::size_t>(pack.choices) &&
                std::find(order.begin(), order.end(), n) == order.end())
                wrong.push_back(n);
        rng.shuffle(wrong);
        wrong.resize(pack.choices - 1);

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, d, {"logical reasoning", "ordering"});
        item.stem.text = stem + question;
        const std::string letter =
            kit::placeChoices(item, {answer, "", nullptr}, kit::asTextChoices(wrong), rng);
        item.explanation.text = kit::explain(
            "Put the facts in one line, from " + std::string(qual.most) + " to " + qual.least +
                ": " + kit::joinWords(order) + ". " + answer + " is the " +
                (ask == "second"  ? std::string("second ") + qual.most
                 : ask == "least" ? qual.least
                                  : qual.most) +
                ".",
            letter);
        Json factList = Json::array();
        for (const auto& [a, b] : facts)
            factList.push_back({a, b});
        item.extra["rule"] = kit::wordRuleFor(
            item, answer,
            {{"order", order}, {"facts", factList}, {"ask", ask}, {"quality", qual.more}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeLogicalSelectionGenerator() {
    return std::make_unique<LogicalSelection>();
}

} // namespace qv::gen
