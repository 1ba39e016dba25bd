// Verbal classification. Two forms, by test:
//   CogAT and CCAT: three words that belong together; choose the one word that belongs with them.
//   OLSAT: five words; choose the one that does NOT belong with the other four.
// Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"form":"goes_with"|"odd_one_out",
//    "category":C,"group":[the words shown as belonging together]}
//   goes_with: W is the only choice in category C (the group's category).
//   odd_one_out: every choice but W is in category C; W is not.
// Categories never share a word. Wrong choices come from categories of another family, so none
// can be argued into the group; the hardest questions also offer words of a near category (a
// tree beside flowers, a flat shape beside solid ones), which only the finer distinction tells
// apart.
#include "content_model/generators/verbal_classification.h"

#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <set>

namespace qv::gen {
namespace {

struct Category {
    const char* name;   // "fruits"
    const char* family; // categories of one family are never mixed in an item
    int tier;           // 1 easy ... 5 hard
    std::vector<const char*> words;
};

const std::vector<Category> kCategories{
    {"fruits", "food", 1, {"apple", "banana", "cherry", "grape", "pear", "peach", "plum", "mango"}},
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
    {"clothes",
     "clothes",
     1,
     {"shirt", "pants", "sock", "jacket", "sweater", "scarf", "mitten", "coat"}},
    {"furniture",
     "home",
     1,
     {"chair", "table", "sofa", "desk", "bed", "dresser", "bench", "stool"}},
    {"vehicles",
     "vehicles",
     1,
     {"car", "bus", "truck", "train", "bicycle", "van", "taxi", "tractor"}},
    {"things you write or draw with", "school", 1, {"pen", "pencil", "crayon", "marker", "chalk"}},
    {"flat shapes",
     "geometry",
     2,
     {"circle", "square", "triangle", "rectangle", "oval", "hexagon", "pentagon"}},
    {"parts of the body",
     "body",
     2,
     {"arm", "leg", "elbow", "knee", "shoulder", "ankle", "wrist", "chin"}},
    {"musical instruments",
     "music",
     2,
     {"drum", "piano", "violin", "flute", "guitar", "trumpet", "harp", "cello"}},
    {"tools", "tools", 2, {"hammer", "saw", "wrench", "screwdriver", "drill", "pliers", "chisel"}},
    {"kinds of weather", "weather", 2, {"rain", "snow", "hail", "sleet", "fog", "drizzle"}},
    {"flowers", "plants", 2, {"rose", "daisy", "tulip", "lily", "daffodil", "sunflower"}},
    {"foods made from milk", "food", 2, {"cheese", "butter", "yogurt", "cream"}},
    {"animals with fur that feed their babies milk",
     "animals",
     2,
     {"horse", "tiger", "mouse", "elephant", "rabbit", "bear", "lion", "zebra"}},
    {"rooms of a house",
     "home",
     3,
     {"kitchen", "bedroom", "bathroom", "attic", "basement", "hallway"}},
    {"trees", "plants", 3, {"oak", "maple", "pine", "birch", "willow", "elm"}},
    {"relatives", "people", 3, {"aunt", "uncle", "cousin", "niece", "nephew", "grandmother"}},
    {"jobs", "people", 3, {"teacher", "doctor", "farmer", "pilot", "baker", "plumber", "dentist"}},
    {"bodies of water", "land", 3, {"river", "lake", "pond", "ocean", "stream", "creek"}},
    {"landforms", "land", 3, {"mountain", "hill", "valley", "canyon", "plateau", "cliff"}},
    {"containers", "home", 3, {"box", "jar", "basket", "bucket", "crate", "barrel"}},
    {"sports", "sports", 3, {"soccer", "tennis", "hockey", "baseball", "golf", "volleyball"}},
    {"units of time", "measure", 4, {"minute", "hour", "week", "month", "decade", "century"}},
    {"units of length", "measure", 4, {"inch", "yard", "mile", "meter", "centimeter", "kilometer"}},
    {"feelings", "feelings", 4, {"happy", "angry", "sad", "afraid", "proud", "jealous", "lonely"}},
    {"metals", "matter", 4, {"iron", "copper", "zinc", "aluminum", "steel"}},
    {"planets", "space", 4, {"Venus", "Mars", "Jupiter", "Saturn", "Neptune"}},
    {"gems", "matter", 4, {"diamond", "ruby", "emerald", "sapphire", "topaz", "opal"}},
    {"grains", "food", 4, {"wheat", "rice", "oats", "barley", "rye"}},
    {"ways of speaking", "verbs", 5, {"whisper", "shout", "mumble", "yell", "murmur", "stammer"}},
    {"ways of moving on foot", "verbs", 5, {"walk", "jog", "hike", "stroll", "tiptoe", "stride"}},
    {"solid shapes", "geometry", 5, {"cube", "sphere", "cone", "cylinder", "pyramid", "prism"}},
    {"words that mean very big",
     "size",
     5,
     {"huge", "enormous", "gigantic", "immense", "vast", "massive"}},
    {"leaders", "people", 5, {"mayor", "governor", "president", "senator", "chief"}},
    {"words that mean very small",
     "size",
     5,
     {"tiny", "teeny", "miniature", "microscopic", "minuscule"}},
};

// Categories close enough that telling them apart takes a second look. No word of one could be
// taken for a member of the other (jobs and leaders are left out: a mayor has a job).
const std::vector<std::pair<const char*, const char*>> kNear{
    {"fruits", "vegetables"},
    {"fruits", "grains"},
    {"vegetables", "grains"},
    {"birds", "insects"},
    {"birds", "animals with fur that feed their babies milk"},
    {"insects", "animals with fur that feed their babies milk"},
    {"flat shapes", "solid shapes"},
    {"flowers", "trees"},
    {"bodies of water", "landforms"},
    {"units of time", "units of length"},
    {"metals", "gems"},
    {"ways of speaking", "ways of moving on foot"},
    {"rooms of a house", "furniture"},
    {"relatives", "jobs"},
    {"words that mean very big", "words that mean very small"},
};

// Words of the categories near this one, in a seeded order.
std::vector<std::string> nearWords(const Category& cat, Rng& rng) {
    std::vector<std::string> out;
    for (const auto& [a, b] : kNear) {
        const std::string other = std::string(a) == cat.name   ? b
                                  : std::string(b) == cat.name ? a
                                                               : "";
        for (const auto& c : kCategories)
            if (c.name == other)
                out.insert(out.end(), c.words.begin(), c.words.end());
    }
    rng.shuffle(out);
    return out;
}

struct Question {
    std::size_t category;
    std::vector<std::size_t> group; // word indices shown as belonging together
    std::size_t answer = 0;         // goes_with: the index of the member to find
    int score = 0;
};

// Sets of shown words, each with one member to find, sorted easy to hard. Each category gives
// at most kPerCategory sets, spread over all its sets, so a big category does not crowd the
// table and the difficulties reach the harder categories.
constexpr std::size_t kPerCategory = 14;

std::vector<Question> buildQuestions(std::size_t shown) {
    std::vector<Question> out;
    for (std::size_t c = 0; c < kCategories.size(); ++c) {
        const std::size_t n = kCategories[c].words.size();
        if (n < shown + 1)
            continue;
        std::vector<Question> all;
        std::vector<bool> pickMask(n, false);
        std::fill(pickMask.begin(), pickMask.begin() + static_cast<std::ptrdiff_t>(shown), true);
        do {
            Question q;
            q.category = c;
            std::size_t last = 0;
            for (std::size_t i = 0; i < n; ++i)
                if (pickMask[i]) {
                    q.group.push_back(i);
                    last = i;
                }
            // The member to find: the first word not shown, turning with the set so every
            // member gets a turn.
            std::size_t k = (q.group[0] + last) % n;
            while (std::find(q.group.begin(), q.group.end(), k) != q.group.end())
                k = (k + 1) % n;
            q.answer = k;
            q.score = kCategories[c].tier * 100 + static_cast<int>(last + k);
            all.push_back(q);
        } while (std::prev_permutation(pickMask.begin(), pickMask.end()));
        const std::size_t keep = std::min(all.size(), kPerCategory);
        for (std::size_t i = 0; i < keep; ++i)
            out.push_back(all[i * all.size() / keep]);
    }
    Rng order(Rng::mix(shown, "verbal_classification"));
    order.shuffle(out);
    std::stable_sort(out.begin(), out.end(),
                     [](const Question& a, const Question& b) { return a.score < b.score; });
    return out;
}

const std::vector<Question>& questions(bool oddOneOut) {
    static const std::vector<Question> goesWith = buildQuestions(3);
    static const std::vector<Question> odd = buildQuestions(4);
    return oddOneOut ? odd : goesWith;
}

// Words of other families, nearest in difficulty first.
std::vector<std::string> outsiders(const Category& cat, Rng& rng) {
    std::vector<std::pair<int, std::string>> pool;
    for (const auto& other : kCategories)
        if (std::string(other.family) != cat.family)
            for (const char* w : other.words)
                pool.push_back(
                    {std::abs(other.tier - cat.tier) * 1000 + static_cast<int>(rng.below(1000)),
                     w});
    std::sort(pool.begin(), pool.end());
    std::vector<std::string> out;
    for (const auto& [rank, w] : pool)
        out.push_back(w);
    return out;
}

class VerbalClassification : public SectionGenerator {
public:
    std::string key() const override { return "verbal_classification"; }
    int version() const override { return 2; }

    static bool oddOneOut(const PackContext& pack) { return pack.test == TestId::olsat; }

    SectionInfo info(const PackContext& pack) const override {
        if (oddOneOut(pack))
            return {"Verbal Classification", Battery::verbal,
                    "Four of the words belong together in some way. Find the word that does not "
                    "belong.",
                    "Sorting words into groups by what they mean."};
        return {"Verbal Classification", Battery::verbal,
                "The first three words belong together in some way. Find the word that belongs "
                "with them.",
                "Seeing what words have in common and finding another that shares it."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const bool odd = oddOneOut(pack);
        const auto& all = questions(odd);
        const Question& q = all[kit::pickIn(kit::sliceFor(all.size(), pack, difficulty), seed)];
        const Category& cat = kCategories[q.category];
        Rng rng = kit::rngFor(seed, key());
        const std::vector<std::string> others = outsiders(cat, rng);
        // How many choices come from a near category: one at difficulty 4, two at 5.
        const std::vector<std::string> nearby = nearWords(cat, rng);
        const std::size_t nearCount =
            std::min(nearby.size(), static_cast<std::size_t>(std::max(0, difficulty - 3)));

        std::vector<std::string> group;
        for (std::size_t i : q.group)
            group.push_back(cat.words[i]);

        Generated out;
        Item& item = out.item = kit::startItem(pack, key(), Battery::verbal, difficulty,
                                               {"classification", "word meaning"});
        std::string answer, letter;
        if (odd) {
            answer = nearCount > 0 ? nearby.front() : others.front();
            item.stem.text = "Which word does NOT belong with the others?";
            std::vector<std::string> members = group;
            letter =
                kit::placeChoices(item, {answer, "", nullptr}, kit::asTextChoices(members), rng);
            item.explanation.text =
                kit::explain(kit::capitalized(kit::joinWords(group)) + " are all " + cat.name +
                                 ". " + kit::capitalized(answer) + " is not.",
                             letter);
        } else {
            answer = cat.words[q.answer];
            std::vector<std::string> wrong(nearby.begin(),
                                           nearby.begin() + static_cast<std::ptrdiff_t>(nearCount));
            for (std::size_t i = 0; wrong.size() + 1 < static_cast<std::size_t>(pack.choices); ++i)
                wrong.push_back(others[i]);
            item.stem.text = kit::joinWords(group) + ": which word belongs with these three?";
            item.stem.text = kit::capitalized(*item.stem.text);
            letter = kit::placeChoices(item, {answer, "", nullptr}, kit::asTextChoices(wrong), rng);
            item.explanation.text =
                kit::explain(kit::capitalized(kit::joinWords(group)) + " are all " + cat.name +
                                 ". " + kit::capitalized(answer) + " is one too.",
                             letter);
        }
        item.extra["rule"] = kit::wordRuleFor(item, answer,
                                              {{"form", odd ? "odd_one_out" : "goes_with"},
                                               {"category", cat.name},
                                               {"group", group}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeVerbalClassificationGenerator() {
    return std::make_unique<VerbalClassification>();
}

} // namespace qv::gen
