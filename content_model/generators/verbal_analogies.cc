// Verbal analogies: "Bird is to nest as bee is to ___." Rule recorded in extra "rule" (see
// answer_rule.h):
//   {"kind":"word","key":B2,"values":[choice texts],"relation":R,"pair":[A1,B1],"given":A2}
//   A1 stands to B1 as A2 stands to B2 by the relation R (one of the relation tables below);
//   the right choice's text is B2. The wrong choices are the second words of other pairs of
//   the same relation (which never fit A2) and a word that goes with A2 in some other way.
#include "content_model/generators/verbal_analogies.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/grade_pick.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace qv::gen {
namespace {

// One question pair of a relation: a stands to b by the relation, and trap is offered first among
// the wrong choices when b is the answer. tier feeds the question's score in combos(), so higher
// tiers sort later.
struct Pair {
    const char* a;
    const char* b;
    const char* trap; // goes with a, but not by the relation
    int tier;         // 1 (first words) to 5 (middle school)
    // Words besides b that stand to a by the relation (a herd of sheep as well as of cattle):
    // never offered beside a as a wrong choice.
    std::vector<const char*> alsoFits = {};
};

// A relation table: kind is the name say() branches on and the name allows() looks for in a
// difficulty row's forms. extra adds twice its value to the score of every question built from the
// relation.
struct Relation {
    const char* kind;
    const char* sentence; // how one pair says the relation; {a} and {b} with their articles
    int extra;            // how much harder the relation is to see
    std::vector<Pair> pairs;
};

// Within a relation every second word is different and fits only its own first word (or is
// listed among the words that also fit it), so the other pairs' second words are safe wrong
// choices: the same kind of word, standing to another first word by the same relation.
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
      {"beaver", "lodge", "log", 5},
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
    // Relations a child must name for themselves, for the top of grades 3-5 and for grades 6-8.
    {"lacks",
     "{A} means without {b}.",
     3,
     {{"bald", "hair", "head", 3},
      {"barefoot", "shoes", "feet", 3},
      {"blind", "sight", "eyes", 3},
      {"starving", "food", "stomach", 3},
      {"toothless", "teeth", "gums", 3},
      {"mute", "speech", "mouth", 4},
      {"penniless", "money", "beggar", 4},
      {"timid", "courage", "mouse", 4},
      {"ignorant", "knowledge", "student", 5},
      {"parched", "water", "desert", 5},
      {"anonymous", "name", "letter", 5}}},
    {"trait",
     "{A} is {b}.",
     3,
     {{"bully", "cruel", "playground", 3},
      {"coward", "fearful", "run", 3},
      {"chatterbox", "talkative", "telephone", 3},
      {"liar", "dishonest", "story", 3},
      {"genius", "brilliant", "idea", 4},
      {"braggart", "boastful", "trophy", 4},
      {"miser", "stingy", "money", 4},
      {"optimist", "hopeful", "future", 4},
      {"daredevil", "reckless", "stunt", 4},
      {"novice", "inexperienced", "lesson", 5},
      {"hermit", "solitary", "cave", 5},
      {"skeptic", "doubtful", "question", 5}}},
    {"worker_product",
     "{A} creates {b}.",
     3,
     {{"baker", "bread", "oven", 2},
      {"tailor", "suit", "needle", 3},
      {"author", "novel", "pen", 3},
      {"sculptor", "statue", "chisel", 4},
      {"architect", "blueprint", "building", 4},
      {"composer", "symphony", "piano", 4},
      {"weaver", "cloth", "loom", 4},
      {"blacksmith", "horseshoe", "anvil", 4},
      {"cartographer", "map", "compass", 5}}},
    {"group_of",
     "{A} is a group of {b}.",
     3,
     {{"herd", "cattle", "ranch", 2, {"sheep", "whales"}},
      {"flock", "sheep", "shepherd", 3, {"geese"}},
      {"swarm", "bees", "sting", 3},
      {"pack", "wolves", "howl", 3},
      {"school", "fish", "fins", 3, {"whales"}},
      {"bouquet", "flowers", "vase", 4},
      {"fleet", "ships", "harbor", 4},
      {"choir", "singers", "song", 4},
      {"pride", "lions", "mane", 4},
      {"pod", "whales", "ocean", 5},
      {"gaggle", "geese", "honk", 5},
      {"constellation", "stars", "telescope", 5},
      {"archipelago", "islands", "ocean", 5}}},
    {"studies",
     "{A} studies {b}.",
     3,
     {{"astronomer", "stars", "telescope", 4},
      {"geologist", "rocks", "hammer", 4, {"fossils", "earthquakes"}},
      {"botanist", "plants", "garden", 5},
      {"zoologist", "animals", "zoo", 5, {"insects", "birds"}},
      {"meteorologist", "weather", "television", 5},
      {"entomologist", "insects", "net", 5, {"animals"}},
      {"ornithologist", "birds", "binoculars", 5, {"animals"}},
      {"paleontologist", "fossils", "museum", 5},
      {"seismologist", "earthquakes", "ground", 5},
      {"linguist", "languages", "dictionary", 5}}},
    {"whole_part",
     "{A} has {b} as one of its parts.",
     3,
     {{"flower", "petal", "vase", 2},
      {"fish", "fin", "pond", 2},
      {"bird", "beak", "nest", 2},
      {"bicycle", "pedal", "ride", 3, {"spoke"}},
      {"knife", "blade", "fork", 3},
      {"egg", "yolk", "hen", 3},
      {"tree", "trunk", "forest", 3},
      {"camera", "lens", "photo", 4},
      {"castle", "turret", "king", 4},
      {"wheel", "spoke", "road", 4},
      {"ship", "hull", "harbor", 5},
      {"poem", "stanza", "poet", 5}}},
    {"cause_effect",
     "{A} can cause {b}.",
     3,
     {{"rain", "flood", "umbrella", 2},
      {"fire", "smoke", "match", 2},
      {"joke", "laughter", "clown", 2, {"tears"}},
      {"onion", "tears", "soup", 3},
      {"sunlight", "sunburn", "beach", 3},
      {"germ", "illness", "soap", 3},
      {"earthquake", "tsunami", "ground", 4, {"flood"}},
      {"drought", "famine", "desert", 4},
      {"boredom", "yawning", "lecture", 4, {"fatigue"}},
      {"exercise", "fatigue", "gym", 5}}},
    {"degree",
     "{B} is a much stronger word than {a}.",
     3,
     {{"loud", "deafening", "noisy", 3},
      {"bright", "dazzling", "sunny", 3},
      {"damp", "drenched", "moist", 4},
      {"big", "colossal", "large", 4},
      {"small", "minuscule", "little", 4},
      {"scared", "petrified", "nervous", 4},
      {"surprised", "astonished", "puzzled", 4},
      {"happy", "ecstatic", "cheerful", 4},
      {"hungry", "ravenous", "snack", 4},
      {"warm", "scalding", "cozy", 4},
      {"cool", "frigid", "chilly", 5},
      {"angry", "livid", "annoyed", 5},
      {"dry", "parched", "dusty", 5}}},
};

// Puts "a" or "an" before a word, choosing "an" when the first letter is a, e, i, o or u: "owl"
// gives "an owl" and "nest" gives "a nest".
std::string article(const std::string& word) {
    // The empty check comes first, so word[0] is never read on an empty string; any word starting
    // with a capital letter comes back unchanged.
    if (word.empty() || (word[0] >= 'A' && word[0] <= 'Z'))
        return word; // names and plurals said without an article
    // Table words said without an article, as mass nouns or plurals. The match is exact, so a word
    // must be listed as the tables spell it.
    static const std::set<std::string> bare{
        "eyes",        "ears",      "feet",    "teeth",   "hands",   "scissors",  "glass",
        "wool",        "wax",       "rubber",  "paper",   "clay",    "flour",     "milk",
        "metal",       "soap",      "glue",    "bread",   "cheese",  "hair",      "shoes",
        "sight",       "food",      "speech",  "money",   "courage", "knowledge", "water",
        "cloth",       "cattle",    "sheep",   "bees",    "wolves",  "fish",      "flowers",
        "ships",       "singers",   "lions",   "whales",  "geese",   "stars",     "islands",
        "rocks",       "plants",    "animals", "weather", "insects", "birds",     "fossils",
        "earthquakes", "languages", "rain",    "fire",    "smoke",   "laughter",  "tears",
        "sunlight",    "illness",   "drought", "famine",  "boredom", "yawning",   "exercise",
        "fatigue"};
    if (bare.count(word))
        return word;
    const bool vowel = std::string("aeiou").find(word[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + word;
}

// The relation said for one pair: "A bird lives in a nest."
std::string say(const Relation& r, const Pair& p) {
    // Each kind has its own sentence, with articles added only where that sentence needs them; a
    // kind matched by no branch falls through to the last return.
    const std::string kind = r.kind;
    const std::string a = p.a, b = p.b;
    // For example, swan and cygnet give "A baby swan is called a cygnet."; body_use and opposite
    // use the bare words.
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
    // Here b leads the sentence: warm and hot give "Hot means very warm."
    if (kind == "more_than")
        return kit::capitalized(b) + " means very " + a + ".";
    if (kind == "same_as")
        return kit::capitalized(a) + " means almost the same as " + b + ".";
    if (kind == "lacks")
        return kit::capitalized(a) + " means without " + b + ".";
    if (kind == "trait")
        return kit::capitalized(article(a)) + " is " + b + ".";
    if (kind == "worker_product")
        return kit::capitalized(article(a)) + " creates " + article(b) + ".";
    if (kind == "group_of")
        return kit::capitalized(article(a)) + " is a group of " + b + ".";
    if (kind == "studies")
        return kit::capitalized(article(a)) + " studies " + b + ".";
    if (kind == "whole_part")
        return kit::capitalized(article(a)) + " has " + article(b) + " as one of its parts.";
    if (kind == "cause_effect")
        return kit::capitalized(article(a)) + " can cause " + article(b) + ".";
    // Reached for degree and for any kind not named above: loud and deafening give "Deafening is a
    // much stronger word than loud."
    return kit::capitalized(b) + " is a much stronger word than " + a + ".";
}

// The same sentence inside another one: its first letter small, unless it starts with a name.
std::string inner(std::string sentence, const Pair& p) {
    // The first letter is lowered unless a starts with a capital and the sentence starts with a
    // itself (rfind at 0 is a prefix test). "A bee lives in a hive." becomes "a bee lives in a
    // hive.", while "Mars is a kind of planet." keeps its capital.
    if (!sentence.empty() && !(p.a[0] >= 'A' && p.a[0] <= 'Z' && sentence.rfind(p.a, 0) == 0))
        sentence[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

// Exact, case-sensitive match against the pair's alsoFits list; a pair with an empty list never
// matches.
bool alsoFits(const Pair& p, const std::string& word) {
    for (const char* w : p.alsoFits)
        if (word == w)
            return true;
    return false;
}

// One question: relation indexes kRelations, first is the stem pair shown whole, and second is the
// pair whose b is the answer. A lower score means an easier question.
struct Combo {
    std::size_t relation, first, second;
    int score;
};

// Every question the tables make, easy to hard; ties in a fixed shuffled order so relations mix.
// A stem pair whose second word would also fit the given word is left out.
const std::vector<Combo>& combos() {
    // Built once, on the first call, and shared by every later caller.
    static const std::vector<Combo> all = [] {
        std::vector<Combo> out;
        for (std::size_t r = 0; r < kRelations.size(); ++r) {
            const auto& pairs = kRelations[r].pairs;
            for (std::size_t i = 0; i < pairs.size(); ++i)
                for (std::size_t j = 0; j < pairs.size(); ++j) {
                    // Skips a pair set against itself, two pairs with the same first word, and
                    // stems whose second word is listed as also fitting the question pair. With
                    // flock and sheep as the stem, herd and cattle is never asked, since sheep
                    // would also answer herd.
                    if (i == j || std::string(pairs[i].a) == pairs[j].a ||
                        alsoFits(pairs[j], pairs[i].b))
                        continue;
                    // The higher of the two tiers counts three more times: tiers 2 and 4 under a
                    // relation with extra 1 give 3*4 + 2 + 4 + 2*1 = 20.
                    const int score = 3 * std::max(pairs[i].tier, pairs[j].tier) + pairs[i].tier +
                                      pairs[j].tier + 2 * kRelations[r].extra;
                    out.push_back({r, i, j, score});
                }
        }
        // The seed is a constant, so the shuffle, and with it the final order, is the same on
        // every run and for every pack. The later sort then orders by score alone.
        Rng order(Rng::mix(0, "verbal_analogies"));
        order.shuffle(out);
        std::stable_sort(out.begin(), out.end(),
                         [](const Combo& x, const Combo& y) { return x.score < y.score; });
        return out;
    }();
    return all;
}

// A missing row, or one with an empty forms list, allows every relation; otherwise the kind must
// be listed in forms.
bool allows(const difficulty::Bounds* row, const std::string& kind) {
    return !row || row->forms.empty() ||
           std::find(row->forms.begin(), row->forms.end(), kind) != row->forms.end();
}

// The questions of one difficulty of a family. A relation the family's rows allow at several
// difficulties hands its questions out easy to hard: its easiest part to the lowest of them,
// so no question serves two difficulties of a pack.
std::vector<Combo> combosFor(difficulty::Family family, int difficulty) {
    std::vector<Combo> out;
    for (std::size_t r = 0; r < kRelations.size(); ++r) {
        // The difficulties from 1 to 5 at which this family's rows allow the relation, in rising
        // order.
        std::vector<int> levels;
        for (int d = 1; d <= 5; ++d)
            if (allows(difficulty::boundsFor("verbal_analogies", family, d), kRelations[r].kind))
                levels.push_back(d);
        const auto at = std::find(levels.begin(), levels.end(), difficulty);
        // A relation not allowed at the asked difficulty adds no questions.
        if (at == levels.end())
            continue;
        // The relation's questions, still in the score order of combos(), since this filter keeps
        // their order.
        std::vector<Combo> own;
        for (const Combo& c : combos())
            if (c.relation == r)
                own.push_back(c);
        // The asked difficulty takes slice k of n equal slices. With 30 questions allowed at
        // difficulties 2, 3 and 4, asking at 3 gives k = 1, n = 3 and questions 10 to 19. Integer
        // bounds make the slices meet without gaps or overlap; with fewer questions than slices,
        // some slices are empty.
        const std::size_t k = static_cast<std::size_t>(at - levels.begin()), n = levels.size();
        out.insert(out.end(), own.begin() + static_cast<std::ptrdiff_t>(own.size() * k / n),
                   own.begin() + static_cast<std::ptrdiff_t>(own.size() * (k + 1) / n));
    }
    // Relations are merged into one easy-to-hard list; among equal scores, questions stay grouped
    // in relation order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Combo& x, const Combo& y) { return x.score < y.score; });
    return out;
}

// Every family and difficulty is computed once, on first use, into a map keyed by family and
// difficulty.
const std::vector<Combo>& combosFor(const PackContext& pack, int difficulty) {
    static const auto all = [] {
        std::map<std::pair<int, int>, std::vector<Combo>> m;
        for (auto f : {difficulty::Family::primary, difficulty::Family::elementary,
                       difficulty::Family::middle})
            for (int d = 1; d <= 5; ++d)
                m[{static_cast<int>(f), d}] = combosFor(f, d);
        return m;
    }();
    // The difficulty is clamped to 1 to 5, so 0 reads the difficulty-1 list and 7 reads the
    // difficulty-5 list.
    return all.at({static_cast<int>(difficulty::familyOf(pack)), std::clamp(difficulty, 1, 5)});
}

// The grades of a pack's family, whose packs share the family's questions youngest to oldest.
kit::TableUsers familyUsers(const PackContext& pack) {
    // Each family's packs span three grades, and these ranges are what make() hands to
    // kit::windowFor.
    switch (difficulty::familyOf(pack)) {
    case difficulty::Family::primary:
        return {0, 2};
    case difficulty::Family::elementary:
        return {3, 5};
    case difficulty::Family::middle:
        return {6, 8};
    }
    // Reached only if familyOf gives a value that none of the cases name.
    return {3, 8};
}

// make() picks one precomputed question for the pack, and makeFrom() turns it into an item with
// its choices, explanation and rule.
class VerbalAnalogies : public SectionGenerator {
public:
    std::string key() const override { return "verbal_analogies"; }
    int version() const override { return 4; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Verbal Analogies", Battery::verbal,
                "The first two words go together in some way. Find the word that goes with the "
                "third word in the same way.",
                "Seeing how two words are related and finding the same relation again."};
    }

    // A question of the pack's family and difficulty, from the part of the list its grades
    // take (older grades the harder end), homed with a pair of neighbouring grades so packs two
    // grades apart never share one.
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const auto& list = combosFor(pack, difficulty);
        const kit::Window w = kit::windowFor(pack, familyUsers(pack));
        std::vector<std::size_t> usable;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Each entry is placed at the middle of its share of the list. With 10 entries, index
            // 4 sits at 0.45, and a window from 0.3 to 0.7 would take indices 3 to 6. The window's
            // end is excluded, so windows that meet split the list without sharing an entry.
            const double p = (static_cast<double>(i) + 0.5) / static_cast<double>(list.size());
            if (p >= w.begin && p < w.end)
                usable.push_back(i);
        }
        return kit::homedItem(pack, seed,
                              [&](std::uint64_t s) {
                                  // The builder maps whatever seed homedItem passes to one usable
                                  // entry by remainder, so two seeds can land on the same
                                  // question.
                                  return makeFrom(pack, difficulty, list[usable[s % usable.size()]],
                                                  s);
                              },
                              {3, 8});
    }

private:
    // Builds the item from one question: the wrong choices first, then the stem, the placed
    // choices, the explanation and the rule.
    Generated makeFrom(const PackContext& pack, int difficulty, const Combo& c,
                       std::uint64_t seed) const {
        const Relation& rel = kRelations[c.relation];
        const Pair& p1 = rel.pairs[c.first];
        const Pair& p2 = rel.pairs[c.second];
        // All random picks below come from this rng, so the same seed gives the same item.
        Rng rng = kit::rngFor(seed, key());

        std::vector<std::string> wrong;
        // The answer and both first words are marked used from the start, so none of them can turn
        // up as a wrong choice. insert's second flag also rejects any word offered twice.
        std::set<std::string> used{p2.b, p2.a, p1.a};
        auto offer = [&](const std::string& w) {
            // Wrong choices stop at one less than the pack's choices, leaving room for the answer;
            // words listed as also fitting the given word are dropped.
            if (wrong.size() + 1 < static_cast<std::size_t>(pack.choices) && !alsoFits(p2, w) &&
                used.insert(w).second)
                wrong.push_back(w);
        };
        // The most tempting wrong choices first: a word that goes with the given word in
        // another way, and the stem's own second word.
        offer(p2.trap);
        // With bird and nest as the stem and bee as the given word, nest is offered here as a
        // wrong answer for bee.
        offer(p1.b);
        std::vector<std::size_t> others(rel.pairs.size());
        for (std::size_t i = 0; i < others.size(); ++i)
            others[i] = i;
        // Shuffled with the item's rng, so the remaining wrong choices vary from seed to seed. The
        // answer's own index is skipped, and p1.b is refused because it is already used.
        rng.shuffle(others);
        for (std::size_t i : others)
            if (i != c.second)
                offer(rel.pairs[i].b);

        Generated out;
        // The item is tagged with the skills analogies and the relation's kind, such as lives_in.
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, difficulty, {"analogies", rel.kind});
        // For bird and nest with bee, this reads "Bird is to nest as bee is to ___."
        item.stem.text = kit::capitalized(p1.a) + " is to " + p1.b + " as " + p2.a + " is to ___.";
        // The answer is placed among the wrong choices using rng, and the letter returned is
        // passed on to the explanation.
        const std::string letter =
            kit::placeChoices(item, {p2.b, "", nullptr}, kit::asTextChoices(wrong), rng);
        // For the same example: "A bird lives in a nest. In the same way, a bee lives in a hive.
        // The choice honey goes with bee too, but not the way nest goes with bird."
        item.explanation.text =
            kit::explain(say(rel, p1) + " In the same way, " + inner(say(rel, p2), p2) +
                             " The choice " + p2.trap + " goes with " + p2.a +
                             " too, but not the way " + p1.b + " goes with " + p1.a + ".",
                         letter);
        // The rule carries the answer word plus the relation, the stem pair and the given word, in
        // the form set out at the top of the file.
        item.extra["rule"] = kit::wordRuleFor(
            item, p2.b, {{"relation", rel.kind}, {"pair", {p1.a, p1.b}}, {"given", p2.a}});
        return out;
    }
};

} // namespace

// Copies the tables into the public AnalogyRelation and AnalogyPair form, built once on the first
// call. Only kind, each pair's three words and its alsoFits list are carried over, not tiers,
// extra or sentences.
const std::vector<AnalogyRelation>& analogyRelations() {
    static const std::vector<AnalogyRelation> all = [] {
        std::vector<AnalogyRelation> out;
        for (const Relation& r : kRelations) {
            AnalogyRelation a{r.kind, {}};
            for (const Pair& p : r.pairs) {
                AnalogyPair q{p.a, p.b, p.trap, {}};
                for (const char* w : p.alsoFits)
                    q.alsoFits.push_back(w);
                a.pairs.push_back(q);
            }
            out.push_back(a);
        }
        return out;
    }();
    return all;
}

// Each call returns a new, separate generator.
std::unique_ptr<SectionGenerator> makeVerbalAnalogiesGenerator() {
    return std::make_unique<VerbalAnalogies>();
}

} // namespace qv::gen
