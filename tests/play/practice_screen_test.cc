// The practice screen on a display: a section's set played through by pressing the cards, each
// answer stored before its feedback shows; the keyboard alone; a fixed list cut to its length;
// the done page's next steps replacing the page; leaving in the middle keeping what was answered.

#include "src/app_scope.h"
#include "src/play/feedback_panel.h"
#include "src/play/practice_entry.h"
#include "src/play/practice_screen.h"
#include "src/ui/app_page.h"
#include "src/ui/navigator.h"
#include "src/ui/snack_bar.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <sqlite3.h>

using namespace qv;
using namespace qv::testing;

namespace {

const std::string kChild = "5d7c8e52-8f0e-4d3c-9a51-3a0c2b1e7f44";

class PracticeScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With animations off, page changes and focus moves settle without waiting on transitions,
        // so the short pumps used throughout are enough.
        Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
        // One pack holding a single section, s1; sectionRequest and the list tests both take
        // sections.at(0), so they depend on it being the only one.
        home.withPack("cogat", "2", {TestSection{"s1", "Section one", "verbal", 10, "q"}});
        home.withChild(testChild(kChild));
        owned = home.openLoaded();
        // The child is chosen before pack() is checked, so every test runs with that child's pack
        // loaded.
        runSync(owned->choose(testChild(kChild)));
        ASSERT_TRUE(owned->pack());
        // The no-op deleter leaves ownership with owned, so state.reset() in TearDown never frees
        // the AppState; owned must outlive every copy of state handed to the scope.
        state = std::shared_ptr<AppState>(owned.get(), [](AppState*) {});
        first = Gtk::make_managed<Gtk::Box>();
        // The navigator starts with first as its root page; a depth of 1 later means every
        // practice page has been popped.
        navigator = Gtk::make_managed<Navigator>(*first);
        auto* scope = Gtk::make_managed<AppScope>(state);
        scope->pack_start(*navigator);
        window.set_default_size(1000, 720);
        window.add(*scope);
        window.show_all();
        // Lets the window map and lay out before a test opens anything.
        pumpFor(50);
    }
    void TearDown() override {
        // The scope and its pages are removed and given a pump before the AppState is released, so
        // no widget still refers to it when owned is reset.
        window.remove();
        pumpFor(20);
        state.reset();
        owned.reset();
        // The default settings object is shared by every test in the process, so the switch is put
        // back.
        Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
    }

    // Leaving length empty keeps the request without a cut; the tests pass 3 or 4.
    PracticeRequest sectionRequest(std::optional<int> length = std::nullopt) {
        PracticeRequest r;
        r.section = owned->pack()->sections.at(0);
        r.length = length;
        return r;
    }
    // openPractice pushes a new screen on top of first; flow() stays empty until the screen has
    // loaded its set, so this waits for it and then pumps a little more for layout.
    PracticeScreen& open(PracticeRequest r) {
        openPractice(*first, std::move(r));
        auto* screen = dynamic_cast<PracticeScreen*>(&navigator->top());
        EXPECT_TRUE(screen);
        EXPECT_TRUE(pumpUntil([&] { return screen->flow().has_value(); }));
        pumpFor(50);
        return *screen;
    }
    // Throws instead of handing back a null reference when the page that replaced a finished one
    // is not a practice screen.
    PracticeScreen& top() {
        auto* screen = dynamic_cast<PracticeScreen*>(&navigator->top());
        if (!screen)
            throw std::runtime_error("the top page is not a practice screen");
        return *screen;
    }
    // Counts rows read back from the store for this child, not owned->attempts(), so it shows what
    // was durably written.
    std::size_t storedAttempts() { return runSync(owned->store().attempts(kChild)).size(); }
    // Waits for the current question's feedback panel.
    FeedbackPanel& feedback(PracticeScreen& s) {
        // Throws if the wait runs out, so callers can bind the result to a reference.
        EXPECT_TRUE(pumpUntil([&] { return s.feedback() != nullptr; }));
        if (!s.feedback())
            throw std::runtime_error("no feedback");
        return *s.feedback();
    }
    // Waits for an open question (its choices respond).
    void awaitQuestion(PracticeScreen& s, int index) {
        // All four must hold: an item is shown, the flow is at this index, the previous question's
        // feedback is gone, and the choices exist.
        ASSERT_TRUE(pumpUntil([&] {
            return s.itemView() && s.flow()->index() == index && !s.feedback() &&
                   findByKey(s, "choice-a");
        }));
    }

    TestHousehold home;
    std::unique_ptr<AppState> owned;
    std::shared_ptr<AppState> state;
    Gtk::Window window;
    Gtk::Box* first = nullptr;
    Navigator* navigator = nullptr;
};

TEST_F(PracticeScreenTest, ASectionSetPlayedThroughStoresEachAnswerBeforeItsFeedback) {
    // A length of 3 cuts the section's set to three questions.
    PracticeScreen& s = open(sectionRequest(3));
    EXPECT_EQ(s.flow()->page(), PracticePage::directions);
    EXPECT_EQ(textOf(static_cast<AppPage&>(*s.get_children().at(0)).title()), "Section one");
    EXPECT_FALSE(findByKey(s, "learn-how")) << "a section without a lesson";
    // A section request opens on its directions page, so the first question needs this press.
    click(requireByKey(s, "lets-start"));

    for (int i = 0; i < 3; ++i) {
        awaitQuestion(s, i);
        EXPECT_EQ(textOf(requireByKey(s, "counter")), std::to_string(i + 1) + " of 3");
        const std::string id = s.flow()->current()->id;
        // Choice a is the right answer (the wrong-answer heading names a), so question 1 is
        // answered wrong and the set ends with 2 of 3 right.
        const bool right = i != 1;
        // Taken before the press, so the check after it proves exactly one write per answer.
        const std::size_t before = storedAttempts();
        click(requireByKey(s, right ? "choice-a" : "choice-b"));
        FeedbackPanel& panel = feedback(s);
        // Durable by the time the child sees the feedback.
        EXPECT_EQ(storedAttempts(), before + 1) << "question " << i;
        EXPECT_EQ(owned->attempts().back().itemId, id);
        EXPECT_EQ(owned->attempts().back().correct, right);
        // The feedback carries the answered item's id in its key, tying it to that question.
        EXPECT_TRUE(findByKey(s, "fb-" + id));
        EXPECT_EQ(textOf(requireByKey(panel, "feedback-heading")),
                  right ? "That's right!" : "Good try! The answer is a.");
        EXPECT_FALSE(findByKey(s, "hint"));
        // The answered question no longer responds.
        click(requireByKey(s, "choice-b"));
        pumpFor(30);
        EXPECT_EQ(storedAttempts(), before + 1) << "a second press was stored";
        // Only the last of the three questions offers the score instead of the next question.
        EXPECT_EQ(textOf(requireByKey(panel, "next-label")), i == 2 ? "See my score" : "Next");
        click(requireByKey(panel, "next"));
    }
    ASSERT_TRUE(pumpUntil([&] { return findByKey(s, "done-page") != nullptr; }));
    EXPECT_EQ(s.flow()->right(), 2);
    // One timing is kept for each answered question.
    EXPECT_EQ(s.recordTimes().size(), 3u);
    // How long the child waits for the store before the feedback, kept in the test report.
    for (std::size_t i = 0; i < s.recordTimes().size(); ++i)
        RecordProperty("record_us_" + std::to_string(i), int(s.recordTimes()[i].count()));

    // "Next round" takes this page's place and skips the directions.
    EXPECT_EQ(navigator->depth(), 2u);
    // With the set finished, a section request offers another round.
    click(requireByKey(s, "next-round"));
    // The replacement happens after the click returns, so this waits for the top page to change.
    ASSERT_TRUE(pumpUntil([&] { return &navigator->top() != &s; }));
    PracticeScreen& again = top();
    ASSERT_TRUE(pumpUntil([&] { return again.flow().has_value(); }));
    EXPECT_EQ(again.flow()->page(), PracticePage::question);
    // The new round keeps the cut of three.
    EXPECT_EQ(again.flow()->total(), 3);
    EXPECT_EQ(navigator->depth(), 2u);
    // Popping once returns to first, showing that the finished page is gone and not under the new
    // round.
    navigator->back();
    EXPECT_TRUE(pumpUntil([&] { return navigator->depth() == 1u; }));
}

TEST_F(PracticeScreenTest, TheKeyboardAloneAnswersMovesOnAndAnswersOnce) {
    std::vector<Item> items = owned->pack()->itemsOf(owned->pack()->sections.at(0));
    PracticeRequest r;
    // A fixed list of the section's first three items, with no section in the request.
    r.items = {items[0], items[1], items[2]};
    r.title = "Saved questions";
    PracticeScreen& s = open(r);
    EXPECT_EQ(s.flow()->page(), PracticePage::question) << "a list starts with its question";
    awaitQuestion(s, 0);
    // Keys are sent to a widget inside the screen; the counter is a convenient one that stays put.
    Gtk::Widget& anywhere = requireByKey(s, "counter");

    // "1" picks the first choice; "2" right after it changes nothing.
    pressKey(anywhere, GDK_KEY_1);
    pressKey(anywhere, GDK_KEY_2);
    FeedbackPanel& panel = feedback(s);
    // Key 1 selects choice a, the right answer.
    EXPECT_TRUE(panel.right());
    EXPECT_EQ(storedAttempts(), 1u);
    EXPECT_EQ(owned->attempts().back().chosen, "a");
    EXPECT_EQ(owned->attempts().back().section, "s1") << "a list records the item's section";
    // The move-on key has the focus, so Enter goes on.
    Gtk::Widget* focus = window.get_focus();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->get_name(), "next");

    // Return goes to the focused move-on control.
    pressKey(requireByKey(s, "counter"), GDK_KEY_Return);
    awaitQuestion(s, 1);
    // A letter key picks a choice too; b is wrong.
    pressKey(requireByKey(s, "counter"), GDK_KEY_b);
    EXPECT_FALSE(feedback(s).right());
    EXPECT_EQ(owned->attempts().back().chosen, "b");
    // The keypad's Enter moves on like Return.
    pressKey(requireByKey(s, "counter"), GDK_KEY_KP_Enter);
    awaitQuestion(s, 2);
    // An upper-case letter picks the same choice as its lower-case one.
    pressKey(requireByKey(s, "counter"), GDK_KEY_A);
    // The result is not needed; the call only waits for the feedback to appear.
    feedback(s);
    EXPECT_EQ(textOf(requireByKey(s, "next-label")), "See my score");
    pressKey(requireByKey(s, "counter"), GDK_KEY_Return);
    ASSERT_TRUE(pumpUntil([&] { return findByKey(s, "done-page") != nullptr; }));
    EXPECT_EQ(storedAttempts(), 3u);
    EXPECT_FALSE(findByKey(s, "next-round")) << "a fixed list has no next round";

    // Escape leaves the set.
    pressKey(requireByKey(s, "done-page"), GDK_KEY_Escape);
    EXPECT_TRUE(pumpUntil([&] { return navigator->depth() == 1u; }));
}

TEST_F(PracticeScreenTest, AFixedListIsCutToItsLengthAndMistakesAreReviewedInPlace) {
    std::vector<Item> items = owned->pack()->itemsOf(owned->pack()->sections.at(0));
    PracticeRequest r;
    // The whole section's items; length 2 below keeps only the first two, in list order.
    r.items = items;
    r.title = "My mistakes";
    r.length = 2;
    PracticeScreen& s = open(r);
    EXPECT_EQ(s.flow()->total(), 2);
    for (int i = 0; i < 2; ++i) {
        awaitQuestion(s, i);
        EXPECT_EQ(s.flow()->current()->id, items[std::size_t(i)].id) << "list order";
        click(requireByKey(s, "choice-b")); // wrong both times
        click(requireByKey(feedback(s), "next"));
    }
    ASSERT_TRUE(pumpUntil([&] { return findByKey(s, "done-page") != nullptr; }));
    // Two wrong answers give two mistakes, which the done page then offers for review.
    ASSERT_EQ(owned->mistakes().size(), 2u);
    click(requireByKey(s, "review-mistakes"));
    ASSERT_TRUE(pumpUntil([&] { return &navigator->top() != &s; }));
    PracticeScreen& review = top();
    ASSERT_TRUE(pumpUntil([&] { return review.flow().has_value(); }));
    EXPECT_EQ(review.flow()->total(), 2);
    // The review screen's title is read from its page's first child, as for the section title
    // above.
    EXPECT_EQ(textOf(static_cast<AppPage&>(*review.get_children().at(0)).title()), "My mistakes");
    EXPECT_EQ(navigator->depth(), 2u) << "the review took the finished page's place";
    // The review's back control pops straight to first, since the finished page was replaced.
    click(requireByKey(review, "back"));
    EXPECT_TRUE(pumpUntil([&] { return navigator->depth() == 1u; }));
}

TEST_F(PracticeScreenTest, LeavingInTheMiddleKeepsTheAnswersGiven) {
    // A set of four, so leaving after two answers leaves it unfinished.
    PracticeScreen& s = open(sectionRequest(4));
    click(requireByKey(s, "lets-start"));
    awaitQuestion(s, 0);
    click(requireByKey(s, "choice-a"));
    click(requireByKey(feedback(s), "next"));
    awaitQuestion(s, 1);
    // Pressed, and gone before the feedback could show.
    click(requireByKey(s, "choice-b"));
    // Leaving at once, before the second answer's feedback is up.
    navigator->back();
    ASSERT_TRUE(pumpUntil([&] { return navigator->depth() == 1u; }));
    // The second answer's write may land after the page is gone, so this waits for it.
    EXPECT_TRUE(pumpUntil([&] { return storedAttempts() == 2u; }));
    // Pumping on shows no further write arrives after leaving.
    pumpFor(50);
    EXPECT_EQ(storedAttempts(), 2u);
    // The in-memory list agrees with the store.
    EXPECT_EQ(owned->attempts().size(), 2u);
}

TEST_F(PracticeScreenTest, AnAnswerThatCannotBeStoredStillShowsItsFeedbackAndSaysWhy) {
    PracticeScreen& s = open(sectionRequest(3));
    click(requireByKey(s, "lets-start"));
    awaitQuestion(s, 0);
    // The store refuses every write from here on, as a full disk would.
    sqlite3* db = nullptr;
    // A second, direct connection to the preferences file installs the trigger and is closed
    // before the answer, so the app's own writes meet it.
    ASSERT_EQ(sqlite3_open(home.prefsPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON preference_parts BEGIN "
                           "SELECT RAISE(FAIL, 'database or disk is full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    click(requireByKey(s, "choice-a"));
    FeedbackPanel& panel = feedback(s);
    EXPECT_TRUE(panel.right());
    // A write that failed is not kept in memory either.
    EXPECT_TRUE(owned->attempts().empty());
    ASSERT_TRUE(pumpUntil([&] { return navigator->snackBars().current() != nullptr; }));
    const std::string said =
        textOf(requireByKey(*navigator->snackBars().current(), "snack-bar-text"));
    // The reason comes from the trigger's message, so the word "full" reaches the snack bar.
    EXPECT_NE(said.find("full"), std::string::npos) << said;
    // The set goes on.
    click(requireByKey(panel, "next"));
    awaitQuestion(s, 1);
}

} // namespace

int main(int argc, char** argv) {
    // Gtk::Main initialises GTK before the tests and stays alive for the whole run.
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
