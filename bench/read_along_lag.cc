// read_along_lag: reads one sentence aloud with the device voice through the real audio player
// while a read-along text follows it, and prints, one line each, when the lit word changed and
// when that change was next painted, on the monotonic clock (microseconds):
//   lit <word index> <word> <time changed> <time painted>
//   said <time say started> <time say ended>
// bench/read_along_lag.py runs it against a PulseAudio null sink that it records, and compares
// these times with the word onsets heard in the recording. Needs a display and
// QUORVIK_AUDIO_SINK pointing at the sink.

#include "runner/plugins/gst_audio_player.h"
#include "src/app_scope.h"
#include "src/audio/audio_out.h"
#include "src/play/read_along_text.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"

#include <gtkmm.h>

#include <cstdio>
#include <iostream>

using namespace qv;

int main(int argc, char** argv) {
    const std::string sentence =
        argc > 1 ? argv[1] : "Red, blue, green, yellow, purple, orange, silver, brown.";
    Gtk::Main kit(argc, argv);
    AudioOut::set(std::make_shared<runner::GstAudioPlayer>());

    qv::testing::TestHousehold home;
    home.withPack("cogat", "2");
    std::shared_ptr<AppState> state = home.openLoaded();

    Gtk::Window window;
    auto* scope = Gtk::make_managed<AppScope>(state);
    auto* text = Gtk::make_managed<ReadAlongText>(sentence);
    scope->pack_start(*text);
    window.add(*scope);
    window.set_default_size(640, 200);
    window.show_all();
    qv::testing::pumpFor(300);

    struct Change {
        int word;
        gint64 at;
        gint64 painted = 0;
    };
    std::vector<Change> changes;
    text->signalLit().connect([&](int word) { changes.push_back({word, g_get_monotonic_time()}); });
    text->label().signal_draw().connect_notify(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
            const gint64 now = g_get_monotonic_time();
            for (Change& c : changes)
                if (!c.painted)
                    c.painted = now;
        },
        true);

    // A warm-up say, so the voice, the synthesiser and the player are set up before timing.
    qv::testing::runSync(state->voice()->say("Ready."));
    qv::testing::pumpFor(500);
    changes.clear();

    const gint64 started = g_get_monotonic_time();
    qv::testing::runSync(state->voice()->say(sentence));
    const gint64 ended = g_get_monotonic_time();
    qv::testing::pumpFor(300);

    const auto words = ReadAlongText::words(sentence);
    for (const Change& c : changes)
        std::printf("lit %d %s %lld %lld\n", c.word,
                    c.word >= 0 ? words[std::size_t(c.word)].word.c_str() : "-", (long long)c.at,
                    (long long)c.painted);
    std::printf("said %lld %lld\n", (long long)started, (long long)ended);
    AudioOut::set(nullptr);
    return 0;
}
