/*
 * Turns the pack library's state for one slug into the no-pack page's case. NoPackFacts::of
 * gathers the facts, and noPackView takes the first case that fits, in the order downloading,
 * canDownload, notReady, comingSoon, offline. It fills in that case's icon, message and control,
 * and for downloading also the bar's fraction and label.
 */
#include "src/home/no_pack_text.h"

#include <algorithm>

namespace qv {

NoPackFacts NoPackFacts::of(const PackLibrary& library, const std::optional<std::string>& slug,
                            bool packError) {
    NoPackFacts facts;
    facts.catalogueEmpty = library.catalogue.empty();
    facts.reached = library.reached();
    // Without a slug only the catalogue facts are set, so the view can only be notReady,
    // comingSoon or offline.
    if (!slug)
        return facts;
    if (auto it = library.progress.find(*slug); it != library.progress.end())
        facts.progress = it->second;
    facts.info = library.info(*slug);
    facts.canDownload = library.canDownload(*slug);
    facts.opening = !packError && library.has(*slug);
    return facts;
}

NoPackView noPackView(const NoPackFacts& facts) {
    NoPackView view;
    const std::string title = facts.info ? facts.info->title : "your practice";
    // A pack that has just been unpacked is opened before the home screen takes over: that
    // moment still reads as getting ready, with the bar full, rather than as a pack that does
    // not exist.
    if (facts.progress || facts.opening) {
        view.kind = NoPackCase::downloading;
        view.icon = "download";
        view.message = "Getting " + title + " ready…";
        view.control = NoPackControl::progress;
        // Opening with no progress entry gives value_or(1.0), a full bar; reported progress is
        // clamped, so 1.2 shows as 1 and −0.1 as 0.
        view.fraction = std::clamp(facts.progress.value_or(1.0), 0.0, 1.0);
        view.progressLabel =
            downloadProgressLabel(facts.info ? facts.info->bytes : 0, view.fraction);
    } else if (facts.canDownload && facts.info) {
        view.kind = NoPackCase::canDownload;
        view.icon = "download";
        view.message = title + " needs a quick download (" + facts.info->size() + ").";
        view.control = NoPackControl::download;
    } else if (facts.catalogueEmpty && facts.reached) {
        view.kind = NoPackCase::notReady;
        view.icon = "hourglass_empty";
        view.message = "Practice for this test and grade isn't ready to download yet. Please try "
                       "again later.";
        view.control = NoPackControl::retry;
    } else if (!facts.catalogueEmpty) {
        view.kind = NoPackCase::comingSoon;
        view.icon = "hourglass_empty";
        view.message = "Practice for this test and grade is coming soon.";
    } else {
        view.kind = NoPackCase::offline;
        view.icon = "wifi_off";
        view.message = "Connect to the internet to get practice for this test and grade.";
        view.control = NoPackControl::retry;
    }
    return view;
}

} // namespace qv
