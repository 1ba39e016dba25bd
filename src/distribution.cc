/*
 * Holds the build's distribution channel and turns it into its stored name and a phrase naming
 * where updates come from. current() reads the configured name once, through byName.
 */
#include "src/distribution.h"

#include "qv/build_config.h"

namespace qv {

namespace {
constexpr Distribution::Channel all[] = {Distribution::googlePlay, Distribution::appStore,
                                         Distribution::microsoftStore, Distribution::website,
                                         Distribution::web};
} // namespace

Distribution Distribution::current() {
    // Worked out on the first call and then kept. A configured name that matches no channel
    // becomes website.
    static const Distribution channel = byName(build::distribution).value_or(website);
    return channel;
}

std::optional<Distribution> Distribution::byName(const std::string& name) {
    // Matching uses name(), so only the exact, case-sensitive strings name() returns are accepted.
    for (auto c : all)
        if (name == Distribution(c).name())
            return Distribution(c);
    return std::nullopt;
}

const char* Distribution::name() const {
    switch (_channel) {
    case googlePlay:
        return "googlePlay";
    case appStore:
        return "appStore";
    case microsoftStore:
        return "microsoftStore";
    case website:
        return "website";
    case web:
        return "web";
    }
    // Reached only by a value outside the enum; it is then reported as website.
    return "website";
}

std::string Distribution::updateSource() const {
    switch (_channel) {
    case googlePlay:
        return "Google Play";
    case appStore:
        return "the App Store";
    case microsoftStore:
        return "the Microsoft Store";
    case website:
        return build::webDomain;
    case web:
        return "the website (just reload the page)";
    }
    return build::webDomain;
}

} // namespace qv
