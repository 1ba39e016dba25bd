// The word rules: grammar a child reads, what counts as the same question, give-aways in the
// verbal formats, wrong choices from unrelated categories, directions that are not needed, and
// questions handed again to children two grades on.

#include "tools/packgen/check_words.h"

#include <gtest/gtest.h>

#include <optional>

namespace qv::packgen {
namespace {

// Exercises the word checks of the pack generator by building small items as JSON, wrapping them
// into a pack view and asserting on what comes back. wordItem fills a fixed item shape,
// textChoices and the directions, arrangement and picture builders supply its choices and rule,
// and packOf groups the items into one section per subtest, the form that checkWords and
// checkAcrossPacks take. Results are Problem lists matched by rule name and a piece of the message
// through has, and rulesOf prints all of them when an expectation fails. A few rules are also
// called directly on a text or an item and compared with an expected value.
Json textChoices(std::initializer_list<const char*> texts) {
    Json a = Json::array();
    // Choice ids run A, B, C in the order the texts are given, so an answer letter passed to
    // wordItem picks the text at that place.
    char id = 'A';
    for (const char* t : texts)
        a.push_back(Json{{"id", std::string(1, id++)}, {"text", t}});
    return a;
}

// Builds one item in the shape the checks read: difficulty is fixed at 3, the stem and explanation
// are objects holding a text, and the explanation names the answer letter. Tests that need another
// difficulty or a layout edit the returned object.
Json wordItem(const std::string& id, const std::string& section, const std::string& stem,
              const Json& choices, const std::string& answer, const Json& rule) {
    return Json{{"id", id},
                {"subtest", section},
                {"difficulty", 3},
                {"stem", {{"text", stem}}},
                {"choices", choices},
                {"answer", answer},
                {"explanation", {{"text", "Because. That is answer " + answer + "."}}},
                {"rule", rule}};
}

// Wraps items into a pack view under the given slug. Items keep the given order, and each item's
// id is listed in the section named by its subtest.
PackView packOf(const std::string& slug, const std::vector<Json>& items) {
    PackView v;
    v.slug = slug;
    v.items = Json::array();
    // std::map keeps one section per subtest key and later emits them sorted by key, not in the
    // order the subtests first appear.
    std::map<std::string, Json> sections;
    for (const auto& it : items) {
        v.items.push_back(it);
        const std::string key = it["subtest"];
        // The section is created only on its subtest's first item, so later items of that subtest
        // append their ids to the same list.
        if (!sections.count(key))
            sections[key] = Json{{"key", key}, {"items", Json::array()}};
        sections[key]["items"].push_back(it["id"]);
    }
    v.pack = Json{{"sections", Json::array()}};
    for (auto& [k, s] : sections)
        v.pack["sections"].push_back(s);
    return v;
}

// Joins each problem as "rule: message". It is used only to print every problem when an
// expectation fails.
std::vector<std::string> rulesOf(const std::vector<Problem>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps)
        out.push_back(p.rule + ": " + p.message);
    return out;
}

// True when some problem has the rule and its message contains part. With the default empty part,
// find returns 0, so any message under that rule matches.
bool has(const std::vector<Problem>& ps, const std::string& rule, const std::string& part = "") {
    for (const auto& p : ps)
        if (p.rule == rule && p.message.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(CheckWords, GrammarOfOneAndOfPluralSubjects) {
    // ASSERT ends this test at once when the lists are absent, so none of the expectations below
    // runs against a missing list.
    ASSERT_TRUE(wordListInstalled()) << "the scowl word lists are needed (scripts/packages.txt)";
    // Each text is paired with whether a 1 before a plural noun should be noted. The cases show
    // that a 1 must stand as a whole number: 21 pears and 8.1 dollars pass, while 1 dollars is
    // noted even when 8.1 follows in the same sentence.
    const std::vector<std::pair<std::string, bool>> onePlural{
        {"Zoe has 1 pears.", true},        {"There is 1 apples on the plate.", true},
        {"Zoe has 1 pear.", false},        {"She bought 1 glass and 1 bus.", false},
        {"1 of the boxes is red.", false}, {"Omar had 1 puppies.", true},
        {"Which one grows?", false},       {"It costs 1 dollar.", false},
        {"It costs 8.1 dollars.", false},  {"It costs 1 dollars, not 8.1.", true},
        {"Add 21 pears.", false},          {"Take 1 dollars.", true}};
    // A non-empty result from onePlusPlural counts as noted.
    for (const auto& [text, bad] : onePlural)
        EXPECT_EQ(!onePlusPlural(text).empty(), bad) << text;
    // The words noted, "" when subject and verb agree.
    const std::vector<std::pair<std::string, std::string>> agreement{
        {"Sunglasses is for the sun.", "Sunglasses is"},
        {"Headphones goes on your ears.", "Headphones goes"},
        {"The shoes is by the door.", "shoes is"},
        {"Sunglasses are for the sun.", ""},
        {"The glass is full.", ""},
        {"This is a bus. The bus is yellow.", ""},
        {"Zoe said so. Chris is tall.", ""},
        // In a question "does" and "do" go with the subject after them.
        {"What fraction of the stickers does Jack have left?", ""},
        {"How many of the apples does she eat?", ""},
        {"Which of the shoes does the boy like best?", ""},
        {"How many marbles does Jack's sister have?", ""},
        {"What do Jack and Ann have?", ""},
        {"What does Jack do after school?", ""},
        {"How do you do it?", ""},
        {"What do the children want?", ""},
        {"The stickers does fall.", "stickers does"},
        {"Which of the stickers does fall first?", "stickers does"},
        {"What does the stickers cost?", "does the stickers"},
        {"How many pears do Jack have?", "do Jack"},
        {"Why do she smile?", "do she"},
        {"Jack do have 3 pears.", "Jack do"},
        {"She have a red kite.", "She have"},
        {"Jack and Ann do have 3 pears.", ""},
    };
    // The result is compared as the exact words noted, so a rule that notes more or fewer words
    // fails the case too.
    for (const auto& [text, noted] : agreement)
        EXPECT_EQ(subjectVerbDisagreement(text), noted) << text;
}

TEST(CheckWords, SameQuestionIgnoresNamesAndWrongChoices) {
    // All three items share one rule object, so they differ only in stem, choices and answer
    // letter.
    const Json rule{{"kind", "word"}, {"key", "3"}};
    // Items a and b differ only in the child's name, the wrong choices and where the right choice
    // stands (3 is A in one, B in the other), so they are the same question. In c, gets 1 more
    // becomes gets 2 more, which changes the question.
    const Json a = wordItem("a", "aural_reasoning", "Zoe has 2 pears and gets 1 more. How many?",
                            textChoices({"3", "4", "5"}), "A", rule);
    const Json b = wordItem("b", "aural_reasoning", "Omar has 2 pears and gets 1 more. How many?",
                            textChoices({"6", "3", "1"}), "B", rule);
    const Json c = wordItem("c", "aural_reasoning", "Omar has 2 pears and gets 2 more. How many?",
                            textChoices({"4", "3", "1"}), "A", rule);
    EXPECT_EQ(underlyingQuestion(a), underlyingQuestion(b));
    EXPECT_NE(underlyingQuestion(a), underlyingQuestion(c));
    // A sentence-arrangement question is its sentence, however the words were mixed.
    const Json s1 =
        wordItem("s1", "sentence_arrangement", "Put ...: ball, Sam, kicked. Which word?",
                 textChoices({"ball"}), "A",
                 {{"kind", "word"}, {"key", "ball"}, {"sentence", {"Sam", "kicked", "ball"}}});
    // s2 is a full copy of s1 with only the mixed word order in its stem changed. The rule's
    // sentence stays Sam kicked ball, and that is what makes the two equal.
    Json s2 = s1;
    s2["stem"]["text"] = "Put ...: kicked, ball, Sam. Which word?";
    EXPECT_EQ(underlyingQuestion(s1), underlyingQuestion(s2));
}

// Builds a sentence-arrangement item whose stem lists the mixed words and names the asked place.
// The rule key is a fixed x, so the cases vary only the mixed words, the asked place, the choices,
// the answer and the sentence.
Json arrangement(const std::string& mixed, const std::string& ask, const Json& choices,
                 const std::string& answer, const Json& sentence) {
    return wordItem("sa", "sentence_arrangement",
                    "Put these words in order to make a sentence: " + mixed +
                        ". Which word would come " + ask + "?",
                    choices, answer, {{"kind", "word"}, {"key", "x"}, {"sentence", sentence}});
}

TEST(CheckWords, SentenceArrangementHasNoCapitalClueAndTheAskedWord) {
    const Json sentence{"the", "hungry", "boy", "ate", "a", "juicy", "apple"};
    struct Case {
        std::string mixed, ask;
        Json choices;
        std::string answer;
        std::string problem; // "" for none
    };
    // The cases trace the rules. A lowercase the passes as the first word, while a capital The
    // gives the first word away. Hungry is the second word. Keying juicy as LAST is reported
    // because apple, choice B, is the last word. Leaving a out of the mixed words is reported as
    // not the words of the sentence.
    const std::vector<Case> cases{
        {"apple, hungry, ate, the, a, juicy, boy", "FIRST", textChoices({"boy", "the", "ate"}), "B",
         ""},
        {"apple, hungry, ate, The, a, juicy, boy", "FIRST", textChoices({"boy", "The", "ate"}), "B",
         "capital"},
        {"apple, hungry, ate, the, a, juicy, boy", "second", textChoices({"hungry", "the", "boy"}),
         "A", ""},
        {"apple, hungry, ate, the, a, juicy, boy", "LAST", textChoices({"juicy", "apple", "boy"}),
         "A", "gives B"},
        {"apple, hungry, ate, the, juicy, boy", "LAST", textChoices({"juicy", "apple", "boy"}), "B",
         "not the words"},
    };
    for (const auto& c : cases) {
        // The search is case-sensitive, so only the case that lists The gets a rule sentence
        // starting with The. This keeps the mixed words and the sentence alike in case.
        const Json s = c.mixed.find("The") != std::string::npos
                           ? Json{"The", "hungry", "boy", "ate", "a", "juicy", "apple"}
                           : sentence;
        const auto r =
            checkWords(packOf("olsat-d", {arrangement(c.mixed, c.ask, c.choices, c.answer, s)}));
        // When no problem is expected, no words problem with any message may appear, since has
        // matches every message for an empty part.
        if (c.problem.empty())
            EXPECT_FALSE(has(r.problems, "words")) << c.mixed << " " << c.ask;
        else
            EXPECT_TRUE(has(r.problems, "words", c.problem))
                << c.mixed << " " << c.ask << " " << ::testing::PrintToString(rulesOf(r.problems));
    }
    // The only name, asked for as the first word, is given away by its capital.
    const Json named{"Sam", "kicked", "the", "red", "ball"};
    // Sam is the one capitalised word among the mixed words and is keyed as first, so the capital
    // alone would give the answer.
    const auto r = checkWords(
        packOf("olsat-d", {arrangement("ball, red, Sam, kicked, the", "FIRST",
                                       textChoices({"the", "Sam", "kicked"}), "B", named)}));
    EXPECT_TRUE(has(r.problems, "words", "only name"));
}

// Builds a following-directions item. Each row becomes one choice whose text is its words joined
// by a comma and a space, and the clues and rows go into the rule untouched.
Json directions(const Json& clues, const std::vector<std::vector<std::string>>& rows,
                const std::string& answer, const std::string& stem) {
    Json choices = Json::array();
    char id = 'A';
    for (const auto& row : rows) {
        std::string said;
        // The separator is skipped before the first word, so a row of cat and dog reads "cat, dog"
        // with no leading comma.
        for (const auto& r : row)
            said += (said.empty() ? "" : ", ") + r;
        choices.push_back(Json{{"id", std::string(1, id++)}, {"text", said}});
    }
    return wordItem("fd", "following_directions", stem, choices, answer,
                    {{"kind", "word"}, {"key", "x"}, {"clues", clues}, {"rows", rows}});
}

// The form of a stem as a child reads it: the signal word that joins the clue to the blank,
// or two blanks.
TEST(CheckWords, SentenceFormIsReadFromTheStem) {
    // Each stem is paired with its expected form. Although, unlike and yet give contrast; because
    // and a joining so give cause; so ... that stays plain. Two blanks give two_blank even with
    // although.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"The soup was ___ to eat.", "plain"},
        {"A ___ is a very young child who cannot walk yet.", "plain"},
        {"Although the box looked light, it was very ___.", "contrast"},
        {"Unlike her ___ brother, Rosa spent her allowance.", "contrast"},
        {"The plan seemed ___, yet it failed.", "contrast"},
        {"Because the sample was spoiled, the results were ___.", "cause"},
        {"The volcano had been ___ for centuries, so the eruption surprised everyone.", "cause"},
        {"The path was so ___ that we walked in a line.", "plain"},
        {"Although the first act was ___, the second was ___.", "two_blank"}};
    for (const auto& [stem, form] : cases)
        EXPECT_EQ(sentenceForm(stem), form) << stem;
}

// The top difficulty of grades 6-8 takes only two-blank sentences and the hardest analogies
// only the relations its row names; an item of another form is reported with its form.
TEST(CheckWords, HardestVerbalItemsKeepTheirRowsForms) {
    // Difficulty 5 is set on each item after wordItem's fixed 3. The plain sentence and the
    // sound_of analogy are expected under the form rule, and the two-blank item not at all.
    Json plain = wordItem("p", "sentence_completion", "The inventor's ___ design used less energy.",
                          textChoices({"efficient", "wasteful", "broken", "clumsy", "ancient"}),
                          "A", {{"kind", "word"}, {"key", "efficient"}});
    plain["difficulty"] = 5;
    // Each choice holds two words split by an ellipsis character, and the rule's keys list both
    // keyed words.
    Json two = wordItem(
        "t", "sentence_completion", "Although the first act was ___, the second act was so ___.",
        textChoices({"dull \u2026 thrilling", "dull \u2026 tedious", "exciting \u2026 thrilling",
                     "thrilling \u2026 dull", "lively \u2026 monotonous"}),
        "A", {{"kind", "word"}, {"key", "dull \u2026 thrilling"}, {"keys", {"dull", "thrilling"}}});
    two["difficulty"] = 5;
    Json sound = wordItem("s", "verbal_analogies", "Dog is to bark as cow is to ___.",
                          textChoices({"moo", "bark", "grass", "hiss", "quack"}), "A",
                          {{"kind", "word"},
                           {"key", "moo"},
                           {"relation", "sound_of"},
                           {"pair", {"dog", "bark"}},
                           {"given", "cow"}});
    sound["difficulty"] = 5;
    // All three items go into one pack so that one report covers them, and the messages tell the
    // items apart by their form.
    const auto report = checkWords(packOf("cogat-l12", {plain, two, sound}));
    EXPECT_TRUE(has(report.problems, "form", "sentence of form plain"))
        << ::testing::PrintToString(rulesOf(report.problems));
    EXPECT_TRUE(has(report.problems, "form", "relation of sound_of"));
    // The two-blank item must raise no problem under any rule, not only under form.
    for (const auto& p : report.problems)
        EXPECT_NE(p.item, "t") << p.rule << ": " << p.message;
    // A pair-choice item whose choices are not all pairs is reported.
    Json broken = two;
    // The copy gets its own id, and its fourth choice, D, loses its second word, leaving thrilling
    // alone.
    broken["id"] = "b";
    broken["choices"][3]["text"] = "thrilling";
    EXPECT_TRUE(
        has(checkWords(packOf("cogat-l12", {broken})).problems, "words", "is not a pair of words"));
}

// An analogy is read again from its stem and the relation tables: one choice stands to the
// given word by the stem's relation, and no wrong choice is unrelated.
TEST(CheckWords, AnalogyHasOneFittingChoiceAndNoUnrelatedOne) {
    // Every analogy keys choice A, so each case lists the keyed word first. The rule carries the
    // relation kind, the example pair and the given word.
    auto analogy = [](const char* stem, const Json& choices, const char* key, const char* kind,
                      const char* a, const char* b, const char* given) {
        return wordItem("v", "verbal_analogies", stem, choices, "A",
                        {{"kind", "word"},
                         {"key", key},
                         {"relation", kind},
                         {"pair", {a, b}},
                         {"given", given}});
    };
    struct Case {
        Json item;
        std::string problem; // "" when the item is sound
    };
    // The first case is sound. In the second, sheep also stands in group_of to herd, so two
    // choices fit. In the third, bicycle has no tie to the others. In the fourth, flock is not a
    // group of lions, so the stem's own pair fails the relation.
    const std::vector<Case> cases{
        {analogy("Flock is to sheep as pride is to ___.",
                 textChoices({"lions", "sheep", "mane", "wolves", "bees"}), "lions", "group_of",
                 "flock", "sheep", "pride"),
         ""},
        // A herd is of sheep too: two choices fit.
        {analogy("Pack is to wolves as herd is to ___.",
                 textChoices({"cattle", "sheep", "ranch", "bees", "wolves"}), "cattle", "group_of",
                 "pack", "wolves", "herd"),
         "2 choices stand to herd"},
        {analogy("Flock is to sheep as pride is to ___.",
                 textChoices({"lions", "sheep", "mane", "bicycle", "bees"}), "lions", "group_of",
                 "flock", "sheep", "pride"),
         "\"bicycle\" is unrelated"},
        {analogy("Flock is to lions as pride is to ___.",
                 textChoices({"lions", "sheep", "mane", "wolves", "bees"}), "lions", "group_of",
                 "flock", "lions", "pride"),
         "is not a pair of the relation"}};
    // Only problems under the words rule are judged here, so other rules may report on these items
    // without failing the case.
    for (const auto& c : cases) {
        const auto report = checkWords(packOf("cogat-l12", {c.item}));
        std::vector<Problem> words;
        for (const auto& p : report.problems)
            if (p.rule == "words")
                words.push_back(p);
        // The failure message reads words.front(). gtest streams it only when the expectation
        // fails, that is, only when words is not empty.
        if (c.problem.empty())
            EXPECT_TRUE(words.empty()) << c.item["stem"] << ": " << words.front().message;
        else
            EXPECT_TRUE(has(words, "words", c.problem))
                << c.item["stem"] << ": " << ::testing::PrintToString(rulesOf(words));
    }
}

TEST(CheckWords, EveryDirectionIsNeeded) {
    const std::string stem = "The cat is first. The dog is right after the cat. The star is last.";
    const Json clues{Json{{"type", "first"}, {"a", "cat"}},
                     Json{{"type", "right_after"}, {"a", "dog"}, {"b", "cat"}},
                     Json{{"type", "last"}, {"a", "star"}}};
    // Each wrong row keeps all directions but one: every direction is needed.
    const std::vector<std::vector<std::string>> needed{{"cat", "dog", "fish", "star"},
                                                       {"fish", "cat", "dog", "star"},
                                                       {"cat", "fish", "dog", "star"},
                                                       {"cat", "dog", "star", "fish"}};
    // Row B fails only first (fish leads), C fails only right after (fish parts cat and dog), and
    // D fails only last (fish ends). Dropping any one direction would therefore let a wrong row
    // fit, and A is the one row that keeps all three.
    auto r = checkWords(packOf("olsat-b", {directions(clues, needed, "A", stem + " fish")}));
    EXPECT_FALSE(has(r.problems, "words")) << ::testing::PrintToString(rulesOf(r.problems));
    // Here "the star is last" alone rules out every wrong row: the other steps do nothing.
    const std::vector<std::vector<std::string>> oneStep{{"cat", "dog", "fish", "star"},
                                                        {"cat", "dog", "star", "fish"},
                                                        {"star", "cat", "dog", "fish"},
                                                        {"dog", "star", "cat", "fish"}};
    // Same clues and stem, but rows B, C and D all put the star before the end.
    r = checkWords(packOf("olsat-b", {directions(clues, oneStep, "A", stem + " fish")}));
    EXPECT_TRUE(has(r.problems, "words", "not needed"));
    // Two rows keep every direction.
    const std::vector<std::vector<std::string>> two{{"cat", "dog", "fish", "star"},
                                                    {"cat", "dog", "fish", "star"}};
    // Both rows are cat, dog, fish, star, so the keyed row has a twin.
    r = checkWords(packOf("olsat-b", {directions(clues, two, "A", stem + " fish")}));
    EXPECT_TRUE(has(r.problems, "words", "2 choices fit"));
}

TEST(CheckWords, ClassificationChoicesComeFromNearCategories) {
    // Every item uses the same stem of apple, pear and plum; only the choices and the answer
    // letter vary.
    auto item = [](const Json& choices, const std::string& answer) {
        return wordItem("vc", "verbal_classification",
                        "Apple, pear, plum: which word belongs with these three?", choices, answer,
                        {{"kind", "word"}, {"key", "x"}, {"form", "goes_with"}});
    };
    // Peach is the one fruit, and carrot, onion, wheat and rice come from nearby food groups, so
    // no words problem is expected.
    auto r = checkWords(packOf(
        "cogat-l9", {item(textChoices({"carrot", "peach", "wheat", "onion", "rice"}), "B")}));
    EXPECT_FALSE(has(r.problems, "words")) << ::testing::PrintToString(rulesOf(r.problems));
    // Mars and ruby replace wheat and rice and are reported as coming from an unrelated category.
    r = checkWords(
        packOf("cogat-l9", {item(textChoices({"carrot", "peach", "Mars", "onion", "ruby"}), "B")}));
    EXPECT_TRUE(has(r.problems, "words", "unrelated category"));
    // Mango joins peach as a second fruit, so two choices would fit.
    r = checkWords(packOf("cogat-l9",
                          {item(textChoices({"carrot", "peach", "mango", "onion", "rice"}), "B")}));
    EXPECT_TRUE(has(r.problems, "words", "2 choices are fruits"));
}

TEST(CheckWords, OddPictureSharesNothingAndIsNoLookAlike) {
    // Builds a bare odd-category item. Its choices carry only ids, and the names and the field to
    // compare sit in the rule, in choice order.
    auto item = [](const Json& names, const std::string& field, const std::string& answer) {
        Json choices = Json::array();
        for (std::size_t i = 0; i < names.size(); ++i)
            choices.push_back(Json{{"id", std::string(1, char('A' + i))}});
        return Json{{"choices", choices},
                    {"answer", answer},
                    {"rule", {{"kind", "odd_category"}, {"field", field}, {"values", names}}}};
    };
    // checkOddCategory returns an empty string when the keyed choice is the odd one: lion, C,
    // against cow, pig and sheep by habitat.
    EXPECT_EQ(checkOddCategory(item({"cow", "pig", "lion", "sheep"}, "habitat", "C")), "");
    // Keying cow, A, is reported.
    EXPECT_NE(checkOddCategory(item({"cow", "pig", "lion", "sheep"}, "habitat", "A")), "");
    // With tiger in place of sheep, lion is keyed but has a partner among the others, and the item
    // is reported.
    EXPECT_NE(checkOddCategory(item({"cow", "pig", "lion", "tiger"}, "habitat", "C")), "");
}

TEST(CheckWords, VarietyAndFarReuseAreCountedPerSection) {
    std::vector<Json> items;
    // Items q0 to q38 are antonyms with stems on w0 to w38. Items q39 to q44 go to other_section
    // and, through i % 39, reuse w0 to w5, which gives 6 different questions there.
    for (int i = 0; i < 45; ++i)
        items.push_back(
            wordItem("q" + std::to_string(i), i < 39 ? "antonyms" : "other_section",
                     "Which word means the OPPOSITE of w" + std::to_string(i % 39) + "?",
                     textChoices({"x", "y"}), "A", {{"kind", "word"}, {"key", "x"}}));
    auto r = checkWords(packOf("olsat-d", items));
    // Variety is counted per section, here 39 different stems in antonyms.
    EXPECT_TRUE(has(r.problems, "variety", "has 39 different"));
    // Variety holds in every section, those the other word rules do not hold yet too.
    EXPECT_TRUE(has(r.problems, "variety", "has 6 different"));
    // A quantitative section is counted by its numbers, with the number rules.
    for (auto& item : items)
        item["subtest"] = "arithmetic_reasoning";
    // With all 45 items in arithmetic_reasoning, the word variety count yields neither a problem
    // nor a note.
    r = checkWords(packOf("olsat-d", items));
    EXPECT_FALSE(has(r.problems, "variety") || has(r.notes, "variety"));

    // One antonym item is copied under new ids, so only the pack slug decides whether sharing is
    // allowed.
    const Json q = wordItem("x1", "antonyms", "Which word means the OPPOSITE of big?",
                            textChoices({"small", "large"}), "A", {{"kind", "word"}});
    Json near = q, far = q;
    near["id"] = "x2";
    far["id"] = "x3";
    auto across = checkAcrossPacks({packOf("olsat-d", {q}), packOf("olsat-e", {near})});
    EXPECT_TRUE(across.problems.empty()); // grades 3 and 4: neighbours may share
    // olsat-d with olsat-f gives exactly one problem, under far-reuse.
    across = checkAcrossPacks({packOf("olsat-d", {q}), packOf("olsat-f", {far})});
    ASSERT_EQ(across.problems.size(), 1u);
    EXPECT_EQ(across.problems[0].rule, "far-reuse");
    // A slug can name more than one grade: olsat-e covers 4 and 5.
    EXPECT_EQ(gradesOfSlug("olsat-e"), (std::vector<int>{4, 5}));
}

// Picture and figure questions reused two grades apart fail, in whichever tests share the
// section; neighbouring grades may share them.
TEST(CheckWords, PictureQuestionsAreNotReusedTwoGradesApart) {
    struct Case {
        std::string section, young, old;
        bool fails;
    };
    // Each case gives a section and two slugs, with whether sharing one item between them must
    // fail. The last two pairs must pass.
    const std::vector<Case> cases{{"picture_analogies", "cogat-l5-6", "cogat-l8", true},
                                  {"figural_series", "olsat-a", "olsat-c", true},
                                  {"figure_matrices", "cogat-l5-6", "ccat-l8", true},
                                  {"spatial_visualization", "nnat-c", "nnat-e", true},
                                  {"figure_matrices", "cogat-l7", "ccat-l8", false},
                                  {"serial_reasoning", "nnat-d", "nnat-e", false}};
    for (const auto& c : cases) {
        // The young item's id starts with its slug and section. It has one picture choice and a
        // layout of three pictures and one empty cell.
        Json a = wordItem(c.young + "-" + c.section + "-001", c.section, "Which goes?",
                          Json::array({Json{{"id", "A"}, {"image", "fig/d4.svg"}}}), "A",
                          {{"kind", "figures"}});
        a["layout"] = Json{{"cells", {"fig/a1.svg", "fig/b2.svg", "fig/c3.svg", nullptr}}};
        // b is the same item with the older slug in its id, so only the id and the pack differ.
        Json b = a;
        b["id"] = c.old + "-" + c.section + "-001";
        const auto across = checkAcrossPacks({packOf(c.young, {a}), packOf(c.old, {b})});
        EXPECT_EQ(has(across.problems, "far-reuse"), c.fails) << c.section << " " << c.old;
        // No pair may leave a note, whether or not it fails.
        EXPECT_TRUE(across.notes.empty()) << c.section;
    }
}

// A child can pick by sight: a wrong choice that is a stem picture again, or a sorting item's
// answer that is one of the top pictures again.
TEST(CheckWords, ChoicesThatCopyAStemPicture) {
    // Builds an olsat-a picture item with one image per choice, lettered from A, and the given
    // pictures as its layout cells.
    auto picture = [](const std::string& section, const std::vector<std::string>& cells,
                      const std::vector<std::string>& choices, const std::string& answer) {
        Json ch = Json::array();
        char id = 'A';
        for (const auto& c : choices)
            ch.push_back(Json{{"id", std::string(1, id++)}, {"image", c}});
        Json item =
            wordItem("olsat-a-" + section + "-001", section, "Which?", ch, answer, {{"kind", "x"}});
        item["layout"] = Json{{"cells", cells}};
        return item;
    };
    auto copied = [](const Json& item) {
        PackView v = packOf("olsat-a", {item});
        // The callback returns bytes for a picture name. Each name maps to its own string except
        // fig/b2.svg, which returns the bytes of fig/b.svg, so a copy is found by content, not by
        // name.
        v.picture = [](const std::string& name) -> std::optional<std::string> {
            // Two names drawn alike: a copy by its bytes.
            return name == "fig/b2.svg" ? std::string("png fig/b.svg") : "png " + name;
        };
        return has(checkWords(v).problems, "copied-picture");
    };
    // The wrong choice B is fig/b.svg, a stem picture shown again.
    EXPECT_TRUE(copied(picture("picture_series", {"fig/a.svg", "fig/b.svg"},
                               {"fig/c.svg", "fig/b.svg", "fig/d.svg"}, "A")));
    // The wrong choice fig/b2.svg has another name but the same bytes as fig/b.svg.
    EXPECT_TRUE(copied(picture("picture_analogies", {"fig/a.svg", "fig/b.svg", "fig/c.svg"},
                               {"fig/d.svg", "fig/e.svg", "fig/b2.svg"}, "A")));
    // The answer of a series may repeat a picture of the row (A, B, A, B, then A).
    EXPECT_FALSE(copied(picture("picture_series", {"fig/a.svg", "fig/b.svg"},
                                {"fig/a.svg", "fig/c.svg", "fig/d.svg"}, "A")));
    // In sorting, keying B, obj/b.svg, which is one of the top pictures again, is reported.
    EXPECT_TRUE(copied(picture("picture_classification", {"obj/a.svg", "obj/b.svg", "obj/c.svg"},
                               {"obj/d.svg", "obj/b.svg", "obj/e.svg"}, "B")));
    // Keying obj/f.svg, which is not among the top pictures, is not reported.
    EXPECT_FALSE(copied(picture("picture_classification", {"obj/a.svg", "obj/b.svg", "obj/c.svg"},
                                {"obj/d.svg", "obj/f.svg", "obj/e.svg"}, "B")));
}

// Inference: the facts as formulas, every world that keeps them true tried; exactly the keyed
// choice holds in every such world, the others are false or open.
TEST(CheckWords, InferenceChoiceFollowsFromTheModelledFacts) {
    // Each atom holds its sentence at index 0 and its negation at index 1.
    const Json atoms{{"p", {"It is raining.", "It is not raining."}},
                     {"q", {"The game is played indoors.", "The game is not played indoors."}},
                     {"r", {"The owls wake up.", "The owls do not wake up."}}};
    // Builds an inference item from a second premise and three choice formulas. The first premise
    // is always p>q with its sentence.
    auto item = [&](const char* second, const char* secondFormula, const Json& said,
                    const char* answer) {
        std::vector<std::string> texts;
        Json choices = Json::array();
        char id = 'A';
        for (const auto& f : said) {
            const std::string s = f;
            // A leading ! picks the negated sentence of the atom after it, so !p becomes It is not
            // raining.
            const bool no = s[0] == '!';
            choices.push_back(Json{{"id", std::string(1, id++)},
                                   {"text", atoms[no ? s.substr(1) : s][no ? 1 : 0]}});
        }
        const std::string stem =
            std::string("If it rains, then the game is played indoors. ") + second;
        // Each premise is a pair of formula and words. This is what lets a premise whose words do
        // not match its formula be refused below.
        Json logic{
            {"atoms", atoms},
            {"premises", Json::array({Json::array({"p>q", "If it rains, then the game is played "
                                                          "indoors."}),
                                      Json::array({secondFormula, second})})},
            {"choices", said}};
        return wordItem("olsat-e-inference-001", "inference",
                        stem + " Which sentence MUST be true?", choices, answer,
                        {{"kind", "word"}, {"logic", logic}});
    };
    // Returns the message of the first words problem, or an empty string when there is none.
    auto problem = [](const Json& it) {
        for (const auto& p : checkWords(packOf("olsat-e", {it})).problems)
            if (p.rule == "words")
                return p.message;
        return std::string();
    };
    // With p and p>q, q holds in every world, so keying A passes.
    EXPECT_EQ(problem(item("It is raining.", "p", {"q", "!p", "r"}, "A")), "");
    // Keying C, r, fails, since r is true in some worlds and false in others.
    EXPECT_NE(problem(item("It is raining.", "p", {"q", "!p", "r"}, "C")), "");
    // Affirming the consequent proves nothing: no choice must be true.
    EXPECT_NE(problem(item("The game is played indoors.", "q", {"p", "!p", "r"}, "A")), "");
    // From not q and p>q, p is false in every world, so !p, choice B, must be true.
    EXPECT_EQ(problem(item("The game is not played indoors.", "!q", {"p", "!p", "r"}, "B")), "");
    // A fact whose words are not its formula is refused.
    EXPECT_NE(problem(item("It is raining.", "!q", {"p", "!p", "r"}, "A")), "");
}

// Word grids: the rule every full row keeps (join, or take the first word apart) finishes the
// last row, and only the keyed choice does.
TEST(CheckWords, WordGridFinishedByTheRuleOfItsRows) {
    // Builds a word-grid item. The stem holds the rows, the choices are sunflower, flowersun and
    // sunset, and the rule names the join rule.
    auto grid = [](const std::string& stem, const char* answer) {
        return wordItem("olsat-e-word_letter_matrix-001", "word_letter_matrix",
                        stem + "Which word belongs where the question mark is?",
                        textChoices({"sunflower", "flowersun", "sunset"}), answer,
                        {{"kind", "word"}, {"rows", {1, 2, 3}}, {"join", "join"}});
    };
    auto problem = [](const Json& it) {
        for (const auto& p : checkWords(packOf("olsat-e", {it})).problems)
            if (p.rule == "words")
                return p.message;
        return std::string();
    };
    // Each row is three words set apart by spaces. Rain and bow make rainbow and cup and cake make
    // cupcake, so sun and flower make sunflower, choice A.
    const std::string join = "rain   bow   rainbow\ncup   cake   cupcake\nsun   flower   ?\n";
    EXPECT_EQ(problem(grid(join, "A")), "");
    // Keying flowersun, B, reverses the join and is reported.
    EXPECT_NE(problem(grid(join, "B")), "");
    // Rows that keep no one rule.
    EXPECT_NE(problem(grid("rain   bow   rainbow\ncupcake   cup   cake\nsun   flower   ?\n", "A")),
              "");
}

} // namespace
} // namespace qv::packgen
