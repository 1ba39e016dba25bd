/*
 * Drives flite synthesis into one audio player and turns the player's position reports into word
 * progress. speak starts a synthesis whose SpeechStream forwards word timings and PCM chunks to
 * the player; the player's position events call _advance, which announces every word whose start
 * has been reached and may arm a one-shot timer for a word due before the next report. Completion
 * and errors come from the player or the synthesis task. A counter, _utterance, is raised by each
 * speak and stop, and every callback compares the value it captured so that events of an older
 * utterance are dropped.
 */
#include "src/audio/flite_speech_engine.h"

#include "src/audio/audio_out.h"

#include <algorithm>
#include <limits>

namespace qv {

namespace {
// The player reports positions every 50 ms; a word that starts sooner than that is looked for
// again at its own time, so the highlight is never a whole poll behind.
constexpr std::int64_t pollMs = 50;
} // namespace

FliteSpeechEngine::FliteSpeechEngine() = default;

// The timer callback holds a raw this, so it is removed here; cancelling the stream makes the
// worker stop and drops chunks still queued.
FliteSpeechEngine::~FliteSpeechEngine() {
    *_alive = false;
    _cancelWatch();
    if (_stream)
        _stream->cancel();
    if (_player)
        _player->dispose(_playerId);
}

// Example: rate 0.9 gives a stretch of 0.5 (faster), rate 0.225 gives 2.0 (slower), and a rate of
// 0.01 or below falls back to 1.0.
void FliteSpeechEngine::setRate(double rate) {
    // Flite's duration stretch: the default rate 0.45 is its natural speed.
    _stretch = rate > 0.01 ? 0.45 / rate : 1.0;
}

void FliteSpeechEngine::_ensurePlayer() {
    if (_player)
        return;
    _player = AudioOut::player();
    if (!_player)
        return;
    // The player is shared and may outlive this engine; the weak copy expires once _alive is
    // destroyed with the engine, so its late events are ignored.
    std::weak_ptr<bool> alive = _alive;
    engine::AudioPlayer::Events events;
    events.position = [this, alive](std::int64_t ms) {
        if (!alive.expired())
            _advance(ms);
    };
    events.completed = [this, alive] {
        if (!alive.expired())
            _finished();
    };
    events.error = [this, alive](std::string message) {
        if (!alive.expired())
            _failed(std::move(message));
    };
    // If no player was available, _player stays null and the next speak asks for one again.
    _playerId = _player->create(std::move(events));
}

void FliteSpeechEngine::speak(std::string text) {
    unsigned u = ++_utterance;
    if (_stream)
        _stream->cancel();
    _cancelWatch();
    _text = text;
    _length = int(g_utf8_strlen(text.c_str(), -1));
    _words.clear();
    _next = 0;
    _ensurePlayer();
    // The failure is posted rather than reported here, so the error handler never runs inside
    // speak.
    if (!_player) {
        _later([this, u] {
            if (u == _utterance)
                _failed("There is no audio output");
        });
        return;
    }
    _player->stop(_playerId);
    _stream = std::make_shared<SpeechStream>();
    // Word timings arrive before any audio, so the player is started only once the sample rate is
    // known.
    _stream->onBegin = [this, u](int sampleRate, std::vector<SpokenWord> words) {
        if (u != _utterance)
            return;
        _words = std::move(words);
        _player->beginPcm(_playerId, sampleRate);
    };
    _stream->onChunk = [this, u](std::vector<std::int16_t> samples, bool last) {
        if (u == _utterance)
            _player->pushPcm(_playerId, std::move(samples), last);
    };
    _scope.spawn(_synthesise(std::move(text), u, _stream), "speech synthesis");
}

Task<void> FliteSpeechEngine::_synthesise(std::string text, unsigned utterance,
                                          std::shared_ptr<SpeechStream> stream) {
    try {
        std::size_t made = co_await FliteSynth::shared().speak(text, _stretch, stream);
        // Blank text yields no audio, so the player would never report completion; it is completed
        // here instead.
        if (utterance == _utterance && made == 0)
            _finished(); // nothing to say
    } catch (const std::exception& e) {
        if (utterance == _utterance)
            _failed(e.what());
    }
}

Task<void> FliteSpeechEngine::stop() {
    // Raising the counter makes callbacks of the stopped stream and any pending timer ignore
    // themselves.
    ++_utterance;
    if (_stream)
        _stream->cancel();
    _cancelWatch();
    if (_player)
        _player->stop(_playerId);
    co_return;
}

std::int64_t FliteSpeechEngine::positionMs() const {
    return _player ? _player->positionMs(_playerId) : -1;
}

void FliteSpeechEngine::_advance(std::int64_t positionMs) {
    unsigned u = _utterance;
    // A progress handler may call speak or stop, which replaces _words; the counter check then
    // returns before the old loop reads the new list.
    while (_next < _words.size() && _words[_next].startMs <= positionMs) {
        const SpokenWord& w = _words[_next++];
        if (_handlers.progress)
            _handlers.progress(_text, w.start, w.end, w.word);
        if (u != _utterance)
            return;
    }
    _watchNextWord(positionMs);
}

void FliteSpeechEngine::_watchNextWord(std::int64_t positionMs) {
    _cancelWatch();
    if (_next >= _words.size())
        return;
    // Example: next word at 1230 ms, position 1200 ms, so the gap is 30 ms and a 30 ms timer is
    // set; a gap of 50 ms or more is left to the next position report.
    std::int64_t gap = _words[_next].startMs - positionMs;
    if (gap >= pollMs)
        return;
    _watch = g_timeout_add(
        guint(std::max<std::int64_t>(gap, 1)),
        [](gpointer data) -> gboolean {
            auto* self = static_cast<FliteSpeechEngine*>(data);
            self->_watch = 0;
            std::int64_t pos = self->positionMs();
            if (pos >= 0)
                self->_advance(pos);
            return G_SOURCE_REMOVE;
        },
        this);
}

void FliteSpeechEngine::_cancelWatch() {
    if (_watch) {
        g_source_remove(_watch);
        _watch = 0;
    }
}

void FliteSpeechEngine::_finished() {
    unsigned u = _utterance;
    _cancelWatch();
    // Words the last poll did not reach, then the end of the text, so a finished utterance
    // always reaches the end.
    _advance(std::numeric_limits<std::int64_t>::max());
    if (u != _utterance)
        return;
    // Reporting the full length as both offsets gives a progress of exactly 1 to handlers that
    // divide end by length.
    if (_length > 0 && _handlers.progress)
        _handlers.progress(_text, _length, _length, "");
    if (u == _utterance && _handlers.completed)
        _handlers.completed();
}

void FliteSpeechEngine::_failed(std::string message) {
    _cancelWatch();
    if (_stream)
        _stream->cancel();
    if (_handlers.error)
        _handlers.error(std::move(message));
}

// Runs fn on a later main-loop iteration; the Call is freed by the destroy notifier, and fn is
// skipped if the engine has gone meanwhile.
void FliteSpeechEngine::_later(std::function<void()> fn) {
    struct Call {
        std::weak_ptr<bool> alive;
        std::function<void()> fn;
    };
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* c = static_cast<Call*>(data);
            if (!c->alive.expired())
                c->fn();
            return G_SOURCE_REMOVE;
        },
        new Call{_alive, std::move(fn)}, [](gpointer data) { delete static_cast<Call*>(data); });
}

} // namespace qv
