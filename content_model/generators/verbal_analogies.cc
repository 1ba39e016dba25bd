// Verbal analogies: "Bird is to nest as bee is to ___." Rule recorded in extra "rule" (see
// answer_rule.h):
//   {"kind":"word","key":B2,"values":[choice texts],"relation":R,"pair":[A1,B1],"given":A2}
//   A1 stands to B1 as A2 stands to B2 by the relation R (one of the relation tables below);
//   the right choice's text is B2. The wrong choices are the second words of other pairs of
//   the same relation (which never fit A2) and a word that goes with A2 in some other way.
#include "content_model/generators/verbal_analogies.h"

#include "content_model/generators/grade_pick.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace qv::gen {
namespace {

struct Pair {
    const char* a;
    const char* b;
    const char* trap; // goes with a, but not by the relation
    int tier;         // 1 (first words) to 5 (middle school)
};

struct Relation {
    const char* kind;
    const char* sentence; // how one pair says the relation; {a} and {b} with their articles
    int extra;            // how much harder the relation is to see
    std::vector<Pair> pairs;
};

// Within a relation every second word is different and fits only its own first word, so the
// other pairs' second words are safe wrong choices.
const std::vector<Relation> kRelations{
    {"baby_of",
     "A baby {a} is called {b}.",
     0,
     {{"dog", "puppy", "leash", 1},
      {"cat", "kitten", "yarn", 1},
      {"cow", "calf", "milk", 1},
      {"sheep", "lamb", "wool", 1},
      {"duck", "duckling", "pond", 1},
      {"pig", "piglet", "mud", 1},
      {"horse", "foal", "saddle", 2},
      {"frog", "tadpole", "lily", 2},
      {"bear", "cub", "honey", 2},
      {"deer", "fawn", "antlers", 3},
      {"goat", "kid", "horns", 3},
      {"kangaroo", "joey", "pouch", 3},
      {"goose", "gosling", "feather", 3},
      {"owl", "owlet", "night", 4},
      {"eagle", "eaglet", "sky", 4},
      {"swan", "cygnet", "lake", 5}}},
    {"lives_in",
     "{A} lives in {b}.",
     0,
     {{"bird", "nest", "wing", 1},
      {"spider", "web", "fly", 1},
      {"bee", "hive", "honey", 1},
      {"ant", "anthill", "picnic", 2},
      {"horse", "stable", "hay", 2},
      {"dog", "kennel", "bone", 2},
      {"pig", "pigpen", "mud", 3},
      {"king", "palace", "crown", 3},
      {"bear", "den", "fur", 3},
      {"rabbit", "burrow", "carrot", 4},
      {"beaver", "lodge", "dam", 5},
      {"eagle", "eyrie", "claw", 5}}},
    {"sound_of",
     "{A} can {b}.",
     0,
     {{"dog", "bark", "tail", 1},
      {"cat", "meow", "whiskers", 1},
      {"cow", "moo", "grass", 1},
      {"duck", "quack", "pond", 1},
      {"lion", "roar", "mane", 1},
      {"snake", "hiss", "scales", 2},
      {"sheep", "baa", "wool", 1},
      {"horse", "neigh", "hoof", 2},
      {"owl", "hoot", "tree", 2},
      {"bee", "buzz", "sting", 2},
      {"frog", "croak", "hop", 2},
      {"mouse", "squeak", "cheese", 2},
      {"turkey", "gobble", "feathers", 3},
      {"crow", "caw", "field", 4},
      {"donkey", "bray", "cart", 4}}},
    {"body_use",
     "You use your {a} to {b}.",
     0,
     {{"eyes", "see", "blink", 1},
      {"ears", "hear", "head", 1},
      {"nose", "smell", "face", 1},
      {"tongue", "taste", "mouth", 1},
      {"feet", "walk", "shoes", 1},
      {"teeth", "chew", "smile", 2},
      {"hands", "clap", "gloves", 2}}},
    {"opposite",
     "{A} is the opposite of {b}.",
     0,
     {{"up", "down", "sky", 1},
      {"day", "night", "sun", 1},
      {"hot", "cold", "fire", 1},
      {"top", "bottom", "spin", 1},
      {"early", "late", "morning", 2},
      {"empty", "full", "box", 2},
      {"first", "last", "winner", 2},
      {"begin", "end", "start", 2},
      {"above", "below", "over", 2},
      {"ancient", "modern", "ruins", 4},
      {"shallow", "deep", "puddle", 3},
      {"victory", "defeat", "medal", 4},
      {"scarce", "plentiful", "rare", 5}}},
    {"part_of",
     "{A} is part of {b}.",
     1,
     {{"petal", "flower", "pink", 1},
      {"page", "book", "read", 1},
      {"branch", "tree", "leaf", 1},
      {"finger", "hand", "ring", 1},
      {"toe", "foot", "nail", 1},
      {"fin", "fish", "swim", 2},
      {"room", "house", "door", 2},
      {"string", "guitar", "strum", 2},
      {"yolk", "egg", "yellow", 3},
      {"crust", "pie", "oven", 3},
      {"blade", "knife", "sharp", 3},
      {"lens", "camera", "photo", 4},
      {"verse", "song", "sing", 4},
      {"hull", "ship", "sail", 5},
      {"stanza", "poem", "rhyme", 5}}},
    {"used_to",
     "You use {a} to {b}.",
     1,
     {{"scissors", "cut", "paper", 1},
      {"pen", "write", "ink", 1},
      {"soap", "wash", "bubbles", 1},
      {"broom", "sweep", "floor", 2},
      {"shovel", "dig", "sand", 2},
      {"needle", "sew", "thread", 2},
      {"ladder", "climb", "roof", 2},
      {"key", "unlock", "door", 2},
      {"towel", "dry", "bath", 2},
      {"ruler", "measure", "line", 3},
      {"glue", "stick", "bottle", 2},
      {"oar", "row", "boat", 3},
      {"scale", "weigh", "fish", 3},
      {"pump", "inflate", "tire", 4},
      {"compass", "navigate", "north", 5}}},
    {"kind_of",
     "{A} is a kind of {b}.",
     1,
     {{"apple", "fruit", "red", 1},
      {"carrot", "vegetable", "orange", 1},
      {"robin", "bird", "worm", 1},
      {"rose", "flower", "thorn", 1},
      {"oak", "tree", "acorn", 2},
      {"shark", "fish", "teeth", 2},
      {"ant", "insect", "hill", 2},
      {"trumpet", "instrument", "loud", 2},
      {"hammer", "tool", "nail", 2},
      {"chair", "furniture", "sit", 2},
      {"bus", "vehicle", "driver", 2},
      {"whale", "mammal", "ocean", 3},
      {"snake", "reptile", "slither", 3},
      {"Mars", "planet", "red", 3},
      {"frog", "amphibian", "pond", 4},
      {"ruby", "gem", "ring", 4},
      {"copper", "metal", "penny", 4},
      {"granite", "rock", "hard", 5}}},
    {"works_in",
     "{A} works in {b}.",
     1,
     {{"teacher", "school", "lesson", 1},
      {"doctor", "hospital", "medicine", 2},
      {"chef", "kitchen", "soup", 2},
      {"librarian", "library", "book", 2},
      {"farmer", "field", "tractor", 1},
      {"banker", "bank", "money", 3},
      {"mechanic", "garage", "wrench", 3},
      {"pilot", "cockpit", "sky", 4},
      {"judge", "courtroom", "law", 4},
      {"miner", "mine", "coal", 4},
      {"actor", "theater", "script", 3}}},
    {"uses",
     "{A} uses {b}.",
     2,
     {{"painter", "brush", "picture", 2},
      {"firefighter", "hose", "fire", 2},
      {"magician", "wand", "rabbit", 2},
      {"doctor", "stethoscope", "patient", 3},
      {"photographer", "camera", "photo", 3},
      {"knight", "sword", "castle", 3},
      {"referee", "whistle", "game", 3},
      {"plumber", "wrench", "pipe", 4},
      {"tailor", "needle", "suit", 4},
      {"detective", "magnifying glass", "clue", 4},
      {"astronomer", "telescope", "star", 5},
      {"conductor", "baton", "orchestra", 5}}},
    {"made_of",
     "{A} is made of {b}.",
     2,
     {{"window", "glass", "open", 2},
      {"sweater", "wool", "warm", 3},
      {"candle", "wax", "flame", 3},
      {"tire", "rubber", "wheel", 3},
      {"notebook", "paper", "pencil", 2},
      {"brick", "clay", "wall", 4},
      {"bread", "flour", "toast", 3},
      {"cheese", "milk", "mouse", 3},
      {"coin", "metal", "money", 4}}},
    {"more_than",
     "{B} means very {a}.",
     2,
     {{"warm", "hot", "summer", 2},
      {"cool", "cold", "breeze", 2},
      {"big", "enormous", "tall", 3},
      {"small", "tiny", "ant", 2},
      {"wet", "soaked", "rain", 3},
      {"tired", "exhausted", "bed", 3},
      {"hungry", "starving", "lunch", 3},
      {"scared", "terrified", "ghost", 3},
      {"angry", "furious", "shout", 4},
      {"good", "excellent", "grade", 3},
      {"dirty", "filthy", "mud", 4},
      {"funny", "hilarious", "joke", 4},
      {"happy", "overjoyed", "smile", 4},
      {"sad", "miserable", "tears", 4},
      {"pretty", "gorgeous", "flower", 4},
      {"smart", "brilliant", "test", 5}}},
    {"same_as",
     "{A} means almost the same as {b}.",
     2,
     {{"quick", "fast", "race", 2},
      {"begin", "start", "line", 2},
      {"shout", "yell", "loud", 2},
      {"gift", "present", "birthday", 2},
      {"wealthy", "rich", "gold", 3},
      {"angry", "mad", "frown", 3},
      {"jump", "leap", "frog", 3},
      {"clever", "smart", "brain", 3},
      {"silent", "quiet", "library", 3},
      {"enormous", "huge", "elephant", 4},
      {"repair", "fix", "tool", 4},
      {"journey", "trip", "suitcase", 4},
      {"courage", "bravery", "hero", 5},
      {"ancient", "old", "museum", 5},
      {"genuine", "real", "diamond", 5}}},
};

std::string article(const std::string& word) {
    if (word.empty() || (word[0] >= 'A' && word[0] <= 'Z'))
        return word; // names and plurals said without an article
    static const std::set<std::string> bare{
        "eyes",  "ears", "feet",  "teeth", "hands", "scissors", "glass", "wool",  "wax",   "rubber",
        "paper", "clay", "flour", "milk",  "metal", "soap",     "glue",  "bread", "cheese"};
    if (bare.count(word))
        return word;
    const bool vowel = std::string("aeiou").find(word[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + word;
}

// The relation said for one pair: "A bird lives in a nest."
std::string say(const Relation& r, const Pair& p) {
    const std::string kind = r.kind;
    const std::string a = p.a, b = p.b;
    if (kind == "baby_of")
        return "A baby " + a + " is called " + article(b) + ".";
    if (kind == "lives_in")
        return kit::capitalized(article(a)) + " lives in " + article(b) + ".";
    if (kind == "sound_of")
        return kit::capitalized(article(a)) + " can " + b + ".";
    if (kind == "body_use")
        return "You use your " + a + " to " + b + ".";
    if (kind == "opposite")
        return kit::capitalized(a) + " is the opposite of " + b + ".";
    if (kind == "part_of")
        return kit::capitalized(article(a)) + " is part of " + article(b) + ".";
    if (kind == "used_to")
        return "You use " + article(a) + " to " + b + ".";
    if (kind == "kind_of")
        return kit::capitalized(article(a)) + " is a kind of " + b + ".";
    if (kind == "works_in")
        return kit::capitalized(article(a)) + " works in " + article(b) + ".";
    if (kind == "uses")
        return kit::capitalized(article(a)) + " uses " + article(b) + ".";
    if (kind == "made_of")
        return kit::capitalized(article(a)) + " is made of " + b + ".";
    if (kind == "more_than")
        return kit::capitalized(b) + " means very " + a + ".";
    return kit::capitalized(a) + " means almost the same as " + b + ".";
}

// The same sentence inside another one: its first letter small, unless it starts with a name.
std::string inner(std::string sentence, const Pair& p) {
    if (!sentence.empty() && !(p.a[0] >= 'A' && p.a[0] <= 'Z' && sentence.rfind(p.a, 0) == 0))
        sentence[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

struct Combo {
    std::size_t relation, first, second;
    int score;
};

const std::vector<Combo>& combos() {
    static const std::vector<Combo> all = [] {
        std::vector<Combo> out;
        for (std::size_t r = 0; r < kRelations.size(); ++r) {
            const auto& pairs = kRelations[r].pairs;
            for (std::size_t i = 0; i < pairs.size(); ++i)
                for (std::size_t j = 0; j < pairs.size(); ++j) {
                    if (i == j || std::string(pairs[i].a) == pairs[j].a)
                        continue;
                    const int score = 3 * std::max(pairs[i].tier, pairs[j].tier) + pairs[i].tier +
                                      pairs[j].tier + 2 * kRelations[r].extra;
                    out.push_back({r, i, j, score});
                }
        }
        // Easy to hard; ties in a fixed shuffled order so relations mix within a slice.
        Rng order(Rng::mix(0, "verbal_analogies"));
        order.shuffle(out);
        std::stable_sort(out.begin(), out.end(),
                         [](const Combo& x, const Combo& y) { return x.score < y.score; });
        return out;
    }();
    return all;
}

class VerbalAnalogies : public SectionGenerator {
public:
    std::string key() const override { return "verbal_analogies"; }
    int version() const override { return 3; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Verbal Analogies", Battery::verbal,
                "The first two words go together in some way. Find the word that goes with the "
                "third word in the same way.",
                "Seeing how two words are related and finding the same relation again."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const auto& all = combos();
        const Combo& c = all[kit::pickByGrade(all.size(), pack, difficulty, seed, {3, 8})];
        const Relation& rel = kRelations[c.relation];
        const Pair& p1 = rel.pairs[c.first];
        const Pair& p2 = rel.pairs[c.second];
        Rng rng = kit::rngFor(seed, key());

        std::vector<std::string> wrong;
        std::set<std::string> used{p2.b, p2.a, p1.a};
        auto offer = [&](const std::string& w) {
            if (wrong.size() + 1 < static_cast<std::size_t>(pack.choices) && used.insert(w).second)
                wrong.push_back(w);
        };
        offer(p2.trap);
        offer(p1.b);
        std::vector<std::size_t> others(rel.pairs.size());
        for (std::size_t i = 0; i < others.size(); ++i)
            others[i] = i;
        rng.shuffle(others);
        for (std::size_t i : others)
            if (i != c.second)
                offer(rel.pairs[i].b);

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, difficulty, {"analogies", rel.kind});
        item.stem.text = kit::capitalized(p1.a) + " is to " + p1.b + " as " + p2.a + " is to ___.";
        const std::string letter =
            kit::placeChoices(item, {p2.b, "", nullptr}, kit::asTextChoices(wrong), rng);
        item.explanation.text =
            kit::explain(say(rel, p1) + " In the same way, " + inner(say(rel, p2), p2), letter);
        item.extra["rule"] = kit::wordRuleFor(
            item, p2.b, {{"relation", rel.kind}, {"pair", {p1.a, p1.b}}, {"given", p2.a}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeVerbalAnalogiesGenerator() {
    return std::make_unique<VerbalAnalogies>();
}

} // namespace qv::gen
