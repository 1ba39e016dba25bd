/*
 * Decides whether a newer build exists and tracks the update offer. WebsiteUpdater fetches a JSON
 * feed, picks its platform's entry and compares that entry's build with its own. It keeps the
 * entry's url for download(), which only opens it. AppUpdates wraps any Updater, moves its state
 * through none, available, downloading and ready, and emits the changed signal on each state
 * change and on dismiss.
 */
#include "src/update/app_updates.h"

#include "content_model/json_fields.h"
#include "engine/async/http.h"
#include "qv/build_config.h"

#include <glib.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qv {

namespace {

// Whether text is a URI reference (absolute, or relative to some base).
bool isUriReference(const std::string& text) {
    // Parsing relative to a throwaway absolute base lets both absolute addresses and relative
    // references pass; only text GLib cannot parse at all is rejected.
    GUri* base = g_uri_parse("http://base.invalid/", G_URI_FLAGS_NONE, nullptr);
    GUri* parsed = g_uri_parse_relative(base, text.c_str(), G_URI_FLAGS_NONE, nullptr);
    bool ok = parsed != nullptr;
    if (parsed)
        g_uri_unref(parsed);
    g_uri_unref(base);
    return ok;
}

std::int64_t wholeNumber(const Json& v) {
    // Float numbers are truncated toward zero, so 12.9 becomes 12 and -1.5 becomes -1; a
    // non-finite value throws.
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d))
            throw std::invalid_argument("not a finite number");
        return std::int64_t(std::trunc(d));
    }
    return v.get<std::int64_t>();
}

} // namespace

Task<bool> NoUpdater::available() {
    co_return false;
}
Task<bool> NoUpdater::download() {
    co_return false;
}

WebsiteUpdater::WebsiteUpdater(OpenUrl openUrl, std::string platform, std::int64_t buildNumber,
                               std::string feed, unsigned limitMs)
    : _openUrl(std::move(openUrl)), _platform(std::move(platform)), _buildNumber(buildNumber),
      _feed(std::move(feed)), _limitMs(limitMs), _session(soup_session_new()) {}

WebsiteUpdater::~WebsiteUpdater() = default;

std::string WebsiteUpdater::feedAddress() {
    const char* env = std::getenv("QUORVIK_SITE_BASE");
    // An empty environment value counts as unset. Trailing slashes are trimmed so that "base/" and
    // "base" give the same feed address.
    std::string base = env && *env ? env : build::siteBase;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/downloads/desktop.json";
}

std::int64_t WebsiteUpdater::parseBuildNumber(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return 0;
    // Only surrounding whitespace is trimmed: "  42\n" gives 42, while "4 2", "+" or "12a" give 0.
    std::string s = text.substr(begin, end - begin + 1);
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (i == s.size())
        return 0;
    for (std::size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k])))
            return 0;
    // errno is cleared first so a stale ERANGE is not taken for overflow; a twenty-digit number
    // gives 0 rather than the clamped maximum.
    errno = 0;
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : v;
}

Task<bool> WebsiteUpdater::available() {
    try {
        co_return co_await _check();
    } catch (const std::exception& e) {
        g_debug("Update check failed: %s", e.what());
        co_return false;
    }
}

Task<bool> WebsiteUpdater::_check() {
    HttpResponse response = co_await httpGet(_session.get(), _feed, _limitMs);
    if (response.status != 200)
        co_return false;
    Json feed = parseJson(utf8Body(response.body));
    if (!feed.is_object())
        co_return false;
    auto entry = feed.find(_platform);
    if (entry == feed.end() || !entry->is_object())
        co_return false;
    // A missing or null build counts as 0, which any own build number of 0 or more already meets,
    // so nothing is offered.
    std::int64_t build = 0;
    if (auto b = entry->find("build"); b != entry->end() && !b->is_null())
        build = wholeNumber(*b);
    if (_buildNumber >= build)
        co_return false;
    std::string url;
    if (auto u = entry->find("url"); u != entry->end() && !u->is_null())
        url = u->get<std::string>();
    // A url that fails to parse also clears the address from an earlier check, so download()
    // cannot open an old one.
    if (!isUriReference(url)) {
        _url.reset();
        co_return false;
    }
    _url = url;
    co_return true;
}

Task<bool> WebsiteUpdater::download() {
    // Always answers false, so AppUpdates puts the state back to available after the page is
    // opened.
    if (_url && _openUrl)
        co_await _openUrl(*_url);
    co_return false;
}

const char* nameOf(UpdateState state) {
    switch (state) {
    case UpdateState::unknown:
        return "unknown";
    case UpdateState::none:
        return "none";
    case UpdateState::available:
        return "available";
    case UpdateState::downloading:
        return "downloading";
    case UpdateState::ready:
        return "ready";
    }
    return "unknown";
}

AppUpdates::AppUpdates(std::unique_ptr<Updater> updater) : _updater(std::move(updater)) {}

Task<bool> AppUpdates::check() {
    // While a download runs or is done, the updater is not asked and the answer stays true, so a
    // check cannot drop the state back to none.
    if (_state == UpdateState::downloading || _state == UpdateState::ready)
        co_return true;
    bool found = co_await _updater->available();
    _setState(found ? UpdateState::available : UpdateState::none);
    co_return found;
}

Task<void> AppUpdates::download() {
    _setState(UpdateState::downloading);
    bool ok = false;
    try {
        ok = co_await _updater->download();
    } catch (const std::exception& e) {
        // The update stays on offer; the banner must not stay stuck at "downloading".
        g_warning("Update download failed: %s", e.what());
    }
    _setState(ok ? UpdateState::ready : UpdateState::available);
}

void AppUpdates::install() {
    _updater->install();
}

void AppUpdates::dismiss() {
    _dismissed = true;
    _changed.emit();
}

void AppUpdates::clearDismissed() {
    _dismissed = false;
}

void AppUpdates::_setState(UpdateState state) {
    _state = state;
    _changed.emit();
}

} // namespace qv
