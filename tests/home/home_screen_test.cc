// The home screen over a test household: one card per section in pack order, answers moving
// the cards, the goal ring and the next-up key, the shortcut cards, switching child, the
// choose-a-test sheet, keyboard reach, and the no-pack page.

#include "src/app_scope.h"
#include "src/home/home_screen.h"
#include "src/home/no_pack_screen.h"
#include "src/ui/modal_layer.h"
#include "src/ui/navigator.h"
#include "src/ui/snack_bar.h"
#include "src/ui/theme_controller.h"
#include "src/ui/tube_bar.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <atk/atk.h>

#include <chrono>
#include <set>

using namespace qv;
using namespace qv::testing;
using std::chrono::milliseconds;

namespace {

// Every text shown by labels at or below w, in tree order, joined by "|".
void collectTexts(Gtk::Widget& w, std::string& out) {
    // A label adds its text only when it is both visible and mapped, so text in hidden parts of
    // the tree does not count. Containers are walked depth first, parent before children.
    if (auto* l = dynamic_cast<Gtk::Label*>(&w); l && l->get_visible() && l->get_mapped())
        out += l->get_text() + "|";
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (Gtk::Widget* child : c->get_children())
            collectTexts(*child, out);
}
// Joins the label texts of w's subtree, each followed by "|", so labels A and B give "A|B|". Tests
// search this string with find, so a fragment of a single label also matches.
std::string textsIn(Gtk::Widget& w) {
    std::string out;
    collectTexts(w, out);
    return out;
}
// Returns the name ATK reports for the widget, or an empty string when there is no accessible
// object or it has no name.
std::string accessibleName(Gtk::Widget& w) {
    AtkObject* a = gtk_widget_get_accessible(w.gobj());
    const char* name = a ? atk_object_get_name(a) : nullptr;
    return name ? name : "";
}
// Returns the first widget of type T in a depth-first walk that includes w itself, or nullptr when
// there is none.
template <class T> T* findOfType(Gtk::Widget& w) {
    if (auto* t = dynamic_cast<T*>(&w))
        return t;
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (Gtk::Widget* child : c->get_children())
            if (T* found = findOfType<T>(*child))
                return found;
    return nullptr;
}

// Each test gets a fresh household, state and window. open() must run before any lookup, because
// screen and navigator stay null until then.
class HomeScreenTest : public ::testing::Test {
protected:
    HomeScreenTest() {
        // One cogat level 2 pack with three sections, two marked verbal and one quantitative. The
        // item ids the tests answer start with each section's last field: i1 for s1, q1 for s2, n1
        // for s3.
        home.withPack("cogat", "2",
                      {TestSection{"s1", "Section one", "verbal", 4, "i"},
                       TestSection{"s2", "Section two", "quantitative", 4, "q"},
                       TestSection{"s3", "Section three", "verbal", 4, "n"}});
    }
    // Opens the home screen for the household's first child, adding `child` first when given.
    void open(std::optional<ChildProfile> child = testChild("c1"), int width = 800,
              int height = 600) {
        // The child is added before the household is opened, so when the household had no
        // children, children()[0] is this child.
        if (child)
            home.withChild(*child);
        state = home.openLoaded();
        runSync(state->choose(state->children()[0]));
        // AppScope gets a shared_ptr with a no-op deleter, so the fixture's unique_ptr keeps
        // owning the state. Members are destroyed in reverse order, so state outlives window.
        auto* scope =
            Gtk::make_managed<AppScope>(std::shared_ptr<AppState>(state.get(), [](auto*) {}));
        screen = Gtk::make_managed<HomeScreen>();
        navigator = Gtk::make_managed<Navigator>(*screen);
        scope->pack_start(*navigator);
        window.set_default_size(width, height);
        window.add(*scope);
        window.show_all();
        // Ends any running theme animation and sets the snack bars' default duration to 200 before
        // the waits below.
        ThemeController::forScreen(window.get_screen()).finishAnimation();
        navigator->snackBars().setDefaultMs(200);
        // The screen counts as built when it shows either a section grid or the no-pack page,
        // depending on whether the chosen child has a pack. A short pumpFor follows so it can
        // settle.
        ASSERT_TRUE(pumpUntil([&] {
            return findByKey(*screen, "home-section-grid") || findOfType<NoPackScreen>(*screen);
        }));
        pumpFor(50);
    }
    // Removing the scope from the window and pumping briefly lets the managed widgets go while
    // state is still alive.
    void TearDown() override {
        window.remove();
        pumpFor(20);
    }
    // Records answer "a" when correct and "b" otherwise, with 3000 ms taken, and waits for the
    // record to finish.
    void answer(const std::string& item, const std::string& section, bool correct) {
        runSync(state->record(correct ? "a" : "b", correct, item, section, milliseconds(3000)));
    }
    // Pumps until the widget with the key shows the text.
    bool shows(const std::string& key, const std::string& text) {
        // Returns false if the text has not appeared by the 3000 limit. The widget is looked up
        // again on every pass, because a rebuild can replace it.
        return pumpUntil(
            [&] {
                Gtk::Widget* w = findByKey(*screen, key);
                return w && textsIn(*w).find(text) != std::string::npos;
            },
            3000);
    }
    std::vector<std::string> keysWithPrefix(const std::string& prefix) {
        return keysWithPrefixIn(*screen, prefix);
    }
    // Keys are widget names. The method is static so it can search any root, such as the modal
    // sheet, not only the screen.
    static std::vector<std::string> keysWithPrefixIn(Gtk::Widget& root, const std::string& prefix) {
        std::vector<std::string> out;
        for (Gtk::Widget* w : findAllByKey(root, prefix))
            out.push_back(w->get_name());
        return out;
    }

    TestHousehold home;
    std::unique_ptr<AppState> state;
    Gtk::Window window;
    HomeScreen* screen = nullptr;
    Navigator* navigator = nullptr;
};

} // namespace

// With no answers, each card reads Not started and hides its bar. Today's goal is 0 of 8 with no
// accuracy line. Only the practice-test shortcut exists, because there are no wrong or saved
// questions yet.
TEST_F(HomeScreenTest, AChildWithoutAnswersSeesEverySectionNotStarted) {
    open();
    EXPECT_EQ(keysWithPrefix("section-"),
              (std::vector<std::string>{"section-s1", "section-s2", "section-s3"}))
        << "one card per section, in pack order";
    for (const char* key : {"section-s1", "section-s2", "section-s3"}) {
        const std::string texts = textsIn(requireByKey(*screen, key));
        EXPECT_NE(texts.find("Not started"), std::string::npos) << key << ": " << texts;
    }
    EXPECT_EQ(findOfType<TubeBar>(requireByKey(*screen, "section-s1"))->get_visible(), false)
        << "no bar without statistics";
    const std::string today = textsIn(requireByKey(*screen, "today-card"));
    EXPECT_NE(today.find("8 more to go"), std::string::npos) << today;
    EXPECT_EQ(today.find("right so far"), std::string::npos) << today;
    EXPECT_NE(today.find("Next up: Section one"), std::string::npos) << today;
    EXPECT_EQ(accessibleName(requireByKey(*screen, "today-ring")), "Today's goal: 0 of 8");
    EXPECT_NE(textsIn(requireByKey(*screen, "pack-heading")).find("Test pack · 2"),
              std::string::npos);
    EXPECT_EQ(requireByKey(*screen, "streak-pill").get_tooltip_text(), "Start a streak today!");
    EXPECT_EQ(keysWithPrefix("practice-test"), std::vector<std::string>{"practice-test"});
    EXPECT_EQ(findByKey(*screen, "my-mistakes"), nullptr);
    EXPECT_EQ(findByKey(*screen, "saved-questions"), nullptr);
}

TEST_F(HomeScreenTest, AnswersMoveTheCardsTheRingAndTheNextSection) {
    open();
    answer("i1", "s1", true);
    answer("i2", "s1", true);
    answer("i3", "s1", true);
    // Three right out of three in s1 lowers the goal from 8 to 5 to go, and accuracy is 3/3 =
    // 100%.
    EXPECT_TRUE(shows("section-s1", "3 answered · 100% right"));
    EXPECT_TRUE(shows("today-card", "5 more to go"));
    EXPECT_TRUE(shows("today-card", "100% right so far"));
    EXPECT_TRUE(shows("today-card", "Next up: Section two")) << "the least practised section";
    EXPECT_EQ(accessibleName(requireByKey(*screen, "today-ring")), "Today's goal: 3 of 8");
    EXPECT_EQ(requireByKey(*screen, "streak-pill").get_tooltip_text(), "1 day");
    EXPECT_TRUE(findOfType<TubeBar>(requireByKey(*screen, "section-s1"))->get_visible());
    // The build count is taken once the page has settled, so the checks below count only rebuilds
    // caused by later answers.
    const int builds = screen->structureBuilds();

    // A wrong answer brings the mistakes card: the shortcuts turn into columns.
    answer("q1", "s2", false);
    EXPECT_TRUE(shows("section-s2", "1 answered · 0% right"));
    // Four answers with three right gives 3/4 = 75%.
    EXPECT_TRUE(shows("today-card", "75% right so far"));
    EXPECT_TRUE(pumpUntil([&] { return findByKey(*screen, "my-mistakes") != nullptr; }, 3000));
    EXPECT_TRUE(shows("my-mistakes", "1 to try again"));
    // The new mistakes card changes the page's set of cards, which costs exactly one rebuild.
    EXPECT_EQ(screen->structureBuilds(), builds + 1);

    // Answers that change no card's set are updated in place.
    for (const char* item : {"n1", "n2", "n3", "n4"})
        answer(item, "s3", true);
    // Eight answers in all reach the goal of 8, so the card reads Done and the ring's accessible
    // name changes to match.
    EXPECT_TRUE(shows("today-card", "Done!"));
    EXPECT_EQ(accessibleName(requireByKey(*screen, "today-ring")), "Today's goal done");
    EXPECT_TRUE(shows("section-s3", "4 answered · 100% right"));
    EXPECT_EQ(screen->structureBuilds(), builds + 1) << "texts changed, not the page";
}

TEST_F(HomeScreenTest, ShortcutsOpenTheirQuestions) {
    // The child and two wrong answers are in the household before it opens, so open(std::nullopt)
    // does not add a second child.
    home.withChild(testChild("c1"));
    home.withAnswers("c1", 2, false); // i1 and i2 wrong
    open(std::nullopt);
    ASSERT_TRUE(findByKey(*screen, "my-mistakes"));
    EXPECT_EQ(findByKey(*screen, "saved-questions"), nullptr);
    // Saving a question after the screen is open must add the saved card live.
    runSync(state->toggleSaved("q3"));
    ASSERT_TRUE(pumpUntil([&] { return findByKey(*screen, "saved-questions") != nullptr; }, 3000));
    EXPECT_TRUE(shows("saved-questions", "1 for later"));
    EXPECT_TRUE(shows("my-mistakes", "2 to try again"));

    click(requireByKey(*screen, "my-mistakes"));
    ASSERT_TRUE(pumpUntil([&] { return findByKey(navigator->top(), "practice-screen"); }));
    EXPECT_NE(textsIn(navigator->top()).find("My mistakes"), std::string::npos);
    navigator->pop();
    // The pause after pop lets the navigator return to the home screen before the next click.
    pumpFor(400);
    click(requireByKey(*screen, "section-s2"));
    ASSERT_TRUE(pumpUntil([&] { return findByKey(navigator->top(), "practice-screen"); }));
    EXPECT_NE(textsIn(navigator->top()).find("Section two"), std::string::npos);
}

TEST_F(HomeScreenTest, SwitchChildReturnsToThePicker) {
    open();
    click(requireByKey(*screen, "switch-child"));
    // Switching child clears the state's chosen child.
    EXPECT_TRUE(pumpUntil([&] { return !state->child().has_value(); }));
}

TEST_F(HomeScreenTest, TheChooseTestSheetListsKindsWithCounts) {
    open();
    click(requireByKey(*screen, "practice-test"));
    ASSERT_TRUE(pumpUntil([&] { return navigator->modalCount() == 1; }));
    pumpFor(300);
    Gtk::Widget& sheet = *navigator->topModal();
    // Three entries: the mini test, then one per distinct kind. Verbal appears once even though
    // two sections have it.
    EXPECT_EQ(keysWithPrefixIn(sheet, "test-"),
              (std::vector<std::string>{"test-mini", "test-verbal", "test-quantitative"}));
    EXPECT_NE(textsIn(requireByKey(sheet, "test-mini"))
                  .find("A few questions from every section · 6 questions"),
              std::string::npos);
    EXPECT_NE(textsIn(requireByKey(sheet, "test-verbal"))
                  .find("The verbal sections, like the real test · 12 questions"),
              std::string::npos);
    EXPECT_NE(textsIn(requireByKey(sheet, "test-quantitative")).find("· 6 questions"),
              std::string::npos);

    // Escape goes to a widget inside the sheet. It must close only the modal and leave the
    // navigator at depth 1.
    pressKey(requireByKey(sheet, "test-mini"), GDK_KEY_Escape);
    ASSERT_TRUE(pumpUntil([&] { return navigator->modalCount() == 0; }));
    EXPECT_EQ(navigator->depth(), 1u) << "Escape closed the sheet, not the home screen";

    click(requireByKey(*screen, "practice-test"));
    ASSERT_TRUE(pumpUntil([&] { return navigator->modalCount() == 1; }));
    pumpFor(300);
    // Picking a kind closes the sheet and then shows a snack bar with the coming-soon text.
    click(requireByKey(*navigator->topModal(), "test-verbal"));
    ASSERT_TRUE(pumpUntil([&] { return navigator->modalCount() == 0; }));
    EXPECT_TRUE(pumpUntil([&] {
        SnackBar* bar = navigator->snackBars().current();
        return bar && textsIn(*bar).find("Practice tests are coming soon.") != std::string::npos;
    }));
}

TEST_F(HomeScreenTest, TheKeyboardReachesEveryCard) {
    open();
    requireByKey(*screen, "switch-child").grab_focus();
    std::vector<std::string> order;
    // Presses Tab at most 30 times from switch-child and stops once focus wraps back to it. A
    // press that leaves focus where it was is recorded only once.
    for (int i = 0; i < 30; ++i) {
        Gtk::Widget* focus = window.get_focus();
        ASSERT_TRUE(focus);
        const std::string key = focus->get_name();
        if (!order.empty() && key == order.front())
            break;
        if (order.empty() || order.back() != key)
            order.push_back(key);
        pressKey(*focus, GDK_KEY_Tab);
    }
    const std::vector<std::string> expected = {"switch-child",  "parent-button", "next-up",
                                               "practice-test", "section-s1",    "section-s2",
                                               "section-s3"};
    std::vector<std::string> reached;
    // Only the expected keys are kept, so other focusable widgets between them do not fail the
    // test, but their order relative to each other must match.
    for (const auto& k : order)
        if (std::find(expected.begin(), expected.end(), k) != expected.end())
            reached.push_back(k);
    EXPECT_EQ(reached, expected) << "Tab follows reading order";

    // 800 wide: two columns of cards.
    requireByKey(*screen, "section-s1").grab_focus();
    pressKey(requireByKey(*screen, "section-s1"), GDK_KEY_Right);
    EXPECT_EQ(window.get_focus()->get_name(), "section-s2");
    pressKey(*window.get_focus(), GDK_KEY_Left);
    EXPECT_EQ(window.get_focus()->get_name(), "section-s1");
    pressKey(*window.get_focus(), GDK_KEY_Down);
    EXPECT_EQ(window.get_focus()->get_name(), "section-s3");
}

TEST_F(HomeScreenTest, TheWideLayoutPutsTheShortcutsBesideTodaysGoal) {
    open(testChild("c1"), 1280, 720);
    Gtk::Widget& hero = requireByKey(*screen, "home-hero");
    Gtk::Widget& actions = requireByKey(*screen, "action-row");
    EXPECT_TRUE(actions.is_ancestor(hero)) << "shortcuts sit in the hero when wide";
    int todayY = 0, actionsY = 0, x = 0;
    requireByKey(*screen, "today-card").translate_coordinates(*screen, 0, 0, x, todayY);
    actions.translate_coordinates(*screen, 0, 0, x, actionsY);
    EXPECT_EQ(todayY, actionsY) << "one row";
    EXPECT_EQ(requireByKey(*screen, "today-card").get_allocated_height(),
              actions.get_allocated_height())
        << "of equal height";
    // 1280 less two margins of 32: three cards of at most 420 in a row.
    int y1 = 0, y3 = 0;
    // 1280 less 64 leaves 1216, so three cards fit in one row at about 405 each. Equal y for s1
    // and s3 shows the third card did not wrap to a new row.
    requireByKey(*screen, "section-s1").translate_coordinates(*screen, 0, 0, x, y1);
    requireByKey(*screen, "section-s3").translate_coordinates(*screen, 0, 0, x, y3);
    EXPECT_EQ(y1, y3) << "three columns";
    EXPECT_LE(requireByKey(*screen, "section-s1").get_allocated_width(), 420);

    // Shrinking the window to 800 must move the action row out of the hero. The pump waits for the
    // relayout.
    window.resize(800, 600);
    ASSERT_TRUE(pumpUntil([&] {
        Gtk::Widget* row = findByKey(*screen, "action-row");
        return row && !row->is_ancestor(*findByKey(*screen, "home-hero"));
    })) << "narrow: the shortcuts move below the hero";
}

TEST_F(HomeScreenTest, WithoutAPackTheScreenIsTheNoPackPage) {
    // The household holds only the cogat level 2 pack, so an olsat level 5 child has no pack. c9
    // is the only child, so it is the one chosen.
    open(testChild("c9", "5", "olsat"));
    EXPECT_FALSE(state->pack());
    EXPECT_TRUE(findOfType<NoPackScreen>(*screen));
    EXPECT_EQ(findByKey(*screen, "home-section-grid"), nullptr);
}

int main(int argc, char** argv) {
    // Gtk::Main is created first so GTK is initialised before any test builds widgets. Both it and
    // gtest receive argc and argv.
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
