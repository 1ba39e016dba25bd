// What is really heard: speech and a sped-up clip played through a PulseAudio null sink that the
// test starts itself, recorded from the sink's monitor and measured.

#include "content_model/audio/read_aloud.h"
#include "runner/plugins/gst_audio_player.h"
#include "src/audio/audio_out.h"
#include "src/audio/clip_read_aloud.h"
#include "src/audio/device_read_aloud.h"
#include "src/audio/flite_synth.h"
#include "src/content/content_pack.h"
#include "src/content/pack_source.h"
#include "tests/audio/sound_files.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace qv;
using qv::testing::pumpFor;
using qv::testing::pumpUntil;
using qv::testing::runSync;

namespace {

// One rate for the null sink, the recording, the conversion of synthesised samples to milliseconds
// and the tone clip.
constexpr int rate = 16000;

// A child process ended by its PID.
class Child {
public:
    // argv is copied into a null-terminated char* array that borrows argv's buffers until spawning
    // returns. DO_NOT_REAP_CHILD leaves the PID for waitpid in stop, and SEARCH_PATH finds tools
    // by name. A stdoutFd of -1 keeps the parent's stdout. On failure pid_ is 0, so running() is
    // false and stop does nothing.
    Child(std::vector<std::string> argv, gchar** envp, int stdoutFd = -1) {
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        GError* error = nullptr;
        if (!g_spawn_async_with_fds(nullptr, args.data(), envp,
                                    GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH),
                                    nullptr, nullptr, &pid_, -1, stdoutFd, -1, &error)) {
            ADD_FAILURE() << "could not start " << argv[0] << ": " << error->message;
            g_clear_error(&error);
            pid_ = 0;
        }
    }
    // A Child going out of scope ends its process.
    ~Child() { stop(); }
    bool running() const { return pid_ > 0; }
    // SIGTERM, then waitpid blocks until the process exits; pid_ is reset so that an explicit stop
    // followed by the destructor's stop does nothing the second time.
    void stop() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    GPid pid_ = 0;
};

// A PulseAudio daemon of the test's own with one null sink, "qvnull", at 16 kHz mono.
class NullSinkServer {
public:
    // Writes a pulse.pa that loads a mono null sink at rate and an anonymous unix socket in the
    // temporary directory. The runtime paths and HOME point into the same directory, so the
    // daemon's files stay there. The daemon gets -n and -F to load only that file. With
    // --daemonize=no the spawned PID is the daemon itself, so the Child's SIGTERM ends it.
    explicit NullSinkServer(const qv::testing::TempDir& dir) : dir_(dir) {
        std::string runtime = dir.file("runtime");
        g_mkdir_with_parents(runtime.c_str(), 0700);
        socket_ = dir.file("native");
        std::ofstream(dir.file("pulse.pa"))
            << "load-module module-null-sink sink_name=qvnull rate=" << rate << " channels=1\n"
            << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket_
            << "\n";
        env_ = g_get_environ();
        env_ = g_environ_setenv(env_, "XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
        env_ = g_environ_setenv(env_, "PULSE_RUNTIME_PATH", runtime.c_str(), TRUE);
        env_ = g_environ_setenv(env_, "HOME", dir.path().c_str(), TRUE);
        daemon_ = std::make_unique<Child>(
            std::vector<std::string>{"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                                     "-F", dir.file("pulse.pa"), "--system=no", "--disallow-exit",
                                     "--use-pid-file=no",
                                     "--log-target=file:" + dir.file("pulse.log")},
            env_);
    }
    // The daemon is stopped before the environment it was spawned with is freed.
    ~NullSinkServer() {
        daemon_.reset();
        g_strfreev(env_);
    }
    // The socket file appearing counts as the server being ready; the wait polls for up to 10 s.
    bool waitReady() {
        return pumpUntil([&] { return g_file_test(socket_.c_str(), G_FILE_TEST_EXISTS); }, 10000);
    }
    std::string server() const { return "unix:" + socket_; }

    // Records the sink's monitor into a raw file until stopped.
    std::unique_ptr<Child> record(const std::string& path) {
        // The child takes this descriptor as its stdout, and the parent closes its own copy once
        // the child is spawned.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        auto child = std::make_unique<Child>(
            std::vector<std::string>{"parec", "--server=" + server(), "--device=qvnull.monitor",
                                     "--format=s16le", "--rate=16000", "--channels=1", "--raw",
                                     "--latency-msec=20"},
            env_, fd);
        close(fd);
        return child;
    }

private:
    const qv::testing::TempDir& dir_;
    std::string socket_;
    gchar** env_ = nullptr;
    std::unique_ptr<Child> daemon_;
};

// Reads the whole raw recording as bytes and keeps channel one of one, i.e. every s16le sample.
std::vector<std::int16_t> readRaw(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream bytes;
    bytes << f.rdbuf();
    return qv::testing::firstChannel(bytes.str(), 1);
}

// The sample count the synthesiser produces for the text at rate 1.0, which the test uses as the
// expected length of the heard speech.
Task<std::size_t> synthesisedSamples(std::string text) {
    auto stream = std::make_shared<SpeechStream>();
    co_return co_await FliteSynth::shared().speak(text, 1.0, stream);
}

TEST(PulsePlayback, SpeechIsHeardAtItsLengthAndAClipAtRateOnePointFourKeepsItsPitch) {
    // Skips the test when either tool is not on the PATH.
    for (const char* tool : {"pulseaudio", "parec"})
        if (gchar* found = g_find_program_in_path(tool))
            g_free(found);
        else
            GTEST_SKIP() << tool << " is not installed";
    qv::testing::TempDir dir;
    NullSinkServer pulse(dir);
    ASSERT_TRUE(pulse.waitReady()) << "the PulseAudio server did not start";
    // The player reads its sink description from QUORVIK_AUDIO_SINK; this one targets the test's
    // own server and null sink.
    std::string sink = "pulsesink server=" + pulse.server() + " device=qvnull";
    g_setenv("QUORVIK_AUDIO_SINK", sink.c_str(), TRUE);
    AudioOut::set(std::make_shared<runner::GstAudioPlayer>());

    // Speech from the device voice.
    const std::string sentence = "Look at the pictures in the top row and find the one that "
                                 "goes with the picture below.";
    // Samples become milliseconds at 16 kHz: 32000 samples would give 2000 ms.
    double expectedMs = double(runSync(synthesisedSamples(sentence))) * 1000.0 / rate;
    auto voice = std::make_shared<DeviceReadAloud>("en-US", 0.45);
    {
        auto recorder = pulse.record(dir.file("speech.raw"));
        // The 400 ms before lets parec start recording before the speech begins; the 600 ms after
        // catches its tail.
        pumpFor(400);
        runSync(voice->say(sentence));
        pumpFor(600);
        recorder->stop();
    }
    auto speech = readRaw(dir.file("speech.raw"));
    int heardMs = qv::testing::audibleMs(speech, rate, 0.01);
    EXPECT_GT(heardMs, 0.75 * expectedMs) << "expected about " << expectedMs << " ms";
    EXPECT_LT(heardMs, 1.1 * expectedMs) << "expected about " << expectedMs << " ms";
    // Speech, not a tone or noise: louder and quieter stretches alternate.
    int windows = 0, loud = 0;
    // Windows of rate / 50 = 320 samples, i.e. 20 ms. windows counts those above 0.002 RMS, loud
    // those above 0.03. More than a quarter must be loud, but not all, which rules out both a
    // steady tone and faint noise.
    for (std::size_t at = 0; at + rate / 50 <= speech.size(); at += rate / 50) {
        std::vector<std::int16_t> part(speech.begin() + at, speech.begin() + at + rate / 50);
        double level = qv::testing::rms(part);
        windows += level > 0.002;
        loud += level > 0.03;
    }
    EXPECT_GT(loud, windows / 4);
    EXPECT_LT(loud, windows);

    // A two-second 440 Hz clip at speech rate 0.63, which plays it 1.4 times as fast.
    qv::testing::writeWav(dir.file("tone.wav"), qv::testing::tone(440, 2000, rate, 0.4), rate);
    auto pack = std::make_shared<ContentPack>();
    pack->source = std::make_shared<FilePackSource>(dir.path());
    pack->clips[speakable("Listen to this.")] = "tone.wav";
    auto clips = std::make_shared<ClipReadAloud>(pack, voice, 0.63);
    // The clip voice at speech rate 0.63 must play its clips 1.4 times as fast.
    ASSERT_NEAR(ClipReadAloud::playbackRate(0.63), 1.4, 1e-9);
    {
        auto recorder = pulse.record(dir.file("clip.raw"));
        pumpFor(400);
        runSync(clips->say("Listen to this."));
        pumpFor(400);
        recorder->stop();
    }
    auto clip = readRaw(dir.file("clip.raw"));
    // 2000 / 1.4 is about 1429 ms heard, within 10%, about 143 ms.
    EXPECT_NEAR(qv::testing::audibleMs(clip, rate, 0.05), 2000 / 1.4, 2000 / 1.4 * 0.1);
    // The pitch must stay at 440 Hz within 4%, about 17.6 Hz, so the faster play did not raise it.
    EXPECT_NEAR(qv::testing::zeroCrossingHz(clip, rate, 0.05), 440, 440 * 0.04);
    // The device voice's engine exists, since the speech part of this test used that voice.
    EXPECT_EQ(voice->engine() != nullptr, true);

    // Clears the global player and the sink variable, so later tests do not inherit them.
    AudioOut::set(nullptr);
    g_unsetenv("QUORVIK_AUDIO_SINK");
}

} // namespace
