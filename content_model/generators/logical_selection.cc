// Logical selection: who is tallest, oldest or fastest, worked out from a few comparisons.
// Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"groups":[[names]...from most to least],
//    "facts":[[more, less]...],"ask":{"end":"most"|"least","rank":R},"quality":Q}
//   Each fact says its first name has more of the quality than its second; a fact joins each
//   name of a group to each name of the next, so the order within a group of two is left open.
//   W, the name asked about (R-th from the asked end), is a group of one. Every choice is one
//   of the five people the facts compare.
// Other items ask what a thing always has ("A garden always has:"), recorded as
//   {"kind":"word","key":W,"values":[...],"thing":T,"always":W,"often":[choices it may lack]}
//   Every wrong choice is something the thing often has but can be without, and not one a child
//   is taught it always has (every word has a vowel, a habitat gives water, a clock's face is
//   where it shows the time).
#include "content_model/generators/logical_selection.h"

#include "content_model/generators/difficulty_model.h"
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
    int version() const override { return 6; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Logical Selection", Battery::verbal,
                "Read the facts carefully. Use only what they tell you to find the answer.",
                "Reasoning from given facts to a conclusion that must be true."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        // Half of the items ask what a thing always has: the older the level, the further into
        // the table of ideas. Packs two levels apart use parts of it that do not overlap.
        if (seed % 2 == 1)
            return makeAlways(pack, d, seed / 2);
        return makeChain(pack, d, seed);
    }

private:
    // Five people compared, every one of them a choice. Stages, easy to hard:
    //   1 the line told from one end in that end's words ("taller" from the top), that end asked;
    //   2 the same telling, the other end asked;
    //   3 the facts mixed up, all said one way, either end asked;
    //   4 mixed up, each fact said its own way ("taller" or "shorter"), either end asked;
    //   5 as 4, asked second from an end;
    //   6 as 4, but the facts leave two people in either order; asked the place they fix next
    //     to that pair, the middle only counted from the other end;
    //   7 as 6, asked the middle ("third tallest") counted from an end past a pair left open.
    // The difficulty model's row names the stages a level's difficulty allows (grade 3 climbs
    // stages 1-5 with difficulty, grades 4-5 stages 2-6, grades 6-8 stages 3-7).
    static int stageFor(const PackContext& pack, int d, std::uint64_t seed) {
        const difficulty::Bounds* row = difficulty::boundsFor("logical_selection", pack, d);
        if (!row) // levels without rows take grade 3's
            row = difficulty::boundsFor("logical_selection", difficulty::Family::elementary, d, 3);
        std::vector<int> stages;
        for (const auto& form : row ? row->forms : std::vector<std::string>{})
            if (const int s = difficulty::chainStageOf(form); s > 0)
                stages.push_back(s);
        if (stages.empty())
            return d;
        return stages[(seed / 2) % stages.size()];
    }

    Generated makeChain(const PackContext& pack, int d, std::uint64_t seed) const {
        const int stage = stageFor(pack, d, seed);
        Rng rng = kit::rngFor(seed, key() + "/" + pack.level + "/" + std::to_string(d));
        // Grade 3 compares height, age, speed, size, mood and cleanliness; grades 6-8 weight,
        // strength, loudness, wealth, tidiness and hunger; grades 4-5 any of them, so packs two
        // grades apart never ask the same chain.
        const std::vector<std::size_t> mine =
            pack.level == "D"   ? std::vector<std::size_t>{0, 1, 2, 6, 7, 9}
            : pack.level == "F" ? std::vector<std::size_t>{3, 4, 5, 8, 10, 11}
                                : std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        const Quality& qual = kQualities[mine[rng.below(mine.size())]];

        // Groups from most to least: everyone in a group has more than everyone in the next,
        // and two in one group are left in either order.
        std::vector<int> sizes{1, 1, 1, 1, 1};
        if (stage == 6)
            sizes = rng.pick(std::vector<std::vector<int>>{
                {2, 1, 1, 1}, {1, 2, 1, 1}, {1, 1, 2, 1}, {1, 1, 1, 2}});
        else if (stage >= 7) // the middle counted past a pair
            sizes = rng.pick(std::vector<std::vector<int>>{{2, 1, 1, 1}, {1, 1, 1, 2}, {2, 1, 2}});
        const auto picks = rng.sample(static_cast<int>(kNames.size()), 5);
        std::vector<std::vector<std::string>> groups;
        std::vector<std::string> line; // everyone from most to least, pairs in either order
        std::vector<int> sizeAt;       // the size of the group holding each place of the line
        for (int size : sizes) {
            groups.emplace_back();
            for (int k = 0; k < size; ++k) {
                line.push_back(kNames[picks[line.size()]]);
                groups.back().push_back(line.back());
                sizeAt.push_back(size);
            }
        }
        const int n = static_cast<int>(line.size());

        // The place asked, 0 for the most, and the end it is counted from: the nearer one, or
        // either for the middle.
        int place = 0;
        const bool fromTop = rng.chance(0.5);
        if (stage <= 2)
            place = (stage == 1) == fromTop ? 0 : n - 1;
        else if (stage <= 4)
            place = fromTop ? 0 : n - 1;
        else if (stage == 5)
            place = fromTop ? 1 : n - 2;
        else if (stage == 6) {
            // A place the facts fix right next to the pair they leave open.
            std::vector<int> nextToPair;
            for (int p = 0; p < n; ++p)
                if (sizeAt[p] == 1 &&
                    ((p > 0 && sizeAt[p - 1] == 2) || (p + 1 < n && sizeAt[p + 1] == 2)))
                    nextToPair.push_back(p);
            place = rng.pick(nextToPair);
        } else
            place = n / 2;
        bool askTop = place * 2 + 1 < n || (place * 2 + 1 == n && fromTop);
        if (stage >= 7 && sizeAt.front() != sizeAt.back())
            askTop = sizeAt.front() == 2; // counted from the end the pair is at
        else if (stage == 6 && place * 2 + 1 == n)
            askTop = sizeAt.front() == 1; // counted from the end away from the pair
        const int rank = askTop ? place + 1 : n - place;

        // Every fact between neighbouring groups: more first, less second.
        std::vector<std::pair<std::string, std::string>> facts;
        for (std::size_t g = 0; g + 1 < groups.size(); ++g)
            for (const auto& a : groups[g])
                for (const auto& b : groups[g + 1])
                    facts.push_back({a, b});
        // How each fact is said: true for "a is taller than b", false for "b is shorter than a".
        std::vector<bool> saidMore(facts.size(), true);
        if (stage <= 2) {
            // Told from one end: from the top in "taller", from the bottom in "shorter".
            if (!fromTop) {
                std::reverse(facts.begin(), facts.end());
                saidMore.assign(facts.size(), false);
            }
        } else {
            // Never by chance in the told order, from either end.
            const auto inOrder = facts;
            auto reversed = facts;
            std::reverse(reversed.begin(), reversed.end());
            do
                rng.shuffle(facts);
            while (facts == inOrder || facts == reversed);
            if (stage == 3) {
                saidMore.assign(facts.size(), rng.chance(0.5));
            } else {
                for (std::size_t i = 0; i < facts.size(); ++i)
                    saidMore[i] = rng.chance(0.5);
                if (std::count(saidMore.begin(), saidMore.end(), true) == 0 ||
                    std::count(saidMore.begin(), saidMore.end(), false) == 0) {
                    const std::size_t i = rng.below(saidMore.size());
                    saidMore[i] = !saidMore[i];
                }
            }
        }
        std::string stem;
        for (std::size_t i = 0; i < facts.size(); ++i) {
            const auto& [a, b] = facts[i];
            stem += saidMore[i] ? a + " is " + qual.more + " than " + b + ". "
                                : b + " is " + qual.less + " than " + a + ". ";
        }
        static const char* ordinals[] = {"", "", "second ", "third "};
        const std::string asked = ordinals[rank] + std::string(askTop ? qual.most : qual.least);
        const std::string answer = line[place];

        std::vector<std::string> wrong;
        for (const auto& who : line)
            if (who != answer)
                wrong.push_back(who);
        rng.shuffle(wrong);
        wrong.resize(std::min<std::size_t>(wrong.size(), pack.choices - 1));

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, d, {"logical reasoning", "ordering"});
        item.stem.text = stem + "Who is the " + asked + "?";
        const std::string letter =
            kit::placeChoices(item, {answer, "", nullptr}, kit::asTextChoices(wrong), rng);
        std::vector<std::string> told;
        for (const auto& g : groups)
            told.push_back(g.size() == 1 ? g[0]
                                         : g[0] + " and " + g[1] + " (the facts do not say which " +
                                               "of them is " + qual.more + ")");
        item.explanation.text = kit::explain(
            "Put the facts in order, from " + std::string(qual.most) + " to " + qual.least + ": " +
                kit::joinWords(told, groups.size() == line.size() ? ", " : ", then ") + ". " +
                answer + " is the " + asked + ".",
            letter);
        Json factList = Json::array();
        for (const auto& [a, b] : facts)
            factList.push_back({a, b});
        item.extra["rule"] =
            kit::wordRuleFor(item, answer,
                             {{"groups", groups},
                              {"facts", factList},
                              {"ask", {{"end", askTop ? "most" : "least"}, {"rank", rank}}},
                              {"quality", qual.more}});
        return out;
    }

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
