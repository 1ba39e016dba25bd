/*
 * Plays a pack's recorded clips for a text, and falls back to the device voice for texts without
 * clips. Each say stops what was playing, takes a new generation number and plays the clips in
 * turn on one lazily made player, waiting on Completions that the player's events settle. Stale
 * work compares its generation with _generation and stands down; stop and _dropped bump it. Saying
 * and progress are this voice's own while a clip plays, else the device voice's.
 */
#include "src/audio/clip_read_aloud.h"

#include "content_model/audio/read_aloud.h"
#include "engine/async/timers.h"
#include "src/audio/audio_out.h"
#include "src/content/asset_bundle.h"
#include "src/content/content_pack.h"
#include "src/content/pack_source.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qv {

namespace {

int characters(const std::string& text) {
    return int(g_utf8_strlen(text.c_str(), -1));
}

std::string fileUri(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri)
        throw std::runtime_error("not a file path: " + path);
    std::string out = uri;
    g_free(uri);
    return out;
}

} // namespace

ClipReadAloud::ClipReadAloud(std::shared_ptr<const ContentPack> pack,
                             std::shared_ptr<DeviceReadAloud> device, double rate)
    : pack(std::move(pack)), device(std::move(device)), rate(rate) {
    _deviceSaying = this->device->signalSaying().connect([this] { _sayingChanged.emit(); });
    _deviceProgress = this->device->signalProgress().connect([this] { _progressChanged.emit(); });
}

ClipReadAloud::~ClipReadAloud() {
    *_alive = false;
    _deviceSaying.disconnect();
    _deviceProgress.disconnect();
    if (_player)
        _player->dispose(_playerId);
}

std::optional<std::string> ClipReadAloud::saying() const {
    return _saying ? _saying : device->saying();
}

double ClipReadAloud::progress() const {
    return _saying ? _progress : device->progress();
}

double ClipReadAloud::playbackRate(double rate) {
    // Example: the default 0.45 gives 1.0; 0.9 gives 2.0, clamped to 1.4; 0.2 gives about 0.44,
    // clamped to 0.6.
    return std::clamp(rate / 0.45, 0.6, 1.4);
}

std::optional<std::string> ClipReadAloud::clipFor(const std::string& text) const {
    auto it = pack->clips.find(speakable(text));
    if (it == pack->clips.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::vector<std::string>> ClipReadAloud::clipsFor(const std::string& text) const {
    if (auto one = clipFor(text))
        return std::vector<std::string>{*one};
    // Otherwise the text must split into exactly a body and an answer sentence, each with its own
    // clip; one missing clip means the whole text has none.
    auto parts = splitAnswerSuffix(text);
    if (parts.size() != 2)
        return std::nullopt;
    auto body = clipFor(parts[0]);
    auto answer = clipFor(parts[1]);
    if (!body || !answer)
        return std::nullopt;
    return std::vector<std::string>{*body, *answer};
}

std::string ClipReadAloud::_source(const std::string& path) const {
    const PackSource* source = pack->source.get();
    switch (source ? source->kind() : PackSource::Kind(-1)) {
    case PackSource::Kind::asset: {
        auto* assets = static_cast<const AssetPackSource*>(source);
        return fileUri(assets->bundle()->pathOf(assets->folder() + "/" + path));
    }
    case PackSource::Kind::file:
        return fileUri(static_cast<const FilePackSource*>(source)->folder() + "/" + path);
    case PackSource::Kind::network:
        return resolveAddress(static_cast<const NetworkPackSource*>(source)->base(), path);
    }
    throw std::runtime_error("pack source");
}

void ClipReadAloud::_makePlayer() {
    if (_player)
        return;
    // Without an output this throws inside the say's try, so the text falls back to the device
    // voice.
    auto player = AudioOut::player();
    if (!player)
        throw std::runtime_error("There is no audio output");
    std::weak_ptr<bool> alive = _alive;
    engine::AudioPlayer::Events events;
    events.started = [this, alive] {
        if (!alive.expired() && _clipStarted)
            _clipStarted->signal();
    };
    events.duration = [this, alive](std::int64_t ms) {
        if (!alive.expired())
            _durationMs = ms;
    };
    events.position = [this, alive](std::int64_t ms) {
        if (!alive.expired() && _onPosition)
            _onPosition(ms);
    };
    events.completed = [this, alive] {
        if (!alive.expired() && _clipDone)
            _clipDone->signal();
    };
    // An error settles both the start wait and the end wait, so whichever the say is awaiting
    // throws.
    events.error = [this, alive](std::string message) {
        if (alive.expired())
            return;
        if (_clipStarted)
            _clipStarted->fail(message);
        if (_clipDone)
            _clipDone->fail(message);
    };
    _playerId = player->create(std::move(events));
    _player = std::move(player);
}

Task<void> ClipReadAloud::say(std::string text) {
    auto keep = shared_from_this();
    // Clips are looked up before the stop, and the generation is taken after it, so the stop's own
    // bump cannot make this say stale.
    auto clips = clipsFor(text);
    co_await stop();
    unsigned g = ++_generation;
    Dropped dropped{this, g};
    if (!clips) {
        // The device voice's own say looks after itself when dropped.
        dropped.ended = true;
        co_await device->say(text);
        co_return;
    }
    // Progress first: whoever sees the new text must not see the last text's progress on it.
    _setProgress(0);
    _setSaying(text);
    bool started = false;
    bool failed = false;
    try {
        // A stop or a newer say fails the pending completion, which lands in this catch; the
        // _current check keeps such stale ends silent.
        co_await _playClips(text, *clips, g, &started);
    } catch (const std::exception& e) {
        if (_current(g))
            g_message("clip voice: %s", e.what());
        failed = true;
    }
    _onPosition = nullptr;
    if (failed && _current(g)) {
        _setSaying(std::nullopt);
        if (_player)
            _player->stop(_playerId);
        dropped.ended = true;
        // Falls back only when no clip had begun, so a recording already partly heard is not
        // spoken again by the device.
        if (!started)
            co_await device->say(text);
    }
    dropped.ended = true;
    if (_current(g) && _saying == text)
        _setSaying(std::nullopt);
}

void ClipReadAloud::_dropped(unsigned g) {
    // A newer say or a stop has already reset everything, so a stale drop must leave it alone.
    if (!_current(g))
        return;
    ++_generation;
    _onPosition = nullptr;
    _clipStarted.reset();
    _clipDone.reset();
    if (_player)
        _player->stop(_playerId);
    _setSaying(std::nullopt);
    _setProgress(0);
}

Task<void> ClipReadAloud::_playClips(std::string text, std::vector<std::string> clips, unsigned g,
                                     bool* started) {
    // Parts mirror the clips: the whole text for one clip, body and answer for two.
    std::vector<std::string> parts =
        clips.size() == 1 ? std::vector<std::string>{text} : splitAnswerSuffix(text);
    int total = 0;
    for (auto& part : parts)
        total += characters(part);
    total = std::max(total, 1);
    double playback = playbackRate(rate);
    _makePlayer();
    int done = 0;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (!_current(g))
            co_return;
        auto finished = std::make_shared<Completion>();
        _clipDone = finished;
        if (std::abs(playback - _playbackRate) > 0.01) {
            _player->setRate(_playerId, playback);
            _playbackRate = playback;
        }
        auto begun = std::make_shared<Completion>();
        _clipStarted = begun;
        _durationMs = -1;
        _player->playUri(_playerId, _source(clips[i]));
        // A clip that has not started within startLimitMs throws here, before started is set.
        co_await withTimeout(begun->wait(), startLimitMs);
        *started = true;
        int h = i < parts.size() ? characters(parts[i]) : 0;
        // Progress weights each clip by its characters. Example: parts of 12 and 16 characters
        // give total 28; halfway through the first, progress is 0.5 × 12 / 28 ≈ 0.21, and 12 / 28
        // ≈ 0.43 once it ends.
        _onPosition = [this, g, done, h, total](std::int64_t ms) {
            if (!_current(g) || _durationMs <= 0)
                return;
            double within = std::clamp(double(ms) / double(_durationMs), 0.0, 1.0);
            _setProgress((done + within * h) / total);
        };
        // A sink that stalls must not keep the say waiting for ever.
        unsigned limit =
            _durationMs > 0 ? unsigned(double(_durationMs) / playback) + clipSlackMs : clipLimitMs;
        // Example: a 10000 ms clip at playback 1.4 may take 10000 / 1.4 ≈ 7142 ms plus 5000 ms of
        // slack, 12142 ms in all; with no known duration the limit is clipLimitMs.
        co_await withTimeout(finished->wait(), limit);
        _onPosition = nullptr;
        done += h;
        if (_current(g))
            _setProgress(double(done) / total);
    }
}

Task<void> ClipReadAloud::stop() {
    auto keep = shared_from_this();
    // Bumping the generation first makes every say and position callback in flight stale before
    // anything is cleared.
    ++_generation;
    _setSaying(std::nullopt);
    _setProgress(0);
    _onPosition = nullptr;
    if (_player)
        _player->stop(_playerId);
    // A say waiting for the clip it played ends now, quietly.
    if (auto c = std::exchange(_clipStarted, nullptr))
        c->fail("stopped");
    if (auto c = std::exchange(_clipDone, nullptr))
        c->fail("stopped");
    co_await device->stop();
}

void ClipReadAloud::_setSaying(std::optional<std::string> value) {
    if (_saying == value)
        return;
    // Taken before the change, so the comparison below sees whether switching between clip and
    // device progress moved the shown value.
    double before = progress();
    _saying = std::move(value);
    _sayingChanged.emit();
    // Which progress is shown depends on whose saying it is.
    if (progress() != before)
        _progressChanged.emit();
}

void ClipReadAloud::_setProgress(double value) {
    if (_progress == value)
        return;
    _progress = value;
    _progressChanged.emit();
}

} // namespace qv
