// The voices: the device voice's word progress, stop and overlapping says; recorded clips in one
// or two parts with their fallback to the device voice; the completion time-out; text the
// synthesiser finds hard. Sound goes through the real GStreamer player to QUORVIK_AUDIO_SINK.

#include "content_model/audio/read_aloud.h"
#include "engine/async/scope.h"
#include "runner/plugins/gst_audio_player.h"
#include "src/audio/audio_out.h"
#include "src/audio/clip_read_aloud.h"
#include "src/audio/device_read_aloud.h"
#include "src/audio/flite_speech_engine.h"
#include "src/audio/flite_synth.h"
#include "src/content/content_pack.h"
#include "src/content/pack_source.h"
#include "tests/audio/sound_files.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <regex>

using namespace qv;
using qv::testing::pumpFor;
using qv::testing::pumpUntil;
using qv::testing::runSync;

namespace {

// Exactly twenty words, as the spans check in the first test asserts.
const std::string twentyWords = "The quick brown fox jumps over the lazy dog while seven happy "
                                "children count shiny apples in the sunny garden.";

// What a voice published, in order.
struct Observed {
    // Each signal handler also captures the other value at that moment, so a test can check that
    // saying and progress agree. The handlers capture this, so the destructor disconnects them
    // before Observed is gone.
    explicit Observed(ReadAloud& voice) : voice(voice) {
        a = voice.signalSaying().connect([this] {
            sayings.push_back(this->voice.saying());
            progressAtSaying.push_back(this->voice.progress());
        });
        b = voice.signalProgress().connect([this] {
            progress.push_back(this->voice.progress());
            sayingAtProgress.push_back(this->voice.saying());
        });
    }
    ReadAloud& voice;
    std::vector<std::optional<std::string>> sayings;
    std::vector<double> progressAtSaying; // the progress when each saying was published
    std::vector<double> progress;
    std::vector<std::optional<std::string>> sayingAtProgress;
    ~Observed() {
        a.disconnect();
        b.disconnect();
    }
    // Kept only so the destructor can disconnect both handlers.
    sigc::connection a, b;
};

// Sets *done only after the say's task returns, so the flag must outlive the spawned task; a say
// dropped with its scope never sets it.
Task<void> sayThenMark(std::shared_ptr<ReadAloud> voice, std::string text, bool* done) {
    co_await voice->say(text);
    *done = true;
}

// Words of a text as (start, end) character offsets of its runs of non-space characters.
std::vector<std::pair<int, int>> wordSpans(const std::string& text) {
    // End offsets are exclusive: "ab cd" gives (0, 2) and (3, 5).
    std::vector<std::pair<int, int>> out;
    std::regex word("\\S+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word);
         it != std::sregex_iterator(); ++it)
        out.push_back({int(it->position()), int(it->position() + it->length())});
    return out;
}

class VoiceTest : public ::testing::Test {
protected:
    // One GStreamer player is shared through AudioOut by the whole suite and cleared once the
    // suite ends.
    static void SetUpTestSuite() { AudioOut::set(std::make_shared<runner::GstAudioPlayer>()); }
    static void TearDownTestSuite() { AudioOut::set(nullptr); }

    std::shared_ptr<DeviceReadAloud> device() {
        return std::make_shared<DeviceReadAloud>("en-US", 0.45);
    }
    // Keys go through speakable, so the pack is keyed by the same normalised text the voice looks
    // clips up with.
    std::shared_ptr<ContentPack> packWithClips(std::unordered_map<std::string, std::string> clips) {
        auto pack = std::make_shared<ContentPack>();
        pack->source = std::make_shared<FilePackSource>(dir.path());
        for (auto& [sentence, path] : clips)
            pack->clips[speakable(sentence)] = path;
        return pack;
    }
    void clip(const std::string& name, int ms, double hz = 440) {
        qv::testing::writeWav(dir.file(name), qv::testing::tone(hz, ms, 16000), 16000);
    }

    qv::testing::TempDir dir;
    // Spawned says belong to the fixture and live until the test ends, unless they finish first.
    TaskScope scope;
};

TEST_F(VoiceTest, DeviceVoiceRaisesProgressThroughEveryWordInOrderAndEndsAtOne) {
    auto voice = device();
    Observed seen(*voice);
    runSync(voice->say(twentyWords));

    auto spans = wordSpans(twentyWords);
    ASSERT_EQ(spans.size(), 20u);
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_TRUE(std::is_sorted(seen.progress.begin(), seen.progress.end()));
    EXPECT_EQ(seen.progress.back(), 1.0);
    // Each word is the highlighted one at some point: a progress value falls within it.
    double length = double(twentyWords.size());
    std::size_t at = 0;
    // Walks progress and words together without going back: for each word it finds the first
    // progress at or past the word's start, which must not lie past its end, or the word was never
    // highlighted.
    for (auto [start, end] : spans) {
        while (at < seen.progress.size() && seen.progress[at] * length < start)
            ++at;
        ASSERT_LT(at, seen.progress.size()) << "no progress for the word at " << start;
        EXPECT_LE(seen.progress[at] * length, end + 1e-9) << "skipped the word at " << start;
    }
    // Saying held the text while it was spoken and was cleared at the end.
    for (auto& s : seen.sayingAtProgress)
        EXPECT_EQ(s, twentyWords);
    // Exactly two publications: the text when speech began and nullopt when it ended.
    ASSERT_EQ(seen.sayings.size(), 2u);
    EXPECT_EQ(seen.sayings.front(), twentyWords);
    EXPECT_EQ(seen.sayings.back(), std::nullopt);
}

TEST_F(VoiceTest, StopDuringSpeechEndsTheSayAndNothingMoreIsHeard) {
    auto voice = device();
    Observed seen(*voice);
    bool done = false;
    scope.spawn(sayThenMark(voice, twentyWords, &done));
    // Progress past 0.2 means speech is well under way before stop is called.
    ASSERT_TRUE(pumpUntil([&] { return voice->progress() > 0.2; }));
    // The engine is read as the Flite engine; its position must be at least 0 while it speaks.
    auto* engine = static_cast<FliteSpeechEngine*>(voice->engine());
    ASSERT_GE(engine->positionMs(), 0);
    // As soon as the awaited stop returns, saying is cleared and the engine's position is -1.
    runSync(voice->stop());
    EXPECT_EQ(voice->saying(), std::nullopt);
    EXPECT_EQ(engine->positionMs(), -1);
    ASSERT_TRUE(pumpUntil([&] { return done; }, 3000));
    auto progressSeen = seen.progress.size();
    // 600 ms of pumping with no new progress shows the stop also dropped events still in flight.
    pumpFor(600);
    EXPECT_EQ(seen.progress.size(), progressSeen);
    EXPECT_EQ(engine->positionMs(), -1);
    EXPECT_EQ(voice->saying(), std::nullopt);
}

TEST_F(VoiceTest, SecondSayStopsTheFirstWhichNeverComesBack) {
    auto voice = device();
    Observed seen(*voice);
    bool firstDone = false, secondDone = false;
    const std::string second = "Now something else entirely.";
    scope.spawn(sayThenMark(voice, twentyWords, &firstDone));
    ASSERT_TRUE(pumpUntil([&] { return voice->progress() > 0.1; }));
    // Spawned while the first say is still speaking; the first must end within 3 s.
    scope.spawn(sayThenMark(voice, second, &secondDone));
    ASSERT_TRUE(pumpUntil([&] { return firstDone; }, 3000));
    // The first ended while the second was still speaking, and saying already holds the second
    // text.
    EXPECT_FALSE(secondDone);
    EXPECT_EQ(voice->saying(), second);
    ASSERT_TRUE(pumpUntil([&] { return secondDone; }));
    EXPECT_EQ(voice->progress(), 1.0);
    // After the second began, the first text was never published again.
    auto began = std::find(seen.sayings.begin(), seen.sayings.end(), second);
    ASSERT_NE(began, seen.sayings.end());
    EXPECT_EQ(std::count(began, seen.sayings.end(), twentyWords), 0);
    // A new text starts at its first word: the first text's progress never shows under it.
    EXPECT_EQ(seen.progressAtSaying[began - seen.sayings.begin()], 0.0);
    EXPECT_EQ(seen.sayings.back(), std::nullopt);
}

TEST_F(VoiceTest, HardTextIsSpokenOrSkippedAndProgressStillReachesOne) {
    // Empty, blank and whitespace-only text, bare symbols, curly quotes with accented letters and
    // dashes, symbols next to Chinese characters, a multiplication sign and underscores; each must
    // end at progress 1 with saying cleared.
    const std::vector<std::string> texts = {"",
                                            "     ",
                                            "\t\n ",
                                            "@#$%^&*~|",
                                            "\u201cCurly\u201d quotes, caf\u00e9, na\u00efve, "
                                            "\u00fcber \u2014 d\u00e9j\u00e0 vu\u2026",
                                            "\u263a\u2605\u2603 \u4f60\u597d",
                                            "3 \u00d7 4 = 12",
                                            "____ \u25cf"};
    auto voice = device();
    for (auto& text : texts) {
        SCOPED_TRACE(text);
        // Each say gets 20 s to finish.
        runSync(voice->say(text), 20000);
        EXPECT_EQ(voice->progress(), 1.0);
        EXPECT_EQ(voice->saying(), std::nullopt);
    }
}

// A speech engine that starts speaking and never finishes.
class SilentEngine : public SpeechEngine {
public:
    // The handlers are dropped, so no event ever reaches the voice; only the spoken texts are
    // kept.
    void setLanguage(std::string) override {}
    void setRate(double) override {}
    void setHandlers(Handlers) override {}
    void speak(std::string text) override { spoken.push_back(text); }
    Task<void> stop() override { co_return; }
    std::vector<std::string> spoken;
};

TEST_F(VoiceTest, MissingCompletionEndsAfterTheTimeOut) {
    auto engine = std::make_unique<SilentEngine>();
    auto* raw = engine.get();
    // The voice takes ownership of the engine, so raw is kept to read what it was asked to speak.
    auto voice = std::make_shared<DeviceReadAloud>("en-US", 0.45, std::move(engine));
    const std::string text = "Twenty characters!!!";
    ASSERT_EQ(speakable(text).size(), 20u);
    // A 20-character speakable text must get a 6000 ms time-out.
    EXPECT_EQ(DeviceReadAloud::timeoutMs(speakable(text)), 6000u);
    bool done = false;
    auto start = std::chrono::steady_clock::now();
    scope.spawn(sayThenMark(voice, text, &done));
    // At 5.5 s the say is still pending, and the text is still being published as saying.
    pumpFor(5500);
    EXPECT_FALSE(done);
    EXPECT_EQ(voice->saying(), text);
    ASSERT_TRUE(pumpUntil([&] { return done; }, 3000));
    auto took = std::chrono::steady_clock::now() - start;
    // 5990 rather than 6000 allows 10 ms of clock slack.
    EXPECT_GE(took, std::chrono::milliseconds(5990));
    EXPECT_EQ(voice->saying(), std::nullopt);
    // The engine got the speakable form of the text exactly once.
    EXPECT_EQ(raw->spoken, std::vector<std::string>{speakable(text)});
}

TEST_F(VoiceTest, TwoClipExplanationPlaysBothAndReachesTheBodysShareAtTheFirstClipsEnd) {
    const std::string body = "The fox is bigger than the cat.";
    const std::string suffix = "That is answer B.";
    const std::string text = body + " " + suffix;
    // Different lengths and pitches for the two clips: 900 ms at 300 Hz for the body and 500 ms at
    // 600 Hz for the answer.
    clip("body.wav", 900, 300);
    clip("answer.wav", 500, 600);
    auto pack = packWithClips({{body, "body.wav"}, {suffix, "answer.wav"}});
    auto voice = std::make_shared<ClipReadAloud>(pack, device(), 0.45);
    ASSERT_TRUE(voice->canSay(text));
    // The text splits into the body and suffix sentences, each with its own clip, in order.
    ASSERT_EQ(voice->clipsFor(text), (std::vector<std::string>{"body.wav", "answer.wav"}));
    Observed seen(*voice);
    runSync(voice->say(text));

    // The body is 31 characters and the suffix 17, so the share is 31/48, about 0.646; the joining
    // space is left out. find compares exactly, so the voice must arrive at the same double.
    double share = double(body.size()) / double(body.size() + suffix.size());
    auto atShare = std::find(seen.progress.begin(), seen.progress.end(), share);
    ASSERT_NE(atShare, seen.progress.end()) << "progress never stood at the body's share";
    // No progress before that value goes past the body's share.
    EXPECT_TRUE(std::all_of(seen.progress.begin(), atShare, [&](double p) { return p <= share; }));
    // The first clip moved progress smoothly before its end; the second moved it on to 1.
    EXPECT_GT(
        std::count_if(seen.progress.begin(), atShare, [&](double p) { return p > 0 && p < share; }),
        3);
    // More than one progress lies strictly between the share and 1, so the second clip moved
    // progress on gradually.
    EXPECT_GT(
        std::count_if(atShare, seen.progress.end(), [&](double p) { return p > share && p < 1; }),
        1);
    // Progress must be sorted up to and including its first 1.0.
    auto atEnd = std::find(seen.progress.begin(), seen.progress.end(), 1.0);
    ASSERT_NE(atEnd, seen.progress.end());
    EXPECT_TRUE(std::is_sorted(seen.progress.begin(), atEnd + 1));
    // Progress may also be published while saying is empty, so only the non-empty sayings are
    // checked.
    for (auto& s : seen.sayingAtProgress) {
        if (s) {
            EXPECT_EQ(*s, text);
        }
    }
    EXPECT_EQ(voice->saying(), std::nullopt);
    // The device voice was never asked.
    EXPECT_EQ(voice->device->engine(), nullptr);
}

TEST_F(VoiceTest, ClipThatCannotPlayBeforeAnyStartedFallsBackToTheDeviceVoice) {
    const std::string text = "Pick the shape that comes next.";
    // The file is overwritten with text right away, so it exists but is not audio.
    clip("bad.wav", 0);
    g_file_set_contents(dir.file("bad.wav").c_str(), "not a sound", -1, nullptr);
    struct Case {
        const char* what;
        std::string clip;
        bool noSource;
    };
    for (const Case& c :
         {Case{"missing file", "missing.ogg", false}, Case{"not a sound", "bad.wav", false},
          Case{"no pack source", "whatever.ogg", true}}) {
        SCOPED_TRACE(c.what);
        auto pack = packWithClips({{text, c.clip}});
        // Without a source, the pack has nowhere to open any clip from.
        if (c.noSource)
            pack->source.reset();
        auto voice = std::make_shared<ClipReadAloud>(pack, device(), 0.45);
        Observed seen(*voice);
        runSync(voice->say(text));
        // A non-null engine shows the device voice spoke; the two-clip test shows it stays null
        // while unused.
        ASSERT_NE(voice->device->engine(), nullptr) << "the device voice did not take over";
        EXPECT_EQ(voice->progress(), 1.0);
        EXPECT_EQ(voice->saying(), std::nullopt);
        EXPECT_NE(std::find(seen.sayings.begin(), seen.sayings.end(), text), seen.sayings.end());
    }
}

TEST_F(VoiceTest, ClipTextsWithoutClipsGoToTheDeviceAndCanSayFollowsTheClips) {
    clip("whole.wav", 300);
    auto pack = packWithClips({{"Which one is NOT a fruit?", "whole.wav"}});
    auto voice = std::make_shared<ClipReadAloud>(pack, device(), 0.45);
    // Doubled inner spaces and trailing spaces still find the clip, since lookups go through
    // speakable.
    EXPECT_TRUE(voice->canSay("Which  one is NOT a fruit?"));
    EXPECT_EQ(voice->clipFor("Which one is NOT a fruit?  "), "whole.wav");
    EXPECT_FALSE(voice->canSay("Which one is a fruit?"));
    // Only the answer sentence has a clip: no clips for the whole.
    EXPECT_EQ(voice->clipsFor("Which one is NOT a fruit? That is answer C."), std::nullopt);
    Observed seen(*voice);
    runSync(voice->say("No clip for me."));
    // Text with no clip goes to the device voice.
    EXPECT_NE(voice->device->engine(), nullptr);
    EXPECT_EQ(voice->progress(), 1.0);
}

TEST_F(VoiceTest, StopAndANewSayDuringAClipEndTheOldSayQuietly) {
    clip("long.wav", 3000);
    clip("short.wav", 300);
    auto pack = packWithClips({{"Long one.", "long.wav"}, {"Short one.", "short.wav"}});
    auto voice = std::make_shared<ClipReadAloud>(pack, device(), 0.45);
    Observed seen(*voice);
    bool first = false, second = false;
    scope.spawn(sayThenMark(voice, "Long one.", &first));
    // Progress past 0.05 means the 3 s clip is playing.
    ASSERT_TRUE(pumpUntil([&] { return voice->progress() > 0.05; }));
    scope.spawn(sayThenMark(voice, "Short one.", &second));
    // The second say ends the first within 3 s, and saying already holds the new text.
    ASSERT_TRUE(pumpUntil([&] { return first; }, 3000));
    EXPECT_EQ(voice->saying(), "Short one.");
    ASSERT_TRUE(pumpUntil([&] { return second; }));
    EXPECT_EQ(voice->saying(), std::nullopt);
    auto began = std::find(seen.sayings.begin(), seen.sayings.end(), "Short one.");
    ASSERT_NE(began, seen.sayings.end());
    EXPECT_EQ(std::count(began, seen.sayings.end(), "Long one."), 0);
    EXPECT_EQ(seen.progressAtSaying[began - seen.sayings.begin()], 0.0);

    bool third = false;
    scope.spawn(sayThenMark(voice, "Long one.", &third));
    ASSERT_TRUE(pumpUntil([&] { return voice->progress() > 0.05; }));
    // Stopping a clip clears saying and resets progress to 0, unlike a say that finishes and ends
    // at 1.
    runSync(voice->stop());
    EXPECT_EQ(voice->saying(), std::nullopt);
    EXPECT_EQ(voice->progress(), 0.0);
    ASSERT_TRUE(pumpUntil([&] { return third; }, 3000));
    // Every text in this test had a clip, so the device voice never spoke.
    EXPECT_EQ(voice->device->engine(), nullptr);
}

// The real player, with a note of every player made through it, so a test can ask whether
// anything is still being heard.
class WatchedPlayer : public engine::AudioPlayer {
public:
    // Every call is forwarded to the real player; ids records each player made, in order, and is
    // never pruned.
    int create(Events events) override {
        int id = real.create(std::move(events));
        ids.push_back(id);
        return id;
    }
    void dispose(int player) override { real.dispose(player); }
    void playUri(int player, std::string uri) override { real.playUri(player, std::move(uri)); }
    void playPcm(int player, std::vector<std::int16_t> samples, int sampleRate) override {
        real.playPcm(player, std::move(samples), sampleRate);
    }
    void beginPcm(int player, int sampleRate) override { real.beginPcm(player, sampleRate); }
    void pushPcm(int player, std::vector<std::int16_t> samples, bool last) override {
        real.pushPcm(player, std::move(samples), last);
    }
    void stop(int player) override { real.stop(player); }
    void setRate(int player, double rate) override { real.setRate(player, rate); }
    std::int64_t positionMs(int player) override { return real.positionMs(player); }

    // True while any recorded player reports a position of at least 0; a stopped player reports
    // -1.
    bool heard() {
        return std::any_of(ids.begin(), ids.end(), [&](int id) { return positionMs(id) >= 0; });
    }

    runner::GstAudioPlayer real;
    std::vector<int> ids;
};

class DroppedSayTest : public VoiceTest {
protected:
    // Replaces the suite's shared player with a fresh watched one for each test and clears it
    // afterwards.
    void SetUp() override { AudioOut::set(player); }
    void TearDown() override { AudioOut::set(nullptr); }
    std::shared_ptr<WatchedPlayer> player = std::make_shared<WatchedPlayer>();
};

// A screen left while it reads: the scope that awaited the say is destroyed mid-utterance.
TEST_F(DroppedSayTest, ASayDroppedWithItsScopeStopsAndClearsSayingAndProgress) {
    // A 4 s clip is still playing when the scope is dropped.
    clip("long.wav", 4000);
    const std::string recorded = "A long recorded sentence.";
    auto pack = packWithClips({{recorded, "long.wav"}});
    struct Case {
        const char* what;
        std::shared_ptr<ReadAloud> voice;
        std::string text;
    };
    // The third case gives the clip voice a text without a clip, so it is the device voice that
    // gets dropped under it.
    for (const Case& c :
         {Case{"device voice", device(), twentyWords},
          Case{"recorded clip", std::make_shared<ClipReadAloud>(pack, device(), 0.45), recorded},
          Case{"clip voice falling to the device",
               std::make_shared<ClipReadAloud>(pack, device(), 0.45), twentyWords}}) {
        SCOPED_TRACE(c.what);
        Observed seen(*c.voice);
        bool done = false;
        {
            // Destroying screen at the closing brace drops the say mid-utterance; done is never
            // expected to be set.
            TaskScope screen;
            screen.spawn(sayThenMark(c.voice, c.text, &done));
            ASSERT_TRUE(pumpUntil([&] { return c.voice->progress() > 0.1; }));
            ASSERT_TRUE(player->heard());
        }
        // Right after the drop, saying is cleared and progress is 0, and the listeners received
        // both final values.
        EXPECT_EQ(c.voice->saying(), std::nullopt);
        EXPECT_EQ(c.voice->progress(), 0.0);
        ASSERT_FALSE(seen.sayings.empty());
        EXPECT_EQ(seen.sayings.back(), std::nullopt) << "listeners were not told";
        ASSERT_FALSE(seen.progress.empty());
        EXPECT_EQ(seen.progress.back(), 0.0) << "listeners were not told";
        // Nothing is playing at once, nor after 500 ms more, and nothing further was published.
        EXPECT_FALSE(player->heard()) << "the voice went on playing";
        auto published = seen.sayings.size() + seen.progress.size();
        pumpFor(500);
        EXPECT_FALSE(player->heard());
        EXPECT_EQ(seen.sayings.size() + seen.progress.size(), published);
    }
}

// The voice is left fit for the next say of the same text.
TEST_F(DroppedSayTest, AVoiceWhoseSayWasDroppedSaysTheSameTextAgain) {
    // A 1500 ms clip, dropped after a tenth of it, then said again in full.
    clip("short.wav", 1500);
    const std::string recorded = "Say it again.";
    auto voice =
        std::make_shared<ClipReadAloud>(packWithClips({{recorded, "short.wav"}}), device(), 0.45);
    {
        TaskScope screen;
        bool done = false;
        screen.spawn(sayThenMark(voice, recorded, &done));
        ASSERT_TRUE(pumpUntil([&] { return voice->progress() > 0.1; }));
    }
    // Attached after the drop, so the first publication it sees must belong to the new say.
    Observed seen(*voice);
    runSync(voice->say(recorded));
    EXPECT_EQ(seen.sayings.front(), recorded);
    EXPECT_NE(std::find(seen.progress.begin(), seen.progress.end(), 1.0), seen.progress.end());
    EXPECT_EQ(voice->saying(), std::nullopt);
}

TEST(ClipRate, PlaybackRateFollowsTheSpeechRateWithinLimits) {
    struct Case {
        double rate, playback;
    };
    for (auto c : {Case{0.45, 1.0}, Case{0.9, 1.4}, Case{0.2, 0.6}, Case{0.54, 1.2},
                   Case{0.3, 2.0 / 3.0}, Case{0.0, 0.6}}) {
        SCOPED_TRACE(c.rate);
        EXPECT_NEAR(ClipReadAloud::playbackRate(c.rate), c.playback, 1e-9);
    }
}

// The offsets hold one entry per ASCII character plus a final one for the end, each a character
// index into the original text. An accented letter maps to its plain letter, curly quotes map to
// straight quotes, the ellipsis maps to three dots that all point at it, and an unknown symbol
// maps to a space.
TEST(FoldToAscii, KeepsOffsetsOfTheOriginalCharacters) {
    struct Case {
        std::string text, ascii;
        std::vector<int> offsets;
    };
    for (const Case& c : {
             // For "café ok" the end offset is 7, the count of characters and not of UTF-8 bytes.
             Case{"cat", "cat", {0, 1, 2, 3}},
             Case{"caf\u00e9 ok", "cafe ok", {0, 1, 2, 3, 4, 5, 6, 7}},
             Case{"\u201cHi\u201d", "\"Hi\"", {0, 1, 2, 3, 4}},
             Case{"a\u2026b", "a...b", {0, 1, 1, 1, 2, 3}},
             Case{"\u263a!", " !", {0, 1, 2}},
         }) {
        SCOPED_TRACE(c.text);
        auto folded = foldToAscii(c.text);
        EXPECT_EQ(folded.ascii, c.ascii);
        EXPECT_EQ(folded.offsets, c.offsets);
    }
}

} // namespace
