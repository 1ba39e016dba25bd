// The pack checker: a sound paper-folding item passes, and each kind of broken item is caught
// and named by pack, item and rule.

#include "tools/packgen/check.h"
#include "tools/packgen/check_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace qv::packgen {
namespace {

// Builds one hole record from its centre alone; every hole in these tests shares the radius 0.055,
// the circle shape and the downward dir, so two holes differ only where their centres differ.
Json hole(double x, double y) {
    return Json{{"c", {x, y}}, {"r", 0.055}, {"shape", "circle"}, {"dir", {0.0, -1.0}}};
}

// One fold down the middle, a hole punched at (0.675, 0.306): the open sheet has it and its
// mirror image at (0.325, 0.306), a centre whose last digit rounds either way.
Json foldItem(const std::string& id) {
    // values holds one hole set per choice, in choice order: values[0] is A, values[1] is B,
    // values[2] is C. Mirroring 0.675 across the fold line x = 0.5 gives 2·0.5 − 0.675 = 0.325, so
    // only A's set matches the opened sheet. B lacks the copy, and C's second hole is mirrored in
    // y instead (1 − 0.306 = 0.694).
    Json item;
    item["rule"] = Json{{"kind", "fold"},
                        {"folds", {{{"point", {0.5, 0.0}}, {"dir", {0.0, 1.0}}, {"keep", -1.0}}}},
                        {"punched", {hole(0.675, 0.306)}},
                        {"values",
                         {{hole(0.325, 0.306), hole(0.675, 0.306)},
                          {hole(0.675, 0.306)},
                          {hole(0.675, 0.306), hole(0.675, 0.694)}}}};
    // The id is a parameter so each test can check that problems carry the id of the item that
    // produced them.
    item["id"] = id;
    item["level"] = "D";
    item["subtest"] = "spatial_visualization";
    item["difficulty"] = 1;
    item["stem"] = Json{{"text", "The paper is folded and a hole is punched. How does it look "
                                 "when it is opened?"}};
    // Each choice image, and each asset below, must be a key in Fixture::files, or the pictures
    // check reports it.
    item["choices"] = Json::array({Json{{"id", "A"}, {"image", "fig/a.svg"}},
                                   Json{{"id", "B"}, {"image", "fig/b.svg"}},
                                   Json{{"id", "C"}, {"image", "fig/c.svg"}}});
    // The key A agrees with values[0], and the explanation's last sentence names the same letter;
    // the broken-item cases rely on both agreeing here.
    item["answer"] = "A";
    item["explanation"] = Json{{"text", "Each fold makes a mirror copy. That is answer A."}};
    // The asset counts as a picture too: with every lookup failing, the test below expects it
    // reported before the choice images.
    item["assets"] = Json::array({"fold/x-step1.svg"});
    item["generator"] = Json{{"id", "spatial_visualization"}, {"version", 1}, {"seed", 7}};
    return item;
}

// Holds the pack's pictures by name; view() turns the map into a PackView, so a test must edit
// files before calling view() for the change to be seen.
struct Fixture {
    std::map<std::string, std::string> files{{"fig/a.svg", "png-a"},
                                             {"fig/b.svg", "png-b"},
                                             {"fig/c.svg", "png-c"},
                                             {"fold/x-step1.svg", "png-step"}};
    // images gets one 120×120 entry per file, and picture looks a name up, giving nullopt for an
    // unknown one. Both come from the map as it is when view() runs.
    PackView view() const {
        PackView v;
        v.slug = "nnat-d";
        v.images = Json::object();
        for (const auto& [name, bytes] : files)
            v.images[name] = Json::array({120, 120});
        // The lambda captures its own copy of the map, so the returned PackView neither depends on
        // the Fixture staying alive nor sees later edits to it.
        v.picture = [files = files](const std::string& name) -> std::optional<std::string> {
            auto it = files.find(name);
            if (it == files.end())
                return std::nullopt;
            return it->second;
        };
        return v;
    }
};

// Keeps the problems whose rule matches, in the order checkItem returned them; a rule with no
// problems gives an empty vector, so other rules' findings cannot affect a test.
std::vector<Problem> only(const std::vector<Problem>& all, const std::string& rule) {
    std::vector<Problem> out;
    for (const auto& p : all)
        if (p.rule == rule)
            out.push_back(p);
    return out;
}

// Each problem found becomes its own failure with its full text, so a regression names every rule
// that broke, not just a count.
TEST(PackCheck, SoundItemHasNoProblems) {
    const auto problems = checkItem(Fixture().view(), foldItem("nnat-d-sv-001"));
    for (const auto& p : problems)
        ADD_FAILURE() << p.text();
}

// Each case breaks exactly one thing in a fresh item and fixture, then expects a single problem
// carrying the fixture's slug, the item id, the rule name and the exact message.
TEST(PackCheck, EachBrokenItemIsNamed) {
    struct Case {
        const char* what;
        std::function<void(Json&, Fixture&)> breakIt;
        std::string rule, message;
    };
    // Copying values[0] over values[2] gives C the same holes as A, so the rule is met twice; the
    // message lists both letters, A before C.
    const std::vector<Case> cases{
        {"two right answers",
         [](Json& item, Fixture&) { item["rule"]["values"][2] = item["rule"]["values"][0]; },
         "rule", "choices A C all satisfy the rule"},
        {"the key names the wrong choice",
         [](Json& item, Fixture&) {
             // Changing the key alone would also leave the explanation naming A; rewriting that
             // sentence keeps this case down to the one rule problem.
             item["answer"] = "B";
             item["explanation"]["text"] = "Each fold makes a mirror copy. That is answer B.";
         },
         "rule", "the rule gives A, the item says B"},
        {"a missing picture", [](Json&, Fixture& f) { f.files.erase("fig/b.svg"); }, "pictures",
         "fig/b.svg is not in images.json"},
        {"a wrong answer sentence",
         [](Json& item, Fixture&) {
             // Only the last sentence changes; the expected message quotes the sentence built from
             // the unchanged key A.
             item["explanation"]["text"] = "Each fold makes a mirror copy. That is answer C.";
         },
         "explanation", "does not end with \"That is answer A.\""},
        {"identical choice pictures", [](Json&, Fixture& f) { f.files["fig/c.svg"] = "png-b"; },
         "distinct-choices", "choices B and C show the same picture"},
        {"a hole so near the fold that its copy overlaps it",
         [](Json& item, Fixture&) {
             // The mirror of x = 0.54 is 2·0.5 − 0.54 = 0.46, a gap of 0.08, which is less than
             // two radii (0.11), so the two holes overlap. values[0] is updated too, so A still
             // matches and the overlap is the only problem.
             item["rule"]["punched"] = {hole(0.54, 0.306)};
             item["rule"]["values"][0] = {hole(0.46, 0.306), hole(0.54, 0.306)};
         },
         "rule", "holes of the opened sheet overlap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json item = foldItem("nnat-d-sv-002");
        Fixture f;
        // breakIt runs before f.view() because view() captures the pictures at that moment;
        // erasing from f.files removes the name from both images and the lookup.
        c.breakIt(item, f);
        const auto problems = checkItem(f.view(), item);
        // ASSERT stops the case before problems[0] is read when the count is wrong; the streamed
        // text shows the first problem when there is one.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0].text());
        EXPECT_EQ(problems[0].pack, "nnat-d");
        EXPECT_EQ(problems[0].item, "nnat-d-sv-002");
        EXPECT_EQ(problems[0].rule, c.rule);
        EXPECT_EQ(problems[0].message, c.message);
    }
}

// images still lists all four files, but the lookup fails for every name, so each listed picture
// is reported missing: four problems, with the asset ahead of choice A.
TEST(PackCheck, PictureListedButNotInThePackIsMissing) {
    Fixture f;
    PackView v = f.view();
    v.picture = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    const auto problems = only(checkItem(v, foldItem("nnat-d-sv-003")), "pictures");
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0].message, "fold/x-step1.svg is missing");
    EXPECT_EQ(problems[1].message, "fig/a.svg is missing");
}

// Moving A's first hole from 0.325 to 0.34 shifts it by 0.015; the test expects this to be too far
// to count as a match, so no set fits and the answer problem changes to "no choice satisfies the
// rule".
TEST(PackCheck, HoleOffByMoreThanRoundingIsNotTheAnswer) {
    Json item = foldItem("nnat-d-sv-004");
    item["rule"]["values"][0][0]["c"][0] = 0.34; // a visibly different place
    const auto problems = checkItem(Fixture().view(), item);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, "no choice satisfies the rule");
}

// Both items come from foldItem, so they ask the same question under two ids; the later one, 002,
// is named and points back at 001.
TEST(PackCheck, SameQuestionTwiceInASectionIsNamed) {
    Fixture f;
    PackView v = f.view();
    v.items = Json::array({foldItem("nnat-d-sv-001"), foldItem("nnat-d-sv-002")});
    // Every item gets the approved status before checkPack runs, so both are checked as items that
    // belong in the pack.
    for (auto& item : v.items)
        item["review"] = Json{{"status", "approved"}};
    v.pack = Json{{"slug", "nnat-d"},
                  {"sections",
                   {{{"key", "spatial_visualization"},
                     {"name", "Spatial Visualization"},
                     {"directions", "Find how the paper looks when it is opened."},
                     {"measures", "Unfolding shapes in the mind's eye."},
                     {"items", {"nnat-d-sv-001", "nnat-d-sv-002"}}}}}};
    // The section lists only two items, so checkPack also raises section-size; filtering by rule
    // keeps these counts apart.
    const auto problems = only(checkPack(v), "same-question");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].item, "nnat-d-sv-002");
    EXPECT_EQ(problems[0].message, "asks the same as nnat-d-sv-001");
    // The small section is reported too, so a pack cannot ship thin.
    EXPECT_EQ(only(checkPack(v), "section-size").size(), 1u);
}

// A word question: stem, choices in order, the right one and its explanation.
Json wordItem(const std::string& stem, const std::vector<std::string>& choices, int answer,
              const std::string& why) {
    // Builds a minimal word item with id "x"; choice ids are letters counted from 'A', so three
    // choices become A, B, C.
    Json item{{"id", "x"}, {"subtest", "verbal_analogies"}, {"stem", {{"text", stem}}}};
    item["choices"] = Json::array();
    for (std::size_t i = 0; i < choices.size(); ++i)
        item["choices"].push_back({{"id", std::string(1, char('A' + i))}, {"text", choices[i]}});
    // The answer index becomes a letter the same way: index 1 gives "B".
    item["answer"] = std::string(1, char('A' + answer));
    // The explanation always ends with the sentence for the chosen letter, so the explanation
    // check never flags these items.
    item["explanation"] = {
        {"text", why + " That is answer " + item["answer"].get<std::string>() + "."}};
    return item;
}

TEST(PackCheck, SameQuestionMeansSameStemAnswerAndReasoning) {
    const std::string stem = "Conductor is to baton as knight is to ___.";
    const std::string why = "A conductor uses a baton. In the same way, a knight uses a sword.";
    // In base the right answer is "sword", at index 1.
    const Json base = wordItem(stem, {"castle", "sword", "needle"}, 1, why);
    const std::string oddStem = "Which word does NOT belong with the others?";
    struct Case {
        const char* what;
        Json other;
        bool same;
    };
    // The first case puts "sword" first (index 0) among other wrong words, yet it counts as the
    // same question: the key depends on stem, right answer text and explanation, not on letters or
    // wrong choices.
    const std::vector<Case> cases{
        {"other wrong choices, in another order",
         wordItem(stem, {"sword", "wrench", "castle"}, 0, why), true},
        {"another right answer", wordItem(stem, {"castle", "horse", "needle"}, 1, why), false},
        {"another stem",
         wordItem("Painter is to brush as knight is to ___.", {"castle", "sword", "needle"}, 1,
                  why),
         false},
    };
    // Each case compares its key with base's; `same` says whether the two must be equal.
    for (const auto& c : cases)
        EXPECT_EQ(questionKey(c.other) == questionKey(base), c.same) << c.what;
    // Odd one out: the stem is the same for every item; the group in the explanation tells
    // the questions apart even when the odd word repeats.
    EXPECT_NE(questionKey(wordItem(oddStem, {"van", "sock", "scarf"}, 0,
                                   "Sock, scarf are all clothes. Van is not.")),
              questionKey(wordItem(oddStem, {"van", "ant", "bee"}, 0,
                                   "Ant, bee are all insects. Van is not.")));
    // Stem pictures that are not choices are part of the question.
    Json pictured = base, otherPicture = base;
    // Both copies have the same stem, answer and explanation, so the differing stem picture is all
    // that can set their keys apart.
    pictured["assets"] = {"fig/p-stem.svg"};
    otherPicture["assets"] = {"fig/q-stem.svg"};
    EXPECT_NE(questionKey(pictured), questionKey(otherPicture));
}

// The blank is filled with the answer, which puts "a umbrella" in the explanation's sentence; the
// message quotes the pair as written.
TEST(PackCheck, AFilledBlankWithTheWrongArticleIsNamed) {
    const Json umbrella =
        wordItem("We hold a ___ when it rains.", {"umbrella", "kite"}, 0,
                 "Only umbrella makes sense in the sentence: We hold a umbrella when it rains.");
    const auto problems = only(checkItem(Fixture().view(), umbrella), "article");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, "explanation says \"a umbrella\"");
    // Each article here fits the sound of the next word (an hour, a unicorn, a European), so none
    // may be flagged whatever the first letter is.
    for (const char* fine : {"An hour is long. A unicorn is a one-horned horse.",
                             "An owl sat in a nest.", "A European bird ate an egg."}) {
        EXPECT_TRUE(only(checkItem(Fixture().view(), wordItem(fine, {"yes", "no"}, 0, "Because.")),
                         "article")
                        .empty())
            << fine;
    }
    // Answer index 1 is "egg", so the explanation reads "An dog. That is answer B."; the message
    // keeps the capital A as written.
    const auto an =
        only(checkItem(Fixture().view(), wordItem("Sam saw an ___.", {"dog", "egg"}, 1, "An dog.")),
             "article");
    ASSERT_EQ(an.size(), 1u);
    EXPECT_EQ(an[0].message, "explanation says \"An dog\"");
}

// Grouped by what things are for, a wrong choice of a kind shown on top (another vehicle beside
// things you ride) can be argued into the group; one of another kind cannot.
TEST(PackCheck, ByUseAWrongChoiceOfAKindOnTopIsNamed) {
    // Only rule, choices and answer are set, enough for checkAnswerRule, which returns a message
    // and "" when it finds nothing. Choice A is "bus", the answer; B is the wrong choice under
    // test.
    auto classify = [](const std::string& wrong) {
        Json item;
        item["rule"] = Json{{"kind", "category"},
                            {"stem", {"car", "bicycle", "horse"}},
                            {"field", "use"},
                            {"values", {"bus", wrong, "teddy_bear"}}};
        item["choices"] = Json::array({Json{{"id", "A"}}, Json{{"id", "B"}}, Json{{"id", "C"}}});
        item["answer"] = "A";
        return checkAnswerRule(item);
    };
    // A ship is a vehicle like the car on top, so it could be argued into the group; a pencil
    // cannot.
    EXPECT_EQ(classify("ship"), "the wrong choice ship is a vehicle like a picture on top");
    EXPECT_EQ(classify("pencil"), "");
}

// A part belongs to every whole of its kind: beside a house, a factory is as right for a brick.
TEST(PackCheck, PartOfAWholeBesideAnotherWholeOfItsKindIsNamed) {
    // door is to house as brick is to the answer house_with_garden; B is the wrong choice under
    // test and C is an apple.
    auto analogy = [](const std::string& wrong) {
        Json item;
        item["rule"] = Json{{"kind", "relation"},
                            {"pair", {"door", "house"}},
                            {"given", "brick"},
                            {"values", {"house_with_garden", wrong, "apple"}}};
        item["choices"] = Json::array({Json{{"id", "A"}}, Json{{"id", "B"}}, Json{{"id", "C"}}});
        item["answer"] = "A";
        return checkAnswerRule(item);
    };
    // A factory is also a building a brick can be part of, so it is flagged; a hammer is not.
    EXPECT_EQ(analogy("factory"), "the wrong choice factory is a building like the answer, and a "
                                  "brick may be part of it too");
    EXPECT_EQ(analogy("hammer"), "");
}

// Where size tells the choices apart, copies (drawn smaller) make a big shape look small.
TEST(PackCheck, SizeQuestionWithCopiesIsNamed) {
    // Only the middle stem star's count changes between calls; at 3 the checker names copies, at 1
    // it returns "".
    auto classify = [](int copies) {
        auto cell = [](int size, int count, const char* shape) {
            return Json{{"shape", shape}, {"colour", "red"}, {"pat", "solid"}, {"size", size},
                        {"rot", 0},       {"count", count},  {"inner", ""},    {"mark", -1}};
        };
        Json item;
        item["rule"] =
            Json{{"kind", "figures"},
                 {"op", "classify"},
                 {"stem", {cell(1, 1, "circle"), cell(1, copies, "star"), cell(1, 1, "square")}},
                 {"values", {cell(1, 1, "heart"), cell(3, 2, "cross")}}};
        item["choices"] = Json::array({Json{{"id", "A"}}, Json{{"id", "B"}}});
        item["answer"] = "A";
        return checkAnswerRule(item);
    };
    EXPECT_EQ(classify(3), "size tells the choices apart, but some pictures show copies");
    EXPECT_EQ(classify(1), "");
}

TEST(PackCheck, SizeQuestionWithAMiddleSizedChoiceIsNamed) {
    // Every field of the cell is fixed except size and shape, so size is all that sets the choices
    // apart from the stem.
    auto cell = [](int size, const char* shape) {
        return Json{{"shape", shape}, {"colour", "red"}, {"pat", "solid"}, {"size", size},
                    {"rot", 0},       {"count", 1},      {"inner", ""},    {"mark", -1}};
    };
    // The stem shapes are all size 3 and the answer square is too; only the wrong circle's size
    // varies.
    auto classify = [&](int wrongSize) {
        Json item;
        item["rule"] = Json{{"kind", "figures"},
                            {"op", "classify"},
                            {"stem", {cell(3, "circle"), cell(3, "star"), cell(3, "heart")}},
                            {"values", {cell(3, "square"), cell(wrongSize, "circle")}}};
        item["choices"] = Json::array({Json{{"id", "A"}}, Json{{"id", "B"}}});
        item["answer"] = "A";
        return checkAnswerRule(item);
    };
    // Size 2 is flagged as too close to the shared size 3, while size 1 gives "".
    EXPECT_EQ(classify(2), "a middle-sized choice is hard to tell from the shared size");
    EXPECT_EQ(classify(1), "");
}

} // namespace
} // namespace qv::packgen
