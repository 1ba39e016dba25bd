// A practice set's state without widgets: the first showing of a section and of a fixed list,
// answering (once only), moving on to the end, the beads, the counter and the feedback texts.
#include "src/play/practice_flow.h"
#include "src/play/practice_look.h"

#include <gtest/gtest.h>

#include <set>

namespace qv {
namespace {

using std::chrono::milliseconds;

// A two-choice item whose answer is A, so choosing A is right and choosing B is wrong.
Item item(std::string id, int difficulty = 3) {
    Item it;
    it.id = std::move(id);
    it.subtest = "s1";
    it.difficulty = difficulty;
    it.choices = {Choice{"A", std::string("one"), std::nullopt, std::nullopt},
                  Choice{"B", std::string("two"), std::nullopt, std::nullopt}};
    it.answer = "A";
    return it;
}

std::vector<Item> items(int n) {
    std::vector<Item> out;
    for (int i = 0; i < n; ++i)
        out.push_back(item("i" + std::to_string(i), 1 + i % 5));
    return out;
}

PracticeFlow sectionOf(int count, int requested, bool skip = false) {
    auto all = items(count);
    // The round starts where startFor puts it when there is no earlier result. section then limits
    // it to requested questions out of count, and skips the directions when skip is set.
    AdaptiveRound round(all, nullptr, {}, AdaptiveRound::startFor(all, std::nullopt));
    return PracticeFlow::section(std::move(round), requested, count, skip);
}

// Answers every question (right for even positions) and moves on, to the end.
void playThrough(PracticeFlow& f) {
    // Answers are right at even indexes and wrong at odd ones, so over questions 0, 1 and 2 the
    // right count is 2. An ASSERT failure here returns only from this helper, not from the test.
    while (f.page() == PracticePage::directions || f.page() == PracticePage::question) {
        if (f.page() == PracticePage::question) {
            ASSERT_TRUE(f.choose(f.index() % 2 == 0 ? "A" : "B", milliseconds(100)));
        }
        f.next();
    }
}

TEST(PracticeFlowSection, FewerItemsThanTheLengthEndAfterTheLastOne) {
    PracticeFlow f = sectionOf(3, 8);
    EXPECT_EQ(f.total(), 3); // the smaller number from the start
    EXPECT_EQ(f.page(), PracticePage::directions);
    // The index is -1 while the directions page shows; the first question is index 0.
    EXPECT_EQ(f.index(), -1);
    EXPECT_EQ(f.items().size(), 1u); // the first question is fetched at once
    playThrough(f);
    EXPECT_EQ(f.page(), PracticePage::done);
    ASSERT_EQ(f.items().size(), 3u);
    std::set<std::string> ids;
    for (const Item& it : f.items())
        ids.insert(it.id);
    EXPECT_EQ(ids.size(), 3u) << "a question served twice";
    EXPECT_EQ(f.log().size(), 3u);
    EXPECT_EQ(f.right(), 2);
}

TEST(PracticeFlowSection, QuestionsAreFetchedOneAtATimeUpToTheLength) {
    PracticeFlow f = sectionOf(20, 6, true);
    EXPECT_EQ(f.page(), PracticePage::question); // skipping the directions
    EXPECT_EQ(f.index(), 0);
    EXPECT_EQ(f.total(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.items().size(), std::size_t(i + 1));
        // The counter counts from 1 against the total, so the first question reads "1 of 6".
        EXPECT_EQ(f.counter(), std::to_string(i + 1) + " of 6");
        EXPECT_EQ(f.last(), i == 5);
        ASSERT_TRUE(f.choose("A", milliseconds(10)));
        f.next();
    }
    EXPECT_EQ(f.page(), PracticePage::done);
    EXPECT_EQ(f.items().size(), 6u) << "no question beyond the length";
    f.next(); // nothing past the end
    // The index stays at 6, one past the last question.
    EXPECT_EQ(f.index(), 6);
}

TEST(PracticeFlowFixedList, CutToTheLengthInListOrder) {
    PracticeFlow f = PracticeFlow::fixedList(items(10), 4);
    EXPECT_EQ(f.page(), PracticePage::question); // no directions for a list
    EXPECT_FALSE(f.adaptive());
    // Only the first four of the ten items are kept, in list order.
    ASSERT_EQ(f.items().size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.items()[std::size_t(i)].id, "i" + std::to_string(i));
    EXPECT_EQ(f.total(), 4);

    PracticeFlow shorter = PracticeFlow::fixedList(items(2), 8);
    EXPECT_EQ(shorter.total(), 2);
    playThrough(shorter);
    EXPECT_EQ(shorter.page(), PracticePage::done);
}

TEST(PracticeFlow, NothingToPractiseIsItsOwnPage) {
    // An empty list gives the empty page, which takes no answer and does not move on.
    EXPECT_EQ(PracticeFlow::fixedList({}, 6).page(), PracticePage::empty);
    PracticeFlow f = PracticeFlow::fixedList({}, 6);
    EXPECT_FALSE(f.choose("A", milliseconds(1)));
    f.next();
    EXPECT_EQ(f.page(), PracticePage::empty);
}

TEST(PracticeFlow, AnAnswerCountsOnceAndOnlyOnAnOpenQuestion) {
    PracticeFlow f = sectionOf(5, 5);
    EXPECT_FALSE(f.choose("A", milliseconds(5))) << "the directions take no answer";
    f.next();
    // B is wrong against answer A, so right() stays 0, and the 700 ms is logged as given.
    ASSERT_TRUE(f.choose("B", milliseconds(700)));
    EXPECT_FALSE(f.choose("A", milliseconds(800))) << "a second press changed the answer";
    EXPECT_EQ(f.chosen(), "B");
    EXPECT_EQ(f.right(), 0);
    ASSERT_EQ(f.log().size(), 1u);
    EXPECT_EQ(f.log()[0].chosen, "B");
    EXPECT_EQ(f.log()[0].took, milliseconds(700));
    EXPECT_EQ(f.log()[0].item.id, f.items()[0].id);
    f.next();
    EXPECT_FALSE(f.answered()) << "the next question opens unanswered";
    playThrough(f);
    EXPECT_FALSE(f.choose("A", milliseconds(5))) << "the end takes no answer";
    EXPECT_EQ(f.log().size(), 5u);
}

TEST(PracticeFlow, BeadsFillWithEachAnswerAndBecomeABarPastTwelve) {
    PracticeFlow f = PracticeFlow::fixedList(items(12), 12);
    // Twelve questions still show beads; the bar starts at thirteen, for a list and a section
    // alike.
    EXPECT_FALSE(f.beadsAsBar());
    EXPECT_EQ(f.beadsFilled(), 0);
    // A bead fills when the answer is given, not when the flow moves on.
    f.choose("A", milliseconds(1));
    EXPECT_EQ(f.beadsFilled(), 1);
    f.next();
    EXPECT_EQ(f.beadsFilled(), 1);
    f.choose("B", milliseconds(1));
    EXPECT_EQ(f.beadsFilled(), 2);

    EXPECT_TRUE(PracticeFlow::fixedList(items(13), 13).beadsAsBar());
    // A section of 20 items asked for 13 counts 13, so it also shows a bar.
    EXPECT_TRUE(sectionOf(20, 13).beadsAsBar());
    EXPECT_FALSE(sectionOf(20, 12).beadsAsBar());
}

TEST(PracticeTexts, FeedbackHeadingsAndWhatIsSaid) {
    struct Case {
        bool reader, right;
        const char* heading;
    } cases[] = {
        {false, true, "That's right!"},
        {false, false, "Good try! The answer is C."},
        {true, true, "Correct!"},
        {true, false, "Not quite. The answer is C."},
    };
    // Readers get "Correct!" or "Not quite.", others get "That's right!" or "Good try!", and a
    // wrong heading also names the answer.
    for (const Case& c : cases)
        EXPECT_EQ(feedbackHeading(c.reader, c.right, "C"), c.heading);
    EXPECT_EQ(feedbackSpoken(true), "That's right!");
    EXPECT_EQ(feedbackSpoken(false), "Good try! Let's see why.");
}

TEST(PracticeTexts, AccuracyAndLengths) {
    EXPECT_EQ(sectionAccuracy(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(sectionAccuracy(0, 0), 0.0);
    // The result is 200/3, about 66.7, which is the second argument as a percentage of the first.
    // A section with 0 of 0 gives 0 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(*sectionAccuracy(3, 2), 200.0 / 3);

    // With no length asked for, the default of 8 is used; a given length of 3 takes its place.
    EXPECT_EQ(requestedLength(std::nullopt, 8), 8);
    EXPECT_EQ(requestedLength(3, 8), 3);
}

TEST(PracticeLook, FeedbackTextAndIconsStayReadableOnEveryTint) {
    for (bool dark : {false, true})
        for (bool right : {false, true}) {
            const Color tint = feedbackTint(right, dark);
            // In both themes, text must reach a 7:1 contrast against each tint and icons must
            // reach 3:1.
            EXPECT_GE(contrastRatio(feedbackInk(dark), tint), 7.0)
                << (dark ? "dark" : "light") << (right ? " right" : " wrong");
            EXPECT_GE(contrastRatio(feedbackIcon(right, dark), tint), 3.0)
                << (dark ? "dark" : "light") << (right ? " right" : " wrong");
        }
    // Right and wrong are told apart by more than the icon.
    EXPECT_FALSE(feedbackTint(true, false) == feedbackTint(false, false));
    EXPECT_FALSE(feedbackTint(true, true) == feedbackTint(false, true));
}

TEST(PracticeLook, AnsweredBeadsStandOutFromTheRest) {
    for (bool dark : {false, true}) {
        const Color page = dark ? Color::rgb(0x121816) : Color::rgb(0xFBF8F2);
        // Answered beads must differ from open ones by at least 1.4:1, and open beads from the
        // page by at least 1.3:1, against the fixed light and dark page colours.
        EXPECT_GE(contrastRatio(beadColour(true, dark), beadColour(false, dark)), 1.4);
        // Beads still to come are seen against the page.
        EXPECT_GE(contrastRatio(beadColour(false, dark), page), 1.3) << dark;
    }
}

} // namespace
} // namespace qv
