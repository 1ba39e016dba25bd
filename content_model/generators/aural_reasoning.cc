// Aural reasoning: a little riddle or story is read aloud (a listen item) and the child picks
// the picture that answers it. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"question":Q}
//   W is the object that answers Q; picture choices carry their object's name as their text.
//   Every wrong picture fails at least one clue of the question.
#include "content_model/generators/aural_reasoning.h"

#include "content_model/generators/objects.h"
#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>

namespace qv::gen {
namespace {

// One riddle as read aloud: the question becomes the item's stem, and each name is passed to
// objectPicture to draw its picture, so every name must be an object in the picture library.
struct Riddle {
    const char* question;
    // Object name of the single picture that answers the question; it is also the name spoken()
    // turns into the correct choice's text and the rule's key.
    const char* answer;
    // Every riddle in the table lists three wrong objects; make() shuffles them and keeps as many
    // as the pack's choice count leaves room for.
    std::vector<const char*> wrong;
};

// Library objects only; roughly easy to hard.
const std::vector<Riddle> kRiddles{
    {"Mia has a pet that barks and wags its tail. Which one is Mia's pet?",
     "dog",
     {"cat", "fish", "bird"}},
    {"Which one do you wear on your head to keep the sun out of your eyes?",
     "cap",
     {"socks", "shoe", "gloves"}},
    {"Which one is a fruit that is yellow and long?", "banana", {"apple", "carrot", "corn"}},
    {"Sam wants to cut a piece of paper. Which one should he use?",
     "scissors",
     {"spoon", "pencil", "key"}},
    {"Which one can fly high in the sky?", "airplane", {"car", "bus", "tractor"}},
    {"Leo is thirsty. Which one can he drink?", "milk", {"bread", "cookie", "cake"}},
    {"Which animal gives us wool to make sweaters?", "sheep", {"pig", "horse", "duck"}},
    {"Which one do you use to write your name?", "pencil", {"spoon", "scissors", "key"}},
    {"Ava is going to bed. Which one will she sleep in?", "bed", {"chair", "bathtub", "car"}},
    {"Which one has eight legs and spins a web?", "spider", {"ant", "bee", "ladybug"}},
    {"Which one do you need to open a locked door?", "key", {"spoon", "pencil", "ruler"}},
    {"Which one grows under the ground and is orange?", "carrot", {"apple", "banana", "grapes"}},
    {"It is snowing. Which one should Ben wear to keep his hands warm?",
     "gloves",
     {"sandal", "sunglasses", "cap"}},
    {"Which animal can hop and carries its baby in a pouch?",
     "kangaroo",
     {"elephant", "giraffe", "zebra"}},
    {"Which one makes music when you hit it with sticks?", "drum", {"guitar", "trumpet", "violin"}},
    {"Which one do you use to brush your teeth?",
     "toothbrush",
     {"fork_and_knife", "pencil", "paintbrush"}},
    {"Zoe wants to ride to the park on two wheels. Which one does she use?",
     "bicycle",
     {"car", "bus", "airplane"}},
    {"Which animal lives in the ocean and is the biggest of all?",
     "whale",
     {"fish", "crab", "shrimp"}},
    {"Which one melts when the sun comes out?", "snowman", {"tree", "house", "car"}},
    {"Nina wants to see the stars up close. Which one should she use?",
     "telescope",
     {"magnifying_glass", "glasses", "camera"}},
    {"Which one tells you what time it is?", "alarm_clock", {"thermometer", "ruler", "magnet"}},
    {"Which bird cannot fly but swims in icy water?", "penguin", {"eagle", "owl", "parrot"}},
    {"Which one do you use to sweep the floor?", "broom", {"ladder", "bucket", "hammer"}},
    {"Omar's dad needs to hammer a nail. Which one does he need?",
     "hammer",
     {"saw", "scissors", "broom"}},
    {"Which animal has a long neck and eats leaves from tall trees?",
     "giraffe",
     {"elephant", "lion", "zebra"}},
    {"Which one do bees make?", "honey", {"milk", "egg", "cheese"}},
    {"Lily is cold. Which one should she put on?", "coat", {"shorts", "swimsuit", "sandal"}},
    {"Which one comes out of a cloud when it storms?", "lightning", {"rainbow", "sun", "star"}},
    {"Which one is round and you kick it in a game?",
     "soccer_ball",
     {"teddy_bear", "kite", "book"}},
    {"Which animal says moo and lives on a farm?", "cow", {"pig", "sheep", "chicken"}},
    {"Which one lays eggs and says cluck?", "chicken", {"cow", "pig", "horse"}},
    {"Max wants to carry water from the well. Which one should he use?",
     "bucket",
     {"basket", "plate", "envelope"}},
    {"Which one has a hard shell and moves very slowly on land?",
     "turtle",
     {"frog", "rabbit", "mouse"}},
    {"Which one do you use to eat soup?", "spoon", {"fork_and_knife", "scissors", "plate"}},
    {"Which one do you put on your feet before your shoes?", "socks", {"gloves", "scarf", "cap"}},
    {"Which one lives in the jungle, swings from trees and loves bananas?",
     "monkey",
     {"elephant", "giraffe", "camel"}},
    {"Which one can carry many people across the ocean?", "ship", {"car", "bicycle", "tractor"}},
    {"The baby is hungry. Which one holds the baby's milk?",
     "baby_bottle",
     {"teddy_bear", "book", "balloon"}},
    {"Which one is a vegetable that is green and looks like a little tree?",
     "broccoli",
     {"carrot", "corn", "potato"}},
    {"Which animal has stripes and looks like a horse?", "zebra", {"tiger", "giraffe", "cow"}},
    {"Which one do you use to take a photo?", "camera", {"microphone", "television", "radio"}},
    {"Which animal sleeps in the day and hoots at night?", "owl", {"eagle", "chicken", "duck"}},
    {"Which one do firefighters use to put out fires?",
     "fire_engine",
     {"ambulance", "police_car", "taxi"}},
    {"Which one would you use to look at a tiny bug up close?",
     "magnifying_glass",
     {"telescope", "sunglasses", "camera"}},
    {"Which one has a trunk and big ears?", "elephant", {"rhino", "hippo", "giraffe"}},
    {"Which one gives light when it is dark and you hold it in your hand?",
     "flashlight",
     {"sun", "lightning", "television"}},
    {"Which one do you use to measure how long something is?",
     "ruler",
     {"thermometer", "alarm_clock", "magnet"}},
    {"Which one tells you how hot or cold it is?",
     "thermometer",
     {"ruler", "alarm_clock", "compass"}},
    {"Which one helps you find which way is north?",
     "compass",
     {"ruler", "thermometer", "alarm_clock"}},
    {"Which animal is the king of the jungle with a big mane?", "lion", {"tiger", "bear", "wolf"}},
    {"Which one do you sit on at the table?", "chair", {"bed", "bathtub", "ladder"}},
    {"Which one has feathers and can talk?", "parrot", {"cat", "dog", "fish"}},
    {"Ana wants to paint a picture. Which one does she need?",
     "paintbrush",
     {"spoon", "hammer", "key"}},
    {"Which animal has a long tail and eats cheese?", "mouse", {"cow", "duck", "frog"}},
    {"Which one do you use to cook eggs?", "frying_pan", {"bucket", "backpack", "basket"}},
    {"Which one can you blow up and it floats away?", "balloon", {"book", "hammer", "shoe"}},
    {"Which one is an insect that is red with black spots?", "ladybug", {"ant", "bee", "spider"}},
    {"Which one do you wear when it is hot and you go swimming?",
     "swimsuit",
     {"coat", "scarf", "gloves"}},
    {"Which animal lives in the desert and has a hump?", "camel", {"horse", "cow", "zebra"}},
    {"Which one do you put letters in to send them?", "mailbox", {"bathtub", "basket", "bucket"}},
    {"Which one do you ride on snow down a hill?", "sled", {"bicycle", "bus", "car"}},
    {"Which fruit is red outside and grows on a tree?",
     "apple",
     {"banana", "grapes", "strawberry"}},
    {"Which one swims in water and has fins?", "fish", {"bird", "cat", "frog"}},
    {"Which one do you sleep with when you are little and it is soft?",
     "teddy_bear",
     {"hammer", "book", "drum"}},
    {"Which one can you use to play music with strings?", "guitar", {"drum", "trumpet", "bell"}},
    {"Which one tells you the date and the month?",
     "calendar",
     {"alarm_clock", "thermometer", "ruler"}},
    {"Which one do you use to wash your hands?", "soap", {"candle", "honey", "crayon"}},
    {"Which one lives in a hive and makes honey?", "bee", {"ant", "ladybug", "butterfly"}},
    {"Which one comes from a hen and can be cooked for breakfast?",
     "egg",
     {"milk", "cheese", "honey"}},
    {"Which one shines in the night sky and is round and bright?",
     "full_moon",
     {"sun", "rainbow", "cloud"}},
    {"Which one do you use to fix a loose bolt?", "wrench", {"scissors", "spoon", "broom"}},
    {"Which one do you wear on your feet at the beach?", "sandal", {"boot", "gloves", "scarf"}},
    {"Which one do pilots fly?", "airplane", {"bus", "ship", "tractor"}},
    {"Which one lives in the ocean and has eight arms?", "octopus", {"crab", "shark", "dolphin"}},
    {"Which one can you see through to look outside?", "window", {"door", "mirror", "chair"}},
};

// Turns a difficulty and a seed into one listen item built from a riddle in kRiddles, with picture
// choices and the answer rule that checks it.
class AuralReasoning : public SectionGenerator {
public:
    // The key names the section, seeds the item's Rng through kit::rngFor and tags the item in
    // kit::startItem, so changing it changes every generated item.
    std::string key() const override { return "aural_reasoning"; }
    int version() const override { return 1; }

    // The pack argument is unused, so every pack gets the same title, battery, instruction and
    // skill text.
    SectionInfo info(const PackContext& pack) const override {
        return {"Aural Reasoning", Battery::verbal,
                "Listen carefully to the question. Then choose the picture that answers it.",
                "Listening closely and using every clue that is heard."};
    }

    // The riddle comes from the seed alone, before the Rng exists, so the later shuffle of wrong
    // answers and choice order can never change which riddle is chosen.
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // kit::sliceFor narrows the table by pack and difficulty, which relies on the table's
        // rough easy-to-hard order; kit::pickIn then uses the seed to pick one index within that
        // slice.
        const Riddle& r =
            kRiddles[kit::pickIn(kit::sliceFor(kRiddles.size(), pack, difficulty), seed)];
        // The Rng is derived from both the seed and the section key, so this section's shuffles
        // differ from another section's given the same seed.
        Rng rng = kit::rngFor(seed, key());
        // The table holds C strings; they are copied into std::string so they can be shuffled and
        // trimmed without touching the shared table.
        std::vector<std::string> wrong(r.wrong.begin(), r.wrong.end());
        rng.shuffle(wrong);
        // Shuffling before trimming varies which wrong pictures survive: with pack.choices of 3,
        // two of the three shuffled wrong objects stay and the answer makes the third choice; with
        // 4 or more, all three stay.
        wrong.resize(std::min<std::size_t>(wrong.size(), pack.choices - 1));

        // The pictures the choices draw are collected in out.pictures next to the item, so the
        // lambda below must fill it before out is returned.
        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, difficulty, {"listening", "reasoning"});
        // The question is placed in the stem, and the listen layout marks the stem as something
        // read aloud rather than shown.
        item.stem.text = r.question;
        item.extra["layout"] = {{"type", "listen"}};
        // Builds one choice from an object name: the spoken form of the name as its text and its
        // picture kept in out.pictures; the third field is left null.
        auto choice = [&](const std::string& name) {
            return kit::ChoiceSpec{spoken(name), kit::keep(out.pictures, objectPicture(name)),
                                   nullptr};
        };
        // Only the wrong choices go in this list; the answer is passed to placeChoices on its own
        // so it can report where the answer ends up.
        std::vector<kit::ChoiceSpec> others;
        for (const auto& w : wrong)
            others.push_back(choice(w));
        // placeChoices mixes the answer in among the others using the same Rng and returns the
        // letter of the answer's slot, which the explanation then cites.
        const std::string letter = kit::placeChoices(item, choice(r.answer), others, rng);
        // The explanation names the answer with the same spoken() form as its choice text, so the
        // words match what the child sees and hears.
        item.explanation.text = kit::explain("The answer is the " + spoken(r.answer) +
                                                 ". It is the only picture that fits every "
                                                 "clue in the question.",
                                             letter);
        // The rule's key is spoken(r.answer), the exact text given to the correct choice, so the
        // key matches that choice's text; the question is stored beside it.
        item.extra["rule"] = kit::wordRuleFor(item, spoken(r.answer), {{"question", r.question}});
        return out;
    }
};

} // namespace

// AuralReasoning sits in an anonymous namespace, so this factory is the only way other files
// obtain the generator; each call returns a new, caller-owned instance.
std::unique_ptr<SectionGenerator> makeAuralReasoningGenerator() {
    return std::make_unique<AuralReasoning>();
}

} // namespace qv::gen
