#pragma once
// The channel this build is distributed through, fixed when the program is configured. It
// decides the updater, the reminder service and a few rows of the parent screen.

#include <optional>
#include <string>

namespace qv {

class Distribution {
public:
    enum Channel { googlePlay, appStore, microsoftStore, website, web };

    constexpr Distribution(Channel channel) : _channel(channel) {}

    // This build's channel (the build setting; website when it names none).
    static Distribution current();
    static std::optional<Distribution> byName(const std::string& name);

    Channel channel() const { return _channel; }
    const char* name() const;
    // Where updates come from, as words for sentences: "Google Play", "the App Store", ...;
    // the maker's web domain for the website.
    std::string updateSource() const;

    bool operator==(const Distribution&) const = default;
    bool operator==(Channel c) const { return _channel == c; }

private:
    Channel _channel;
};

} // namespace qv
