// The app state's voice: made on first use, remade for the open pack and the rate, silent when
// reading aloud is off, automatic reading only when allowed and when the text can be said.

#include "src/app_state.h"
#include "src/audio/clip_read_aloud.h"
#include "src/content/asset_bundle.h"
#include "src/content/content_pack.h"
#include "src/reminders/reminders.h"
#include "src/update/app_updates.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_dir.h"

#include <glib.h>
#include <gtest/gtest.h>

using namespace qv;
using qv::testing::pumpFor;
using qv::testing::runSync;
using qv::testing::writeFile;

namespace {

// What the fake speech engines were asked to do, across voices.
struct EngineLog {
    std::vector<std::string> spoken;
    int stops = 0;
};

// Speaks instantly: completes on the next turn of the main loop.
class InstantEngine : public SpeechEngine {
public:
    explicit InstantEngine(EngineLog& log) : log_(log) {}
    void setLanguage(std::string) override {}
    void setRate(double) override {}
    void setHandlers(Handlers h) override { handlers_ = std::move(h); }
    void speak(std::string text) override {
        log_.spoken.push_back(text);
        g_idle_add(
            [](gpointer self) -> gboolean {
                static_cast<InstantEngine*>(self)->handlers_.completed();
                return G_SOURCE_REMOVE;
            },
            this);
    }
    Task<void> stop() override {
        ++log_.stops;
        co_return;
    }

private:
    EngineLog& log_;
    Handlers handlers_;
};

class AppStateVoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The household's test pack, in another language and with one recorded clip.
        home.withPack("cogat", "2");
        slug = PackLibrary::slugFor("cogat", "2");
        const std::string folder = home.shippedDir() + "/" + slug;
        Json pack = Json::parse(qv::testing::readFile(folder + "/pack.json"));
        pack["locale"] = "en-GB";
        writeFile(folder + "/pack.json", pack.dump());
        writeFile(folder + "/audio.json",
                  Json{{"clips", {{"Which one is not a fruit?", "clips/fruit.ogg"}}}}.dump());
        state = home.open();
        state->_makeVoice = [this](std::string language, double rate) {
            made.push_back({language, rate});
            return std::make_shared<DeviceReadAloud>(language, rate,
                                                     std::make_unique<InstantEngine>(log));
        };
        runSync(state->loadHousehold());
    }
    void TearDown() override { state.reset(); }
    void chooseChildWithPack() {
        ChildProfile p;
        p.id = "0b1f6a7e-4a37-4c8e-9f0e-1d2c3b4a5f60";
        p.nickname = "Sam";
        p.avatar = "fox";
        p.grade = "2";
        p.test = "cogat";
        runSync(state->saveChild(p));
        runSync(state->choose(p));
        ASSERT_TRUE(state->pack());
    }

    qv::testing::TestHousehold home;
    std::string slug;
    EngineLog log;
    std::vector<std::pair<std::string, double>> made;
    std::unique_ptr<AppState> state;
};

TEST_F(AppStateVoiceTest, DeviceVoiceIsMadeOnFirstUseAndRemadeWhenTheRateChanges) {
    EXPECT_TRUE(made.empty());
    auto first = state->voice();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], (std::pair<std::string, double>{"en-US", 0.45}));
    EXPECT_EQ(state->voice(), first);
    EXPECT_TRUE(state->canSay("Anything at all."));
    runSync(state->autoSay("Hello there."));
    EXPECT_EQ(log.spoken, std::vector<std::string>{"Hello there."});

    state->setRate(0.7);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1], (std::pair<std::string, double>{"en-US", 0.7}));
    EXPECT_NE(state->voice(), first);
    EXPECT_EQ(std::dynamic_pointer_cast<DeviceReadAloud>(state->voice())->rate, 0.7);
}

TEST_F(AppStateVoiceTest, ReadAloudOffMakesTheVoiceSilentAndAutoSayDoNothing) {
    auto device = state->voice();
    state->setReadAloudOn(false);
    auto silent = state->voice();
    EXPECT_NE(std::dynamic_pointer_cast<SilentReadAloud>(silent), nullptr);
    runSync(state->autoSay("Read me on arrival."));
    runSync(silent->say("Pressed the listen button."));
    EXPECT_TRUE(log.spoken.empty());
    EXPECT_EQ(silent->saying(), std::nullopt);
    EXPECT_EQ(silent->progress(), 0.0);

    state->setReadAloudOn(true);
    EXPECT_EQ(state->voice(), device);
    state->setAutoPlayOn(false);
    runSync(state->autoSay("Read me on arrival."));
    EXPECT_TRUE(log.spoken.empty());
    // A listen button still works with automatic reading off.
    runSync(state->voice()->say("Pressed the listen button."));
    EXPECT_EQ(log.spoken, std::vector<std::string>{"Pressed the listen button."});
}

TEST_F(AppStateVoiceTest, TurningReadingOffStopsTheVoiceAtOnce) {
    runSync(state->voice()->say("Warm up."));
    int before = log.stops;
    state->setAutoPlayOn(false);
    pumpFor(20);
    EXPECT_GT(log.stops, before);
    before = log.stops;
    state->setReadAloudOn(false);
    pumpFor(20);
    EXPECT_GT(log.stops, before);
}

TEST_F(AppStateVoiceTest, APackWithClipsGetsTheClipVoiceInItsLanguage) {
    chooseChildWithPack();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back().first, "en-GB");
    auto clips = std::dynamic_pointer_cast<ClipReadAloud>(state->voice());
    ASSERT_NE(clips, nullptr);
    EXPECT_EQ(clips->pack, state->pack());
    EXPECT_TRUE(state->canSay("Which one is NOT a fruit?"));
    EXPECT_FALSE(state->canSay("Which one is a fruit?"));
    // Nothing is read on arrival for a text without a clip.
    runSync(state->autoSay("Which one is a fruit?"));
    EXPECT_TRUE(log.spoken.empty());
    // canSay follows the clip voice even while reading aloud is off.
    state->setReadAloudOn(false);
    EXPECT_FALSE(state->canSay("Which one is a fruit?"));

    // No child, no pack: back to the device voice for en-US.
    runSync(state->choose(std::nullopt));
    EXPECT_EQ(made.back().first, "en-US");
    state->setReadAloudOn(true);
    EXPECT_NE(std::dynamic_pointer_cast<DeviceReadAloud>(state->voice()), nullptr);
}

} // namespace
