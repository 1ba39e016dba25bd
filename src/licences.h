#pragma once
// The licence registry: collectors run only when something asks for the licence list.

#include <functional>
#include <string>
#include <vector>

namespace qv {

struct LicenceEntry {
    std::string package; // what the licence covers
    std::string text;    // the licence text, line breaks unchanged
};

class LicenceRegistry {
public:
    using Collector = std::function<std::vector<LicenceEntry>()>;
    static void add(Collector collector);
    // Runs every collector, in the order added. A collector's failure propagates.
    static std::vector<LicenceEntry> collect();
    static void clear();
};

// The collector for the bundled fonts: reads "assets/licences/OFL-{font}.txt" for Fredoka and
// Nunito through the asset folder given.
LicenceRegistry::Collector fontLicences(std::string assetsRoot);

} // namespace qv
