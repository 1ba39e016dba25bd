/*
 * Holds a fixed table of word categories, each with a name, a broad family, a tier and its words,
 * plus two symmetric relations between category names: close, and the wider near, which takes in
 * every close pair. The table lives in a function-local static that is built once, and the word
 * index points into it, so both stay valid for the life of the program. closeCategories and
 * hasCloseCategory read the close list; nearCategories adds its own list on top of it;
 * relatedCategories adds "same name". Every relation matches category names as exact strings, so
 * each pair entry must spell a name exactly as it appears in the table.
 */
#include "content_model/generators/word_categories.h"

#include <map>

namespace qv::gen {

// Every word has one plain meaning a child would reach for first, and lies in one category
// only (a triangle is a flat shape, so the instruments leave it out; hockey has no ball).
const std::vector<WordCategory>& wordCategories() {
    // Tier 0: everyday kinds whose neighbours differ at a glance (a knee among parts of the
    // face); tier 1: everyday kinds beside a close one (fruits, vegetables). Tier 3 up: kinds
    // with a close neighbour that shares what first strikes the eye
    // (fish beside mammals that live in water, whispering beside shouting, very angry beside a
    // little angry), with rarer words as the tier rises.
    static const std::vector<WordCategory> all{
        {"clothes",
         "clothes",
         0,
         {"shirt", "pants", "sock", "jacket", "sweater", "scarf", "mitten", "coat"}},
        {"furniture",
         "home",
         0,
         {"chair", "table", "sofa", "desk", "bed", "dresser", "bench", "stool"}},
        {"kinds of weather", "weather", 0, {"rain", "snow", "hail", "sleet", "fog", "drizzle"}},
        {"seasons", "weather", 0, {"spring", "summer", "autumn", "winter"}},
        {"shoes", "clothes", 0, {"boot", "sandal", "sneaker", "slipper", "loafer", "clog"}},
        {"fabrics", "matter", 0, {"cotton", "wool", "silk", "denim", "linen", "velvet"}},
        {"jewelry", "clothes", 0, {"ring", "necklace", "bracelet", "earring", "brooch", "locket"}},
        {"joints of the body", "body", 0, {"elbow", "knee", "shoulder", "ankle", "wrist", "hip"}},
        {"parts of the face",
         "body",
         0,
         {"nose", "eyebrow", "cheek", "lip", "forehead", "chin", "eyelash"}},
        {"foods made from milk", "food", 0, {"cheese", "butter", "yogurt", "cream"}},
        {"animals with fur that feed their babies milk",
         "animals",
         0,
         {"horse", "tiger", "mouse", "elephant", "rabbit", "bear", "lion", "zebra"}},
        {"rooms of a house",
         "home",
         0,
         {"kitchen", "bedroom", "bathroom", "attic", "basement", "hallway"}},
        {"containers", "home", 0, {"box", "jar", "basket", "bucket", "crate", "barrel"}},
        {"relatives", "people", 0, {"aunt", "uncle", "cousin", "niece", "nephew", "grandmother"}},
        {"jobs",
         "people",
         0,
         {"teacher", "doctor", "farmer", "pilot", "baker", "plumber", "dentist"}},
        {"sports played with a ball",
         "sports",
         0,
         {"soccer", "tennis", "baseball", "golf", "volleyball", "basketball"}},
        {"sports played without a ball",
         "sports",
         0,
         {"hockey", "swimming", "skiing", "skating", "rowing", "boxing"}},
        {"fruits",
         "food",
         1,
         {"apple", "banana", "cherry", "grape", "pear", "peach", "plum", "mango"}},
        {"vegetables",
         "food",
         1,
         {"carrot", "potato", "onion", "lettuce", "celery", "broccoli", "spinach", "cabbage"}},
        {"birds",
         "animals",
         1,
         {"robin", "eagle", "sparrow", "owl", "parrot", "crow", "pigeon", "hawk"}},
        {"insects",
         "animals",
         1,
         {"ant", "bee", "beetle", "butterfly", "grasshopper", "ladybug", "mosquito", "wasp"}},
        {"vehicles that travel on land",
         "vehicles",
         1,
         {"car", "bus", "truck", "train", "bicycle", "van", "taxi", "tractor"}},
        {"things you write or draw with",
         "school",
         1,
         {"pen", "pencil", "crayon", "marker", "chalk"}},
        {"boats", "vehicles", 3, {"canoe", "sailboat", "ferry", "yacht", "raft", "kayak"}},
        {"aircraft", "vehicles", 3, {"airplane", "helicopter", "jet", "glider", "blimp"}},
        {"things you write on",
         "school",
         3,
         {"paper", "notebook", "chalkboard", "envelope", "postcard"}},
        {"flat shapes",
         "geometry",
         3,
         {"circle", "square", "triangle", "rectangle", "oval", "hexagon", "pentagon"}},
        {"flowers", "plants", 3, {"rose", "daisy", "tulip", "lily", "daffodil", "sunflower"}},
        {"trees", "plants", 3, {"oak", "maple", "pine", "birch", "willow", "elm"}},
        {"tools for building",
         "tools",
         3,
         {"hammer", "wrench", "screwdriver", "drill", "pliers", "mallet"}},
        {"kitchen tools", "tools", 3, {"whisk", "ladle", "spatula", "tongs", "grater", "peeler"}},
        {"mammals that live in water",
         "animals",
         3,
         {"whale", "dolphin", "seal", "walrus", "porpoise", "manatee"}},
        {"fish", "animals", 4, {"salmon", "trout", "tuna", "shark", "cod", "catfish"}},
        {"reptiles",
         "animals",
         4,
         {"snake", "lizard", "turtle", "crocodile", "iguana", "alligator"}},
        {"string instruments",
         "music",
         4,
         {"violin", "guitar", "harp", "cello", "banjo", "ukulele"}},
        {"wind instruments",
         "music",
         4,
         {"flute", "trumpet", "clarinet", "trombone", "tuba", "saxophone"}},
        {"drums and other instruments you strike",
         "music",
         4,
         {"drum", "cymbal", "xylophone", "tambourine", "gong"}},
        {"bodies of water", "land", 4, {"river", "lake", "pond", "ocean", "stream", "creek"}},
        {"landforms", "land", 4, {"mountain", "hill", "valley", "canyon", "plateau", "cliff"}},
        {"bones", "body", 4, {"skull", "rib", "spine", "pelvis", "jawbone", "collarbone"}},
        {"organs inside the body",
         "body",
         4,
         {"heart", "lung", "liver", "kidney", "stomach", "brain", "bladder"}},
        {"tools that cut",
         "tools",
         4,
         {"saw", "scissors", "shears", "chisel", "hatchet", "scythe"}},
        {"things that hold other things together",
         "tools",
         4,
         {"nail", "screw", "staple", "rivet", "glue", "tape"}},
        {"grains", "food", 4, {"wheat", "rice", "oats", "barley", "rye"}},
        {"solid shapes", "geometry", 4, {"cube", "sphere", "cone", "cylinder", "pyramid", "prism"}},
        {"units of time", "measure", 4, {"minute", "hour", "week", "month", "decade", "century"}},
        {"units of length",
         "measure",
         4,
         {"inch", "yard", "mile", "meter", "centimeter", "kilometer"}},
        {"units of weight", "measure", 5, {"ounce", "pound", "ton", "gram", "kilogram"}},
        {"feelings",
         "feelings",
         5,
         {"happy", "angry", "sad", "afraid", "proud", "jealous", "lonely"}},
        {"traits of character",
         "feelings",
         5,
         {"honest", "generous", "stubborn", "humble", "polite", "selfish"}},
        {"metals", "matter", 5, {"iron", "copper", "zinc", "aluminum", "steel", "tin"}},
        {"gems", "matter", 5, {"diamond", "ruby", "emerald", "sapphire", "topaz", "opal"}},
        {"planets", "space", 5, {"Venus", "Mars", "Jupiter", "Saturn", "Neptune", "Mercury"}},
        {"things in space that are not planets",
         "space",
         5,
         {"comet", "asteroid", "meteor", "galaxy", "nebula"}},
        {"ways of speaking quietly", "verbs", 5, {"whisper", "murmur", "mumble", "mutter"}},
        {"ways of speaking loudly",
         "verbs",
         5,
         {"shout", "yell", "bellow", "holler", "roar", "shriek"}},
        {"ways of walking slowly",
         "verbs",
         5,
         {"stroll", "amble", "saunter", "trudge", "plod", "dawdle"}},
        {"ways of moving fast on foot",
         "verbs",
         5,
         {"sprint", "dash", "dart", "scurry", "scamper", "race"}},
        {"ways of looking quickly", "verbs", 6, {"glance", "glimpse", "peek", "peep"}},
        {"ways of looking for a long time", "verbs", 6, {"stare", "gaze", "gape", "gawk"}},
        {"words for being very angry",
         "degree",
         6,
         {"furious", "enraged", "livid", "irate", "seething"}},
        {"words for being a little angry",
         "degree",
         6,
         {"annoyed", "irritated", "peeved", "irked"}},
        {"words for being very afraid",
         "degree",
         6,
         {"terrified", "petrified", "horrified", "panicked"}},
        {"words for being a little afraid",
         "degree",
         6,
         {"uneasy", "nervous", "anxious", "worried", "jittery"}},
        {"words for being very happy",
         "degree",
         6,
         {"overjoyed", "ecstatic", "elated", "thrilled", "jubilant"}},
        {"words for being a little happy",
         "degree",
         6,
         {"content", "pleased", "glad", "satisfied"}},
        {"words for very hot",
         "degree",
         6,
         {"scorching", "sweltering", "blazing", "searing", "boiling"}},
        {"words for a little warm", "degree", 6, {"warm", "lukewarm", "tepid", "balmy"}},
    };
    // The vector is a function-local static, built on the first call and never changed. Callers
    // may keep references and pointers into it, as categoryOfWord does. The tiers in use are 0, 1
    // and 3 to 6; no entry has tier 2.
    return all;
}

// Answers in logarithmic time from an index built on the first call, rather than scanning every
// category each time.
const WordCategory* categoryOfWord(const std::string& word) {
    // The lambda runs once to fill the static map, and C++ makes that first initialization happen
    // only once even across threads. Each value is the address of an element of the static table,
    // so the pointers never dangle.
    static const std::map<std::string, const WordCategory*> index = [] {
        std::map<std::string, const WordCategory*> m;
        for (const auto& c : wordCategories())
            for (const auto& w : c.words)
                m.emplace(w, &c);
        return m;
    }();
    // Lookup is exact and case-sensitive: "Mars" finds the planets, but "mars" or "Mars " returns
    // nullptr. Any word not in the table also gives nullptr, so callers must check before
    // dereferencing.
    auto it = index.find(word);
    // A hit returns the owning category, for example "tuba" gives the wind instruments entry.
    return it == index.end() ? nullptr : it->second;
}

namespace {

// Close pairs: kinds that share what first strikes a child (both live in water, both are ways
// of speaking, both mean angry) and differ in a finer point (a mammal or a fish, loud or quiet,
// very or a little). Kinds that overlap in meaning are never paired (a saw cuts and builds, so
// the cutting tools stay apart from the building tools; a whale is a mammal, so the mammals
// that live in water stay apart from the furry ones).
const std::vector<std::pair<std::string, std::string>>& closePairs() {
    // Each pair is unordered, and the lookups test both orders, so no pair needs listing twice.
    // The strings are compared to category names exactly, so a misspelt name here would never
    // match and its pair would drop out without any error.
    static const std::vector<std::pair<std::string, std::string>> pairs{
        {"fruits", "vegetables"},
        {"fruits", "grains"},
        {"vegetables", "grains"},
        {"birds", "insects"},
        {"vehicles that travel on land", "boats"},
        {"vehicles that travel on land", "aircraft"},
        {"boats", "aircraft"},
        {"things you write or draw with", "things you write on"},
        {"flat shapes", "solid shapes"},
        {"flowers", "trees"},
        {"tools for building", "kitchen tools"},
        {"tools that cut", "things that hold other things together"},
        {"fish", "reptiles"},
        {"fish", "mammals that live in water"},
        {"string instruments", "wind instruments"},
        {"string instruments", "drums and other instruments you strike"},
        {"wind instruments", "drums and other instruments you strike"},
        {"bodies of water", "landforms"},
        {"bones", "organs inside the body"},
        {"units of time", "units of length"},
        {"units of time", "units of weight"},
        {"units of length", "units of weight"},
        {"feelings", "traits of character"},
        {"metals", "gems"},
        {"planets", "things in space that are not planets"},
        {"ways of speaking quietly", "ways of speaking loudly"},
        {"ways of walking slowly", "ways of moving fast on foot"},
        {"ways of looking quickly", "ways of looking for a long time"},
        {"words for being very angry", "words for being a little angry"},
        {"words for being very afraid", "words for being a little afraid"},
        {"words for being very happy", "words for being a little happy"},
        {"words for very hot", "words for a little warm"},
    };
    // Built once, like the table, and returned by reference.
    return pairs;
}

// Shared by the close and near relations, each passing its own list.
bool paired(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& a,
            const std::string& b) {
    // A linear scan that tries both orders. For example, a = "vegetables" and b = "fruits" matches
    // the entry {"fruits", "vegetables"}. The lists are a few dozen entries, so a scan per call is
    // cheap.
    for (const auto& [x, y] : pairs)
        if ((x == a && y == b) || (x == b && y == a))
            return true;
    // Also false when a equals b, unless a list pairs a name with itself, which none does.
    // Identity is handled only in relatedCategories.
    return false;
}

} // namespace

// Symmetric: closeCategories(a, b) always equals closeCategories(b, a). It uses only the close
// list, so "fish" with the furry milk-feeding animals is false here even though those two are
// near.
bool closeCategories(const std::string& a, const std::string& b) {
    return paired(closePairs(), a, b);
}

// True when the name appears on either side of any close pair. For example, "grains" is true
// through fruits and vegetables, while "clothes" is false because it appears only in the near
// list.
bool hasCloseCategory(const std::string& name) {
    // Unlike closeCategories, this needs just one name, so it checks both sides of each pair
    // against that name.
    for (const auto& [x, y] : closePairs())
        if (x == name || y == name)
            return true;
    return false;
}

// Because the result ORs in closeCategories, every close pair is also near. This list holds only
// the extra pairs that are near but not close.
bool nearCategories(const std::string& a, const std::string& b) {
    // Pairs a child tells apart at a glance, besides the close pairs. Categories that overlap
    // in meaning are never paired (a boot is worn like clothes).
    static const std::vector<std::pair<std::string, std::string>> pairs{
        {"fruits", "foods made from milk"},
        {"vegetables", "foods made from milk"},
        {"birds", "animals with fur that feed their babies milk"},
        {"insects", "animals with fur that feed their babies milk"},
        {"birds", "reptiles"},
        {"reptiles", "animals with fur that feed their babies milk"},
        {"fish", "animals with fur that feed their babies milk"},
        {"shoes", "jewelry"},
        {"clothes", "fabrics"},
        {"furniture", "rooms of a house"},
        {"furniture", "containers"},
        {"rooms of a house", "containers"},
        {"joints of the body", "parts of the face"},
        {"kinds of weather", "seasons"},
        {"relatives", "jobs"},
        {"sports played with a ball", "sports played without a ball"},
    };
    // For example, ("fruits", "vegetables") is true through the close list, and ("birds",
    // "reptiles") through the local list. ("fruits", "jobs") is in neither, so it is false, and so
    // is a pair whose name matches no table entry.
    return closeCategories(a, b) || paired(pairs, a, b);
}

// Compares names rather than addresses, so a category is always related to itself, and so would
// two distinct entries that share a name.
bool relatedCategories(const WordCategory& a, const WordCategory& b) {
    // The name test comes first, so a category compared with itself never reaches the list scans.
    return a.name == b.name || nearCategories(a.name, b.name);
}

} // namespace qv::gen
