// The no-pack page against a real pack server on 127.0.0.1: each case it can be in, a download
// followed from its first bytes until the state opens the pack, a download cut half-way, and
// "Try again" and "Back".

#include "src/home/no_pack_screen.h"
#include "src/ui/widget_tree.h"
#include "tests/content/pack_fixtures.h"
#include "tests/content/server_fixtures.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <filesystem>
#include <random>
#include <set>

using namespace qv;
using namespace qv::testing;

namespace {

// A pack archive big enough to arrive in many pieces: a filler that does not compress.
std::string bigArchive(const std::string& slug, std::size_t filler) {
    // The fixed seed 7 makes the filler the same on every run, so the archive size and the sizes
    // the page shows repeat exactly. Random bytes keep the zip from shrinking, so 1,500,000 filler
    // bytes give the "1.5 MB" the page shows.
    PackFiles files = packFiles(slug, "Pack " + slug);
    std::string noise(filler, '\0');
    std::mt19937 random(7);
    for (char& c : noise)
        c = char(random());
    files["filler.bin"] = noise;
    return zipOf(files);
}

class NoPackScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.withPack("olsat", "4"); // another child's pack is on the device; Maya's is not
        // Maya takes cogat grade 2, whose slug is the one the tests serve and expect.
        home.withChild(testChild("maya", "2", "cogat", "Maya"));
        archive = bigArchive(slug, 1500000);
    }
    // Takes the page out of the window before dropping the test's share of the state. The table
    // test calls this by hand between cases, so each case starts from a new state.
    void TearDown() override {
        window.remove();
        state.reset();
    }

    // The library asks `base` for its catalogue; Maya is chosen and has no pack.
    void show(const std::string& base) {
        // This is set before the state is opened, so the library it creates asks this server.
        g_setenv("QUORVIK_PACK_BASE", base.c_str(), TRUE);
        // The state is shared with AppScope, and the test keeps its own pointer to inspect the
        // state after the page changes.
        state = std::shared_ptr<AppState>(home.openLoaded().release());
        // The delayed catalogue replies of 3000 ms in these tests are expected to count as no
        // answer under these limits.
        state->library().setTimeLimits(800, 5000);
        // Choosing Maya and checking that no pack opened makes the page show the missing-pack
        // case.
        runSync(state->choose(state->children().front()));
        ASSERT_FALSE(state->pack());
        // The catalogue is fetched before the page is built, so the page's first message already
        // reflects the server's reply.
        runSync(state->library().refresh());
        auto* scope = Gtk::make_managed<AppScope>(state);
        screen = Gtk::make_managed<NoPackScreen>("Maya");
        scope->pack_start(*screen);
        window.set_default_size(800, 600);
        window.add(*scope);
        window.show_all();
        // Waits until the page has drawn its message, since every check below reads it.
        ASSERT_TRUE(pumpUntil([&] { return findByKey(*screen, "no-pack-message"); }));
    }
    std::string message() { return textOf(requireByKey(*screen, "no-pack-message")); }
    bool has(const std::string& key) { return findByKey(*screen, key) != nullptr; }
    // Returns false when the key is missing, instead of failing.
    bool shows(const std::string& key, const std::string& text) {
        Gtk::Widget* w = findByKey(*screen, key);
        return w && textOf(*w) == text;
    }
    void serveCatalogue(FaultServer& server, const std::vector<Json>& entries) {
        server.reply("/index.json", {200, catalogueText(entries)});
    }

    TestHousehold home;
    const std::string slug = PackLibrary::slugFor("cogat", "2");
    std::string archive;
    std::shared_ptr<AppState> state;
    Gtk::Window window;
    NoPackScreen* screen = nullptr;
};

} // namespace

TEST_F(NoPackScreenTest, EachCaseSaysWhyAndOffersWhatCanBeDone) {
    struct Case {
        const char* what;
        std::function<void(FaultServer&)> serve;
        std::string message;
        bool download, retry;
    };
    // A listed pack offers a download with its size. When only another pack is listed, the page
    // says coming soon and has nothing to press. An empty catalogue and a reply held back 3000 ms
    // both offer a retry.
    const Case cases[] = {
        {"listed", [&](FaultServer& s) { serveCatalogue(s, {entryFor(slug, "1", archive)}); },
         "Pack " + slug + " needs a quick download (1.5 MB).", true, false},
        {"not listed", [&](FaultServer& s) { serveCatalogue(s, {entryFor("other", "1", "x")}); },
         "Practice for this test and grade is coming soon.", false, false},
        {"empty catalogue", [&](FaultServer& s) { serveCatalogue(s, {}); },
         "Practice for this test and grade isn't ready to download yet. Please try again later.",
         false, true},
        {"no answer in time",
         [&](FaultServer& s) {
             // The last field holds the reply back 3000 ms, long enough to count as no answer.
             s.reply("/index.json", {200, catalogueText({}), std::nullopt, std::nullopt, 3000});
         },
         "Connect to the internet to get practice for this test and grade.", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh server, so no reply set for one case leaks into the next.
        FaultServer server;
        c.serve(server);
        show(server.base());
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(has("download-pack"), c.download);
        EXPECT_EQ(has("retry-catalogue"), c.retry);
        // No case has started a download, so neither the bar nor the error shows, and Back is
        // there in every case.
        EXPECT_FALSE(has("pack-progress"));
        EXPECT_FALSE(has("no-pack-error"));
        EXPECT_TRUE(has("back"));
        // Clears the page and state by hand, since the fixture's own TearDown runs only once,
        // after the whole test.
        TearDown();
        window.set_default_size(800, 600);
    }
}

TEST_F(NoPackScreenTest, ADownloadShowsItsProgressUntilTheStateOpensThePack) {
    FaultServer server;
    serveCatalogue(server, {entryFor(slug, "1", archive)});
    FaultReply slow{200, archive};
    slow.chunkDelayMs = 40; // about 25 pieces: a second or so
    // Only the archive is slowed; the catalogue answers at once.
    server.reply("/" + slug + ".zip", slow);
    show(server.base());

    // Pressing download swaps the button for the bar and the message for the getting-ready
    // sentence.
    click(requireByKey(*screen, "download-pack"));
    ASSERT_TRUE(pumpUntil([&] { return has("pack-progress"); }));
    EXPECT_EQ(message(), "Getting Pack " + slug + " ready…");
    EXPECT_FALSE(has("download-pack"));

    // Follow it: the label moves on, the bar tells screen readers how far it has got, and the
    // page is updated in place rather than rebuilt under the person's eyes.
    Gtk::Widget* bar = findByKey(*screen, "pack-progress");
    // Labels are collected in a set, so three or more distinct texts show the label changed along
    // the way. The accessible value is kept at its highest reading.
    std::set<std::string> labels;
    double announced = 0;
    ASSERT_TRUE(pumpUntil([&] {
        if (Gtk::Widget* label = findByKey(*screen, "pack-progress-label"))
            labels.insert(textOf(*label));
        Gtk::Widget* now = findByKey(*screen, "pack-progress");
        // The bar is only read while the library still lists this slug as in progress.
        if (now && state->library().progress.count(slug)) {
            EXPECT_EQ(now, bar) << "the bar is kept";
            double value = 0;
            gchar* text = nullptr;
            // Reads the number that assistive tools are given for the bar. The returned text
            // belongs to the caller, hence the g_free.
            atk_value_get_value_and_text(ATK_VALUE(gtk_widget_get_accessible(now->gobj())), &value,
                                         &text);
            g_free(text);
            announced = std::max(announced, value);
        }
        // The loop ends once the state has opened the pack.
        return state->pack() != nullptr;
    }));
    EXPECT_EQ(state->pack()->slug, slug);
    EXPECT_GE(labels.size(), 3u) << "the label follows the download";
    // Each label has a whole percent and whole megabytes. The 1.5 MB archive reads as "of 2 MB",
    // and the part done reads as 0, 1 or 2.
    for (const std::string& label : labels)
        EXPECT_TRUE(g_regex_match_simple("^[0-9]{1,3}% · [0-2] of 2 MB$", label.c_str(),
                                         GRegexCompileFlags(0), GRegexMatchFlags(0)))
            << label;
    EXPECT_GT(announced, 0.0);
    // Until the home screen takes over, the page does not claim the pack is missing.
    pumpFor(150);
    EXPECT_EQ(message(), "Getting Pack " + slug + " ready…");
}

TEST_F(NoPackScreenTest, ACutDownloadSaysSoAndCanBeTriedAgain) {
    FaultServer server;
    serveCatalogue(server, {entryFor(slug, "1", archive)});
    FaultReply cut{200, archive};
    // Half the archive is sent, and then the connection is dropped.
    cut.cutAfter = archive.size() / 2;
    server.reply("/" + slug + ".zip", cut);
    show(server.base());

    click(requireByKey(*screen, "download-pack"));
    // The error shows with the offer again, so the message goes back to the download sentence.
    ASSERT_TRUE(pumpUntil([&] { return has("no-pack-error"); }));
    EXPECT_TRUE(
        shows("no-pack-error", "Couldn't download. Check the internet connection and try again."));
    EXPECT_EQ(message(), "Pack " + slug + " needs a quick download (1.5 MB).");
    EXPECT_FALSE(state->library().has(slug));
    // A cut download must leave no partial file in the downloads folder; the check looks for names
    // containing ".tmp".
    for (const auto& entry : std::filesystem::directory_iterator(home.downloadsDir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << entry.path() << " was left behind";

    // The other child's pack is untouched and still opens.
    auto other = testChild("leo", "4", "olsat", "Leo");
    // Saving and choosing the other child checks that the failed download left the pack already on
    // the device alone. Maya is chosen again afterwards so the page is hers.
    runSync(state->saveChild(other));
    runSync(state->choose(other));
    ASSERT_TRUE(state->pack());
    runSync(state->choose(state->children().front()));

    // The connection is back: a second press clears the sentence and gets the pack.
    server.reply("/" + slug + ".zip", {200, archive});
    // Waits for the download button to be back after Maya is chosen again.
    ASSERT_TRUE(pumpUntil([&] { return has("download-pack"); }));
    click(requireByKey(*screen, "download-pack"));
    ASSERT_TRUE(pumpUntil([&] { return !has("no-pack-error"); }));
    // The error sentence goes first, and the pack opens after.
    ASSERT_TRUE(pumpUntil([&] { return state->pack() != nullptr; }));
}

TEST_F(NoPackScreenTest, TryAgainFetchesTheCatalogueOnce) {
    FaultServer server;
    // The held-back catalogue puts the page in its offline case, with a retry.
    server.reply("/index.json", {200, catalogueText({}), std::nullopt, std::nullopt, 3000});
    show(server.base());
    ASSERT_TRUE(has("retry-catalogue"));
    // Counts the requests made so far, including the one while the page was shown, so only the
    // retry's request adds to it.
    const int asked = server.requests("/index.json");

    // The server comes back with Maya's pack; two quick presses make one request.
    serveCatalogue(server, {entryFor(slug, "1", archive)});
    // Two presses before the first reply arrives; the second must not start another fetch.
    click(requireByKey(*screen, "retry-catalogue"));
    click(requireByKey(*screen, "retry-catalogue"));
    ASSERT_TRUE(pumpUntil([&] { return has("download-pack"); }));
    EXPECT_EQ(server.requests("/index.json"), asked + 1);
    EXPECT_EQ(message(), "Pack " + slug + " needs a quick download (1.5 MB).");
}

TEST_F(NoPackScreenTest, AFailureAfterThePageHasGoneIsNotShownAnywhere) {
    FaultServer server;
    serveCatalogue(server, {entryFor(slug, "1", archive)});
    FaultReply late{200, archive};
    // The first byte waits 400 ms, leaving time to destroy the page while the download runs. The
    // reply is then cut after 1000 bytes.
    late.firstByteDelayMs = 400;
    late.cutAfter = 1000;
    server.reply("/" + slug + ".zip", late);
    show(server.base());
    click(requireByKey(*screen, "download-pack"));
    ASSERT_TRUE(pumpUntil([&] { return has("pack-progress"); }));
    // The page goes away mid-download, and the pointer is cleared so nothing below uses the
    // destroyed widget.
    destroyWidget(*screen);
    screen = nullptr;
    // Waits for the library to finish with the failed download. It then pumps a little longer for
    // any late update that would reach the page that is gone.
    ASSERT_TRUE(pumpUntil([&] { return state->library().progress.empty(); }));
    pumpFor(100);
    // The cut download leaves no pack behind.
    EXPECT_FALSE(state->library().has(slug));
}

TEST_F(NoPackScreenTest, BackLeavesForTheProfilePicker) {
    // The page opens in its offline case at this address, which the test expects to get no answer.
    show("http://127.0.0.1:9/packs/");
    EXPECT_EQ(message(), "Connect to the internet to get practice for this test and grade.");
    click(requireByKey(*screen, "back"));
    // Back clears the chosen child, which the test takes as leaving for the picker.
    ASSERT_TRUE(pumpUntil([&] { return !state->child(); }));
}

int main(int argc, char** argv) {
    // GTK is set up before any test builds widgets.
    Gtk::Main kit(argc, argv);
    initPictures();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
