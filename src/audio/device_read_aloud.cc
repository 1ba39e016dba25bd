#include "src/audio/device_read_aloud.h"

#include "content_model/audio/read_aloud.h"
#include "engine/async/errors.h"
#include "engine/async/scope.h"
#include "engine/async/timers.h"
#include "src/audio/flite_speech_engine.h"

#include <glib.h>

#include <algorithm>

namespace qv {

DeviceReadAloud::DeviceReadAloud(std::string locale, double rate,
                                 std::unique_ptr<SpeechEngine> engine)
    : locale(std::move(locale)), rate(rate), _engine(std::move(engine)) {}

DeviceReadAloud::~DeviceReadAloud() {
    if (_pending)
        _pending->done.signal();
}

unsigned DeviceReadAloud::timeoutMs(const std::string& spoken) {
    return unsigned(g_utf8_strlen(spoken.c_str(), -1)) * 150 + 3000;
}

void DeviceReadAloud::_init() {
    if (_ready)
        return;
    if (!_engine)
        _engine = std::make_unique<FliteSpeechEngine>();
    _engine->setLanguage(locale);
    _engine->setRate(rate);
    SpeechEngine::Handlers handlers;
    handlers.completed = [this] {
        if (_pending)
            _pending->completed = true;
        _finish();
    };
    handlers.error = [this](std::string message) {
        g_message("speech engine: %s", message.c_str());
        _finish();
    };
    handlers.progress = [this](const std::string& text, int, int end, const std::string&) {
        glong length = g_utf8_strlen(text.c_str(), -1);
        if (length > 0)
            _setProgress(std::clamp(double(end) / double(length), 0.0, 1.0));
    };
    _engine->setHandlers(std::move(handlers));
    _ready = true;
}

void DeviceReadAloud::_finish() {
    if (auto pending = std::exchange(_pending, nullptr))
        pending->done.signal();
}

Task<void> DeviceReadAloud::_quiet() {
    if (_pending)
        _finish();
    // The engine is told to stop even with nothing pending: an utterance that outlived its
    // time-out may still be heard.
    co_await _engine->stop();
}

Task<void> DeviceReadAloud::say(std::string text) {
    auto keep = shared_from_this();
    // A newer say of the same text must not have its saying cleared by this one.
    unsigned mine = ++_says;
    Dropped dropped{this, mine};
    // Progress first: whoever sees the new text must not see the last text's progress on it.
    _setProgress(0);
    _setSaying(text);
    try {
        _init();
        co_await _quiet();
        auto pending = std::make_shared<Pending>();
        _pending = pending;
        std::string spoken = speakable(text);
        _engine->speak(spoken);
        try {
            co_await withTimeout(pending->done.wait(), timeoutMs(spoken));
        } catch (const TimeoutError&) {
            g_message("speech engine gave no completion in time");
        }
        if (_pending == pending)
            _pending.reset();
        if (pending->completed && mine == _says && _saying == text)
            _setProgress(1);
    } catch (const std::exception& e) {
        g_message("device voice: %s", e.what());
    }
    dropped.ended = true;
    if (mine == _says && _saying == text)
        _setSaying(std::nullopt);
}

namespace {

// keep: the voice, which owns the engine, lives until the engine has stopped.
Task<void> quietEngine(std::shared_ptr<ReadAloud> keep, SpeechEngine* engine) {
    try {
        co_await engine->stop();
    } catch (const std::exception& e) {
        g_message("device voice: %s", e.what());
    }
}

} // namespace

void DeviceReadAloud::_dropped(unsigned say) {
    if (say != _says)
        return;
    _finish();
    _setSaying(std::nullopt);
    _setProgress(0);
    // Nothing awaits this any more; the engine is still told to stop, so nothing goes on
    // being heard after its listener has gone.
    if (_ready)
        spawnDetached(quietEngine(shared_from_this(), _engine.get()), "quieting the device voice");
}

Task<void> DeviceReadAloud::stop() {
    auto keep = shared_from_this();
    _setSaying(std::nullopt);
    try {
        if (_ready)
            co_await _quiet();
    } catch (const std::exception& e) {
        g_message("device voice: %s", e.what());
    }
}

void DeviceReadAloud::_setSaying(std::optional<std::string> value) {
    if (_saying == value)
        return;
    _saying = std::move(value);
    _sayingChanged.emit();
}

void DeviceReadAloud::_setProgress(double value) {
    if (_progress == value)
        return;
    _progress = value;
    _progressChanged.emit();
}

} // namespace qv
