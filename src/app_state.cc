#include "src/app_state.h"

#include "src/audio/clip_read_aloud.h"
#include "src/content/content_pack.h"
#include "src/data/streak.h"

#include <gio/gio.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace qv {

namespace {

// Stored instants keep microseconds; the records in memory must equal what is stored.
Instant now() {
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

const char* appearanceName(Appearance a) {
    switch (a) {
    case Appearance::system:
        return "system";
    case Appearance::light:
        return "light";
    case Appearance::dark:
        return "dark";
    }
    return "system";
}

const Json* present(const Json& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

bool readBool(const Json& map, const char* key, bool fallback) {
    const Json* v = present(map, key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        throw std::invalid_argument(std::string("The setting \"") + key +
                                    "\" is not true or false");
    return v->get<bool>();
}

std::optional<double> readNumber(const Json& map, const char* key) {
    const Json* v = present(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throw std::invalid_argument(std::string("The setting \"") + key + "\" is not a number");
    return v->get<double>();
}

std::optional<std::string> readText(const Json& map, const char* key) {
    const Json* v = present(map, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return v->get<std::string>();
}

std::optional<Instant> readLocalDateTime(const Json& map, const char* key) {
    auto text = readText(map, key);
    return text ? tryParseIso(*text) : std::nullopt;
}

bool namesPictureStyle(const std::string& name) {
    for (auto style : kPictureStyles)
        if (name == pictureStyleName(style))
            return true;
    return false;
}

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
    _library->mayUpdate = [this](PackInfo entry) { return _mayUpdate(std::move(entry)); };
    _library->signalChanged().connect(sigc::mem_fun(*this, &AppState::_packsChanged));
    _updates->signalChanged().connect(sigc::mem_fun(*this, &AppState::_notify));
}

AppState::~AppState() {
    _library->mayUpdate = nullptr;
}

// ---- Settings ----

void AppState::_readSettings(const Json& map) {
    // Read everything first, so a malformed map changes nothing.
    bool readAloudOn = readBool(map, "readAloud", true);
    bool autoPlayOn = readBool(map, "autoPlay", true);
    bool introSeen = readBool(map, "introSeen", false);
    bool rateNever = readBool(map, "rateNever", false);
    bool updateOnMobile = readBool(map, "updateOnMobile", false);
    auto rate = readNumber(map, "rate");
    auto rateAsks = readNumber(map, "rateAsks");

    PictureStyle pictures = PictureStyle::drawings;
    if (auto name = readText(map, "pictures"); name && namesPictureStyle(*name)) {
        pictures = pictureStyleFromName(*name);
    } else {
        // Older settings kept only a black-and-white switch.
        auto old = map.find("blackAndWhite");
        if (old != map.end() && old->is_boolean() && old->get<bool>())
            pictures = PictureStyle::testDay;
    }
    auto appearanceText = readText(map, "appearance");
    auto paletteText = readText(map, "palette");

    _readAloudOn = readAloudOn;
    _autoPlayOn = autoPlayOn;
    _introSeen = introSeen;
    _rateNever = rateNever;
    _updateOnMobile = updateOnMobile;
    _pictures = pictures;
    _appearance = appearanceFromName(appearanceText.value_or(""), Appearance::system);
    _palette = paletteFromName(paletteText.value_or(""), AppPalette::forest);
    _firstOpened = readLocalDateTime(map, "firstOpened");
    _rateAsks = rateAsks ? int(*rateAsks) : 0;
    _rateAskedAt = readLocalDateTime(map, "rateAskedAt");
    _reminder = parseReminder(readText(map, "reminder"));
    // A map without a rate (a fresh household) is back at the default speed.
    double newRate = rate.value_or(defaultRate);
    if (newRate != _rate) {
        _rate = newRate;
        _remakeVoice();
    }
}

Json AppState::_settingsMap() const {
    Json map = Json::object();
    map["readAloud"] = _readAloudOn;
    map["autoPlay"] = _autoPlayOn;
    map["rate"] = _rate;
    map["pictures"] = std::string(pictureStyleName(_pictures));
    map["introSeen"] = _introSeen;
    map["appearance"] = appearanceName(_appearance);
    map["palette"] = std::string(paletteName(_palette));
    if (_firstOpened)
        map["firstOpened"] = formatLocal(*_firstOpened);
    map["rateAsks"] = _rateAsks;
    if (_rateAskedAt)
        map["rateAskedAt"] = formatLocal(*_rateAskedAt);
    map["rateNever"] = _rateNever;
    if (_reminder)
        map["reminder"] = formatReminder(*_reminder);
    map["updateOnMobile"] = _updateOnMobile;
    return map;
}

// Not waited for: the store's view holds the new map at once, the disk follows.
void AppState::_saveSettings() {
    _scope.spawn(_store->saveSettings(_settingsMap()), "saving the settings");
}

void AppState::setPalette(AppPalette palette) {
    _palette = palette;
    _saveSettings();
    _notify();
}

void AppState::setAppearance(Appearance appearance) {
    _appearance = appearance;
    _saveSettings();
    _notify();
}

void AppState::setPictures(PictureStyle pictures) {
    _pictures = pictures;
    _saveSettings();
    _notify();
}

void AppState::setRate(double rate) {
    _rate = rate;
    _remakeVoice();
    _saveSettings();
    _notify();
}

void AppState::setReadAloudOn(bool on) {
    if (!on)
        _stopVoice();
    _readAloudOn = on;
    _saveSettings();
    _notify();
}

void AppState::setAutoPlayOn(bool on) {
    if (!on)
        _stopVoice();
    _autoPlayOn = on;
    _saveSettings();
    _notify();
}

void AppState::setUpdateOnMobile(bool on) {
    _updateOnMobile = on;
    _saveSettings();
    _notify();
    if (on)
        _scope.spawn(_library->refresh(), "refreshing the packs");
}

Task<bool> AppState::setReminder(std::optional<ReminderTime> time) {
    if (!time) {
        co_await _reminders->cancel();
    } else {
        bool scheduled = co_await _reminders->schedule(*time);
        if (!scheduled)
            co_return false;
    }
    _reminder = time;
    _saveSettings();
    _notify();
    co_return true;
}

void AppState::markIntroSeen() {
    _introSeen = true;
    _saveSettings();
    _notify();
}

// ---- Household ----

Task<void> AppState::loadHousehold() {
    Json map = co_await _store->settings();
    _readSettings(map);
    if (!_firstOpened) {
        _firstOpened = now();
        _saveSettings();
    }
    _children = co_await _store->children();
    if (_child) {
        const std::string id = _child->id;
        bool stillThere = std::any_of(_children.begin(), _children.end(),
                                      [&](const ChildProfile& c) { return c.id == id; });
        if (!stillThere)
            co_await choose(std::nullopt);
    }
    _notify();
}

Task<void> AppState::choose(std::optional<ChildProfile> child) {
    _child = child;
    // Reading answers and opening a pack take a while; when another child is chosen meanwhile,
    // this choice ends without touching what the later one sets.
    const std::uint64_t choice = ++_choices;
    std::vector<Attempt> attempts;
    SavedIds savedIds;
    std::shared_ptr<const ContentPack> pack;
    if (child) {
        attempts = co_await _store->attempts(child->id);
        savedIds = co_await _store->saved(child->id);
        std::string slug = PackLibrary::slugFor(child->test, child->grade);
        if (choice == _choices && _library->has(slug))
            pack = co_await _library->load(slug);
        if (choice != _choices)
            co_return;
    }
    _attempts = std::move(attempts);
    _savedIds = std::move(savedIds);
    std::optional<std::string> before, after;
    if (_pack)
        before = _pack->slug;
    if (pack)
        after = pack->slug;
    _pack = std::move(pack);
    if (before != after)
        _remakeVoice();
    _notify();
}

void AppState::_packsChanged() {
    if (_child && !_pack) {
        auto slug = currentSlug();
        if (slug && _library->has(*slug)) {
            _scope.spawn(choose(_child), "opening the chosen child's pack");
            return;
        }
    }
    _notify();
}

Task<void> AppState::record(std::string chosen, bool correct, std::string itemId,
                            std::string section, std::chrono::milliseconds took) {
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
    _notify();
}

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
    _notify();
}

Task<void> AppState::toggleSaved(std::string itemId) {
    if (!_child)
        co_return;
    SavedIds ids = _savedIds;
    if (!ids.erase(itemId))
        ids.add(itemId);
    _savedIds = ids;
    co_await _store->setSaved(_child->id, std::move(ids));
    _notify();
}

// ---- Derived values ----

std::vector<const Attempt*> AppState::_openPackAttempts() const {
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
    for (const auto& id : _savedIds)
        if (const Item* item = _pack->items.find(id))
            out.push_back(*item);
    return out;
}

std::vector<Item> AppState::mistakes() const {
    std::vector<Item> out;
    if (!_pack)
        return out;
    std::unordered_map<std::string, const Attempt*> latest;
    std::vector<std::string> order;
    for (const Attempt* a : _openPackAttempts()) {
        auto [it, added] = latest.try_emplace(a->itemId, a);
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

// ---- Pack updates ----

Task<bool> AppState::_mayUpdate(PackInfo entry) {
    if (entry.bytes < largePackBytes || _updateOnMobile)
        co_return true;
    co_return co_await _onWifiOrCable();
}

Task<bool> AppState::_onWifiOrCable() {
    GNetworkMonitor* monitor = g_network_monitor_get_default();
    if (!monitor)
        co_return true;
    co_return !g_network_monitor_get_network_metered(monitor);
}

// The read-aloud voice.

std::shared_ptr<ReadAloud> AppState::_currentVoice() {
    if (!_voice)
        _voice = _makeVoice ? _makeVoice("en-US", _rate)
                            : std::make_shared<DeviceReadAloud>("en-US", _rate);
    return _voice;
}

std::shared_ptr<ReadAloud> AppState::voice() {
    if (!_readAloudOn)
        return _silent;
    return _currentVoice();
}

bool AppState::canSay(const std::string& text) {
    if (auto* clips = dynamic_cast<ClipReadAloud*>(_voice.get()))
        return clips->canSay(text);
    return true;
}

Task<void> AppState::autoSay(std::string text) {
    if (!_readAloudOn || !_autoPlayOn || !canSay(text))
        co_return;
    auto speaker = voice();
    co_await speaker->say(text);
}

void AppState::_stopVoice() {
    if (_voice)
        _scope.spawn(_voice->stop(), "stopping the voice");
}

void AppState::_setVoice() {
    _stopVoice();
    std::string language = _pack ? _pack->locale : "en-US";
    std::shared_ptr<DeviceReadAloud> device =
        _makeVoice ? _makeVoice(language, _rate)
                   : std::make_shared<DeviceReadAloud>(language, _rate);
    if (_pack && !_pack->clips.empty())
        _voice = std::make_shared<ClipReadAloud>(_pack, device, _rate);
    else
        _voice = device;
}

} // namespace qv
