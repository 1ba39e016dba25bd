#pragma once
// Whether a newer version of the application exists, and getting it. On the website channel a
// small JSON feed on the maker's site names the newest build per platform and updating opens
// its download address in the browser; other channels are updated by their store.

#include "engine/async/task.h"

#include <libsoup/soup.h>
#include <sigc++/signal.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class Updater {
public:
    virtual ~Updater() = default;
    // True when a newer version exists.
    virtual Task<bool> available() = 0;
    // True when the new version is downloaded and can be installed.
    virtual Task<bool> download() = 0;
    virtual void install() = 0;
};

// Never offers anything.
class NoUpdater : public Updater {
public:
    Task<bool> available() override;
    Task<bool> download() override;
    void install() override {}
};

class WebsiteUpdater : public Updater {
public:
    using OpenUrl = std::function<Task<void>(std::string)>;
    static constexpr unsigned feedLimitMs = 10000;

    // feed: the feed's address; limitMs: how long the whole answer may take.
    WebsiteUpdater(OpenUrl openUrl, std::string platform, std::int64_t buildNumber,
                   std::string feed = feedAddress(), unsigned limitMs = feedLimitMs);
    ~WebsiteUpdater() override;

    // The maker's site base (QUORVIK_SITE_BASE when set, else the build setting) followed by
    // "/downloads/desktop.json".
    static std::string feedAddress();
    // A build number text read as a whole number; 0 when it is not one.
    static std::int64_t parseBuildNumber(const std::string& text);

    Task<bool> available() override;
    // Opens the download address in the browser when it is known; never answers true, so the
    // update stays on offer.
    Task<bool> download() override;
    void install() override {}

    // The download address found by the last successful check.
    const std::optional<std::string>& url() const { return _url; }
    std::int64_t buildNumber() const { return _buildNumber; }

private:
    struct Unref {
        void operator()(gpointer p) const { g_object_unref(p); }
    };
    Task<bool> _check();

    OpenUrl _openUrl;
    std::string _platform;
    std::int64_t _buildNumber;
    std::string _feed;
    unsigned _limitMs;
    std::unique_ptr<SoupSession, Unref> _session;
    std::optional<std::string> _url;
};

enum class UpdateState { unknown, none, available, downloading, ready };
const char* nameOf(UpdateState state);

class AppUpdates {
public:
    explicit AppUpdates(std::unique_ptr<Updater> updater);

    Updater& updater() { return *_updater; }
    UpdateState state() const { return _state; }
    bool dismissed() const { return _dismissed; }

    // Asks the updater unless a download is running or done; true when an update exists.
    Task<bool> check();
    Task<void> download();
    void install();
    // The banner's "Not now": hides its offer until the next start, or until a check asked for
    // by the grown-up finds an update and clears it.
    void dismiss();
    // Lets a dismissed banner show again (the version tile's check found an update). Without a
    // notification: the banner picks it up at its next rebuild.
    void clearDismissed();

    sigc::signal<void()>& signalChanged() { return _changed; }

private:
    void _setState(UpdateState state);

    std::unique_ptr<Updater> _updater;
    UpdateState _state = UpdateState::unknown;
    bool _dismissed = false;
    sigc::signal<void()> _changed;
};

} // namespace qv
