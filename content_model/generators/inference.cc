// Inference: read two facts and choose the sentence that MUST be true. Rule recorded in extra
// "rule" (see answer_rule.h):
//   {"kind":"word","key":S,"values":[choice texts],"form":F,"facts":[...]}
//   F is the form of reasoning: "all" (every A is B; X is an A; so X is B), "if" (if P then Q;
//   P; so Q), "if_not" (if P then Q; not Q; so not P), "none" (no A is B; X is an A; so X is
//   not B) or "all_not" (every A is B; X is not B; so X is not an A). S is the conclusion; every
//   other choice could be false while the facts are true.
//   "logic" models the facts and choices for the pack checker: "atoms" maps a letter to the
//   sentence saying it and the sentence denying it, "premises" lists the facts as formulas
//   ("a", "!a", "a>b") with the stem sentence each stands for, "choices" the formula each choice
//   says, in choice order.
#include "content_model/generators/inference.h"

#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <map>

namespace qv::gen {
namespace {

// "All the {group} are {quality}." Each group names things that could be other qualities too.
struct Group {
    // Plural noun phrase, used as "All of the {group} are {quality}." and in the distractor that
    // swaps in `other`.
    const char* group;   // "books on the top shelf"
    // Must read "article noun place…": the branches below drop the first word, take the next
    // single word as the noun and keep the rest as the place ("from the cupboard"), so a two-word
    // noun would split wrongly.
    const char* one;     // "a book on the top shelf"
    const char* quality; // "red"
    // Shows up only in wrong choices ("X's cup is heavy", "All of the cups are heavy"), which the
    // facts leave open either way.
    const char* other;   // another quality the same things could have, never implied
};
// Indexed by seed modulo its size, so consecutive seeds step through the rows in order.
const std::vector<Group> kGroups{
    {"cups in the cupboard", "a cup from the cupboard", "blue", "heavy"},
    {"books on the top shelf", "a book from the top shelf", "about animals", "new"},
    {"dogs in the park", "a dog in the park", "on a leash", "brown"},
    {"apples in the basket", "an apple from the basket", "green", "sweet"},
    {"pencils in the box", "a pencil from the box", "sharp", "yellow"},
    {"cars in the lot", "a car in the lot", "clean", "red"},
    {"flowers in the vase", "a flower in the vase", "fresh", "yellow"},
    {"shells in the jar", "a shell from the jar", "smooth", "white"},
    {"kites in the shop", "a kite from the shop", "striped", "large"},
    {"balls in the bin", "a ball from the bin", "soft", "orange"},
    {"cookies on the plate", "a cookie from the plate", "chocolate", "warm"},
    {"birds in the cage", "a bird in the cage", "green", "noisy"},
};

// p and q are lower-case clauses for the "If p, then q." frame; the Now and Not forms are full
// sentences that state or deny them, without the final period.
struct IfThen {
    const char* p;    // "it rains"
    const char* pNow; // "It is raining"
    const char* pNot; // "It is not raining"
    const char* q;    // "the game is moved indoors"
    const char* qNow; // "The game is moved indoors"
    const char* qNot; // "The game is not moved indoors"
};
// Row pick % size is the rule asked; rows pick+1 and pick+3 supply unrelated distractors, which
// stay distinct from the asked row and from each other because the table is longer than three.
const std::vector<IfThen> kRules{
    {"it rains", "It is raining", "It is not raining", "the game is played indoors",
     "The game is played indoors", "The game is not played indoors"},
    {"the bell rings", "The bell is ringing", "The bell is not ringing", "the class goes outside",
     "The class goes outside", "The class does not go outside"},
    {"Mia finishes her homework", "Mia has finished her homework",
     "Mia has not finished her homework", "she may watch a movie", "Mia may watch a movie",
     "Mia may not watch a movie"},
    {"the light is green", "The light is green", "The light is not green", "the cars may go",
     "The cars may go", "The cars may not go"},
    {"the pond freezes", "The pond is frozen", "The pond is not frozen", "we go skating",
     "We go skating", "We do not go skating"},
    {"the store is open", "The store is open", "The store is not open", "Dad buys bread",
     "Dad buys bread", "Dad does not buy bread"},
    {"the sun sets", "The sun has set", "The sun has not set", "the owls wake up",
     "The owls wake up", "The owls do not wake up"},
    {"Leo scores a goal", "Leo scores a goal", "Leo does not score a goal", "his team wins",
     "Leo's team wins", "Leo's team does not win"},
    {"the phone rings", "The phone is ringing", "The phone is not ringing", "Grandpa answers it",
     "Grandpa answers the phone", "Grandpa does not answer the phone"},
    {"it snows", "It is snowing", "It is not snowing", "school starts late", "School starts late",
     "School does not start late"},
    {"Zoe waters the plant", "Zoe waters the plant", "Zoe does not water the plant",
     "the plant grows", "The plant grows", "The plant does not grow"},
    {"the baby is asleep", "The baby is asleep", "The baby is not asleep", "everyone whispers",
     "Everyone whispers", "Not everyone whispers"},
    {"the dog hears the doorbell", "The dog hears the doorbell",
     "The dog does not hear the doorbell", "it barks", "The dog barks", "The dog does not bark"},
    {"the oven is hot", "The oven is hot", "The oven is not hot", "Mom bakes the pie",
     "Mom bakes the pie", "Mom does not bake the pie"},
    {"Omar's team wins on Saturday", "Omar's team wins on Saturday",
     "Omar's team does not win on Saturday", "they get a trophy", "Omar's team gets a trophy",
     "Omar's team does not get a trophy"},
    {"the library is quiet", "The library is quiet", "The library is not quiet", "Ava reads there",
     "Ava reads in the library", "Ava does not read in the library"},
    {"the wind blows hard", "The wind blows hard", "The wind does not blow hard",
     "the kites fly high", "The kites fly high", "The kites do not fly high"},
    {"Ben cleans his room", "Ben has cleaned his room", "Ben has not cleaned his room",
     "he gets a sticker", "Ben gets a sticker", "Ben does not get a sticker"},
    {"the bus is late", "The bus is late", "The bus is not late", "Lily walks to school",
     "Lily walks to school", "Lily does not walk to school"},
    {"the river floods", "The river floods", "The river does not flood", "the bridge is closed",
     "The bridge is closed", "The bridge is not closed"},
    {"the music stops", "The music stops", "The music does not stop", "the children sit down",
     "The children sit down", "The children do not sit down"},
    {"the tomatoes are red", "The tomatoes are red", "The tomatoes are not red",
     "Grandma picks them", "Grandma picks the tomatoes", "Grandma does not pick the tomatoes"},
};

// Chosen by (pick / groups + offset) % size, so the person changes only after a full pass through
// the groups.
const std::vector<const char*> kPeople{"Sam", "Ava", "Omar", "Lily", "Ben", "Nina"};

// Gathers one item's texts and its logic model before the choices are shuffled and placed; the
// wrong list is filled in a fixed order that atoms "g" and "n" refer to by index.
struct Built {
    std::string facts;
    std::string answer;
    std::vector<std::string> wrong;
    std::string why;
    std::string form;
    // A second entry of "" marks an atom that has no denial sentence.
    Json atoms = Json::object();                  // letter -> [says it, denies it]
    Json premises = Json::array();                // [formula, sentence]
    // Keys are the exact choice texts; after placement each placed choice is looked up here with
    // at().
    std::map<std::string, std::string> formulaOf; // choice text -> formula
};

class Inference : public SectionGenerator {
public:
    std::string key() const override { return "inference"; }
    // Reported version of this generator's output.
    int version() const override { return 6; }

    // The pack is not consulted: every pack gets the same title, battery, directions and
    // description.
    SectionInfo info(const PackContext& pack) const override {
        return {"Inference", Battery::verbal,
                "Read the facts. Choose the sentence that must be true if the facts are true.",
                "Drawing conclusions that follow for certain from what is given."};
    }

    // The clamped difficulty fixes the reasoning form, the seed fixes the table row and person,
    // and an Rng from the seed and key shuffles and places the choices, so the same arguments
    // always give the same item.
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        // One form of reasoning per difficulty.
        static const char* kForms[5] = {"all", "if", "none", "if_not", "all_not"};
        // Difficulty 1 gives "all", 2 "if", 3 "none", 4 "if_not", 5 "all_not"; out-of-range values
        // clamp to 1 or 5.
        const std::string form = kForms[d - 1];
        const std::size_t groups = kGroups.size(), rules = kRules.size();
        const std::size_t people = kPeople.size();
        const std::uint64_t pick = seed;
        Rng rng = kit::rngFor(seed, key());

        Built b;
        b.form = form;
        if (form == "all_not") {
            // Example: seed 14 with 12 groups picks row 2 ("dogs in the park"), and the person is
            // kPeople[(14 / 12 + 3) % 6] = kPeople[4], "Ben".
            const Group& g = kGroups[pick % groups];
            const std::string who = kPeople[(pick / groups + 3) % people];
            // "a dog in the park" becomes thing "dog in the park", then noun "dog" and where "in
            // the park".
            const std::string thing = std::string(g.one).substr(std::string(g.one).find(' ') + 1);
            const std::string noun = thing.substr(0, thing.find(' '));
            const std::string where = thing.substr(thing.find(' ') + 1); // "from the cupboard"
            // For the example: "All of the dogs in the park are on a leash. Ben's dog is not on a
            // leash."
            b.facts = std::string("All of the ") + g.group + " are " + g.quality + ". " + who +
                      "'s " + noun + " is not " + g.quality + ".";
            // The conclusion denies membership: "Ben's dog is not in the park."
            b.answer = who + "'s " + noun + " is not " + where + ".";
            // wrong[0] is the reversed step (claiming membership), wrong[1] and wrong[2] use the
            // unrelated quality, and wrong[3] is a claim the facts never touch.
            b.wrong = {who + "'s " + noun + " is " + where + ".",
                       who + "'s " + noun + " is " + g.other + ".",
                       std::string("All of the ") + g.group + " are " + g.other + ".",
                       who + " has more than one " + noun + "."};
            b.why = std::string("Every one of the ") + g.group + " is " + g.quality + ". " + who +
                    "'s " + noun + " is not " + g.quality + ", so it cannot be one of them.";
            const std::string x = who + "'s " + noun;
            // m is membership, q the stated quality, o the other quality; g and n stand for whole
            // sentences with no denial.
            b.atoms = {{"m", {x + " is " + where + ".", x + " is not " + where + "."}},
                       {"q", {x + " is " + g.quality + ".", x + " is not " + g.quality + "."}},
                       {"o", {x + " is " + g.other + ".", x + " is not " + g.other + "."}},
                       {"g", {b.wrong[2], ""}},
                       {"n", {b.wrong[3], ""}}};
            // The second premise's text is everything after the first ". " in facts, i.e. the
            // sentence about the person; group names contain no ". ", so the split lands there.
            b.premises = Json::array({Json::array({"m>q", std::string("All of the ") + g.group +
                                                              " are " + g.quality + "."}),
                                      Json::array({"!q", b.facts.substr(b.facts.find(". ") + 2)})});
            // Formulas match atom letters: the answer says !m, wrong[0] says m.
            b.formulaOf = {{b.answer, "!m"},
                           {b.wrong[0], "m"},
                           {b.wrong[1], "o"},
                           {b.wrong[2], "g"},
                           {b.wrong[3], "n"}};
        } else if (form == "all" || form == "none") {
            const Group& g = kGroups[pick % groups];
            // Offsetting by d gives "all" (d 1) and "none" (d 3) different people for the same
            // seed.
            const std::string who =
                kPeople[(pick / groups + static_cast<std::uint64_t>(d)) % people];
            const bool none = form == "none";
            const std::string thing = std::string(g.one).substr(std::string(g.one).find(' ') + 1);
            const std::string noun = thing.substr(0, thing.find(' '));
            // E.g. "None of the cups in the cupboard are blue. Sam has a cup from the cupboard."
            b.facts = std::string(none ? "None of the " : "All of the ") + g.group + " are " +
                      g.quality + ". " + who + " has " + g.one + ".";
            // The quality follows for "all" and is ruled out for "none"; wrong[0] below is its
            // opposite.
            b.answer = who + "'s " + noun + (none ? " is not " : " is ") + g.quality + ".";
            b.wrong = {who + "'s " + noun + (none ? " is " : " is not ") + g.quality + ".",
                       who + "'s " + noun + " is " + g.other + ".",
                       std::string("All of the ") + g.group + " are " + g.other + ".",
                       who + " has more than one " + noun + "."};
            b.why = none ? std::string("None of them are ") + g.quality + ", and " + who + "'s " +
                               noun + " is one of them, so it cannot be " + g.quality +
                               ". Nothing tells us the other sentences for certain."
                         : std::string("Every one of them is ") + g.quality + ", and " + who +
                               "'s " + noun + " is one of them, so it must be " + g.quality +
                               ". Nothing tells us the other sentences for certain.";
            const std::string x = who + "'s " + noun;
            const std::string where = thing.substr(thing.find(' ') + 1);
            // Owning the thing has no denial sentence, so m's second entry is empty.
            b.atoms = {{"m", {who + " has " + g.one + ".", ""}},
                       {"q", {x + " is " + g.quality + ".", x + " is not " + g.quality + "."}},
                       {"o", {x + " is " + g.other + ".", x + " is not " + g.other + "."}},
                       {"g", {b.wrong[2], ""}},
                       {"n", {b.wrong[3], ""}}};
            // The first premise's text is facts up to and including the first period: the
            // "All/None of the…" sentence.
            b.premises = Json::array(
                {Json::array({none ? "m>!q" : "m>q", b.facts.substr(0, b.facts.find(". ") + 1)}),
                 Json::array({"m", who + " has " + g.one + "."})});
            b.formulaOf = {{b.answer, none ? "!q" : "q"},
                           {b.wrong[0], none ? "q" : "!q"},
                           {b.wrong[1], "o"},
                           {b.wrong[2], "g"},
                           {b.wrong[3], "n"}};
            (void)where;
        } else {
            const IfThen& r = kRules[pick % rules];
            // back selects the contrapositive form: from not-q conclude not-p.
            const bool back = form == "if_not";
            b.facts =
                std::string("If ") + r.p + ", then " + r.q + ". " + (back ? r.qNot : r.pNow) + ".";
            // Row 0 gives "The game is played indoors." for "if" and "It is not raining." for
            // "if_not".
            b.answer = std::string(back ? r.pNot : r.qNow) + ".";
            // Facts of other rules are never implied.
            const IfThen& o1 = kRules[(pick + 1) % rules];
            const IfThen& o2 = kRules[(pick + 3) % rules];
            // wrong[0] denies the answer; wrong[1] is the tempting slip (not-p for "if", q for
            // "if_not"); wrong[2] and wrong[3] come from the other rows and have no link to the
            // facts.
            b.wrong = {std::string(back ? r.pNow : r.qNot) + ".",
                       std::string(back ? r.qNow : r.pNot) + ".", std::string(o1.qNow) + ".",
                       std::string(o2.pNot) + "."};
            // Teach the step, then the tempting slip.
            b.why = back ? std::string("The first fact says that if ") + r.p + ", then " + r.q +
                               ". " + r.qNot + ", so it cannot be that " + r.p + ". " + r.qNow +
                               " is the opposite of the second fact."
                         : std::string("The first fact says that if ") + r.p + ", then " + r.q +
                               ". " + r.pNow + ", so " + r.q + ". The facts say nothing " +
                               "about what happens when it is not so.";
            // r and s are atoms of the unrelated rows, so the checker can see that nothing in the
            // facts bears on them.
            b.atoms = {{"p", {std::string(r.pNow) + ".", std::string(r.pNot) + "."}},
                       {"q", {std::string(r.qNow) + ".", std::string(r.qNot) + "."}},
                       {"r", {std::string(o1.qNow) + ".", std::string(o1.qNot) + "."}},
                       {"s", {std::string(o2.pNow) + ".", std::string(o2.pNot) + "."}}};
            // Both forms share the p>q premise; the second premise is p for "if" and !q for
            // "if_not".
            b.premises = Json::array(
                {Json::array({"p>q", std::string("If ") + r.p + ", then " + r.q + "."}),
                 Json::array({back ? "!q" : "p", std::string(back ? r.qNot : r.pNow) + "."})});
            // wrong[3] reads o2's denial, hence the formula "!s".
            b.formulaOf = {{b.answer, back ? "!p" : "q"},
                           {b.wrong[0], back ? "p" : "!q"},
                           {b.wrong[1], back ? "q" : "!p"},
                           {b.wrong[2], "r"},
                           {b.wrong[3], "!s"}};
        }
        // After the shuffle, truncating keeps a random pack.choices - 1 of the four distractors;
        // with four choices, three survive.
        rng.shuffle(b.wrong);
        b.wrong.resize(pack.choices - 1);

        Generated out;
        // Tags the item verbal at the clamped difficulty, with "logical reasoning" and "inference"
        // as skills.
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, d, {"logical reasoning", "inference"});
        item.stem.text = b.facts + " Which sentence MUST be true?";
        // Mixes the answer into the wrong choices with the same Rng and returns the answer's
        // letter, which the explanation cites.
        const std::string letter =
            kit::placeChoices(item, {b.answer, "", nullptr}, kit::asTextChoices(b.wrong), rng);
        item.explanation.text = kit::explain(b.why, letter);
        // Formulas are pushed in the placed order of item.choices, matching "choices, in choice
        // order" in the recorded logic.
        Json said = Json::array();
        for (const auto& ch : item.choices)
            said.push_back(b.formulaOf.at(ch.text.value_or("")));
        // Records the answer together with the form, the facts text and the logic model for the
        // pack checker.
        item.extra["rule"] = kit::wordRuleFor(
            item, b.answer,
            {{"form", b.form},
             {"facts", b.facts},
             {"logic", {{"atoms", b.atoms}, {"premises", b.premises}, {"choices", said}}}});
        return out;
    }
};

} // namespace

// Each call returns a new, separately owned instance of the generator.
std::unique_ptr<SectionGenerator> makeInferenceGenerator() {
    return std::make_unique<Inference>();
}

} // namespace qv::gen
