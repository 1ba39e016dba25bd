// Antonyms. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":A,"values":[choice texts],"relation":"antonym","word":W}
//   The right choice is the one whose text is A, the opposite of W. Every other choice is a
//   word that is not an opposite of W (one of them means about the same as W).
#include "content_model/generators/antonyms.h"

#include "content_model/generators/grade_pick.h"
#include "content_model/generators/section_kit.h"

namespace qv::gen {

namespace {

// One row holds the stem word, its opposite and the two fields that steer the wrong choices.
struct Opposite {
    // Quoted in the stem and the explanation, and recorded as "word" in the rule.
    const char* word;
    // The right choice's text and the rule's key.
    const char* answer;
    const char* alike;   // means about the same as word: the tempting wrong choice
    const char* cluster; // words of one cluster are never wrong choices for each other
};

// From easy to hard. Every word appears once in the table, and each entry sits on its own
// scale of meaning, so a word borrowed from another cluster is never a second opposite.
const std::vector<Opposite> kOpposites{
    {"big", "small", "large", "size"},
    {"happy", "sad", "glad", "mood"},
    {"fast", "slow", "quick", "speed"},
    {"hot", "cold", "boiling", "heat"},
    {"full", "empty", "stuffed", "amount"},
    {"wet", "dry", "soaked", "water"},
    {"loud", "quiet", "noisy", "sound"},
    {"tall", "short", "high", "size"},
    {"clean", "dirty", "spotless", "clean"},
    {"push", "pull", "shove", "move"},
    {"laugh", "cry", "giggle", "mood"},
    {"soft", "hard", "fluffy", "touch"},
    {"young", "old", "youthful", "age"},
    {"early", "late", "prompt", "time"},
    {"sweet", "sour", "sugary", "taste"},
    {"buy", "sell", "purchase", "trade"},
    {"begin", "finish", "start", "time"},
    {"float", "sink", "drift", "water"},
    {"thick", "thin", "chunky", "size"},
    {"rich", "poor", "wealthy", "money"},
    {"smooth", "rough", "silky", "touch"},
    {"remember", "forget", "recall", "mind"},
    {"easy", "difficult", "effortless", "effort"},
    {"whisper", "shout", "murmur", "sound"},
    {"narrow", "wide", "slim", "size"},
    {"dark", "light", "gloomy", "sight"},
    {"asleep", "awake", "napping", "effort"},
    {"sharp", "dull", "pointed", "touch"},
    {"above", "below", "over", "place"},
    {"win", "lose", "succeed", "contest"},
    {"give", "take", "offer", "trade"},
    {"near", "far", "close", "place"},
    {"strong", "weak", "mighty", "strength"},
    {"friend", "enemy", "pal", "people"},
    {"true", "false", "correct", "truth"},
    {"question", "answer", "query", "mind"},
    {"smile", "frown", "grin", "mood"},
    {"forward", "backward", "ahead", "move"},
    {"deep", "shallow", "bottomless", "size"},
    {"safe", "dangerous", "secure", "courage"},
    {"gentle", "harsh", "mild", "touch"},
    {"healthy", "sick", "well", "body"},
    {"crooked", "straight", "bent", "shape"},
    {"tame", "wild", "domestic", "nature"},
    {"sunny", "cloudy", "clear", "weather"},
    {"borrow", "lend", "rent", "trade"},
    {"entrance", "exit", "doorway", "place"},
    {"cheerful", "miserable", "jolly", "mood"},
    {"tidy", "messy", "neat", "clean"},
    {"freeze", "melt", "chill", "heat"},
    {"teach", "learn", "instruct", "mind"},
    {"arrive", "depart", "come", "move"},
    {"brave", "cowardly", "fearless", "courage"},
    {"polite", "rude", "courteous", "manners"},
    {"accept", "refuse", "agree", "choice"},
    {"expensive", "cheap", "costly", "money"},
    {"generous", "selfish", "giving", "manners"},
    {"victory", "defeat", "triumph", "contest"},
    {"increase", "decrease", "boost", "amount"},
    {"ancient", "modern", "antique", "age"},
    {"private", "public", "secret", "people"},
    {"conceal", "reveal", "hide", "sight"},
    {"permit", "forbid", "allow", "rules"},
    {"expand", "shrink", "swell", "size"},
    {"cautious", "reckless", "careful", "courage"},
    {"ascend", "descend", "climb", "move"},
    {"interior", "exterior", "inside", "place"},
    {"artificial", "natural", "fake", "truth"},
    {"construct", "demolish", "build", "making"},
    {"encourage", "discourage", "inspire", "feeling"},
    {"visible", "invisible", "noticeable", "sight"},
    {"majority", "minority", "bulk", "amount"},
    {"loyal", "disloyal", "faithful", "manners"},
    {"fragile", "sturdy", "delicate", "strength"},
    {"absent", "present", "away", "place"},
    {"guilty", "innocent", "responsible", "truth"},
    {"accurate", "incorrect", "exact", "truth"},
    {"vertical", "horizontal", "upright", "shape"},
    {"punish", "reward", "penalize", "rules"},
    {"predictable", "surprising", "expected", "mind"},
    {"ignore", "notice", "overlook", "mind"},
    {"capture", "release", "catch", "choice"},
    {"whole", "partial", "entire", "amount"},
    {"praise", "criticize", "compliment", "manners"},
    {"include", "exclude", "contain", "people"},
    {"humble", "arrogant", "modest", "pride"},
    {"rare", "common", "unusual", "nature"},
    {"profit", "loss", "gain", "money"},
    {"attack", "defend", "strike", "contest"},
    {"abundant", "scarce", "plentiful", "amount"},
    {"diligent", "lazy", "hardworking", "effort"},
    {"admire", "despise", "respect", "feeling"},
    {"temporary", "permanent", "passing", "time"},
    {"optimistic", "pessimistic", "hopeful", "mood"},
    {"vague", "precise", "fuzzy", "mind"},
    {"maximum", "minimum", "most", "amount"},
    {"inferior", "superior", "lesser", "rank"},
    {"reluctant", "eager", "unwilling", "choice"},
    {"benevolent", "cruel", "kindly", "manners"},
    {"ordinary", "extraordinary", "typical", "nature"},
    {"frugal", "wasteful", "thrifty", "money"},
    {"novice", "expert", "beginner", "rank"},
    {"obedient", "defiant", "dutiful", "choice"},
    {"famous", "unknown", "celebrated", "people"},
    {"transparent", "opaque", "see-through", "sight"},
    {"scatter", "gather", "spread", "making"},
    {"complex", "simple", "complicated", "effort"},
    {"sincere", "insincere", "honest", "truth"},
    {"timid", "bold", "shy", "courage"},
    {"acquire", "surrender", "obtain", "trade"},
    {"prosperity", "poverty", "wealth", "money"},
    {"hasty", "deliberate", "hurried", "speed"},
    {"concise", "wordy", "brief", "mind"},
    {"tranquil", "turbulent", "peaceful", "sound"},
    {"novel", "familiar", "new", "age"},
    {"lenient", "strict", "easygoing", "rules"},
    {"candid", "evasive", "frank", "truth"},
    {"elated", "dejected", "overjoyed", "mood"},
    {"meager", "ample", "scant", "size"},
    {"vivid", "faded", "bright", "sight"},
    {"hinder", "assist", "block", "effort"},
    {"verbose", "terse", "talkative", "mind"},
    {"ambiguous", "explicit", "unclear", "mind"},
    {"amiable", "hostile", "friendly", "manners"},
    {"lethargic", "energetic", "sluggish", "effort"},
    {"meticulous", "careless", "thorough", "effort"},
    {"affluent", "impoverished", "prosperous", "money"},
    {"ominous", "reassuring", "threatening", "mood"},
    {"trivial", "significant", "minor", "rank"},
    {"prudent", "rash", "sensible", "courage"},
    {"feeble", "robust", "frail", "strength"},
    {"adversary", "ally", "opponent", "people"},
    {"diminish", "amplify", "lessen", "amount"},
    {"serene", "agitated", "calm", "mood"},
    {"dormant", "active", "inactive", "nature"},
    {"authentic", "counterfeit", "genuine", "truth"},
    {"futile", "effective", "useless", "effort"},
    {"lavish", "sparse", "extravagant", "amount"},
    {"obscure", "prominent", "hidden", "sight"},
    {"inept", "skillful", "clumsy", "effort"},
    {"transient", "enduring", "fleeting", "time"},
    {"conform", "rebel", "comply", "rules"},
    {"zealous", "apathetic", "passionate", "feeling"},
    {"gregarious", "reclusive", "sociable", "people"},
    {"opulent", "shabby", "luxurious", "money"},
    {"jubilant", "despondent", "joyful", "mood"},
};

// Builds one antonym question per call. A row is picked from kOpposites, its alike word is always
// one wrong choice, and the remaining wrong choices come from rows of other clusters in an order
// the seeded Rng shuffles.
class Antonyms : public SectionGenerator {
public:
    // Passed with the seed to kit::rngFor and to kit::startItem.
    std::string key() const override { return "antonyms"; }
    int version() const override { return 2; }
    SectionInfo info(const PackContext& pack) const override;
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override;
};

// The pack is not read: every pack gets the same title, battery, instruction and description.
SectionInfo Antonyms::info(const PackContext& pack) const {
    return {"Antonyms", Battery::verbal,
            "Read the word. Then find the word that means the opposite.",
            "Knowing word meanings well enough to find opposites."};
}

Generated Antonyms::make(const PackContext& pack, int difficulty, std::uint64_t seed) const {
    // kit::pickByGrade returns an index into the whole table from the pack, difficulty and seed.
    // The row it lands on fixes the stem word, the right answer and the tempting wrong choice.
    const Opposite& e =
        kOpposites[kit::pickByGrade(kOpposites.size(), pack, difficulty, seed, {3, 5, true})];
    // Made after the row is fixed and used both for the pool shuffle and for kit::placeChoices, so
    // the seed also decides which other wrong words appear and where the answer sits.
    Rng rng = kit::rngFor(seed, key());

    // Each other row whose cluster differs from the chosen one adds two words, its word and its
    // alike. Picking "big" (cluster size) therefore leaves out tall, high, thick, chunky and every
    // other size word.
    std::vector<std::string> pool;
    for (const auto& o : kOpposites)
        if (&o != &e && std::string(o.cluster) != e.cluster) {
            // Answers of other rows never enter the pool, only their word and alike, so a wrong
            // choice is never the opposite listed for some other row.
            pool.push_back(o.word);
            pool.push_back(o.alike);
        }
    rng.shuffle(pool);
    // The alike word goes in first, so it is always among the choices and the explanation's remark
    // about it always refers to a shown choice.
    std::vector<std::string> wrong{e.alike};
    // Takes words from the shuffled pool until there are pack.choices − 1 wrong choices. With 4
    // choices that is the alike word plus the first two pool words. The loop still walks the whole
    // pool but stops adding once full.
    for (const auto& w : pool)
        if (wrong.size() + 1 < static_cast<std::size_t>(pack.choices))
            wrong.push_back(w);

    Generated out;
    Item& item = out.item =
        kit::startItem(pack, key(), Battery::verbal, difficulty, {"vocabulary", "opposites"});
    // The capitalised OPPOSITE is lowered by speakable when the stem is spoken, since it is a run
    // of capitals that ends a word.
    item.stem.text = std::string("Which word means the OPPOSITE of ") + e.word + "?";
    // The right choice is e.answer with an empty second field. kit::placeChoices sets it among the
    // wrong ones using rng and returns its letter for the explanation.
    const std::string letter =
        kit::placeChoices(item, {e.answer, ""}, kit::asTextChoices(wrong), rng);
    // For the first row this reads "Big and small mean opposite things. Large means almost the
    // same as big, so it is not the opposite.", assuming kit::capitalized raises the first letter.
    item.explanation.text =
        kit::explain(kit::capitalized(e.word) + " and " + e.answer + " mean opposite things. " +
                         kit::capitalized(e.alike) + " means almost the same as " + e.word +
                         ", so it is not the opposite.",
                     letter);
    // Comes after kit::placeChoices because it takes the finished item with its choices placed.
    // The answer text is the key, and the extra pairs add the relation and the stem word.
    item.extra["rule"] =
        kit::wordRuleFor(item, e.answer, {{"relation", "antonym"}, {"word", e.word}});
    return out;
}

} // namespace

// Each call returns a new generator; Antonyms keeps no state of its own.
std::unique_ptr<SectionGenerator> makeAntonymsGenerator() {
    return std::make_unique<Antonyms>();
}

} // namespace qv::gen
