// The first screens under the app: the root's choice, the introduction's "Get started" behind
// the gate, and the profile picker's cards: their size and layout by window width, colours,
// stat chips from stored answers, choosing a child by pointer and by keyboard.

#include "src/app_scope.h"
#include "src/home/avatar.h"
#include "src/home/child_card.h"
#include "src/home/intro_screen.h"
#include "src/home/profiles_screen.h"
#include "src/quorvik_app.h"
#include "src/root.h"
#include "src/ui/navigator.h"
#include "src/ui/theme_controller.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <set>

using namespace qv;
using namespace qv::testing;

namespace {

// Tests fill `home` first (through family or the withPack/withChild calls) and only then call
// open, because open loads `state` from that household. `state`, `window` and `app` are usable
// only after open.
class FirstScreens : public ::testing::Test {
protected:
    // Opens the application over the household in a window of the given size.
    void open(int width = 800, int height = 600) {
        state = home.openLoaded();
        window.set_default_size(width, height);
        // The shared_ptr handed to the app has a do-nothing deleter, so the unique_ptr `state`
        // stays the only owner. The app must not outlive it; `window` is declared after `state`,
        // so the window and its managed app are destroyed first.
        app = Gtk::make_managed<QuorVikApp>(std::shared_ptr<AppState>(state.get(), [](auto*) {}));
        window.add(*app);
        window.show_all();
        // The theme for the window's screen is told to finish its animation before the first pump,
        // so that sizes and colours read later do not depend on how far a transition has run.
        ThemeController::forScreen(window.get_screen()).finishAnimation();
        // Lets the main loop run so that the first layout and allocation happen before any test
        // reads widgets.
        pumpFor(50);
    }
    void TearDown() override {
        // Detaching the managed app while `state` is still alive, then pumping, lets pending idle
        // work run against live state.
        window.remove();
        pumpFor(20);
    }
    // Relies on a Root somewhere beneath the app; findRoot is what locates it.
    Root& root() { return *dynamic_cast<Root*>(findRoot(*app)); }
    // Depth-first search: the widget itself first, then each container child in get_children
    // order. It returns the first Root met, or nullptr when the subtree holds none, as for a leaf
    // that is not a Root.
    static Gtk::Widget* findRoot(Gtk::Widget& w) {
        if (dynamic_cast<Root*>(&w))
            return &w;
        if (auto* c = dynamic_cast<Gtk::Container*>(&w))
            for (Gtk::Widget* child : c->get_children())
                if (Gtk::Widget* found = findRoot(*child))
                    return found;
        return nullptr;
    }
    // The cards in the household's order.
    std::vector<ChildCard*> cards() {
        // Each card is looked up by the key "profile-<id>", so the vector follows the household's
        // order, not the screen's. Children whose card is not found are skipped, so once the
        // picker is gone the result is empty.
        std::vector<ChildCard*> out;
        for (const ChildProfile& child : state->children())
            if (auto* card = dynamic_cast<ChildCard*>(findByKey(*app, "profile-" + child.id)))
                out.push_back(card);
        return out;
    }
    // The cards once the picker has laid them out and each has read its answers.
    std::vector<ChildCard*> settledCards(std::size_t count) {
        // Holds until exactly `count` cards exist and each has read its answers and has a width
        // above 1. A width of 0 or 1 means the card has not been allocated yet. On timeout only an
        // EXPECT fails and the test goes on with whatever cards exist.
        EXPECT_TRUE(pumpUntil([&] {
            auto all = cards();
            if (all.size() != count)
                return false;
            for (ChildCard* c : all)
                if (!c->answersRead() || c->get_allocated_width() <= 1)
                    return false;
            return true;
        })) << "expected "
            << count << " cards";
        // A short extra pump lets any relayout set off by the last answers finish before sizes are
        // read.
        pumpFor(30);
        return cards();
    }
    Gdk::Rectangle placeOf(Gtk::Widget& w) {
        int x = 0, y = 0;
        // Converts the widget's origin into the app's coordinates, so the places of different
        // cards can be compared directly.
        w.translate_coordinates(*app, 0, 0, x, y);
        return Gdk::Rectangle(x, y, w.get_allocated_width(), w.get_allocated_height());
    }
    TestHousehold& family(int n) {
        // One name per child, so `n` runs from 0 to 6. Children get ids c1..cn, all in grade "2"
        // with "cogat", and the pack is added before them.
        const char* names[] = {"Maya", "Leo", "Ava", "Sam", "Noor", "Kai"};
        home.withPack();
        for (int i = 0; i < n; ++i)
            home.withChild(testChild("c" + std::to_string(i + 1), "2", "cogat", names[i]));
        return home;
    }

    TestHousehold home;
    std::unique_ptr<AppState> state;
    Gtk::Window window;
    QuorVikApp* app = nullptr;
};

} // namespace

TEST_F(FirstScreens, OneChildGetsOneLargeCard) {
    family(1);
    open(800, 600);
    auto all = settledCards(1);
    ChildCard& card = *all[0];
    EXPECT_EQ(card.get_name(), "profile-c1");
    // A lone child gets the large card: "Start practising" and nickname size 80, where two
    // children get "Start" and 56.
    EXPECT_TRUE(card.large());
    EXPECT_EQ(card.startText(), "Start practising");
    EXPECT_EQ(card.nicknameSize(), 80);
    // Even in an 800-wide window, the single card is held to at most 640 wide.
    EXPECT_LE(card.get_allocated_width(), 640);
    // One button named for the child; its description says what the card shows.
    AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(card.gobj()));
    EXPECT_EQ(atk_object_get_role(a), ATK_ROLE_PUSH_BUTTON);
    EXPECT_STREQ(atk_object_get_name(a), "Maya");
    // A fresh household has no stored answers: a streak of 0 and 0 of 8 towards today's goal. The
    // 8 matches the chips test, where 8 answers read "Done!".
    EXPECT_STREQ(atk_object_get_description(a),
                 "Grade 2, CogAT®, 0 days in a row, 0/8 today's goal");
    // The add-child and parent buttons must be present even with one child.
    requireByKey(*app, "picker-add-child");
    requireByKey(*app, "parent-button");
}

TEST_F(FirstScreens, TwoChildrenStackWhenNarrowAndStandSideBySideWhenWide) {
    family(2);
    open(800, 600);
    auto narrow = settledCards(2);
    for (ChildCard* c : narrow) {
        // At 800 wide, neither of two cards is large.
        EXPECT_FALSE(c->large());
        EXPECT_EQ(c->startText(), "Start");
        EXPECT_EQ(c->nicknameSize(), 56);
    }
    Gdk::Rectangle a = placeOf(*narrow[0]), b = placeOf(*narrow[1]);
    // An equal x for both cards means one card per line.
    EXPECT_EQ(a.get_x(), b.get_x()) << "one card per line";
    // The second card's top is at least the first card's bottom plus a 14 gap, with one pixel
    // allowed for rounding (14 - 1 = 13).
    EXPECT_GE(b.get_y(), a.get_y() + a.get_height() + 14 - 1);
    EXPECT_LE(a.get_width(), 640);

    // 1280 leaves room for two 420-wide cards and a 16 gap: 420 + 16 + 420 = 856.
    window.resize(1280, 720);
    ASSERT_TRUE(pumpUntil([&] {
        auto all = cards();
        return all.size() == 2 && all[0]->get_allocated_width() == 420 &&
               placeOf(*all[0]).get_y() == placeOf(*all[1]).get_y();
    })) << "the cards stand side by side, 420 wide";
    auto wide = cards();
    a = placeOf(*wide[0]);
    b = placeOf(*wide[1]);
    // The step between the two left edges is one card plus the gap: 420 + 16 = 436.
    EXPECT_EQ(b.get_x() - a.get_x(), 420 + 16);
    EXPECT_FALSE(wide[0]->large());
    // Centred: as much room at the left of the pair as at its right.
    const int left = a.get_x(), right = app->get_allocated_width() - (b.get_x() + 420);
    EXPECT_NEAR(left, right, 2);
}

TEST_F(FirstScreens, SixChildrenWrapAndTheSixthTakesTheFirstColours) {
    family(6);
    open(1280, 720);
    auto all = settledCards(6);
    std::set<int> rows;
    for (ChildCard* c : all)
        rows.insert(placeOf(*c).get_y());
    // Six cards on three distinct rows means two per row at this width.
    EXPECT_EQ(rows.size(), 3u) << "two cards a row at 1280";
    // The sixth card takes the first card's colours for both values of color's flag, while the
    // fifth still has a colour of its own.
    EXPECT_EQ(all[5]->color(false), all[0]->color(false));
    EXPECT_EQ(all[5]->color(true), all[0]->color(true));
    EXPECT_FALSE(all[4]->color(false) == all[0]->color(false));
}

TEST_F(FirstScreens, StatChipsCountTheStoredAnswers) {
    // Both children are in grade "1" to match the pack. With 8 stored answers the goal chip reads
    // "Done!", and with 7 it reads "7/8".
    home.withPack("cogat", "1");
    home.withChild(testChild("done", "1", "cogat", "Ada"));
    home.withChild(testChild("seven", "1", "cogat", "Ben"));
    home.withAnswers("done", 8);
    home.withAnswers("seven", 7);
    open(800, 600);
    auto all = settledCards(2);
    auto done = all[0]->chips();
    // Chip 0 is the streak and chip 1 is today's goal. One day of answers gives the singular "day
    // in a row", where the first test saw "0 days".
    EXPECT_EQ(done[0].value, "1");
    EXPECT_EQ(done[0].label, "day in a row");
    EXPECT_EQ(done[1].value, "Done!");
    EXPECT_EQ(done[1].label, "today");
    auto seven = all[1]->chips();
    EXPECT_EQ(seven[1].value, "7/8");
    EXPECT_EQ(seven[1].label, "today's goal");
}

TEST_F(FirstScreens, TappingACardChoosesTheChild) {
    family(2);
    open(800, 600);
    auto all = settledCards(2);
    click(*all[1]);
    // Clicking the second card selects c2 in the state. The root then switches to home and the
    // picker leaves the tree.
    ASSERT_TRUE(pumpUntil([&] { return state->child() && state->child()->id == "c2"; }));
    EXPECT_TRUE(pumpUntil([&] { return root().shown() == Root::Choice::home; }));
    EXPECT_TRUE(pumpUntil([&] { return cards().empty(); })) << "the picker made way";
}

TEST_F(FirstScreens, KeyboardReachesEveryCardInOrderAndEnterChooses) {
    family(4);
    open(1280, 720);
    auto all = settledCards(4);
    // Tab from the parent button walks the cards in reading order.
    Gtk::Widget& parent = requireByKey(*app, "parent-button");
    // Focus starts on the parent button. Up to 12 Tab presses are allowed until four cards are
    // seen, and focus stops on other widgets between them are not recorded.
    parent.grab_focus();
    std::vector<std::string> reached;
    for (int i = 0; i < 12 && reached.size() < 4; ++i) {
        pressKey(*window.get_focus(), GDK_KEY_Tab);
        pumpFor(10);
        Gtk::Widget* focus = window.get_focus();
        ASSERT_TRUE(focus);
        if (focus->get_name().rfind("profile-", 0) == 0)
            reached.push_back(focus->get_name());
    }
    EXPECT_EQ(reached,
              (std::vector<std::string>{"profile-c1", "profile-c2", "profile-c3", "profile-c4"}));
    // Keyboard focus must show its ring, not just move.
    EXPECT_TRUE(window.get_focus()->has_visible_focus()) << "the focus ring shows";

    // Arrows move through the grid: right to the second card, down to the fourth.
    all[0]->grab_focus();
    pressKey(*window.get_focus(), GDK_KEY_Right);
    pumpFor(10);
    EXPECT_EQ(window.get_focus()->get_name(), "profile-c2");
    pressKey(*window.get_focus(), GDK_KEY_Down);
    pumpFor(10);
    EXPECT_EQ(window.get_focus()->get_name(), "profile-c4");

    // Return on the focused card chooses its child, as a click does.
    pressKey(*window.get_focus(), GDK_KEY_Return);
    ASSERT_TRUE(pumpUntil([&] { return state->child() && state->child()->id == "c4"; }));
}

TEST_F(FirstScreens, AnEmptyHouseholdAfterTheIntroductionOffersSetUp) {
    // A pack but no children.
    home.withPack();
    open(800, 600);
    // Marking the introduction as seen moves the root from intro to profiles. An empty household
    // then gets the "setup" entry instead of the add-child button, and no cards.
    state->markIntroSeen();
    ASSERT_TRUE(pumpUntil([&] { return root().shown() == Root::Choice::profiles; }));
    ASSERT_TRUE(pumpUntil([&] { return findByKey(*app, "setup") != nullptr; }));
    EXPECT_EQ(findByKey(*app, "picker-add-child"), nullptr);
    EXPECT_TRUE(cards().empty());
}

TEST_F(FirstScreens, GetStartedWithTheGateCancelledLeavesTheIntroductionUnseen) {
    home.withPack();
    open(800, 600);
    // A newly opened household starts on the introduction because introSeen is false.
    ASSERT_EQ(root().shown(), Root::Choice::intro);
    Gtk::Widget& start = requireByKey(*app, "get-started");
    click(start);
    Navigator& navigator = Navigator::of(start);
    // Whatever the gate asks, the grown-up leaves it (as Escape does).
    pumpUntil([&] { return navigator.modalCount() > 0; }, 500);
    if (navigator.modalCount() > 0)
        navigator.back();
    pumpFor(300);
    EXPECT_EQ(navigator.modalCount(), 0u);
    // A depth of 1 means only the first page is on the navigator; cancelling the gate pushed
    // nothing.
    EXPECT_EQ(navigator.depth(), 1u) << "no editor was opened";
    EXPECT_FALSE(state->introSeen());
    EXPECT_EQ(root().shown(), Root::Choice::intro);
    EXPECT_NE(findByKey(*app, "get-started"), nullptr);
}

TEST(AvatarPhotos, AnUndecodablePhotoShowsTheIconAndIsDecodedOnce) {
    // photoDecodes is a running count shared by the process, so the test compares against the
    // value at its start.
    const int before = Avatar::photoDecodes();
    Avatar first("rocket", 64, std::string("not base64 at all!"));
    EXPECT_FALSE(first.showsPhoto());
    EXPECT_EQ(first.icon(), "rocket_launch");
    // The same undecodable text under a different icon key is not decoded again, so what is
    // remembered is keyed by the photo text. "rocket" maps to "rocket_launch", and a key the
    // avatar does not know falls back to "face".
    Avatar again("owl", 64, std::string("not base64 at all!"));
    EXPECT_FALSE(again.showsPhoto());
    EXPECT_EQ(again.icon(), "face") << "an unknown key shows the face";
    EXPECT_EQ(Avatar::photoDecodes(), before + 1) << "the same text is not decoded again";

    // A real JPEG decodes, once.
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 8, 8);
    pixbuf->fill(0x3366ccff);
    gchar* buffer = nullptr;
    gsize size = 0;
    ASSERT_TRUE(
        gdk_pixbuf_save_to_buffer(pixbuf->gobj(), &buffer, &size, "jpeg", nullptr, nullptr));
    gchar* text = g_base64_encode(reinterpret_cast<guchar*>(buffer), size);
    const std::string photo = text;
    g_free(text);
    g_free(buffer);
    Avatar withPhoto("fox", 64, photo);
    // The same photo at size 84 adds no decode: the total rises by exactly one for the two
    // avatars.
    Avatar sameAgain("fox", 84, photo);
    EXPECT_TRUE(withPhoto.showsPhoto());
    EXPECT_TRUE(sameAgain.showsPhoto());
    EXPECT_EQ(Avatar::photoDecodes(), before + 2);
}

int main(int argc, char** argv) {
    // Gtk::Main is created before any test runs, because each fixture builds Gtk widgets as
    // members.
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
