// Start-up: the start sequence over real folders, the boot screen's timing and states, the
// start-up error, and the root's choice of first screen as the household changes.

#include "engine/async/timers.h"
#include "src/app_state.h"
#include "src/boot.h"
#include "src/licences.h"
#include "src/root.h"
#include "src/start.h"
#include "src/startup_error.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_dir.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace qv;
using namespace std::chrono;
using qv::testing::pumpUntil;
using qv::testing::runSync;
namespace fs = std::filesystem;

namespace {

// Scratch support and program folders with a pack catalogue; the default catalogue lists no packs,
// and a damaged text makes the start fail.
struct Folders {
    qv::testing::TempDir scratch;
    fs::path root{scratch.path()};
    StartPaths paths;
    explicit Folders(const std::string& catalogue = R"({"packs": []})") {
        paths.supportDir = (root / "support").string();
        paths.exeDir = (root / "bin").string();
        fs::create_directories(root / "bin/data/assets/packs");
        std::ofstream(root / "bin/data/assets/packs/index.json") << catalogue;
    }
    // Each value is stored as its JSON text: {"qv.settings.v1": {"readAloud": "yes"}} is written
    // as {"qv.settings.v1": "{\"readAloud\":\"yes\"}"}.
    void writeSafeCopy(const Json& keys) {
        fs::create_directories(paths.supportDir);
        Json copy = Json::object();
        for (auto& [k, v] : keys.items())
            copy[k] = v.dump();
        std::ofstream(paths.supportDir + "/household-safe-copy.json") << copy.dump();
    }
};

const char* kChild = R"({"id": "c1", "nickname": "Maya", "avatar": "fox", "grade": "2",
    "test": "cogat", "created_at": "2026-11-02T15:04:05.000Z"})";

// A real start made slower by a delay, to test the splash timing from both sides.
Task<std::shared_ptr<AppState>> startAfter(unsigned ms, StartPaths paths) {
    co_await delay(ms);
    co_return co_await _start(paths);
}

// The exception travels inside the Task to the boot screen, as a failing start would.
Task<std::shared_ptr<AppState>> failAfter(unsigned ms) {
    co_await delay(ms);
    throw std::runtime_error("The store could not be opened");
}

// Shows a boot screen in a window and reports when it left the splash, and for what.
struct BootRun {
    std::string key;
    milliseconds took{};
    std::shared_ptr<AppState> state;
    std::optional<std::string> error;
};

// Time is measured from just before the boot screen is built to its first state change; the wait
// allows up to 20 seconds for the slow cases.
BootRun runBoot(Boot::Start start) {
    Gtk::Window window;
    auto began = steady_clock::now();
    auto* boot = Gtk::make_managed<Boot>(std::move(start));
    BootRun out;
    boot->signalStateChanged().connect([&](std::string key) {
        out.key = key;
        out.took = duration_cast<milliseconds>(steady_clock::now() - began);
    });
    window.add(*boot);
    window.show_all();
    EXPECT_TRUE(pumpUntil([&] { return !out.key.empty(); }, 20000));
    EXPECT_EQ(boot->get_visible_child_name(), out.key);
    out.state = boot->state();
    out.error = boot->error();
    // A finished boot holds either a state or an error, never both.
    EXPECT_FALSE(out.state && out.error) << "never both a state and an error";
    return out;
}

} // namespace

TEST(Start, OpensAFreshDeviceWithDefaults) {
    Folders f;
    auto state = runSync(_start(f.paths));
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->introSeen());
    EXPECT_TRUE(state->children().empty());
    EXPECT_FALSE(state->child());
    EXPECT_TRUE(state->firstOpened()) << "the first run is stamped";
}

TEST(Start, RestoresTheHouseholdFromTheSafeCopy) {
    Folders f;
    // One stored child under the children key, as the safe copy would hold it.
    f.writeSafeCopy(Json{{"qv.children.v1", Json::array({Json::parse(kChild)})}});
    auto state = runSync(_start(f.paths));
    ASSERT_EQ(state->children().size(), 1u);
    EXPECT_EQ(state->children()[0].nickname, "Maya");
}

TEST(Start, FailsOnADamagedCatalogueOrSettings) {
    Folders broken("{ not json");
    EXPECT_ANY_THROW(runSync(_start(broken.paths)));

    Folders wrongType;
    // A string where readAloud appears as a setting value; the start is expected to reject it.
    wrongType.writeSafeCopy(Json{{"qv.settings.v1", Json{{"readAloud", "yes"}}}});
    EXPECT_ANY_THROW(runSync(_start(wrongType.paths)));
}

TEST(Boot, KeepsTheSplashForAtLeastTheMinimum) {
    Folders f;
    // A start ready after 200 ms still keeps the splash for at least 1400 ms.
    auto quick = runBoot(Boot::Start(startAfter(200, f.paths)));
    EXPECT_EQ(quick.key, "app");
    EXPECT_TRUE(quick.state);
    EXPECT_GE(quick.took.count(), 1400);

    Folders g;
    // A start slower than the minimum keeps the splash until it is done.
    auto slow = runBoot(Boot::Start(startAfter(3000, g.paths)));
    EXPECT_EQ(slow.key, "app");
    EXPECT_GE(slow.took.count(), 3000);
}

TEST(Boot, ShowsTheFailureOnlyAfterTheMinimum) {
    auto failed = runBoot(Boot::Start(failAfter(100)));
    EXPECT_EQ(failed.key, "error");
    EXPECT_GE(failed.took.count(), 1400);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(*failed.error, "The store could not be opened");
    EXPECT_FALSE(failed.state);
}

// The console text of a failed start says what the start was doing and what failed, with its
// type; a stack of the boot screen waiting for it would say neither.
std::string* printed = nullptr;

TEST(Boot, LogsWhatFailedAndWhereItFailed) {
    struct Case {
        const char* catalogue;
        Json settings;
        const char* step;
    };
    for (const Case& c :
         {Case{"{ not json", Json(), "while opening the pack library"},
          Case{R"({"packs": []})", Json{{"readAloud", "yes"}}, "while loading the household"}}) {
        SCOPED_TRACE(c.step);
        Folders f(c.catalogue);
        if (!c.settings.is_null())
            f.writeSafeCopy(Json{{"qv.settings.v1", c.settings}});
        std::string log;
        printed = &log;
        // The print handler takes a plain function with no user data, so the captureless lambda
        // writes through the global printed pointer.
        GPrintFunc before = g_set_printerr_handler([](const gchar* text) { *printed += text; });
        auto run = runBoot(Boot::Start(_start(f.paths)));
        // Restored before any assertion, so a failed ASSERT cannot leave the handler installed.
        g_set_printerr_handler(before);
        printed = nullptr;
        ASSERT_EQ(run.key, "error");
        ASSERT_TRUE(run.error);
        // rfind at position 0 checks that the log starts with this headline.
        EXPECT_EQ(log.rfind("QuorVik failed to start: " + *run.error + "\n", 0), 0u) << log;
        EXPECT_NE(log.find("\n    " + std::string(c.step)), std::string::npos) << log;
        // The failure itself, under its own type.
        EXPECT_NE(log.find(": " + *run.error + "\n", log.find('\n')), std::string::npos) << log;
        EXPECT_EQ(log.find("Boot"), std::string::npos) << log;
    }
}

// The failure arrives within the 50 ms pump but the state change waits for the splash minimum; the
// boot screen is destroyed first, and the 1600 ms pump goes past the point where it would have
// reported.
TEST(Boot, StoresNothingOnceItHasGone) {
    bool finished = false;
    {
        Gtk::Window window;
        auto* boot = Gtk::make_managed<Boot>(Boot::Start(failAfter(10)));
        boot->signalStateChanged().connect([&](std::string) { finished = true; });
        window.add(*boot);
        window.show_all();
        qv::testing::pumpFor(50);
    }
    qv::testing::pumpFor(1600);
    EXPECT_FALSE(finished);
}

TEST(Root, FollowsTheHousehold) {
    Folders f;
    auto state = runSync(_start(f.paths));
    EXPECT_EQ(Root::choose(*state), Root::Choice::intro);

    ChildProfile maya = ChildProfile::fromJson(Json::parse(kChild));
    runSync(state->saveChild(maya));
    EXPECT_EQ(Root::choose(*state), Root::Choice::profiles)
        << "with a child stored the introduction is skipped";

    runSync(state->choose(maya));
    EXPECT_EQ(Root::choose(*state), Root::Choice::home);

    // Deleting the only child, with the introduction never marked seen, goes back to the
    // introduction.
    runSync(state->deleteChild(maya.id));
    EXPECT_EQ(Root::choose(*state), Root::Choice::intro)
        << "no children left and the introduction never seen";

    state->markIntroSeen();
    EXPECT_EQ(Root::choose(*state), Root::Choice::profiles);
}

TEST(Root, RebuildsWhenTheStateChanges) {
    Folders f;
    f.writeSafeCopy(Json{{"qv.children.v1", Json::array({Json::parse(kChild)})}});
    auto state = runSync(_start(f.paths));
    Gtk::Window window;
    auto* scope = Gtk::make_managed<AppScope>(state);
    auto* root = Gtk::make_managed<Root>();
    scope->pack_start(*root);
    window.add(*scope);
    window.show_all();
    ASSERT_TRUE(pumpUntil([&] { return root->shown() == Root::Choice::profiles; }));
    runSync(state->choose(state->children()[0]));
    EXPECT_TRUE(pumpUntil([&] { return root->shown() == Root::Choice::home; }));
    // Choosing no child returns the root to the profiles screen.
    runSync(state->choose(std::nullopt));
    EXPECT_TRUE(pumpUntil([&] { return root->shown() == Root::Choice::profiles; }));
}

TEST(Licences, CollectsTheFontLicencesOnlyWhenAsked) {
    Folders f;
    // The registry is global, so it is emptied before and after the test.
    LicenceRegistry::clear();
    // Adding only registers the font licences; their files are read by collect.
    LicenceRegistry::add(fontLicences(f.paths.exeDir + "/data"));
    EXPECT_ANY_THROW(LicenceRegistry::collect()) << "a missing licence surfaces when asked";
    fs::create_directories(f.paths.exeDir + "/data/assets/licences");
    std::ofstream(f.paths.exeDir + "/data/assets/licences/OFL-Fredoka.txt") << "Fredoka\nOFL";
    std::ofstream(f.paths.exeDir + "/data/assets/licences/OFL-Nunito.txt") << "Nunito OFL";
    auto entries = LicenceRegistry::collect();
    // Entries come back in the order Fredoka then Nunito.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "Fredoka\nOFL");
    EXPECT_EQ(entries[1].text, "Nunito OFL");
    LicenceRegistry::clear();
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // gtkmm's internals and GTK are set up directly instead of through a Gtk::Main object.
    Gtk::Main::init_gtkmm_internals();
    gtk_init(&argc, &argv);
    return RUN_ALL_TESTS();
}
