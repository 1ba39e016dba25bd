// The GStreamer audio player: clips from files, streamed PCM, stop, rate and failures reported
// as events, on the sink chosen by QUORVIK_AUDIO_SINK.

#include "runner/plugins/gst_audio_player.h"
#include "tests/audio/sound_files.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

#include <glib.h>

using namespace qv;
using qv::testing::pumpFor;
using qv::testing::pumpUntil;

namespace {

// Everything one player reported.
struct Record {
    // Counts of started and completed events; the tests that play to the end expect exactly one of
    // each.
    int started = 0;
    int completed = 0;
    // Every position event, in arrival order; the tests expect them sorted, so the position never
    // goes back within one play.
    std::vector<std::int64_t> positions;
    // Stays -1 until a duration event arrives, so a test can tell "never reported" from a
    // zero-length clip.
    std::int64_t duration = -1;
    std::vector<std::string> errors;
};

class GstAudioPlayerTest : public ::testing::Test {
protected:
    // Wires every event to the given Record by reference, so the Record must outlive the returned
    // player id; each test keeps its Record on the stack until it ends.
    int make(Record& r) {
        engine::AudioPlayer::Events e;
        e.started = [&r] { ++r.started; };
        e.completed = [&r] { ++r.completed; };
        e.position = [&r](std::int64_t ms) { r.positions.push_back(ms); };
        e.duration = [&r](std::int64_t ms) { r.duration = ms; };
        e.error = [&r](std::string m) { r.errors.push_back(m); };
        return player.create(e);
    }
    std::string wav(const std::string& name, int ms) {
        auto path = dir.file(name);
        qv::testing::writeWav(path, qv::testing::tone(440, ms, 16000), 16000);
        return "file://" + path;
    }

    qv::testing::TempDir dir;
    runner::GstAudioPlayer player;
};

TEST_F(GstAudioPlayerTest, PlaysAClipToTheEndWithDurationAndRisingPositions) {
    Record r;
    int id = make(r);
    player.playUri(id, wav("a.wav", 600));
    // Waiting for either completion or an error lets a failing play stop the wait early, so the
    // EXPECTs below report the error instead of a 10 s time-out.
    ASSERT_TRUE(pumpUntil([&] { return r.completed || !r.errors.empty(); }, 10000));
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.started, 1);
    EXPECT_EQ(r.completed, 1);
    // A 600 ms tone must be reported within 30 ms of its length.
    EXPECT_NEAR(double(r.duration), 600, 30);
    // At least three sorted positions, the last past half the clip, show the position was reported
    // repeatedly during playback and not just once.
    ASSERT_GE(r.positions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(r.positions.begin(), r.positions.end()));
    EXPECT_GT(r.positions.back(), 300);
    player.dispose(id);
}

TEST_F(GstAudioPlayerTest, OpusClipPlays) {
    auto wavPath = dir.file("b.wav");
    qv::testing::writeWav(wavPath, qv::testing::tone(300, 500, 16000), 16000);
    ASSERT_TRUE(qv::testing::encodeOpus(wavPath, dir.file("b.opus")));
    Record r;
    int id = make(r);
    player.playUri(id, "file://" + dir.file("b.opus"));
    ASSERT_TRUE(pumpUntil([&] { return r.completed || !r.errors.empty(); }, 10000));
    EXPECT_TRUE(r.errors.empty());
    EXPECT_NEAR(double(r.duration), 500, 40);
}

TEST_F(GstAudioPlayerTest, UnplayableSourcesReportErrorsAndThePlayerStaysUsable) {
    std::string notAudio = dir.file("not-audio.wav");
    g_file_set_contents(notAudio.c_str(), "this is text, not sound", -1, nullptr);
    // Four sources fail in different ways: a file that does not exist, a file that is text, a
    // string that is no URI, and an HTTP address on port 9 of the local host.
    for (std::string uri :
         {"file://" + dir.file("missing.wav"), "file://" + notAudio, std::string("not an address"),
          std::string("http://127.0.0.1:9/x.ogg")}) {
        SCOPED_TRACE(uri);
        Record r;
        int id = make(r);
        player.playUri(id, uri);
        // Ends on the error or, if the source somehow played, on completion, so the EXPECTs below
        // catch that case instead of timing out.
        ASSERT_TRUE(pumpUntil([&] { return !r.errors.empty() || r.completed; }, 10000));
        EXPECT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.completed, 0);
        // The same player plays the next clip.
        player.playUri(id, wav("ok.wav", 200));
        // The Record still holds the earlier error; completed rising above zero is what shows the
        // same id recovered.
        ASSERT_TRUE(pumpUntil([&] { return r.completed > 0; }, 10000));
        player.dispose(id);
    }
}

TEST_F(GstAudioPlayerTest, StreamedPcmPlaysChunksPushedLater) {
    Record r;
    int id = make(r);
    // The stream is opened at 16 kHz before any samples exist, and the pumps let it settle, so
    // every chunk arrives after playback was set up.
    player.beginPcm(id, 16000);
    pumpFor(30);
    auto chunk = qv::testing::tone(220, 100, 16000);
    for (int i = 0; i < 5; ++i) {
        player.pushPcm(id, chunk, false);
        pumpFor(10);
    }
    // Six 100 ms chunks, the last flagged as final, make 600 ms of sound; a last position between
    // 400 and 650 allows for where the final report lands.
    player.pushPcm(id, chunk, true);
    ASSERT_TRUE(pumpUntil([&] { return r.completed || !r.errors.empty(); }, 10000));
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.started, 1);
    ASSERT_FALSE(r.positions.empty());
    EXPECT_GE(r.positions.back(), 400);
    EXPECT_LE(r.positions.back(), 650);
}

TEST_F(GstAudioPlayerTest, EmptyPcmCompletesWithoutSound) {
    Record r;
    int id = make(r);
    // An empty sample vector must complete without a started event or an error.
    player.playPcm(id, {}, 16000);
    ASSERT_TRUE(pumpUntil([&] { return r.completed > 0; }, 5000));
    EXPECT_EQ(r.started, 0);
    EXPECT_TRUE(r.errors.empty());
}

TEST_F(GstAudioPlayerTest, StopSilencesAtOnceAndDropsLaterEvents) {
    Record r;
    int id = make(r);
    // A 2 s tone, stopped 200 ms after it started, so most of it is still to come.
    player.playPcm(id, qv::testing::tone(440, 2000, 16000), 16000);
    ASSERT_TRUE(pumpUntil([&] { return r.started > 0; }, 5000));
    pumpFor(200);
    player.stop(id);
    // Checked before any pumping: the position is -1 as soon as stop returns.
    EXPECT_EQ(player.positionMs(id), -1);
    auto seen = r.positions.size();
    // 2300 ms outlasts the rest of the tone, so any completion or position that stop failed to
    // drop would have been recorded by now.
    pumpFor(2300);
    EXPECT_EQ(r.completed, 0);
    EXPECT_EQ(r.positions.size(), seen);
    EXPECT_TRUE(r.errors.empty());
}

TEST_F(GstAudioPlayerTest, RateMovesThePositionFaster) {
    Record r;
    int id = make(r);
    // The rate is set on the id before playUri, and it must apply to the play that follows.
    player.setRate(id, 1.4);
    player.playUri(id, wav("c.wav", 1500));
    ASSERT_TRUE(pumpUntil([&] { return r.completed || !r.errors.empty(); }, 10000));
    ASSERT_TRUE(r.errors.empty());
    EXPECT_NEAR(double(r.duration), 1500, 40);
    // Positions are of the clip, so they still reach its end though fewer polls fit in.
    ASSERT_FALSE(r.positions.empty());
    EXPECT_GT(r.positions.back(), 1200);
    // 1500u / 50u * 0.9 is 27.0: fewer positions than 90% of one every 50 ms over 1.5 s means the
    // play took less wall time than the clip's length.
    EXPECT_LT(r.positions.size(), 1500u / 50u * 0.9);
}

} // namespace
