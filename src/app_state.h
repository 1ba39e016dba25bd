#pragma once
// The one observable object of the running application: the household, the chosen child with
// that child's answers and saved questions, the pack open for that child, and the settings.
// Owns the pack library, the local store, the reminder service and the update service. Every
// change ends with one change notification; every change of a setting is saved at once.

#include "content_model/item.h"
#include "engine/async/scope.h"
#include "engine/async/task.h"
#include "src/audio/device_read_aloud.h"
#include "src/audio/read_aloud.h"
#include "src/content/pack_library.h"
#include "src/data/date_time.h"
#include "src/data/models.h"
#include "src/data/settings.h"
#include "src/data/stats.h"
#include "src/data/store.h"
#include "src/data/test_assembly.h"
#include "src/reminders/reminders.h"
#include "src/update/app_updates.h"

#include <glib.h>
#include <sigc++/signal.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv {

// What a change notification is about; screens listen to what they show.
enum class Changes : unsigned {
    none = 0,
    household = 1 << 0, // children, the chosen child, answers, saved questions, test results
    settings = 1 << 1,
    packs = 1 << 2,   // the library's packs and download progress (at most ~10 a second)
    voice = 1 << 3,   // the voice was replaced
    updates = 1 << 4, // the application update service
    all = (1 << 5) - 1,
};
constexpr Changes operator|(Changes a, Changes b) {
    return Changes(unsigned(a) | unsigned(b));
}
constexpr Changes operator&(Changes a, Changes b) {
    return Changes(unsigned(a) & unsigned(b));
}
constexpr bool any(Changes c) {
    return c != Changes::none;
}

class AppState {
public:
    static constexpr double defaultRate = Settings::defaultRate;
    // Download progress reaches listeners at most this often.
    static constexpr unsigned progressIntervalMs = 100;
    // Packs at least this large are updated over mobile data only when the grown-up allows it.
    static constexpr std::int64_t largePackBytes = 5000000;

    AppState(std::unique_ptr<PackLibrary> library, std::unique_ptr<LocalStore> store,
             std::unique_ptr<Reminders> reminders, std::unique_ptr<AppUpdates> updates);
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    PackLibrary& library() { return *_library; }
    LocalStore& store() { return *_store; }
    Reminders& reminders() { return *_reminders; }
    AppUpdates& updates() { return *_updates; }

    // The household.
    const std::vector<ChildProfile>& children() const { return _children; }
    const std::optional<ChildProfile>& child() const { return _child; }
    // Every stored answer of the chosen child, in stored order (all packs).
    const std::vector<Attempt>& attempts() const { return _attempts; }
    const SavedIds& savedIds() const { return _savedIds; }
    const std::shared_ptr<const ContentPack>& pack() const { return _pack; }

    // Settings.
    const Settings& settings() const { return _settings; }
    bool readAloudOn() const { return _settings.readAloud; }
    bool autoPlayOn() const { return _settings.autoPlay; }
    double rate() const { return _settings.rate; }
    PictureStyle pictures() const { return _settings.pictures; }
    bool introSeen() const { return _settings.introSeen; }
    Appearance appearance() const { return _settings.appearance; }
    AppPalette palette() const { return _settings.palette; }
    const std::optional<Instant>& firstOpened() const { return _settings.firstOpened; }
    int rateAsks() const { return _settings.rateAsks; }
    const std::optional<Instant>& rateAskedAt() const { return _settings.rateAskedAt; }
    bool rateNever() const { return _settings.rateNever; }
    const std::optional<ReminderTime>& reminder() const { return _settings.reminder; }
    bool updateOnMobile() const { return _settings.updateOnMobile; }

    void setPalette(AppPalette palette);
    void setAppearance(Appearance appearance);
    void setPictures(PictureStyle pictures);
    void setRate(double rate);
    void setReadAloudOn(bool on);
    void setAutoPlayOn(bool on);
    void setUpdateOnMobile(bool on);
    // Schedules (or, with none, cancels) the daily reminder; false when the service refused,
    // and then nothing changes.
    Task<bool> setReminder(std::optional<ReminderTime> time);

    // Reads the settings and the children.
    Task<void> loadHousehold();
    // Makes the child (or nobody) the chosen one, with the child's answers, saved questions
    // and pack, all together: when the answers cannot be read nothing changes and the failure
    // is thrown. A pack that fails to open leaves the child chosen without a pack (the library
    // then offers it for download again); packError() says why.
    Task<void> choose(std::optional<ChildProfile> child);
    // Why the chosen child's pack could not be opened, when it could not.
    const std::optional<std::string>& packError() const { return _packError; }
    // Stores one answer of the chosen child in the open pack; returns once it is durable.
    Task<void> record(std::string chosen, bool correct, std::string itemId, std::string section,
                      std::chrono::milliseconds took);
    Task<void> saveChild(ChildProfile profile);
    Task<void> deleteChild(std::string id);
    Task<void> deleteAll();
    Task<void> saveTestResult(TestResult result);
    void markIntroSeen();

    bool isSaved(const std::string& itemId) const { return _savedIds.contains(itemId); }
    Task<void> toggleSaved(std::string itemId);
    // The open pack's items of the saved ids, in saved order.
    std::vector<Item> savedItems() const;
    // Questions whose latest answer in the open pack was wrong, newest first.
    std::vector<Item> mistakes() const;
    // Items of the open pack that the child has answered.
    std::set<std::string> answeredIds() const;
    std::optional<std::string> currentSlug() const;
    // Questions in a practice set, which is also the daily goal.
    int roundLength() const;
    int answeredToday() const;
    int streak() const;
    nlohmann::ordered_map<std::string, SectionStats> currentStats() const;

    // Practice tests over the open pack: the kinds it offers (mini first), the questions each
    // section gives, and a test drawn afresh (a new random order every call).
    std::vector<TestKind> testKinds() const;
    int perSection(TestKind kind) const;
    AssembledTest buildTest(TestKind kind) const;

    // The library's rule for updates: small packs always, large ones on Wi-Fi or cable unless
    // mobile data is allowed.
    Task<bool> _mayUpdate(PackInfo entry);
    // No unless the connection is metered (mobile data); yes when that cannot be told.
    Task<bool> _onWifiOrCable();

    // Every change ends with one notification saying what changed.
    sigc::signal<void(Changes)>& signalChanged() { return _changed; }

    // Runs work that belongs to the state without waiting for it; it ends with the state.
    void startInBackground(Task<void> work, std::string what) {
        _scope.spawn(std::move(work), std::move(what));
    }

    // The voice every screen says things with: the current one when reading aloud is on,
    // else silence.
    std::shared_ptr<ReadAloud> voice();
    // Whether a listen button makes sense: with recorded clips, only for texts that have them.
    bool canSay(const std::string& text);
    // Reading on arrival, when reading aloud and automatic reading are on and the text can be
    // said; otherwise it completes at once.
    Task<void> autoSay(std::string text);
    // Stops the current voice and makes the one for the open pack and the rate.
    void _setVoice();
    // Makes the device voice for a language and a rate (tests put in their own).
    std::function<std::shared_ptr<DeviceReadAloud>(std::string language, double rate)> _makeVoice;

private:
    void _packsChanged();
    // Whether the open pack no longer matches what the library holds, or the chosen child's
    // missing pack has arrived.
    bool _packOutdated() const;
    void _notifyPacks();
    void _saveSettings();
    void _changeSettings(const std::function<void(Settings&)>& change);
    void _notify(Changes what) { _changed.emit(what); }
    std::vector<const Attempt*> _openPackAttempts() const;

    // Voice hooks: the read-aloud voice plugs in here.
    void _remakeVoice() { _setVoice(); } // a new voice for the current pack's language and rate
    void _stopVoice();                   // silence whatever is being read
    std::shared_ptr<ReadAloud> _currentVoice();

    std::unique_ptr<PackLibrary> _library;
    std::unique_ptr<LocalStore> _store;
    std::unique_ptr<Reminders> _reminders;
    std::unique_ptr<AppUpdates> _updates;

    std::vector<ChildProfile> _children;
    std::optional<ChildProfile> _child;
    // Counts calls of choose, so that an older one still reading can tell it was overtaken.
    std::uint64_t _choices = 0;
    std::vector<Attempt> _attempts;
    SavedIds _savedIds;
    std::shared_ptr<const ContentPack> _pack;

    // The version of the open pack when it was opened, to notice an update or a removal.
    std::optional<std::string> _packVersion;
    std::optional<std::string> _packError;
    Settings _settings;
    // Download progress notifications held back to the interval.
    gint64 _lastPacksNotice = 0;
    guint _packsNoticeTimer = 0;

    std::shared_ptr<ReadAloud> _voice; // made on first use
    std::shared_ptr<SilentReadAloud> _silent = std::make_shared<SilentReadAloud>();

    sigc::signal<void(Changes)> _changed;
    // Work started without waiting (settings writes, downloads, refreshes); declared last so it
    // goes first.
    TaskScope _scope;
};

// A child's stored attempts and, when the library has it, the pack of the child's test and grade.
Task<ChildReport> loadChildReport(AppState& state, ChildProfile child);

} // namespace qv
