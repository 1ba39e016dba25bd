/*
 * Holds the application's state — settings, the household's child profiles, the chosen child's
 * answers, saved items and open content pack, and the read-aloud voice. It tells listeners what
 * changed through _notify with Changes flags. Settings setters change memory first, start the save
 * in the background through _scope, then notify. Choosing a child reads all of that child's data
 * through coroutines and commits it at once, guarded by a choice counter so that a slower earlier
 * choice cannot overwrite a later one. Changes in the pack library reopen an outdated pack, or
 * otherwise notify at a throttled rate.
 */
#include "src/app_state.h"

#include "src/audio/clip_read_aloud.h"
#include "src/content/content_pack.h"
#include "src/data/streak.h"

#include <gio/gio.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace qv {

namespace {

// Stored instants keep microseconds; the records in memory must equal what is stored.
Instant now() {
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

// Logs the wrapped task's exception at debug level and swallows it.
Task<void> ignoringFailure(Task<void> task, std::string what) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        g_debug("%s failed: %s", what.c_str(), e.what());
    }
}

} // namespace

AppState::AppState(std::unique_ptr<PackLibrary> library, std::unique_ptr<LocalStore> store,
                   std::unique_ptr<Reminders> reminders, std::unique_ptr<AppUpdates> updates)
    : _library(std::move(library)), _store(std::move(store)), _reminders(std::move(reminders)),
      _updates(std::move(updates)) {
    // The library asks this hook before updating a pack, and _mayUpdate decides.
    _library->mayUpdate = [this](PackInfo entry) { return _mayUpdate(std::move(entry)); };
    _library->signalChanged().connect(sigc::mem_fun(*this, &AppState::_packsChanged));
    _updates->signalChanged().connect([this] { _notify(Changes::updates); });
}

AppState::~AppState() {
    // Cleared first, because the library is destroyed after this body and must not call back into
    // a dying state.
    _library->mayUpdate = nullptr;
    if (_packsNoticeTimer)
        g_source_remove(_packsNoticeTimer);
}

// ---- Settings ----

// Not waited for: the store's view holds the new map at once, the disk follows.
void AppState::_saveSettings() {
    _scope.spawn(_store->saveSettings(_settings.toMap()), "saving the settings");
}

// The shared path for plain settings: change the value in memory, save it, notify settings.
void AppState::_changeSettings(const std::function<void(Settings&)>& change) {
    change(_settings);
    _saveSettings();
    _notify(Changes::settings);
}

void AppState::setPalette(AppPalette palette) {
    _changeSettings([&](Settings& s) { s.palette = palette; });
}

void AppState::setAppearance(Appearance appearance) {
    _changeSettings([&](Settings& s) { s.appearance = appearance; });
}

void AppState::setPictures(PictureStyle pictures) {
    _changeSettings([&](Settings& s) { s.pictures = pictures; });
}

// The voice depends on the rate, so listeners hear of a voice change too.
void AppState::setRate(double rate) {
    _settings.rate = rate;
    _remakeVoice();
    _saveSettings();
    _notify(Changes::settings | Changes::voice);
}

void AppState::setReadAloudOn(bool on) {
    // Any speech in progress stops before read-aloud is switched off.
    if (!on)
        _stopVoice();
    _changeSettings([&](Settings& s) { s.readAloud = on; });
}

void AppState::setAutoPlayOn(bool on) {
    if (!on)
        _stopVoice();
    _changeSettings([&](Settings& s) { s.autoPlay = on; });
}

void AppState::setUpdateOnMobile(bool on) {
    _changeSettings([&](Settings& s) { s.updateOnMobile = on; });
    // Turning this on refreshes at once, because large updates may now pass _mayUpdate on a
    // metered network.
    if (on)
        _scope.spawn(_library->refresh(), "refreshing the packs");
}

// The settings change only after the reminder service has done its part. A failed schedule returns
// false and keeps the old reminder setting.
Task<bool> AppState::setReminder(std::optional<ReminderTime> time) {
    if (!time) {
        co_await _reminders->cancel();
    } else {
        bool scheduled = co_await _reminders->schedule(*time);
        if (!scheduled)
            co_return false;
    }
    _changeSettings([&](Settings& s) { s.reminder = time; });
    co_return true;
}

void AppState::markIntroSeen() {
    _changeSettings([](Settings& s) { s.introSeen = true; });
}

// ---- Household ----

Task<void> AppState::loadHousehold() {
    Json map = co_await _store->settings();
    // Read whole first, so a malformed map changes nothing.
    Settings read = Settings::fromMap(map);
    // Compared before _settings is overwritten, which is the only point where the old rate is
    // still at hand.
    const bool rateChanged = read.rate != _settings.rate;
    Changes what = Changes::household;
    if (!(read == _settings))
        what = what | Changes::settings;
    _settings = read;
    if (rateChanged)
        _remakeVoice();
    // The first load ever stamps the time of first opening and saves it.
    if (!_settings.firstOpened) {
        _settings.firstOpened = now();
        _saveSettings();
        what = what | Changes::settings;
    }
    _children = co_await _store->children();
    // A chosen child who is no longer among the stored children is deselected.
    if (_child) {
        const std::string id = _child->id;
        bool stillThere = std::any_of(_children.begin(), _children.end(),
                                      [&](const ChildProfile& c) { return c.id == id; });
        if (!stillThere)
            co_await choose(std::nullopt);
    }
    _notify(what);
}

Task<void> AppState::choose(std::optional<ChildProfile> child) {
    // Reading answers and opening a pack take a while; when another child is chosen meanwhile,
    // this choice ends without touching what the later one sets. Nothing changes until all
    // of the child's data is at hand, so the state never mixes two children.
    const std::uint64_t choice = ++_choices;
    std::vector<Attempt> attempts;
    SavedIds savedIds;
    std::shared_ptr<const ContentPack> pack;
    std::optional<std::string> packVersion, packError;
    if (child) {
        // These reads happen even if a newer choice starts meanwhile. Their results are dropped at
        // the check below.
        attempts = co_await _store->attempts(child->id);
        savedIds = co_await _store->saved(child->id);
        std::optional<std::string> slug;
        try {
            slug = PackLibrary::slugFor(child->test, child->grade);
        } catch (const std::exception& e) {
            packError = e.what();
        }
        // The pack is not opened when a newer choice started during the reads, or when no pack for
        // the profile is installed. packError then stays as slugFor left it.
        if (choice == _choices && slug && _library->has(*slug)) {
            packVersion = _library->localVersion(*slug);
            try {
                pack = co_await _library->load(*slug);
            } catch (const std::exception& e) {
                g_warning("Opening the pack %s failed: %s", slug->c_str(), e.what());
                packError = e.what();
            }
        }
    }
    if (choice != _choices)
        co_return;
    std::optional<std::string> before, after;
    if (_pack)
        before = _pack->slug;
    if (pack)
        after = pack->slug;
    _child = std::move(child);
    _attempts = std::move(attempts);
    _savedIds = std::move(savedIds);
    _pack = std::move(pack);
    // A version is kept only while a pack is open.
    _packVersion = _pack ? packVersion : std::nullopt;
    _packError = std::move(packError);
    Changes what = Changes::household | Changes::packs;
    // The voice depends on the open pack, so it is remade only when the pack's slug changes, for
    // example from none to a pack.
    if (before != after) {
        _remakeVoice();
        what = what | Changes::voice;
    }
    _notify(what);
}

// A reopen is needed when no pack is open yet one is installed and no earlier error stands, or
// when the open pack was removed or its installed version differs from the one opened.
bool AppState::_packOutdated() const {
    auto slug = currentSlug();
    if (!slug)
        return false;
    if (!_pack)
        return !_packError && _library->has(*slug);
    return !_library->has(*slug) || _library->localVersion(*slug) != _packVersion;
}

void AppState::_packsChanged() {
    // The open pack's folder was replaced or removed (its pictures are gone with it), or the
    // missing one arrived: open the child's pack again.
    if (_child && _packOutdated()) {
        _packError.reset();
        // choose() takes its own copy of the chosen child.
        _scope.spawn(choose(_child), "opening the chosen child's pack");
        return;
    }
    _notifyPacks();
}

// Download progress arrives many times a second; listeners hear of it at most every
// progressIntervalMs, and always of the last change.
void AppState::_notifyPacks() {
    // A pending timer will already report this change.
    if (_packsNoticeTimer)
        return;
    const gint64 nowUs = g_get_monotonic_time();
    const gint64 dueUs = _lastPacksNotice + gint64(progressIntervalMs) * 1000;
    // Notifies at once the first time, or when the interval has passed. Otherwise a timer covers
    // the remainder, rounded up to whole milliseconds. If progressIntervalMs were 250 and the last
    // notice came 99.5 ms ago, 150 500 µs remain and the timer waits 151 ms.
    if (_lastPacksNotice == 0 || nowUs >= dueUs) {
        _lastPacksNotice = nowUs;
        _notify(Changes::packs);
        return;
    }
    _packsNoticeTimer = g_timeout_add(
        guint((dueUs - nowUs + 999) / 1000),
        [](gpointer self) -> gboolean {
            auto* state = static_cast<AppState*>(self);
            state->_packsNoticeTimer = 0;
            // The stamp is the time of the actual notice, so the next interval counts from it.
            state->_lastPacksNotice = g_get_monotonic_time();
            state->_notify(Changes::packs);
            return G_SOURCE_REMOVE;
        },
        this);
}

Task<void> AppState::record(std::string chosen, bool correct, std::string itemId,
                            std::string section, std::chrono::milliseconds took) {
    // Nothing is recorded unless both a child and a pack are open. The child and pack are captured
    // before the await.
    if (!_child || !_pack)
        co_return;
    Attempt attempt;
    attempt.id = newId();
    attempt.childId = _child->id;
    attempt.pack = _pack->slug;
    attempt.itemId = std::move(itemId);
    attempt.section = std::move(section);
    attempt.chosen = std::move(chosen);
    attempt.correct = correct;
    attempt.ms = took.count();
    attempt.answeredAt = now();
    co_await _store->addAttempt(attempt);
    // Another child may have been chosen while the answer was being written; the answer is
    // stored under its own child and must not show up in the new child's list.
    if (_child && _child->id == attempt.childId)
        _attempts.push_back(std::move(attempt));
    // Listeners are notified even when the answer belonged to an earlier child and was not added.
    _notify(Changes::household);
}

// Saves the profile, starts a background download when the profile's pack can be fetched, and
// reloads the household. If the profile is the chosen child, it is chosen again so that an edited
// test or grade takes effect.
Task<void> AppState::saveChild(ChildProfile profile) {
    co_await _store->saveChild(profile);
    std::optional<std::string> slug;
    try {
        slug = PackLibrary::slugFor(profile.test, profile.grade);
    } catch (const std::exception& e) {
        g_debug("No pack for the profile: %s", e.what());
    }
    if (slug && _library->canDownload(*slug))
        _scope.spawn(ignoringFailure(_library->download(*slug), "downloading " + *slug));
    co_await loadHousehold();
    if (_child && _child->id == profile.id)
        co_await choose(profile);
}

Task<void> AppState::deleteChild(std::string id) {
    co_await _store->deleteChild(id);
    // The child is deselected before the reload, so loadHousehold finds no missing chosen child.
    if (_child && _child->id == id)
        co_await choose(std::nullopt);
    co_await loadHousehold();
}

Task<void> AppState::deleteAll() {
    co_await _store->deleteAll();
    co_await choose(std::nullopt);
    co_await loadHousehold();
}

Task<void> AppState::saveTestResult(TestResult result) {
    co_await _store->addTestResult(std::move(result));
    _notify(Changes::household);
}

Task<void> AppState::toggleSaved(std::string itemId) {
    if (!_child)
        co_return;
    const std::string childId = _child->id;
    // Memory is updated before the await, so screens see the change at once. The copy is written
    // under the child captured before the await.
    SavedIds ids = _savedIds;
    // erase returning false means the id was absent, so the item is saved instead.
    if (!ids.erase(itemId))
        ids.add(itemId);
    _savedIds = ids;
    co_await _store->setSaved(childId, std::move(ids));
    _notify(Changes::household);
}

// ---- Derived values ----

std::vector<const Attempt*> AppState::_openPackAttempts() const {
    // Pointers into _attempts. They stay valid only until that vector changes.
    std::vector<const Attempt*> out;
    if (!_pack)
        return out;
    for (const auto& a : _attempts)
        if (a.pack == _pack->slug)
            out.push_back(&a);
    return out;
}

std::vector<Item> AppState::savedItems() const {
    std::vector<Item> out;
    if (!_pack)
        return out;
    // Ids that are missing from the open pack are skipped.
    for (const auto& id : _savedIds)
        if (const Item* item = _pack->items.find(id))
            out.push_back(*item);
    return out;
}

// Takes the latest answer per item in the open pack and returns the items whose latest answer was
// wrong, newest first.
std::vector<Item> AppState::mistakes() const {
    std::vector<Item> out;
    if (!_pack)
        return out;
    std::unordered_map<std::string, const Attempt*> latest;
    std::vector<std::string> order;
    for (const Attempt* a : _openPackAttempts()) {
        auto [it, added] = latest.try_emplace(a->itemId, a);
        // With >=, the later entry in the list wins when two answers have equal times.
        if (!added && a->answeredAt >= it->second->answeredAt)
            it->second = a;
    }
    std::vector<const Attempt*> wrong;
    for (const auto& [id, a] : latest)
        if (!a->correct)
            wrong.push_back(a);
    std::stable_sort(wrong.begin(), wrong.end(), [](const Attempt* x, const Attempt* y) {
        if (x->answeredAt != y->answeredAt)
            return x->answeredAt > y->answeredAt;
        return x < y; // equal times: the earlier in the list first, deterministically
    });
    for (const Attempt* a : wrong)
        if (const Item* item = _pack->items.find(a->itemId))
            out.push_back(*item);
    return out;
}

std::set<std::string> AppState::answeredIds() const {
    std::set<std::string> out;
    for (const Attempt* a : _openPackAttempts())
        out.insert(a->itemId);
    return out;
}

std::optional<std::string> AppState::currentSlug() const {
    if (!_child)
        return std::nullopt;
    try {
        return PackLibrary::slugFor(_child->test, _child->grade);
    } catch (const std::exception& e) {
        g_debug("No pack for the chosen child: %s", e.what());
        return std::nullopt;
    }
}

// K gets 6, grades 1 and 2 get 8, and any other grade or no chosen child gets 10.
int AppState::roundLength() const {
    if (!_child)
        return 10;
    if (_child->grade == "K")
        return 6;
    if (_child->grade == "1" || _child->grade == "2")
        return 8;
    return 10;
}

int AppState::answeredToday() const {
    return countToday(_attempts, now());
}

int AppState::streak() const {
    return practiceStreak(_attempts, now());
}

nlohmann::ordered_map<std::string, SectionStats> AppState::currentStats() const {
    if (!_pack)
        return {};
    std::vector<Attempt> ofPack;
    for (const Attempt* a : _openPackAttempts())
        ofPack.push_back(*a);
    return SectionStats::of(ofPack);
}

// ---- Practice tests ----

std::vector<TestKind> AppState::testKinds() const {
    return testKindsOf(_pack.get());
}

int AppState::perSection(TestKind kind) const {
    // With no open pack, the pack counts as a reader pack.
    return questionsPerSection(kind, !_pack || _pack->reader);
}

AssembledTest AppState::buildTest(TestKind kind) const {
    if (!_pack)
        return {};
    std::unordered_set<std::string> answered;
    for (const Attempt* a : _openPackAttempts())
        answered.insert(a->itemId);
    // Seeded afresh on each call, so two tests of the same kind usually differ.
    std::random_device seed;
    std::mt19937 random(seed());
    return assembleTest(*_pack, kind, answered, _settings.pictures == PictureStyle::realistic,
                        perSection(kind), random);
}

// ---- Pack updates ----

Task<bool> AppState::_mayUpdate(PackInfo entry) {
    // Small updates are always allowed. Large ones are allowed when updates on mobile are on, or
    // when the network is not metered.
    if (entry.bytes < largePackBytes || _settings.updateOnMobile)
        co_return true;
    co_return co_await _onWifiOrCable();
}

Task<bool> AppState::_onWifiOrCable() {
    GNetworkMonitor* monitor = g_network_monitor_get_default();
    // With no network monitor, the connection is treated as unmetered.
    if (!monitor)
        co_return true;
    co_return !g_network_monitor_get_network_metered(monitor);
}

// The read-aloud voice.

std::shared_ptr<ReadAloud> AppState::_currentVoice() {
    // Made lazily for en-US. A set _makeVoice replaces the device voice.
    if (!_voice)
        _voice = _makeVoice ? _makeVoice("en-US", _settings.rate)
                            : std::make_shared<DeviceReadAloud>("en-US", _settings.rate);
    return _voice;
}

std::shared_ptr<ReadAloud> AppState::voice() {
    // When read-aloud is off, the shared silent voice stands in.
    if (!_settings.readAloud)
        return _silent;
    return _currentVoice();
}

bool AppState::canSay(const std::string& text) {
    // Only a clip voice can refuse a text. The check looks at _voice as it is now, and returns
    // true before any voice exists.
    if (auto* clips = dynamic_cast<ClipReadAloud*>(_voice.get()))
        return clips->canSay(text);
    return true;
}

Task<void> AppState::autoSay(std::string text) {
    // Speaks only when both read-aloud and auto-play are on and the text can be said.
    if (!_settings.readAloud || !_settings.autoPlay || !canSay(text))
        co_return;
    auto speaker = voice();
    co_await speaker->say(text);
}

void AppState::_stopVoice() {
    if (_voice)
        _scope.spawn(_voice->stop(), "stopping the voice");
}

// Stops the old voice and makes a device voice in the pack's locale. A pack with clips gets a
// ClipReadAloud that wraps the device voice.
void AppState::_setVoice() {
    _stopVoice();
    std::string language = _pack ? _pack->locale : "en-US";
    std::shared_ptr<DeviceReadAloud> device =
        _makeVoice ? _makeVoice(language, _settings.rate)
                   : std::make_shared<DeviceReadAloud>(language, _settings.rate);
    if (_pack && !_pack->clips.empty())
        _voice = std::make_shared<ClipReadAloud>(_pack, device, _settings.rate);
    else
        _voice = device;
}

// Unlike choose(), an exception from slugFor propagates to the caller. The pack is left empty when
// it is not installed.
Task<ChildReport> loadChildReport(AppState& state, ChildProfile child) {
    std::string slug = PackLibrary::slugFor(child.test, child.grade);
    ChildReport out;
    out.attempts = co_await state.store().attempts(child.id);
    if (state.library().has(slug))
        out.pack = co_await state.library().load(slug);
    co_return out;
}

} // namespace qv
