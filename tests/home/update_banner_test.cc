// The update banner in a page: no room at all while there is nothing to say, the offer of a new
// version with "Update" and "Not now", the download's spinner, and new practice waiting for a
// newer application.

#include "engine/async/timers.h"
#include "src/content/asset_bundle.h"
#include "src/distribution.h"
#include "src/home/update_banner.h"
#include "src/reminders/reminders.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

using namespace qv;
using namespace qv::testing;

namespace {

// Answers checks with `newer`; a download waits until `release` and then answers `installs`.
struct FakeUpdater : Updater {
    // `newer` is what available() reports, `installs` is what a finished download reports, and
    // `release` holds a download until it turns true. The counters record calls.
    bool newer = true;
    bool installs = false;
    bool release = true;
    int downloads = 0, installed = 0;

    Task<bool> available() override { co_return newer; }
    // The count rises at once, then the coroutine polls every 10 ms while `release` is false. The
    // banner meanwhile sees a download in progress.
    Task<bool> download() override {
        ++downloads;
        while (!release)
            co_await delay(10);
        co_return installs;
    }
    // Only counts; nothing is installed.
    void install() override { ++installed; }
};

class UpdateBannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.withPack("cogat", "2");
        // State is built by hand rather than through the household's open, so that a FakeUpdater
        // can be put inside AppUpdates.
        auto bundle = std::make_shared<AssetBundle>(home.dir() + "/data");
        auto library = runSync(PackLibrary::open(bundle, home.shippedDir(), home.downloadsDir()));
        auto store = runSync(LocalStore::open(home.copyPath(), home.prefsPath()));
        auto fake = std::make_unique<FakeUpdater>();
        // The raw pointer is taken before the unique_ptr is moved away. The fake is then owned by
        // `state` and lives as long as it.
        updater = fake.get();
        state = std::make_shared<AppState>(std::move(library), std::move(store),
                                           std::make_unique<NoReminders>(),
                                           std::make_unique<AppUpdates>(std::move(fake)));
        // The household is loaded before any widget is built.
        runSync(state->loadHousehold());

        // A page with spacing, the banner between two lines.
        auto* scope = Gtk::make_managed<AppScope>(state);
        // The spacing of 20 is what gap() measures around the banner.
        page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 20);
        above = Gtk::make_managed<Gtk::Label>("above");
        below = Gtk::make_managed<Gtk::Label>("below");
        banner = Gtk::make_managed<UpdateBanner>();
        page->pack_start(*above, Gtk::PACK_SHRINK);
        page->pack_start(*banner, Gtk::PACK_SHRINK);
        page->pack_start(*below, Gtk::PACK_SHRINK);
        scope->pack_start(*page);
        window.set_default_size(800, 600);
        window.add(*scope);
        window.show_all();
        pumpFor(100);
    }
    void TearDown() override {
        // The widgets are removed from the window before `state` is released.
        window.remove();
        state.reset();
    }

    // The gap between the two lines around the banner.
    int gap() {
        pumpFor(50);
        return below->get_allocation().get_y() - above->get_allocation().get_y() -
               above->get_allocation().get_height();
    }
    std::string message() {
        Gtk::Widget* w = findByKey(*banner, "update-message");
        // Reads as empty when the message widget is missing or the banner is hidden, so a hidden
        // banner's leftover text never counts.
        return w && banner->get_visible() ? textOf(*w) : "";
    }
    bool has(const std::string& key) { return findByKey(*banner, key) != nullptr; }
    bool showsMessage(const std::string& text) {
        // Gives the banner up to five seconds to show the text.
        return pumpUntil([&] { return message() == text; }, 5000);
    }

    TestHousehold home;
    FakeUpdater* updater = nullptr;
    std::shared_ptr<AppState> state;
    Gtk::Window window;
    Gtk::Box* page = nullptr;
    Gtk::Label* above = nullptr;
    Gtk::Label* below = nullptr;
    UpdateBanner* banner = nullptr;
};

} // namespace

TEST_F(UpdateBannerTest, TakesNoRoomUntilThereIsSomethingToSay) {
    EXPECT_FALSE(banner->get_visible());
    EXPECT_EQ(gap(), 20) << "one spacing, as if the banner were not there";
    // The banner stays hidden even when the page asks every child to show.
    page->show_all();
    EXPECT_EQ(gap(), 20) << "the page showing all its parts does not bring it back";

    updater->newer = false;
    // With no newer version, check() answers false and the banner stays out of the layout.
    EXPECT_FALSE(runSync(state->updates().check()));
    EXPECT_EQ(gap(), 20);

    updater->newer = true;
    EXPECT_TRUE(runSync(state->updates().check()));
    ASSERT_TRUE(showsMessage("A new version of QuorVik is ready."));
    // The gap is 20 + banner height + 20. Above 80, the banner itself is taller than 40.
    EXPECT_GT(gap(), 40 + 40) << "the banner and both spacings";
}

TEST_F(UpdateBannerTest, UpdateOpensTheDownloadAndNotNowPutsTheOfferAside) {
    runSync(state->updates().check());
    ASSERT_TRUE(showsMessage("A new version of QuorVik is ready."));
    Gtk::Widget& close = requireByKey(*banner, "update-dismiss");
    EXPECT_EQ(close.get_tooltip_text(), "Not now");
    EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(close.gobj())), "Not now");
    EXPECT_EQ(textOf(requireByKey(*banner, "update-now")), "Update");

    // The website's download opens the browser and answers false: the offer stays.
    click(requireByKey(*banner, "update-now"));
    ASSERT_TRUE(pumpUntil([&] { return updater->downloads == 1; }));
    pumpFor(100);
    EXPECT_EQ(state->updates().state(), UpdateState::available);
    EXPECT_EQ(message(), "A new version of QuorVik is ready.");
    EXPECT_TRUE(has("update-now"));
    EXPECT_TRUE(has("update-dismiss"));

    click(requireByKey(*banner, "update-dismiss"));
    // "Not now" hides the banner, the gap returns to 20, and dismissed() records the choice.
    ASSERT_TRUE(pumpUntil([&] { return !banner->get_visible(); }));
    EXPECT_EQ(gap(), 20);
    EXPECT_TRUE(state->updates().dismissed());
}

TEST_F(UpdateBannerTest, ADownloadRunningShowsASpinnerAndNothingToPress) {
    runSync(state->updates().check());
    ASSERT_TRUE(showsMessage("A new version of QuorVik is ready."));
    // The download is held open, and it will answer true once released, which leads to the ready
    // state.
    updater->release = false;
    updater->installs = true;
    click(requireByKey(*banner, "update-now"));
    ASSERT_TRUE(showsMessage("Downloading the new version…"));
    std::vector<Gtk::Widget*> parts;
    // Collects every widget under the banner, so that any visible spinner is found at whatever
    // depth.
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
        parts.push_back(&w);
        if (auto* c = dynamic_cast<Gtk::Container*>(&w))
            for (Gtk::Widget* child : c->get_children())
                walk(*child);
    };
    walk(*banner);
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](Gtk::Widget* w) {
        auto* spinner = dynamic_cast<Gtk::Spinner*>(w);
        return spinner && spinner->get_visible();
    }));
    EXPECT_FALSE(has("update-now"));
    EXPECT_FALSE(has("update-dismiss"));

    updater->release = true;
    // Releasing the download leads to ready: one "Restart" button and no dismiss.
    ASSERT_TRUE(showsMessage("The new version is ready."));
    EXPECT_EQ(textOf(requireByKey(*banner, "update-now")), "Restart");
    EXPECT_FALSE(has("update-dismiss"));
    click(requireByKey(*banner, "update-now"));
    // The install call is checked with no pump in between, so the click reaches the updater at
    // once.
    EXPECT_EQ(updater->installed, 1);
}

TEST_F(UpdateBannerTest, PracticeWaitingForANewerAppCannotBePutAside) {
    // needsNewerApp holds pack slugs. cogat grade 2 is the pack this household has, so it counts
    // as waiting.
    const std::string slug = PackLibrary::slugFor("cogat", "2");
    updater->newer = false;
    runSync(state->updates().check());
    state->library().needsNewerApp.insert(slug);
    state->library().signalChanged().emit();
    // With no newer version, the message names where updates come from, taken from the current
    // Distribution, and offers nothing to press.
    ASSERT_TRUE(showsMessage("New practice is waiting: update QuorVik from " +
                             Distribution::current().updateSource() + "."));
    EXPECT_FALSE(has("update-now"));
    EXPECT_FALSE(has("update-dismiss"));

    // With a new version on offer the banner offers it; "Not now" leaves it showing.
    updater->newer = true;
    runSync(state->updates().check());
    // Once a newer version is on offer, the waiting message drops the source. "Not now" cannot
    // hide it while the pack is waiting.
    ASSERT_TRUE(showsMessage("New practice is waiting: update QuorVik."));
    click(requireByKey(*banner, "update-dismiss"));
    pumpFor(150);
    EXPECT_TRUE(banner->get_visible());
    EXPECT_EQ(message(), "New practice is waiting: update QuorVik.");

    // The pack's update arrived after all (a refresh emptied the set): nothing left to say.
    state->library().needsNewerApp.clear();
    state->library().signalChanged().emit();
    ASSERT_TRUE(pumpUntil([&] { return !banner->get_visible(); }));
}

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
