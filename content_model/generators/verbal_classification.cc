// Verbal classification. Two forms, by test:
//   CogAT and CCAT: three words that belong together; choose the one word that belongs with them.
//   OLSAT: five words; choose the one that does NOT belong with the other four.
// Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"form":"goes_with"|"odd_one_out",
//    "category":C,"group":[the words shown as belonging together]}
//   goes_with: W is the only choice in category C (the group's category).
//   odd_one_out: every choice but W is in category C; W is not.
// Categories never share a word (word_categories.h). Every wrong choice comes from a category
// near the group's, and from a close one when the group has one (fish beside mammals that live
// in water, whispering beside shouting, very angry beside a little angry): the wrong choice
// shares the trait that first comes to mind, and only the finer distinction tells them apart.
// The explanation names that distinction for the most tempting wrong choice. Everyday kinds
// with only near neighbours sit at the easy end of the table.
#include "content_model/generators/verbal_classification.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/grade_pick.h"
#include "content_model/generators/section_kit.h"
#include "content_model/generators/word_categories.h"

#include <algorithm>
#include <set>

namespace qv::gen {
namespace {

const std::vector<WordCategory>& categories() {
    return wordCategories();
}

// "a, b and c"
std::string listed(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i)
        out += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    return out;
}

// "is", or "are" for the words that are only ever plural.
std::string is(const std::string& word) {
    static const std::vector<std::string> plural{"oats",  "tongs",  "pliers",
                                                 "pants", "shears", "scissors"};
    return std::find(plural.begin(), plural.end(), word) == plural.end() ? " is " : " are ";
}

// Words of the categories close to this one, or near when it has no close neighbour, in a
// seeded order.
std::vector<std::string> nearWords(const WordCategory& cat, Rng& rng) {
    const bool close = hasCloseCategory(cat.name);
    std::vector<std::string> out;
    for (const auto& c : categories())
        if (close ? closeCategories(c.name, cat.name) : nearCategories(c.name, cat.name))
            out.insert(out.end(), c.words.begin(), c.words.end());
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
// table and the difficulties reach the harder categories; an everyday kind (tiers 0 and 1) gives
// fewer, so the everyday kinds stay at the easy end where only the youngest readers meet them.
constexpr std::size_t kPerCategory = 14;
constexpr std::size_t kPerEverydayCategory = 8;

// Kinds told apart by meaning alone: ways of doing a thing, words of degree. Their close
// neighbours share the whole topic (both are ways of looking), so only the finer sense of the
// words tells them apart. Feelings beside traits stay out: proud and jealous name a trait as
// readily as a feeling, which a hard item cannot leave open.
bool byMeaning(const WordCategory& c) {
    return c.family == "verbs" || c.family == "degree";
}

std::vector<Question> buildQuestions(std::size_t shown, bool meaningOnly) {
    std::vector<Question> out;
    for (std::size_t c = 0; c < categories().size(); ++c) {
        const std::size_t n = categories()[c].words.size();
        if (n < shown + 1 || (meaningOnly && !byMeaning(categories()[c])))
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
            q.score = categories()[c].tier * 100 + static_cast<int>(last + k);
            all.push_back(q);
        } while (std::prev_permutation(pickMask.begin(), pickMask.end()));
        const std::size_t keep =
            std::min(all.size(), categories()[c].tier <= 1 ? kPerEverydayCategory : kPerCategory);
        for (std::size_t i = 0; i < keep; ++i)
            out.push_back(all[i * all.size() / keep]);
    }
    Rng order(
        Rng::mix(shown, meaningOnly ? "verbal_classification/meaning" : "verbal_classification"));
    order.shuffle(out);
    std::stable_sort(out.begin(), out.end(),
                     [](const Question& a, const Question& b) { return a.score < b.score; });
    return out;
}

const std::vector<Question>& questions(bool oddOneOut) {
    static const std::vector<Question> goesWith = buildQuestions(3, false);
    static const std::vector<Question> odd = buildQuestions(4, false);
    return oddOneOut ? odd : goesWith;
}

// The kinds told by meaning alone, for the top of grades 6-8, where the whole table's grade
// slice would still hold school kinds (units, metals, planets) sorted by topic at a glance.
const std::vector<Question>& meaningQuestions(bool oddOneOut) {
    static const std::vector<Question> goesWith = buildQuestions(3, true);
    static const std::vector<Question> odd = buildQuestions(4, true);
    return oddOneOut ? odd : goesWith;
}

// Grades 6-8 share the meaning table by grade window (grade 6 its easier half, grades 7-8 all
// but its easiest quarter); difficulty 4 takes the easier half of a pack's window, 5 the harder.
std::size_t pickMeaning(std::size_t n, const PackContext& pack, int difficulty,
                        std::uint64_t seed) {
    return kit::pickInWindow(n, pack, {6, 8}, difficulty >= 5 ? 1 : 0, 2, seed);
}

class VerbalClassification : public SectionGenerator {
public:
    std::string key() const override { return "verbal_classification"; }
    int version() const override { return 5; }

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
        const difficulty::Bounds* row = difficulty::boundsFor(key(), pack, difficulty);
        const bool meaning = row && row->meaningKinds;
        const auto& all = meaning ? meaningQuestions(odd) : questions(odd);
        const Question& q =
            all[meaning ? pickMeaning(all.size(), pack, difficulty, seed)
                        : kit::pickByGrade(all.size(), pack, difficulty, seed, {3, 8})];
        const WordCategory& cat = categories()[q.category];
        Rng rng = kit::rngFor(seed, key());
        const std::vector<std::string> nearby = nearWords(cat, rng);

        std::vector<std::string> group;
        for (std::size_t i : q.group)
            group.push_back(cat.words[i]);
        auto kindOf = [](const std::string& w) {
            const WordCategory* c = categoryOfWord(w);
            return c ? c->name : std::string();
        };

        Generated out;
        Item& item = out.item = kit::startItem(pack, key(), Battery::verbal, difficulty,
                                               {"classification", "word meaning"});
        std::string answer, letter;
        if (odd) {
            answer = nearby.front();
            item.stem.text = "Which word does NOT belong with the others?";
            letter = kit::placeChoices(item, {answer, "", nullptr}, kit::asTextChoices(group), rng);
            item.explanation.text =
                kit::explain(kit::capitalized(listed(group)) + " are all " + cat.name + ". " +
                                 kit::capitalized(answer) + is(answer) + "one of the " +
                                 kindOf(answer) + ", so it does not belong.",
                             letter);
        } else {
            answer = cat.words[q.answer];
            std::vector<std::string> wrong(
                nearby.begin(),
                nearby.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                     nearby.size(), static_cast<std::size_t>(pack.choices - 1))));
            item.stem.text =
                kit::capitalized(kit::joinWords(group)) + ": which word belongs with these three?";
            letter = kit::placeChoices(item, {answer, "", nullptr}, kit::asTextChoices(wrong), rng);
            item.explanation.text =
                kit::explain(kit::capitalized(listed(group)) + " are all " + cat.name + ". " +
                                 kit::capitalized(answer) + is(answer) + "one too. " +
                                 kit::capitalized(wrong.front()) + " may look close, but" +
                                 (is(wrong.front()) == " is " ? " it is " : " they are ") +
                                 "one of the " + kindOf(wrong.front()) + ".",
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
