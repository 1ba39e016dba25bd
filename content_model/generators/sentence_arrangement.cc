// Sentence arrangement: the words of a sentence are mixed up; which word would come first,
// second, third or last in the sentence? Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"sentence":[words in order],"ask":A}
//   A is "first", "second", "third" or "last"; W is the sentence's word at that place. The
//   words are shown in small letters (names keep their capital, as they would anywhere), so no
//   capital marks the first word, and the first word is asked only when a capital cannot tell
//   it: when the sentence does not begin with its only name. Every sentence has one sensible
//   order around the place asked: a person or animal doing something to a thing.
#include "content_model/generators/sentence_arrangement.h"

#include "content_model/generators/grade_pick.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <sstream>

namespace qv::gen {
namespace {

// Shortest and simplest first.
const std::vector<const char*> kSentences{
    "Sam kicked the red ball",
    "Mia fed her hungry kitten",
    "Leo painted a tall blue fence",
    "Ava baked warm chocolate cookies",
    "Ben found a shiny silver coin",
    "Zoe planted six yellow tulips",
    "Omar drank a cold glass of milk",
    "Lily wore her new green coat",
    "Max built a big sand castle",
    "Nina read a funny story",
    "Our teacher hung a gold star",
    "My grandma knitted a warm wool scarf",
    "The hungry boy ate a juicy apple",
    "My little brother lost his left shoe",
    "Ruby carried the heavy wooden box",
    "Eli caught three small silver fish",
    "The busy bees made sweet golden honey",
    "My dad washed the dusty old truck",
    "My mom bought a loaf of fresh bread",
    "Our class visited a dinosaur museum",
    "The farmer milked our brown cow",
    "Sara wrote a long and cheerful letter",
    "Jack climbed the tallest oak tree",
    "The brave firefighter rescued a frightened kitten",
    "Tom fixed the broken bicycle wheel",
    "The curious monkey grabbed a ripe banana",
    "Emma watered the thirsty green plants",
    "Our neighbor mowed his overgrown lawn",
    "The friendly librarian found the perfect book",
    "Carlos solved the difficult jigsaw puzzle",
    "Our grandpa told us an exciting pirate story",
    "The talented artist painted a colorful mural",
    "Priya practiced a difficult piano song",
    "The careful scientist measured a strange liquid",
    "Noah borrowed a thick book about volcanoes",
    "The clever fox opened a heavy gate",
    "Hannah organized her messy desk drawers",
    "The young pilot landed the enormous airplane",
    "Isaac repaired the leaking kitchen faucet",
    "Our soccer team won the championship trophy",
    "The gentle giant lifted the tiny bird",
    "Olivia discovered an ancient silver coin",
    "The excited audience watched a magic show",
    "The patient fisherman caught a huge speckled trout",
    "Lucas designed a clever cleaning robot",
    "The mischievous puppy chewed my favorite slipper",
    "Amelia explored the dark and mysterious cave",
    "The determined climber reached the snowy summit",
    "Ethan photographed a rare blue butterfly",
    "The generous baker donated fresh warm loaves",
    "The archaeologists uncovered a magnificent golden mask",
    "Sophia published a fascinating newspaper article",
    "The exhausted runner crossed the finish line",
    "Mateo assembled the complicated wooden model ship",
    "The skilled surgeon performed a delicate operation",
    "Maya and her brother built a wooden birdhouse",
    "The old fisherman mended his torn net",
    "A gray squirrel buried an acorn under the tree",
    "The school nurse bandaged my scraped knee",
    "My grandpa planted tomatoes in his sunny garden",
    "The tired hikers rested beside a cool stream",
    "Kofi shared his crayons with the new student",
    "The noisy crows woke the whole neighborhood",
    "My dad carried the sleepy baby up the stairs",
    "A small brown spider spun a silky web",
    "The baker sprinkled sugar on the warm rolls",
    "Our principal announced a surprise field trip",
    "The zookeeper fed fresh fish to the seals",
    "Elena returned the library book two days early",
    "The wind scattered the dry leaves across the yard",
    "Jamal counted the coins in his piggy bank",
    "The captain steered the ship through the storm",
    "A friendly dolphin followed our little boat",
    "The gardener trimmed the tall hedges with shears",
    "Mei drew a map of her neighborhood",
    "The students recorded the temperature every morning",
    "Rosa sewed a quilt from colorful scraps",
    "The mechanic replaced the flat tire on our van",
    "A heavy snowfall closed the mountain roads",
    "The firefighters rolled up the long hoses",
    "Diego carefully balanced the eggs on a spoon",
    "The lighthouse guided the lost sailors home",
    "Our coach praised the team after the game",
    "The detective examined the muddy footprints closely",
    "Fatima translated the letter into English",
    "The volunteers collected litter along the riverbank",
    "The astronomer pointed the telescope at a distant comet",
    "A sudden thunderstorm interrupted our picnic",
    "The engineers tested the new bridge for weeks",
    "Rahul memorized the poem for the school assembly",
    "The museum guide described the ancient pottery",
    "The committee postponed the meeting until Friday",
    "A swarm of bees surrounded the blooming orchard",
    "The journalist interviewed the retired astronaut",
    "Grace calculated the cost of the camping trip",
    "The orchestra rehearsed the symphony all afternoon",
    "The nervous contestant answered the final question",
    "The biologist observed the migrating geese through binoculars",
    "Our town restored the historic train station",
    "The architect sketched a plan for the new library",
    "The chef seasoned the simmering soup with fresh herbs",
    "The beavers constructed a sturdy dam across the creek",
    "The villagers celebrated the generous harvest with a feast",
    "The explorer documented every plant she discovered",
    "The patient tutor explained the difficult fraction problem",
    "The ranger warned the campers about the approaching storm",
};

std::vector<std::string> wordsOf(const std::string& sentence) {
    std::istringstream in(sentence);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

const std::vector<std::string>& plainCapitals() {
    static const std::vector<std::string> plain{"The", "Our", "My", "A", "An"};
    return plain;
}

// Names keep their capital wherever they stand.
bool isName(const std::string& word) {
    const auto& plain = plainCapitals();
    return !word.empty() && word[0] >= 'A' && word[0] <= 'Z' &&
           std::find(plain.begin(), plain.end(), word) == plain.end();
}

// As shown mixed up: small letters except for names.
std::string shown(const std::string& word) {
    if (isName(word))
        return word;
    std::string out = word;
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

enum class Ask { first, second, third, last };

const char* askWord(Ask a) {
    switch (a) {
    case Ask::first:
        return "FIRST";
    case Ask::second: // only first and last are said with emphasis
        return "second";
    case Ask::third:
        return "third";
    case Ask::last:
        return "LAST";
    }
    return "";
}

struct Question {
    std::size_t sentence;
    Ask ask;
    std::size_t once; // words that appear only once: the answer and every wrong choice
};

std::size_t positionOf(Ask a, std::size_t words) {
    return a == Ask::last ? words - 1 : static_cast<std::size_t>(a);
}

// Per sentence, easiest first: the last word (the thing acted on), the second, the third, and
// the first where no capital tells it. Longer sentences come later in the table, so a level's
// hard questions ask about the middle of long sentences.
const std::vector<Question>& questions() {
    static const std::vector<Question> all = [] {
        std::vector<std::pair<int, Question>> scored;
        for (std::size_t i = 0; i < kSentences.size(); ++i) {
            const auto words = wordsOf(kSentences[i]);
            int names = 0;
            std::size_t once = 0;
            for (const auto& w : words) {
                names += isName(w) ? 1 : 0;
                std::size_t same = 0;
                for (const auto& x : words)
                    same += shown(x) == shown(w) ? 1 : 0;
                once += same == 1 ? 1 : 0;
            }
            const int base = static_cast<int>(i) * 4;
            auto add = [&](Ask a, int extra) {
                const std::string w = shown(words[positionOf(a, words.size())]);
                int same = 0;
                for (const auto& x : words)
                    same += shown(x) == w ? 1 : 0;
                if (same == 1)
                    scored.push_back({base + extra, {i, a, once}});
            };
            add(Ask::last, 0);
            add(Ask::second, 2 + static_cast<int>(words.size()));
            if (words.size() >= 6)
                add(Ask::third, 6 + static_cast<int>(words.size()));
            if (!(isName(words.front()) && names == 1))
                add(Ask::first, 1);
        }
        std::stable_sort(scored.begin(), scored.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Question> out;
        for (const auto& [score, q] : scored)
            out.push_back(q);
        return out;
    }();
    return all;
}

class SentenceArrangement : public SectionGenerator {
public:
    std::string key() const override { return "sentence_arrangement"; }
    int version() const override { return 3; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Sentence Arrangement", Battery::verbal,
                "The words of a sentence are mixed up. Put them in order in your head, then "
                "answer the question about the sentence.",
                "Understanding how words are put together to make a sentence."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // A repeated word cannot be a choice ("the" twice is no answer), so a sentence with too
        // few words of its own cannot fill the pack's choices.
        std::vector<Question> all;
        for (const auto& q : questions())
            if (q.once >= static_cast<std::size_t>(pack.choices))
                all.push_back(q);
        const Question& q = all[kit::pickByGrade(all.size(), pack, difficulty, seed, {3, 5, true})];
        const std::vector<std::string> words = wordsOf(kSentences[q.sentence]);
        const std::size_t at = positionOf(q.ask, words.size());
        Rng rng = kit::rngFor(seed, key());

        std::vector<std::string> order;
        for (const auto& w : words)
            order.push_back(shown(w));
        std::vector<std::string> mixed = order;
        do
            rng.shuffle(mixed);
        while (mixed[at] == order[at] || mixed.front() == order.front());

        const std::string answer = order[at];
        // Wrong choices: the words that sit next to the place asked come first (the usual slip
        // is one place off), then any other word that appears once.
        std::vector<std::string> once;
        auto offer = [&](const std::string& w) {
            if (w != answer && std::count(order.begin(), order.end(), w) == 1 &&
                std::find(once.begin(), once.end(), w) == once.end())
                once.push_back(w);
        };
        if (at > 0)
            offer(order[at - 1]);
        if (at + 1 < order.size())
            offer(order[at + 1]);
        std::vector<std::string> rest = order;
        rng.shuffle(rest);
        for (const auto& w : rest)
            offer(w);
        once.resize(std::min<std::size_t>(once.size(), pack.choices - 1));

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, difficulty, {"sentence order"});
        const std::string asked = askWord(q.ask);
        item.stem.text = "Put these words in order to make a sentence: " + kit::joinWords(mixed) +
                         ". Which word would come " + asked + "?";
        const std::string letter =
            kit::placeChoices(item, {answer, "", nullptr}, kit::asTextChoices(once), rng);
        std::string place = asked;
        for (auto& c : place)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string why = "The sentence is: " + std::string(kSentences[q.sentence]) + ". The " +
                          place + " word is " + answer + ".";
        const std::string& slip = once.empty() ? answer : once.front();
        if (slip != answer) {
            const auto slipAt = static_cast<std::size_t>(
                std::find(order.begin(), order.end(), slip) - order.begin());
            if (slipAt + 1 == at || slipAt == at + 1)
                why += " The word " + slip + " comes right " + (slipAt < at ? "before" : "after") +
                       " it.";
        }
        item.explanation.text = kit::explain(why, letter);
        Json orderJson = Json::array();
        for (const auto& w : order)
            orderJson.push_back(w);
        std::string ask = place;
        item.extra["rule"] =
            kit::wordRuleFor(item, answer, {{"sentence", orderJson}, {"ask", ask}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeSentenceArrangementGenerator() {
    return std::make_unique<SentenceArrangement>();
}

} // namespace qv::gen
