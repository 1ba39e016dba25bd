/*
 * Keeps one process-wide list of licence collectors and runs them on demand, joining their entries
 * in the order they were added. It also builds the collector that reads the bundled font licence
 * files from disk when it is run.
 */
#include "src/licences.h"

#include <glib.h>

#include <stdexcept>

namespace qv {

namespace {
std::vector<LicenceRegistry::Collector>& collectors() {
    // A function-local static, so the list exists on first use whatever the order of static
    // initialisation.
    static std::vector<LicenceRegistry::Collector> all;
    return all;
}
} // namespace

void LicenceRegistry::add(Collector collector) {
    collectors().push_back(std::move(collector));
}

std::vector<LicenceEntry> LicenceRegistry::collect() {
    std::vector<LicenceEntry> out;
    for (auto& c : collectors())
        for (auto& e : c())
            out.push_back(std::move(e));
    return out;
}

void LicenceRegistry::clear() {
    collectors().clear();
}

LicenceRegistry::Collector fontLicences(std::string assetsRoot) {
    // The root is captured by value, so the collector still works long after the caller's string
    // is gone.
    return [root = std::move(assetsRoot)] {
        std::vector<LicenceEntry> out;
        for (const char* font : {"Fredoka", "Nunito"}) {
            std::string path = root + "/assets/licences/OFL-" + font + ".txt";
            gchar* text = nullptr;
            gsize size = 0;
            // The two font texts are required: a missing file aborts the whole collection with the
            // path in the message.
            if (!g_file_get_contents(path.c_str(), &text, &size, nullptr))
                throw std::runtime_error("Licence text missing: " + path);
            out.push_back({std::string("Font ") + font, std::string(text, size)});
            g_free(text);
        }
        // The emoji pictures of the packs are drawn from the system's Noto Color Emoji.
        gchar* emoji = nullptr;
        gsize emojiSize = 0;
        // The emoji licence is optional: when its file can't be read it is left out without an
        // error.
        if (g_file_get_contents((root + "/assets/licences/OFL-NotoColorEmoji.txt").c_str(), &emoji,
                                &emojiSize, nullptr)) {
            out.push_back({"Font Noto Color Emoji", std::string(emoji, emojiSize)});
            g_free(emoji);
        }
        return out;
    };
}

} // namespace qv
