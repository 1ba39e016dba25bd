// Logical selection read from the stem: comparison chains closed under "more than", and what a
// thing always has; the keyed choice must be the one choice the facts prove.

#include "tools/packgen/check_logic.h"

#include <gtest/gtest.h>

namespace qv::packgen {
namespace {

Json item(const std::string& stem, std::initializer_list<const char*> texts,
          const std::string& answer) {
    Json choices = Json::array();
    char id = 'A';
    for (const char* t : texts)
        choices.push_back(Json{{"id", std::string(1, id++)}, {"text", t}});
    return Json{{"id", "olsat-d-logical_selection-001"},
                {"subtest", "logical_selection"},
                {"stem", {{"text", stem}}},
                {"choices", choices},
                {"answer", answer}};
}

struct Case {
    const char* what;
    Json item;
    const char* problem; // part of the message; "" when the item is sound
};

TEST(CheckLogic, KeyedChoiceIsTheOneTheFactsProve) {
    const std::vector<Case> cases{
        // Mixed directions, asked from the other end and second from the top.
        {"chain, least",
         item("Ben is shorter than Ana. Cal is shorter than Ben. Who is the shortest?",
              {"Ana", "Cal", "Ben"}, "B"),
         ""},
        {"chain, second",
         item("Ana is older than Cal. Dee is older than Ana. Ben is younger than Cal. Who is the "
              "second oldest?",
              {"Dee", "Cal", "Ana", "Ben"}, "C"),
         ""},
        // Ana and Ben in either order above Cal: Cal's place is fixed all the same.
        {"pair left open, place fixed",
         item("Dee is shorter than Cal. Ana is taller than Cal. Eva is shorter than Dee. Cal is "
              "shorter than Ben. Who is the third tallest?",
              {"Ana", "Ben", "Cal", "Dee", "Eva"}, "C"),
         ""},
        {"always", item("A garden always has:", {"flowers", "plants", "a fence", "a gate"}, "B"),
         ""},
        // The facts leave Ana and Cal both above Ben, unordered between them.
        {"not forced",
         item("Ana is taller than Ben. Cal is taller than Ben. Who is the tallest?",
              {"Ana", "Ben", "Cal"}, "A"),
         "is not forced"},
        // Kai is ruled out without reading the facts.
        {"choice the facts never mention",
         item("Ana is taller than Ben. Ben is taller than Cal. Who is the tallest?",
              {"Ana", "Kai", "Ben", "Cal"}, "A"),
         "choice B names \"Kai\", whom the facts never mention"},
        {"keyed wrong end",
         item("Ana is taller than Ben. Ben is taller than Cal. Who is the tallest?",
              {"Ana", "Ben", "Cal"}, "C"),
         "cannot be the tallest"},
        {"always, keyed sometimes",
         item("A garden always has:", {"flowers", "plants", "a fence"}, "A"), "is not forced"},
        // Every word has letters, and a vowel as children are taught.
        {"two proved, always", item("A word always has:", {"letters", "a vowel", "a picture"}, "A"),
         "is proved too"},
        {"contradiction",
         item("Ana is taller than Ben. Ben is taller than Cal. Cal is taller than Ana. Who is the "
              "tallest?",
              {"Ana", "Ben", "Cal"}, "A"),
         "contradict"},
        {"unread fact",
         item("Ana is as tall as Ben. Ben is taller than Cal. Who is the tallest?",
              {"Ana", "Ben", "Cal"}, "A"),
         "cannot read: the fact \"Ana is as tall as Ben.\""},
        {"unread question",
         item("Ana is taller than Ben. Who is not short?", {"Ana", "Ben", "Cal"}, "A"),
         "cannot read: the question"},
        {"two qualities",
         item("Ana is taller than Ben. Ben is older than Cal. Who is the tallest?",
              {"Ana", "Ben", "Cal"}, "A"),
         "more than one quality"},
        {"unknown thing", item("A spaceship always has:", {"a crew", "windows"}, "A"),
         "does not know what \"spaceship\""},
        {"unknown choice", item("A garden always has:", {"plants", "a swing"}, "A"),
         "does not know whether a garden always has \"a swing\""},
    };
    for (const auto& c : cases) {
        const std::string got = checkLogicItem(c.item);
        if (std::string(c.problem).empty())
            EXPECT_EQ(got, "") << c.what;
        else
            EXPECT_NE(got.find(c.problem), std::string::npos) << c.what << ": " << got;
    }
}

TEST(CheckLogic, EachChoiceProvedRefutedOrOpen) {
    // Ana > Ben > Cal and Dee > Cal: Dee's place against Ana and Ben is not known.
    const LogicReading r =
        readLogic(item("Ana is taller than Ben. Cal is shorter than Ben. Dee is taller than Cal. "
                       "Who is the shortest?",
                       {"Cal", "Ana", "Dee", "Eva"}, "A"));
    ASSERT_EQ(r.unreadable, "");
    EXPECT_EQ(r.truths,
              (std::vector<Truth>{Truth::proved, Truth::refuted, Truth::refuted, Truth::open}));
    const LogicReading top = readLogic(
        item("Ana is taller than Ben. Cal is shorter than Ben. Dee is taller than Cal. Who is the "
             "tallest?",
             {"Ana", "Dee", "Cal"}, "A"));
    EXPECT_EQ(top.truths, (std::vector<Truth>{Truth::open, Truth::open, Truth::refuted}));
    const LogicReading shoe =
        readLogic(item("A shoe always has:", {"a sole", "laces", "socks"}, "A"));
    EXPECT_EQ(shoe.truths, (std::vector<Truth>{Truth::proved, Truth::open, Truth::refuted}));
}

// Five people, Ana tallest to Eva shortest, told and asked in each stage's way.
TEST(CheckLogic, StageReadFromTheStemAlone) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Ana is taller than Ben. Ben is taller than Cal. Cal is taller than Dee. Dee is taller "
         "than Eva. Who is the tallest?",
         "told_asked_end"},
        // Told from the bottom in "shorter", the bottom asked.
        {"Eva is shorter than Dee. Dee is shorter than Cal. Cal is shorter than Ben. Ben is "
         "shorter than Ana. Who is the shortest?",
         "told_asked_end"},
        {"Ana is taller than Ben. Ben is taller than Cal. Cal is taller than Dee. Dee is taller "
         "than Eva. Who is the shortest?",
         "told_other_end"},
        // Every fact in "shorter", but told from the top: not in order.
        {"Ben is shorter than Ana. Cal is shorter than Ben. Dee is shorter than Cal. Eva is "
         "shorter than Dee. Who is the shortest?",
         "mixed_order"},
        {"Cal is taller than Dee. Ana is taller than Ben. Dee is taller than Eva. Ben is taller "
         "than Cal. Who is the tallest?",
         "mixed_order"},
        {"Cal is taller than Dee. Ben is shorter than Ana. Dee is taller than Eva. Ben is taller "
         "than Cal. Who is the shortest?",
         "both_wordings"},
        {"Cal is taller than Dee. Ben is shorter than Ana. Dee is taller than Eva. Ben is taller "
         "than Cal. Who is the second shortest?",
         "second_from_end"},
        // Ana and Ben in either order: Cal, next to them, asked from either end.
        {"Ana is taller than Cal. Cal is taller than Dee. Ben is taller than Cal. Eva is shorter "
         "than Dee. Who is the third shortest?",
         "beside_open_pair"},
        {"Cal is shorter than Ana. Dee is shorter than Cal. Ben is taller than Cal. Eva is "
         "shorter than Dee. Who is the third tallest?",
         "middle_past_pair"},
        // Dee and Eva in either order below Cal: Ben, second from the top, has fixed neighbours.
        {"Ana is taller than Ben. Ben is taller than Cal. Cal is taller than Dee. Cal is taller "
         "than Eva. Who is the second tallest?",
         "second_from_end"},
        // The middle counted from the end the facts fix is beside the pair, not past it.
        {"Ana is taller than Ben. Ben is taller than Cal. Cal is taller than Dee. Cal is taller "
         "than Eva. Who is the third tallest?",
         "beside_open_pair"},
        {"Ana is taller than Ben. Ben is taller than Cal. Cal is taller than Dee. Cal is taller "
         "than Eva. Who is the third shortest?",
         "middle_past_pair"},
    };
    for (const auto& [stem, form] : cases) {
        const LogicReading r = readLogic(item(stem, {"Ana", "Ben", "Cal", "Dee", "Eva"}, "A"));
        EXPECT_EQ(r.unreadable, "") << stem;
        EXPECT_EQ(r.form, form) << stem;
    }
}

TEST(CheckLogic, FormOutsideItsRowFails) {
    namespace dm = gen::difficulty;
    const dm::Bounds* grade3Top = dm::boundsFor("logical_selection", dm::Family::elementary, 5, 3);
    const dm::Bounds* grade3Bottom =
        dm::boundsFor("logical_selection", dm::Family::elementary, 1, 3);
    const dm::Bounds* middleTop = dm::boundsFor("logical_selection", dm::Family::middle, 5, 7);
    ASSERT_TRUE(grade3Top && grade3Bottom && middleTop);
    const Json middle = item("Cal is shorter than Ana. Dee is shorter than Cal. Ben is taller than "
                             "Cal. Eva is shorter than Dee. Who is the third tallest?",
                             {"Ana", "Ben", "Cal", "Dee", "Eva"}, "C");
    const Json inOrder = item("Ana is taller than Ben. Ben is taller than Cal. Cal is taller than "
                              "Dee. Dee is taller than Eva. Who is the tallest?",
                              {"Ana", "Ben", "Cal", "Dee", "Eva"}, "A");
    const Json always = item("A garden always has:", {"flowers", "plants", "a fence"}, "B");
    struct Case {
        const char* what;
        Json item;
        const dm::Bounds* row;
        const char* problem; // part of the message; "" when the row allows the item
    };
    const std::vector<Case> cases{
        {"stage 7 above grade 3's top", middle, grade3Top, "middle_past_pair chain (stage 7)"},
        {"stage 7 at grades 6-8's top", middle, middleTop, ""},
        {"stage 1 at grade 3's bottom", inOrder, grade3Bottom, ""},
        {"stage 1 below grades 6-8's top", inOrder, middleTop, "told_asked_end chain (stage 1)"},
        {"always at every difficulty", always, grade3Top, ""},
        {"always, no row", always, nullptr, ""},
        {"unread wording",
         item("Ana is as tall as Ben. Ben is taller than Cal. Who is the tallest?",
              {"Ana", "Ben", "Cal"}, "A"),
         middleTop, "cannot read the form: the fact \"Ana is as tall as Ben.\""},
        {"unread question",
         item("Ana is taller than Ben. Ben is taller than Cal. Who comes first?",
              {"Ana", "Ben", "Cal"}, "A"),
         nullptr, "cannot read the form: the question"},
    };
    for (const auto& c : cases) {
        const std::string got = checkLogicForm(c.item, c.row);
        if (std::string(c.problem).empty())
            EXPECT_EQ(got, "") << c.what;
        else
            EXPECT_NE(got.find(c.problem), std::string::npos) << c.what << ": " << got;
    }
}

} // namespace
} // namespace qv::packgen
