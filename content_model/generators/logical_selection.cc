// Logical selection: who is tallest, oldest or fastest, worked out from a few comparisons.
// Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"order":[names from most to least],
//    "facts":[[more, less]...],"ask":"most"|"least"|"second"}
//   Each fact says its first name has more of the quality than its second; the facts link every
//   name in one chain, so "order" is the only order they allow. W is the name asked about.
// Other items ask what a thing always has ("A garden always has:"), recorded as
//   {"kind":"word","key":W,"values":[...],"thing":T,"always":W,"often":[choices it may lack]}
//   Every wrong choice is something the thing often has but can be without, and not one a child
//   is taught it always has (every word has a vowel, a habitat gives water, a clock's face is
//   where it shows the time).
#include "content_model/generators/logical_selection.h"

#include "content_model/generators/grade_pick.h"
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
const std::vector<Quality> kQualities{
    {"taller", "shorter", "tallest", "shortest"},   {"older", "younger", "oldest", "youngest"},
    {"faster", "slower", "fastest", "slowest"},     {"heavier", "lighter", "heaviest", "lightest"},
    {"stronger", "weaker", "strongest", "weakest"}, {"louder", "quieter", "loudest", "quietest"},
    {"bigger", "smaller", "biggest", "smallest"},   {"happier", "sadder", "happiest", "saddest"},
    {"richer", "poorer", "richest", "poorest"},     {"cleaner", "dirtier", "cleanest", "dirtiest"},
    {"neater", "messier", "neatest", "messiest"},   {"hungrier", "fuller", "hungriest", "fullest"}};

// What a thing always has, and what it often has but can do without, easy to hard.
struct Always {
    const char* thing;  // "A garden"
    const char* always; // "plants"
    std::vector<const char*> often;
};
const std::vector<Always> kAlways{
    {"A garden", "plants", {"flowers", "a fence", "a gate", "vegetables", "a pond"}},
    {"A book", "pages", {"pictures", "a story", "a bookmark", "chapters", "a hard cover"}},
    {"A bicycle", "wheels", {"a bell", "a basket", "a light", "a helmet", "gears"}},
    {"A song", "sounds", {"words", "a drum", "a singer", "a chorus", "a piano"}},
    {"A shoe", "a sole", {"laces", "a buckle", "a heel", "socks", "stripes"}},
    {"A house", "a roof", {"a garden", "a chimney", "a garage", "stairs", "a porch"}},
    {"A river", "water", {"fish", "boats", "a bridge", "rocks", "a dam"}},
    {"A clock",
     "a way to show the time",
     {"numbers", "hands", "a bell", "a battery", "a pendulum"}},
    {"A school", "students", {"a playground", "a bus", "a library", "a flag", "a gym"}},
    {"A tree", "roots", {"leaves", "fruit", "flowers", "a nest", "branches to climb"}},
    {"A game", "rules", {"a ball", "a board", "a winner", "dice", "a team"}},
    {"A letter in the mail",
     "an address",
     {"a birthday card", "a card", "a photo", "a long message", "a drawing"}},
    {"A bird", "feathers", {"a nest", "a song", "bright colors", "a long tail", "a cage"}},
    {"A chair", "a seat", {"four legs", "arms", "a cushion", "wheels", "a high back"}},
    {"A zoo", "animals", {"lions", "a gift shop", "an aquarium", "a train", "elephants"}},
    {"A pizza", "a crust", {"cheese", "pepperoni", "mushrooms", "olives", "tomato sauce"}},
    {"A car", "wheels", {"a radio", "a sunroof", "four doors", "air conditioning", "a trailer"}},
    {"A snowman", "snow", {"a carrot nose", "a scarf", "a hat", "buttons", "stick arms"}},
    {"A fish", "gills", {"scales", "stripes", "a bowl", "sharp teeth", "a long tail"}},
    {"A mirror", "a shiny surface", {"a frame", "a handle", "a light", "a stand", "a cover"}},
    {"A sandwich", "bread", {"cheese", "butter", "meat", "lettuce", "jam"}},
    {"A lake", "water", {"ducks", "a beach", "boats", "ice", "a dock"}},
    {"A party", "guests", {"a cake", "balloons", "music", "presents", "games"}},
    {"A farm", "land", {"cows", "a tractor", "a barn", "chickens", "corn"}},
    {"A city", "people", {"a subway", "tall buildings", "a zoo", "a river", "a stadium"}},
    {"A circle", "a center", {"a color", "a line through it", "a dot", "a corner", "a label"}},
    {"A storm", "wind", {"thunder", "snow", "hail", "a rainbow", "lightning"}},
    {"A shadow", "light", {"a person", "a tree", "the sun", "a wall", "darkness all around"}},
    {"A race", "a finish", {"a medal", "runners", "a whistle", "a crowd", "a track"}},
    {"A map", "places", {"roads", "colors", "a key", "mountains", "cities"}},
    {"A word",
     "letters",
     {"a silent letter", "a picture", "a meaning you know", "a capital", "rhymes"}},
    {"A museum", "exhibits", {"paintings", "dinosaur bones", "a gift shop", "a guide", "statues"}},
    {"A sentence", "words", {"a comma", "a name", "a question mark", "an adjective", "a number"}},
    {"A team", "members", {"a coach", "uniforms", "a trophy", "a mascot", "fans"}},
    {"A triangle",
     "three sides",
     {"a right angle", "equal sides", "a color", "a point at the top", "a label"}},
    {"An orchestra", "musicians", {"violins", "a stage", "an audience", "drums", "a piano"}},
    {"A conversation",
     "speakers",
     {"a telephone", "a question", "an argument", "a table", "laughter"}},
    {"A journey", "a starting point", {"a suitcase", "a car", "a map", "a ticket", "a hotel"}},
    {"A library", "books", {"computers", "a librarian", "tables", "a quiet room", "magazines"}},
    {"A recipe", "ingredients", {"an oven", "sugar", "a picture", "a timer", "eggs"}},
    {"A contest", "competitors", {"a prize", "judges", "a stage", "an audience", "a trophy"}},
    {"An island", "water around it", {"palm trees", "a beach", "a volcano", "people", "a harbor"}},
    {"A calendar", "dates", {"pictures", "holidays", "a month name in red", "notes", "a spiral"}},
    {"An election", "voters", {"posters", "a debate", "a parade", "a tie", "speeches"}},
    {"A mountain", "height", {"snow", "a trail", "trees", "a cave", "a peak of ice"}},
    {"A forest", "trees", {"bears", "a path", "a river", "a cabin", "mushrooms"}},
    {"A hospital",
     "patients",
     {"an ambulance", "a helicopter", "a gift shop", "a garden", "visitors"}},
    {"A debate",
     "opposing views",
     {"a winner", "a microphone", "an audience", "a judge", "a timer"}},
    {"An experiment",
     "a test",
     {"a laboratory", "goggles", "chemicals", "a microscope", "an explosion"}},
    {"A democracy",
     "citizens who vote",
     {"a king", "a parliament building", "a flag", "political parties", "a written constitution"}},
    {"A biography",
     "a subject",
     {"photographs", "an index", "a famous person", "a happy ending", "chapters"}},
    {"An argument",
     "a disagreement",
     {"shouting", "a winner", "anger", "two friends", "an apology"}},
    {"A bargain", "a price", {"a store", "a coupon", "money in coins", "a sale sign", "a receipt"}},
    {"A habitat", "living things", {"a river", "trees", "predators", "sunlight", "grass"}},
    {"A vacation", "time away", {"a beach", "an airplane", "a hotel", "a camera", "souvenirs"}},
    {"A tradition",
     "a custom repeated over time",
     {"a holiday", "a parade", "special food", "costumes", "a song"}},
    {"A contract",
     "an agreement",
     {"a lawyer", "a signature in ink", "a stamp", "small print", "a deadline"}},
    {"An invention", "a creator", {"a patent", "a motor", "buttons", "a battery", "a factory"}},
    {"A friendship",
     "at least two people",
     {"shared secrets", "arguments", "sleepovers", "gifts", "the same school"}},
    {"A mystery", "something unknown", {"a detective", "a clue", "a crime", "a butler", "a map"}},
    {"A country", "borders", {"a coast", "mountains", "a king", "an army", "a capital by a river"}},
    {"A planet", "an orbit", {"moons", "rings", "air", "oceans", "life"}},
    {"A trial",
     "a judge",
     {"a jury", "witnesses", "a reporter", "a confession", "a guilty verdict"}},
    {"A rescue",
     "someone who needs help",
     {"a helicopter", "a rope", "firefighters", "a boat", "a search dog"}},
};

class LogicalSelection : public SectionGenerator {
public:
    std::string key() const override { return "logical_selection"; }
    int version() const override { return 4; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Logical Selection", Battery::verbal,
                "Read the facts carefully. Use only what they tell you to find the answer.",
                "Reasoning from given facts to a conclusion that must be true."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        const double f = kit::levelFraction(pack);
        // Half of the items ask what a thing always has: the older the level, the further into
        // the table of ideas. Packs two levels apart use parts of it that do not overlap.
        if (seed % 2 == 1)
            return makeAlways(pack, d, seed / 2);
        // More people and mixed-up facts as difficulty and level rise.
        const int people = std::min(6, 3 + (d - 1) / 2 + (f > 0.5 && d >= 3 ? 1 : 0));
        Rng rng = kit::rngFor(seed, key() + "/" + pack.level + "/" + std::to_string(d));
        const auto picks = rng.sample(static_cast<int>(kNames.size()), people);
        std::vector<std::string> order;
        for (int i : picks)
            order.push_back(kNames[i]);
        // Grade 3 compares height, age, speed, size, mood and cleanliness; grades 6-8 weight,
        // strength, loudness, wealth, tidiness and hunger; grades 4-5 any of them, so packs two
        // grades apart never ask the same chain.
        const std::vector<std::size_t> mine =
            pack.level == "D"   ? std::vector<std::size_t>{0, 1, 2, 6, 7, 9}
            : pack.level == "F" ? std::vector<std::size_t>{3, 4, 5, 8, 10, 11}
                                : std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        const Quality& qual = kQualities[mine[rng.below(mine.size())]];

        // Facts between neighbours in the order, some said the other way round ("less than").
        std::vector<std::pair<std::string, std::string>> facts;
        for (std::size_t i = 0; i + 1 < order.size(); ++i)
            facts.push_back({order[i], order[i + 1]});
        // Facts told out of order from difficulty 2: backwards, then mixed up.
        if (d == 2)
            std::reverse(facts.begin(), facts.end());
        else if (d >= 3)
            rng.shuffle(facts);
        // Difficulty 1 asks for the end of the line the facts name ("taller", the tallest).
        // Difficulty 2 turns one thing round: it asks for the other end, or says every fact the
        // other way round ("shorter than") and asks for the tallest. From difficulty 3 either
        // end is asked; at 3 the facts are all said one way, from 4 each its own way.
        const bool askLeast = d >= 3 ? rng.chance(0.5) : d == 2 && rng.chance(0.5);
        const bool allReversed = d == 3 ? rng.chance(0.5) : d == 2 && !askLeast;
        std::string stem;
        for (const auto& [a, b] : facts) {
            if (allReversed || (d >= 4 && rng.chance(0.5)))
                stem += b + " is " + qual.less + " than " + a + ". ";
            else
                stem += a + " is " + qual.more + " than " + b + ". ";
        }
        std::string ask = "most";
        std::string question = std::string("Who is the ") + qual.most + "?";
        std::string answer = order.front();
        if (askLeast) {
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

private:
    Generated makeAlways(const PackContext& pack, int d, std::uint64_t seed) const {
        // Every difficulty draws from the pack's whole part of the table: the ideas differ in
        // how familiar they are, not in the reasoning asked.
        const kit::Window w = kit::windowFor(pack, {3, 5, /*byLevel=*/true});
        const auto n = static_cast<double>(kAlways.size());
        const auto begin = static_cast<std::size_t>(w.begin * n);
        const auto end = std::max(begin + 1, static_cast<std::size_t>(w.end * n));
        const std::size_t i = begin + (seed * 5 + static_cast<std::uint64_t>(d)) % (end - begin);
        const Always& a = kAlways[i];
        Rng rng = kit::rngFor(seed, key() + "/always");
        std::vector<std::string> wrong(a.often.begin(), a.often.end());
        rng.shuffle(wrong);
        wrong.resize(pack.choices - 1);
        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, d, {"logical reasoning", "essentials"});
        item.stem.text = std::string(a.thing) + " always has:";
        const std::string letter =
            kit::placeChoices(item, {a.always, "", nullptr}, kit::asTextChoices(wrong), rng);
        std::string lower = a.thing;
        lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
        item.explanation.text = kit::explain(
            "There is no " + lower.substr(lower.find(' ') + 1) + " without " + a.always +
                ". It may have " + wrong[0] + ", but it does not need it: many do not.",
            letter);
        item.extra["rule"] = kit::wordRuleFor(
            item, a.always, {{"thing", a.thing}, {"always", a.always}, {"often", wrong}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeLogicalSelectionGenerator() {
    return std::make_unique<LogicalSelection>();
}

} // namespace qv::gen
