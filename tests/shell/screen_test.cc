// Screens under the app scope: they rebuild for what they watch only, after the handler that
// changed the state has returned, keeping the focused control and the scroll position.

#include "src/app_scope.h"
#include "src/ui/control_key.h"
#include "src/ui/widget_tree.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

using namespace qv;
using namespace qv::testing;

namespace {

// A settings page in miniature: a read-aloud switch and a long scrolled list of buttons.
class SettingsPage : public Screen {
public:
    // The watched changes are handed to Screen, which decides when rebuild runs; the tests count
    // those calls.
    explicit SettingsPage(Changes watched) : Screen(watched) {}

    // Each rebuild destroys every child and makes new ones, so nothing survives a rebuild except
    // what Screen restores.
    void rebuild() override {
        ++rebuilds;
        destroyChildren(*this);
        auto* toggle = Gtk::make_managed<Gtk::Switch>();
        setControlKey(*toggle, "read-aloud");
        // The switch starts from the current setting, so after the handler's change the next
        // rebuild shows the new value.
        toggle->set_active(state().readAloudOn());
        toggle->property_active().signal_changed().connect([this, toggle] {
            state().setReadAloudOn(toggle->get_active());
            // The handler goes on using its switch after the change was announced.
            handlerSawLiveSwitch = toggle->get_active() == state().readAloudOn();
        });
        pack_start(*toggle, Gtk::PACK_SHRINK);
        auto* scrolled = Gtk::make_managed<Gtk::ScrolledWindow>();
        scrolled->set_size_request(200, 150);
        auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        // Forty rows in a scroller 150 high are enough to scroll to row 30 and beyond.
        for (int i = 0; i < 40; ++i) {
            auto* row = Gtk::make_managed<Gtk::Button>("Row " + std::to_string(i));
            // The control key is what the focus check reads back through get_name, so it is how
            // the same control is found after a rebuild.
            setControlKey(*row, "row-" + std::to_string(i));
            list->pack_start(*row, Gtk::PACK_SHRINK);
        }
        scrolled->add(*list);
        pack_start(*scrolled, Gtk::PACK_EXPAND_WIDGET);
        show_all();
    }

    int rebuilds = 0;
    bool handlerSawLiveSwitch = false;
};

// show loads the household, mounts the page under a scope holding a non-owning shared_ptr to the
// fixture's state, and waits for the first rebuild, which is the baseline of 1.
class ScreenTest : public AppStateFixture {
protected:
    SettingsPage& show(Changes watched) {
        runSync(state->loadHousehold());
        shared = std::shared_ptr<AppState>(state.get(), [](AppState*) {});
        auto* scope = Gtk::make_managed<AppScope>(shared);
        page = Gtk::make_managed<SettingsPage>(watched);
        scope->pack_start(*page);
        window.set_default_size(300, 240);
        window.add(*scope);
        window.show_all();
        EXPECT_TRUE(pumpUntil([&] { return page->rebuilds == 1; }));
        return *page;
    }
    void TearDown() override {
        // The window's contents are removed before the fixture releases the state they watch.
        window.remove();
        AppStateFixture::TearDown();
    }

    Gtk::Window window;
    std::shared_ptr<AppState> shared;
    SettingsPage* page = nullptr;
};

} // namespace

TEST_F(ScreenTest, RebuildsOnlyForWhatItWatches) {
    SettingsPage& p = show(Changes::settings);
    // Saving a child is a household change, which a page watching settings only must ignore.
    runSync(state->saveChild(testChild("c1")));
    pumpFor(50);
    EXPECT_EQ(p.rebuilds, 1) << "a household change is not this page's business";
    // A pictures change counts as a settings change.
    state->setPictures(PictureStyle::testDay);
    EXPECT_TRUE(pumpUntil([&] { return p.rebuilds == 2; }));
}

TEST_F(ScreenTest, ASwitchChangingASettingIsNotRebuiltUnderItsHandler) {
    SettingsPage& p = show(Changes::settings);
    auto* toggle = dynamic_cast<Gtk::Switch*>(findByKey(p, "read-aloud"));
    ASSERT_TRUE(toggle);
    // set_active emits the change signal at once, so the handler has run when this returns.
    toggle->set_active(false);
    EXPECT_TRUE(p.handlerSawLiveSwitch);
    EXPECT_EQ(p.rebuilds, 1) << "nothing is rebuilt inside the handler";
    EXPECT_TRUE(pumpUntil([&] { return p.rebuilds == 2; }));
    EXPECT_FALSE(state->readAloudOn());
    // Many changes in a row make one rebuild.
    state->setPictures(PictureStyle::testDay);
    state->setPictures(PictureStyle::realistic);
    state->setPictures(PictureStyle::drawings);
    pumpFor(50);
    EXPECT_EQ(p.rebuilds, 3);
}

TEST_F(ScreenTest, ARebuildKeepsTheFocusedControlAndTheScrollPosition) {
    SettingsPage& p = show(Changes::settings);
    Gtk::Widget& row = requireByKey(p, "row-30");
    row.grab_focus();
    int destroyed = 0;
    // Counts destruction of the old row, to prove the focused control was replaced rather than
    // kept.
    g_signal_connect_swapped(row.gobj(), "destroy", G_CALLBACK(+[](int* n) { ++*n; }), &destroyed);
    auto* scrolled = dynamic_cast<Gtk::ScrolledWindow*>(row.get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    ASSERT_TRUE(scrolled);
    // Layout must run first so the adjustment has a range to scroll in.
    pumpFor(50);
    scrolled->get_vadjustment()->set_value(400);
    const double before = scrolled->get_vadjustment()->get_value();
    // Makes sure the scroll really moved; a position of 0 would match after any rebuild.
    ASSERT_GT(before, 0);

    state->setPictures(PictureStyle::testDay);
    ASSERT_TRUE(pumpUntil([&] { return p.rebuilds == 2; }));
    // Focus and scroll are put back after the rebuild, so this waits a little longer before
    // checking.
    pumpFor(100);
    Gtk::Widget* focus = window.get_focus();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->get_name(), "row-30") << "the same control, rebuilt, has the focus";
    EXPECT_EQ(destroyed, 1) << "it really was rebuilt, and the old one freed";
    auto* again = dynamic_cast<Gtk::ScrolledWindow*>(focus->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->get_vadjustment()->get_value(), before);
}

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
