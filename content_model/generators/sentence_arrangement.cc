// Sentence arrangement: the words of a sentence are mixed up; which word would come first (or
// last) in the sentence? Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"sentence":[words in
//   order],"ask":"first"|"last"} W is the first or the last word of the sentence. Every sentence
//   has a single sensible order for the word asked about: a person or animal doing something to a
//   thing, with no words that could move to the end or the front. "first" is asked only of
//   sentences that begin with a name.
#include "content_model/generators/sentence_arrangement.h"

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
    "Grandma knitted a warm wool scarf",
    "The hungry boy ate a juicy apple",
    "My little brother lost his left shoe",
    "Ruby carried the heavy wooden box",
    "Eli caught three small silver fish",
    "The busy bees made sweet golden honey",
    "Dad washed the dusty old truck",
    "Mom bought a loaf of fresh bread",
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
    "Grandpa told us an exciting pirate story",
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
};

std::vector<std::string> wordsOf(const std::string& sentence) {
    std::istringstream in(sentence);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool isName(const std::string& word) {
    static const std::vector<std::string> plain{"The", "Our", "My",      "A",      "An",
                                                "Mom", "Dad", "Grandma", "Grandpa"};
    return !word.empty() && word[0] >= 'A' && word[0] <= 'Z' &&
           std::find(plain.begin(), plain.end(), word) == plain.end();
}

// As shown mixed up: small letters except for names.
std::string shown(const std::string& word) {
    if (isName(word) || word == "Mom" || word == "Dad" || word == "Grandma" || word == "Grandpa")
        return word;
    std::string out = word;
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Question {
    std::size_t sentence;
    bool first;
};

const std::vector<Question>& questions() {
    static const std::vector<Question> all = [] {
        std::vector<Question> out;
        for (std::size_t i = 0; i < kSentences.size(); ++i) {
            out.push_back({i, false});
            if (isName(wordsOf(kSentences[i]).front()))
                out.push_back({i, true});
        }
        return out;
    }();
    return all;
}

class SentenceArrangement : public SectionGenerator {
public:
    std::string key() const override { return "sentence_arrangement"; }
    int version() const override { return 1; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Sentence Arrangement", Battery::verbal,
                "The words of a sentence are mixed up. Put them in order in your head, then "
                "answer the question about the sentence.",
                "Understanding how words are put together to make a sentence."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const auto& all = questions();
        const Question& q = all[kit::pickIn(kit::sliceFor(all.size(), pack, difficulty), seed)];
        const std::vector<std::string> words = wordsOf(kSentences[q.sentence]);
        Rng rng = kit::rngFor(seed, key());

        std::vector<std::string> mixed;
        for (const auto& w : words)
            mixed.push_back(shown(w));
        do
            rng.shuffle(mixed);
        while (mixed.front() == shown(words.front()) && mixed.back() == shown(words.back()));

        const std::string answer = shown(q.first ? words.front() : words.back());
        std::vector<std::string> once;
        for (const auto& w : mixed)
            if (w != answer && std::count(mixed.begin(), mixed.end(), w) == 1 &&
                std::find(once.begin(), once.end(), w) == once.end())
                once.push_back(w);
        rng.shuffle(once);
        once.resize(std::min<std::size_t>(once.size(), pack.choices - 1));

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), Battery::verbal, difficulty, {"sentence order"});
        item.stem.text = "Put these words in order to make a sentence: " + kit::joinWords(mixed) +
                         ". Which word would come " + (q.first ? "FIRST" : "LAST") + "?";
        const std::string letter =
            kit::placeChoices(item, {answer, "", nullptr}, kit::asTextChoices(once), rng);
        item.explanation.text =
            kit::explain("The sentence is: " + std::string(kSentences[q.sentence]) + ". The " +
                             (q.first ? "first" : "last") + " word is " + answer + ".",
                         letter);
        Json order = Json::array();
        for (const auto& w : words)
            order.push_back(shown(w));
        item.extra["rule"] = kit::wordRuleFor(
            item, answer, {{"sentence", order}, {"ask", q.first ? "first" : "last"}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeSentenceArrangementGenerator() {
    return std::make_unique<SentenceArrangement>();
}

} // namespace qv::gen
