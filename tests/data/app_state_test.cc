// The app state over a real store and pack library: settings loading and saving, choosing,
// recording, mistakes, saved questions, deleting, a pack that arrives later, reminders, the
// pack update rule, and answers surviving a kill right after they were recorded.

#include "src/app_state.h"
#include "src/content/asset_bundle.h"
#include "src/content/content_pack.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_dir.h"

#include <gio/gio.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using namespace qv;
using namespace std::chrono;
using qv::testing::AppStateFixture;
using qv::testing::pumpUntil;
using qv::testing::readFile;
using qv::testing::runSync;
using qv::testing::testChild;
using qv::testing::TestHousehold;
using qv::testing::writeFile;

namespace {

// Defaults the test name and passes all three fields straight to testChild.
ChildProfile profile(std::string id, std::string grade, std::string test = "cogat") {
    return testChild(std::move(id), std::move(grade), std::move(test));
}

// The expected key lists in these tests are not alphabetical. Those checks hold only if Json
// iterates keys in insertion order.
std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Keeps the order the state returned, so comparisons also check ordering.
std::vector<std::string> idsOf(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i.id);
    return out;
}

using AppStateTest = AppStateFixture;

} // namespace

// A first load on an empty store takes every default, stamps firstOpened with the current time,
// notifies exactly once and writes the settings.
TEST_F(AppStateTest, FirstRunTakesDefaultsAndWritesTheSettingsOnce) {
    const Instant before = system_clock::now();
    runSync(state->loadHousehold());
    EXPECT_TRUE(state->readAloudOn());
    EXPECT_TRUE(state->autoPlayOn());
    EXPECT_EQ(state->rate(), 0.45);
    EXPECT_EQ(state->pictures(), PictureStyle::drawings);
    EXPECT_FALSE(state->introSeen());
    EXPECT_EQ(state->appearance(), Appearance::system);
    EXPECT_EQ(state->palette(), AppPalette::forest);
    EXPECT_EQ(state->rateAsks(), 0);
    EXPECT_FALSE(state->reminder());
    EXPECT_FALSE(state->updateOnMobile());
    ASSERT_TRUE(state->firstOpened());
    // The one-millisecond slack allows firstOpened to be rounded below before, for example to
    // whole milliseconds.
    EXPECT_GE(*state->firstOpened() + milliseconds(1), before);
    EXPECT_EQ(changes, 1);
    Json saved = storedSettings();
    // Unset optional keys such as rateAskedAt and reminder are left out. rateNever is written even
    // at its default.
    EXPECT_EQ(keysOf(saved),
              (std::vector<std::string>{"readAloud", "autoPlay", "rate", "pictures", "introSeen",
                                        "appearance", "palette", "firstOpened", "rateAsks",
                                        "rateNever", "updateOnMobile"}));
    EXPECT_EQ(saved["firstOpened"], formatLocal(*state->firstOpened()))
        << "a local date-time without a zone";
    // No 'Z' suffix means the time is written as local wall-clock time without a zone.
    EXPECT_EQ(saved["firstOpened"].get<std::string>().find('Z'), std::string::npos);

    // A second load finds firstOpened and writes nothing.
    const auto value = state->store().preferences()->get(LocalStore::settingsKey);
    runSync(state->loadHousehold());
    EXPECT_EQ(state->store().preferences()->get(LocalStore::settingsKey), value);
}

// Each case loads one stored map and checks one reading. Unknown or wrongly cased enum strings
// fall back to defaults. The old boolean maps to a picture style only when it is exactly true.
// Fractional counts truncate, so 2.9 gives 2. Bad reminder or date values leave the setting empty,
// except firstOpened, which is stamped anew.
TEST_F(AppStateTest, LoadsSettingsLenientlyWhereAllowed) {
    struct Case {
        const char* name;
        Json map;
        std::function<bool(const AppState&)> check;
    };
    const std::vector<Case> cases = {
        {"old black-and-white switch",
         {{"blackAndWhite", true}},
         [](const AppState& s) { return s.pictures() == PictureStyle::testDay; }},
        {"old switch not exactly true",
         {{"blackAndWhite", "true"}},
         [](const AppState& s) { return s.pictures() == PictureStyle::drawings; }},
        {"a known picture style wins",
         {{"pictures", "realistic"}, {"blackAndWhite", true}},
         [](const AppState& s) { return s.pictures() == PictureStyle::realistic; }},
        {"unknown palette",
         {{"palette", "neon"}},
         [](const AppState& s) { return s.palette() == AppPalette::forest; }},
        {"capital D",
         {{"appearance", "Dark"}},
         [](const AppState& s) { return s.appearance() == Appearance::system; }},
        {"dark",
         {{"appearance", "dark"}, {"palette", "berry"}},
         [](const AppState& s) {
             return s.appearance() == Appearance::dark && s.palette() == AppPalette::berry;
         }},
        {"fractional asks",
         {{"rateAsks", 2.9}},
         [](const AppState& s) { return s.rateAsks() == 2; }},
        {"rate", {{"rate", 0.6}}, [](const AppState& s) { return s.rate() == 0.6; }},
        {"reminder",
         {{"reminder", "7:05"}},
         [](const AppState& s) {
             // A single-digit hour is accepted, so "7:05" reads as 7 hours 5 minutes.
             return s.reminder() == ReminderTime{7, 5};
         }},
        {"bad reminder", {{"reminder", "24:00"}}, [](const AppState& s) { return !s.reminder(); }},
        {"reminder of the wrong type",
         {{"reminder", 705}},
         [](const AppState& s) { return !s.reminder(); }},
        {"unparsable first run",
         {{"firstOpened", "garbage"}},
         [](const AppState& s) {
             // An unreadable firstOpened is replaced by the current time, checked here to within a
             // minute.
             return s.firstOpened() && *s.firstOpened() > system_clock::now() - minutes(1);
         }},
        {"first run kept",
         {{"firstOpened", "2024-05-01T10:00:00.000"}},
         [](const AppState& s) { return s.firstOpened() == localInstant(2024, 5, 1, 10, 0); }},
        {"rating date of the wrong type",
         {{"rateAskedAt", 5}},
         [](const AppState& s) { return !s.rateAskedAt(); }},
        {"nulls give defaults",
         {{"readAloud", nullptr}, {"rate", nullptr}},
         [](const AppState& s) { return s.readAloudOn() && s.rate() == 0.45; }},
    };
    for (const auto& c : cases) {
        loadWith(c.map);
        EXPECT_TRUE(c.check(*state)) << c.name;
    }

    // The old key disappears at the next save.
    loadWith({{"blackAndWhite", true}});
    // Any save writes the full current key set. The old key is therefore dropped, and its meaning
    // survives as pictures "testDay".
    state->markIntroSeen();
    Json saved = storedSettings();
    EXPECT_EQ(saved["pictures"], "testDay");
    EXPECT_FALSE(saved.contains("blackAndWhite"));
}

// Leniency covers only some keys. A wrong JSON type for a boolean, the rate or the ask count makes
// loadHousehold throw, and so does a settings value that is an array rather than an object.
TEST_F(AppStateTest, SettingsOfTheWrongTypeFailTheLoad) {
    const Json bad[] = {
        {{"readAloud", "yes"}}, {{"updateOnMobile", 1}},        {{"rate", "fast"}},
        {{"rateAsks", "2"}},    {{"introSeen", Json::array()}},
    };
    for (const auto& map : bad) {
        runSync(state->store().saveSettings(map));
        EXPECT_ANY_THROW(runSync(state->loadHousehold())) << map.dump();
    }
    runSync(state->store().preferences()->set(LocalStore::settingsKey, std::string("[]")));
    EXPECT_ANY_THROW(runSync(state->loadHousehold()));
}

// With every optional key set, rateAskedAt and reminder appear in their fixed places. The unknown
// "extra" key is not kept, and stored date strings are written back unchanged.
TEST_F(AppStateTest, SavesEveryKeyInItsFixedOrder) {
    loadWith({{"updateOnMobile", true},
              {"reminder", "16:30"},
              {"rateNever", true},
              {"rateAskedAt", "2025-01-01T09:30:00.000"},
              {"rateAsks", 3},
              {"firstOpened", "2024-12-24T08:00:00.000"},
              {"palette", "ocean"},
              {"extra", 1}});
    state->setPalette(AppPalette::sunrise);
    Json saved = storedSettings();
    EXPECT_EQ(keysOf(saved),
              (std::vector<std::string>{"readAloud", "autoPlay", "rate", "pictures", "introSeen",
                                        "appearance", "palette", "firstOpened", "rateAsks",
                                        "rateAskedAt", "rateNever", "reminder", "updateOnMobile"}));
    EXPECT_EQ(saved["palette"], "sunrise");
    EXPECT_EQ(saved["reminder"], "16:30");
    EXPECT_EQ(saved["rateAskedAt"], "2025-01-01T09:30:00.000");
    EXPECT_EQ(saved["firstOpened"], "2024-12-24T08:00:00.000");

    // Each setter saves and notifies once.
    int before = changes;
    state->setAppearance(Appearance::dark);
    state->setPictures(PictureStyle::realistic);
    state->setRate(0.7);
    state->setReadAloudOn(false);
    state->setAutoPlayOn(false);
    EXPECT_EQ(changes, before + 5);
    saved = storedSettings();
    EXPECT_EQ(saved["appearance"], "dark");
    EXPECT_EQ(saved["pictures"], "realistic");
    EXPECT_EQ(saved["rate"], 0.7);
    EXPECT_EQ(saved["readAloud"], false);
    EXPECT_EQ(saved["autoPlay"], false);
}

// Without a chosen child the length is 10. Kindergarten gives 6, grades 1 and 2 give 8, and grade
// 3 upward gives 10.
TEST_F(AppStateTest, RoundLengthFollowsTheGrade) {
    EXPECT_EQ(state->roundLength(), 10);
    const std::pair<const char*, int> cases[] = {
        {"K", 6}, {"1", 8}, {"2", 8}, {"3", 10}, {"8", 10}};
    for (const auto& [grade, length] : cases) {
        runSync(state->choose(profile("c", grade)));
        EXPECT_EQ(state->roundLength(), length) << grade;
    }
}

// A mistake is a pack item whose latest answer is wrong. Mistakes are listed with the most recent
// first.
TEST_F(AppStateTest, RecordsAnswersAndFindsMistakes) {
    runSync(state->saveChild(profile("c1", "2")));
    runSync(state->choose(state->children()[0]));
    ASSERT_TRUE(state->pack());
    auto answer = [&](const char* item, bool correct) {
        runSync(state->record("a", correct, item, "s1", milliseconds(1500)));
        // Waiting 2 ms gives each answer a distinct time, so "latest" is well defined.
        g_usleep(2000); // distinct answer times
    };
    answer("i1", false);
    answer("i1", true); // wrong then right: no longer a mistake
    answer("i2", true);
    answer("i2", false); // right then wrong: a mistake
    answer("i3", false);
    answer("gone", false); // not in the pack

    // i3 comes before i2 because it was answered later. i1 is missing because its last answer was
    // right. "gone" is missing because it is not a pack item.
    EXPECT_EQ(idsOf(state->mistakes()), (std::vector<std::string>{"i3", "i2"}));
    // answeredIds includes ids that are not in the pack, such as "gone".
    EXPECT_EQ(state->answeredIds(), (std::set<std::string>{"gone", "i1", "i2", "i3"}));
    EXPECT_EQ(state->answeredToday(), 6);
    EXPECT_EQ(state->streak(), 1);
    auto stats = state->currentStats();
    // Six answers in s1, two of them right: the second i1 and the first i2.
    EXPECT_EQ(stats["s1"], (SectionStats{6, 2}));

    const auto& last = state->attempts().back();
    EXPECT_EQ(last.childId, "c1");
    EXPECT_EQ(last.pack, slug);
    EXPECT_EQ(last.ms, 1500);
    // The in-memory list matches the store, so record writes through.
    EXPECT_EQ(runSync(state->store().attempts("c1")), state->attempts());

    // Attempts of other packs count for the streak but not for this pack's views.
    Attempt other = last;
    // A fresh id makes the store keep this as a separate attempt.
    other.id = newId();
    other.pack = "elsewhere";
    other.itemId = "i4";
    runSync(state->store().addAttempt(other));
    // Choosing again reloads from the store. The attempts list then holds all seven of the child's
    // answers, and answeredToday counts every pack. answeredIds still filters by this pack, so
    // "i4" is absent.
    runSync(state->choose(state->child()));
    EXPECT_EQ(state->attempts().size(), 7u);
    EXPECT_FALSE(state->answeredIds().contains("i4"));
    EXPECT_EQ(state->answeredToday(), 7);
}

// Two choose calls run at once. The later call must decide the chosen child even though the
// earlier call's read ends after it.
TEST_F(AppStateTest, ALaterChoiceWinsOverAnEarlierOneStillReading) {
    // The first child has many answers, so its read ends after the second child's.
    std::vector<Attempt> many;
    // Three thousand stored attempts make the "slow" child's read take longer.
    for (int i = 0; i < 3000; ++i) {
        Attempt a;
        a.id = newId();
        a.childId = "slow";
        a.pack = slug;
        a.itemId = "i1";
        a.section = "s1";
        a.chosen = "a";
        a.answeredAt = parseIso("2025-03-05T10:00:00Z");
        many.push_back(a);
    }
    runSync(state->store().addAttempts(many));
    Attempt one = many[0];
    one.id = newId();
    one.childId = "quick";
    runSync(state->store().addAttempt(one));

    // Both coroutines are spawned before either finishes, and pumpUntil drives the main loop until
    // both have run to the end.
    TaskScope scope;
    int done = 0;
    for (const char* id : {"slow", "quick"})
        scope.spawn([](AppState* s, ChildProfile p, int* d) -> Task<void> {
            co_await s->choose(p);
            ++*d;
        }(state.get(), profile(id, "2"), &done));
    pumpUntil([&] { return done == 2; });
    ASSERT_TRUE(state->child());
    EXPECT_EQ(state->child()->id, "quick");
    // Only the "quick" child's single attempt is loaded; the "slow" read's result was dropped.
    ASSERT_EQ(state->attempts().size(), 1u);
    EXPECT_EQ(state->attempts()[0].childId, "quick");
    EXPECT_TRUE(state->pack());
}

// Recording with no chosen child, and then with a child whose grade has no pack, writes nothing
// either in memory or in the store.
TEST_F(AppStateTest, RecordNeedsAChildAndAPack) {
    runSync(state->record("a", true, "i1", "s1", milliseconds(10)));
    runSync(state->choose(profile("c3", "3"))); // no pack for this grade here
    ASSERT_FALSE(state->pack());
    runSync(state->record("a", true, "i1", "s1", milliseconds(10)));
    EXPECT_TRUE(state->attempts().empty());
    EXPECT_TRUE(runSync(state->store().attempts("c3")).empty());
}

// Toggling removes an id if it is saved and appends it otherwise. The sequence runs [i1], [i1,i2],
// [i1,i2,nope], [i2,nope], [i2,nope,i1]. savedItems keeps only ids found in the pack.
TEST_F(AppStateTest, ToggleSavedMovesAResavedIdToTheEnd) {
    runSync(state->toggleSaved("i1"));
    EXPECT_TRUE(state->savedIds().empty()) << "nothing without a chosen child";
    runSync(state->choose(profile("c1", "2")));
    for (const char* id : {"i1", "i2", "nope", "i1", "i1"})
        runSync(state->toggleSaved(id));
    EXPECT_EQ(state->savedIds().ids(), (std::vector<std::string>{"i2", "nope", "i1"}));
    EXPECT_TRUE(state->isSaved("i1"));
    EXPECT_EQ(idsOf(state->savedItems()), (std::vector<std::string>{"i2", "i1"}));
    EXPECT_EQ(runSync(state->store().saved("c1")), state->savedIds());
}

// Deleting another child keeps the choice. Deleting the chosen child clears the child, the
// attempts and the pack, and also removes its stored attempts.
TEST_F(AppStateTest, DeletingChildrenKeepsOrDropsTheChoice) {
    runSync(state->saveChild(profile("a", "2")));
    runSync(state->saveChild(profile("b", "2")));
    runSync(state->choose(state->children()[0]));
    runSync(state->record("a", true, "i1", "s1", milliseconds(10)));

    runSync(state->deleteChild("b"));
    ASSERT_TRUE(state->child());
    EXPECT_EQ(state->child()->id, "a");
    EXPECT_EQ(state->children().size(), 1u);

    runSync(state->deleteChild("a"));
    EXPECT_FALSE(state->child());
    EXPECT_TRUE(state->children().empty());
    EXPECT_TRUE(state->attempts().empty());
    EXPECT_FALSE(state->pack());
    EXPECT_TRUE(runSync(state->store().attempts("a")).empty());
}

// deleteAll resets every setting to its default and stamps a fresh firstOpened, later than the old
// stored one.
TEST_F(AppStateTest, DeleteAllStartsOverWithANewFirstRun) {
    loadWith({{"palette", "berry"},
              {"rate", 0.8},
              {"introSeen", true},
              {"firstOpened", "2020-01-01T00:00:00.000"}});
    runSync(state->saveChild(profile("a", "2")));
    runSync(state->choose(state->children()[0]));
    runSync(state->deleteAll());
    EXPECT_FALSE(state->child());
    EXPECT_TRUE(state->children().empty());
    EXPECT_EQ(state->palette(), AppPalette::forest);
    EXPECT_EQ(state->rate(), 0.45);
    EXPECT_FALSE(state->introSeen());
    ASSERT_TRUE(state->firstOpened());
    EXPECT_GT(*state->firstOpened(), localInstant(2024, 1, 1));
}

// Saving a profile with the chosen child's id replaces the chosen profile and chooses it again. A
// grade change therefore opens the new grade's pack.
TEST_F(AppStateTest, SavingTheChosenChildChoosesItAgain) {
    runSync(state->saveChild(profile("a", "3")));
    runSync(state->choose(state->children()[0]));
    EXPECT_FALSE(state->pack());
    ChildProfile edited = profile("a", "2");
    edited.nickname = "Renamed";
    runSync(state->saveChild(edited));
    ASSERT_TRUE(state->child());
    EXPECT_EQ(state->child()->nickname, "Renamed");
    ASSERT_TRUE(state->pack()) << "the edited grade's pack is opened";
    EXPECT_EQ(state->pack()->slug, slug);
}

// The state listens to the library's change signal. Once a pack for the chosen child's grade is
// marked installed, the state opens it without a new choose.
TEST_F(AppStateTest, APackThatArrivesLaterIsOpenedForTheChosenChild) {
    const std::string later = PackLibrary::slugFor("cogat", "3");
    runSync(state->choose(profile("c", "3")));
    ASSERT_FALSE(state->pack());
    // What the end of a download leaves behind: the pack installed, then a notification.
    qv::testing::writeTestPack(home.downloadsDir(), "cogat", "3");
    writeFile(home.downloadsDir() + "/" + later + "/.version", "1");
    // Marks the slug installed with the same version as the .version file written above.
    state->library().installed[later] = "1";
    state->library().signalChanged().emit();
    ASSERT_TRUE(pumpUntil([&] { return state->pack() != nullptr; }, 5000));
    EXPECT_EQ(state->pack()->slug, later);
    EXPECT_EQ(state->currentSlug(), later);

    int before = changes;
    // A further signal with nothing new to open still notifies once, as a packs change.
    state->library().signalChanged().emit();
    EXPECT_TRUE(pumpUntil([&] { return changes == before + 1; }, 2000))
        << "other library changes are passed on";
    EXPECT_EQ(seen.back(), Changes::packs);
}

// Choosing a child whose pack cannot be read must not throw. It still switches the child, the
// answers and the saved list, and it reports packError.
TEST_F(AppStateTest, AChildWhosePackFailsToOpenIsChosenWholeWithoutAPack) {
    runSync(state->saveChild(profile("a", "2")));
    runSync(state->choose(state->children()[0]));
    runSync(state->record("a", false, "i1", "s1", milliseconds(900)));
    runSync(state->toggleSaved("i2"));
    ASSERT_TRUE(state->pack());

    // Grade 3's pack is on the device but cannot be read.
    qv::testing::writeTestPack(home.downloadsDir(), "cogat", "3");
    const std::string broken = PackLibrary::slugFor("cogat", "3");
    // Truncated JSON makes the pack's items unreadable.
    writeFile(home.downloadsDir() + "/" + broken + "/items.json", "[{");
    writeFile(home.downloadsDir() + "/" + broken + "/.version", "1");
    // A fresh state over the same home is needed for the library to see the newly written files.
    state = home.open();
    runSync(state->loadHousehold());
    runSync(state->saveChild(profile("b", "3")));
    runSync(state->choose(state->children()[0]));
    // children()[0] is still "a", so the list keeps the earlier child first.
    ASSERT_EQ(state->child()->id, "a");
    ASSERT_EQ(state->attempts().size(), 1u);

    EXPECT_NO_THROW(runSync(state->choose(state->children()[1])));
    ASSERT_TRUE(state->child());
    EXPECT_EQ(state->child()->id, "b");
    EXPECT_TRUE(state->attempts().empty()) << "not the other child's answers";
    EXPECT_TRUE(state->savedIds().empty()) << "not the other child's saved questions";
    EXPECT_FALSE(state->pack());
    EXPECT_TRUE(state->packError());

    // toggleSaved works without a pack and writes only to the chosen child's list.
    runSync(state->toggleSaved("i3"));
    EXPECT_EQ(runSync(state->store().saved("a")), SavedIds({"i2"})) << "a's list is untouched";
    EXPECT_EQ(runSync(state->store().saved("b")), SavedIds({"i3"}));
}

// Removing the open pack through the library must close it in the state while the child stays
// chosen.
TEST_F(AppStateTest, ARemovedPackIsNoLongerShownAsOpen) {
    // The chosen child's pack was downloaded, not shipped.
    qv::testing::writeTestPack(home.downloadsDir(), "cogat", "4");
    const std::string downloaded = PackLibrary::slugFor("cogat", "4");
    writeFile(home.downloadsDir() + "/" + downloaded + "/.version", "1");
    state = home.open();
    runSync(state->loadHousehold());
    runSync(state->saveChild(profile("c", "4")));
    runSync(state->choose(state->children()[0]));
    ASSERT_TRUE(state->pack());

    runSync(state->library().remove(downloaded));
    EXPECT_TRUE(pumpUntil([&] { return state->pack() == nullptr; }, 5000))
        << "the open pack's folder is gone: its pictures are gone too";
    EXPECT_EQ(state->child()->id, "c");
}

// Fifty signals arrive about 2 ms apart. Notifications are held to about one per 100 ms, with two
// extra allowed at the window edges, and a trailing change is delivered after the burst.
TEST_F(AppStateTest, DownloadProgressIsPassedOnAtMostTenTimesASecond) {
    runSync(state->loadHousehold());
    const int before = changes;
    const auto began = steady_clock::now();
    for (int i = 0; i < 50; ++i) {
        state->library().signalChanged().emit();
        qv::testing::pumpFor(2);
    }
    // Elapsed time in whole tenths of a second. For example, a 130 ms loop gives 1, which allows
    // at most 3 notifications.
    const auto tenths = duration_cast<milliseconds>(steady_clock::now() - began).count() / 100;
    const int during = changes - before;
    // Waiting 250 ms, longer than one window, lets the held-back last change through.
    qv::testing::pumpFor(250);
    const int after = changes - before;
    EXPECT_LE(during, tenths + 2) << "50 changes in " << tenths << " tenths of a second";
    EXPECT_GT(after, during) << "the last change is always passed on";
}

// The no-op service refuses to schedule. Setting a time returns false and keeps the old value both
// in memory and in storage. Clearing returns true and removes the key.
TEST_F(AppStateTest, RemindersWithTheNoOpService) {
    loadWith({{"reminder", "07:05"}});
    ASSERT_EQ(state->reminder(), (ReminderTime{7, 5}));
    EXPECT_FALSE(runSync(state->setReminder(ReminderTime{8, 0})));
    EXPECT_EQ(state->reminder(), (ReminderTime{7, 5})) << "a refused schedule changes nothing";
    // The loaded "07:05" is kept as zero-padded text.
    EXPECT_EQ(storedSettings()["reminder"], "07:05");
    EXPECT_TRUE(runSync(state->setReminder(std::nullopt)));
    EXPECT_FALSE(state->reminder());
    EXPECT_FALSE(storedSettings().contains("reminder"));
}

// A 4,000,000-byte pack may always update. A 12,000,000-byte pack may update only off metered
// networks or once updateOnMobile is set.
TEST_F(AppStateTest, SmallPacksMayAlwaysUpdateLargeOnesNotOnMobileData) {
    PackInfo small;
    small.bytes = 4000000;
    PackInfo large;
    large.bytes = 12000000;
    EXPECT_TRUE(runSync(state->_mayUpdate(small)));
    // Reads the host's actual metered state, so the expectation holds on any machine.
    const bool metered = g_network_monitor_get_network_metered(g_network_monitor_get_default());
    EXPECT_EQ(runSync(state->_mayUpdate(large)), !metered);
    state->setUpdateOnMobile(true);
    EXPECT_TRUE(runSync(state->_mayUpdate(large)));
    // The state installs its rule as the library's mayUpdate hook.
    EXPECT_TRUE(state->library().mayUpdate) << "the library asks this state";
}

// Run by KilledRightAfterRecording in a child process of its own.
TEST(AppStateCrash, Recorder) {
    // Runs only when the parent passes the household directory in QV_CRASH_HOME; in a normal test
    // run it skips.
    const char* dir = g_getenv("QV_CRASH_HOME");
    if (!dir)
        GTEST_SKIP() << "only run as the child of KilledRightAfterRecording";
    TestHousehold home{std::string(dir)};
    auto state = home.openLoaded();
    runSync(state->choose(state->children()[0]));
    // Records forever, alternating right and wrong answers over i1 to i4. It prints a count only
    // after record returns, so a printed count means that answer finished.
    for (int i = 0;; ++i) {
        runSync(state->record("a", i % 2 == 0, "i" + std::to_string(i % 4 + 1), "s1",
                              milliseconds(900)));
        std::printf("recorded %d\n", i + 1);
        // Flushing sends each line down the pipe at once; otherwise a piped stdout is
        // block-buffered.
        std::fflush(stdout);
    }
}

// Runs this same binary filtered to Recorder and kills it with SIGKILL at its 40th report. Both
// the preferences store and the copy file must then still hold at least those 40 answers.
TEST(AppStateCrash, KilledRightAfterRecordingLosesNothingFinished) {
    TestHousehold home;
    home.withPack("cogat", "2");
    const std::string slug = PackLibrary::slugFor("cogat", "2");
    {
        auto state = home.open();
        runSync(state->saveChild(profile("c", "2")));
        // 3,000 earlier answers, so the store's texts are large when the process dies.
        std::vector<Attempt> earlier;
        for (int i = 0; i < 3000; ++i) {
            Attempt a;
            a.id = newId();
            a.childId = "c";
            a.pack = slug;
            a.itemId = "i1";
            a.section = "s1";
            a.chosen = "a";
            // These leave ms unset, while the recorder uses 900 ms, which is the value count looks
            // for.
            a.answeredAt = system_clock::now() - days(3);
            earlier.push_back(a);
        }
        runSync(state->store().addAttempts(earlier));
    }
    // Reading /proc/self/exe gives this test binary's own path.
    gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
    std::string filter = "--gtest_filter=AppStateCrash.Recorder";
    gchar* argv[] = {exe, filter.data(), nullptr};
    gchar** env = g_environ_setenv(g_get_environ(), "QV_CRASH_HOME", home.dir().c_str(), TRUE);
    GPid pid = 0;
    int out = -1;
    // Not reaping keeps the child's exit status for waitpid below. The child's stdout comes back
    // as a pipe.
    ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, argv, env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                         nullptr, &pid, nullptr, &out, nullptr, nullptr));
    g_strfreev(env);
    g_free(exe);

    // Kill it at the moment it reports a finished answer, a few times over its run.
    FILE* lines = fdopen(out, "r");
    int finished = 0;
    char line[256];
    while (std::fgets(line, sizeof line, lines)) {
        // Kills on exactly the 40th report, and breaking right after leaves finished at 40.
        if (std::sscanf(line, "recorded %d", &finished) == 1 && finished == 40) {
            kill(pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::fclose(lines);
    // WIFSIGNALED confirms the kill ended the child rather than the child ending some other way.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the recorder ended by itself";
    ASSERT_EQ(finished, 40);

    // Counts entries with ms 900 in a JSON array text.
    auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (const auto& a : Json::parse(text))
            n += a["ms"] == 900 ? 1 : 0;
        return n;
    };
    auto state = home.open();
    auto stored = state->store().preferences()->get(LocalStore::_attemptsKey("c"));
    ASSERT_TRUE(stored);
    // At least 40, because the child may finish more answers before the signal lands.
    EXPECT_GE(count(*stored), 40u) << "the preferences store lost finished answers";
    // The copy file is a JSON object whose attempts entry holds the same array as JSON text.
    Json copy = Json::parse(readFile(home.copyPath()));
    EXPECT_GE(count(copy[LocalStore::_attemptsKey("c")].get<std::string>()), 40u)
        << "the safe copy lost finished answers";
    // Reading through the store returns the 3,000 earlier answers plus exactly those found in the
    // preferences text.
    EXPECT_EQ(runSync(state->store().attempts("c")).size(), 3000u + count(*stored));
}
