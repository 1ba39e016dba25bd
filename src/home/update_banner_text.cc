/*
 * Turns the update state, the dismissal and the waiting packs into what the banner shows: whether
 * it is shown, its message, a spinner, a button with its action, and whether it can be closed.
 */
#include "src/home/update_banner_text.h"

namespace qv {

bool packsWaitingForApp(const PackLibrary& library) {
    // True as soon as any pack marked as needing a newer app is present in the library.
    for (const std::string& slug : library.needsNewerApp)
        if (library.has(slug))
            return true;
    return false;
}

UpdateBannerView updateBannerView(UpdateState state, bool dismissed, bool waiting,
                                  const std::string& source) {
    UpdateBannerView view;
    // With packs waiting, the banner stays even when dismissed or when no update is known.
    if (!waiting && (dismissed || state == UpdateState::unknown || state == UpdateState::none))
        return view;
    view.shown = true;
    // Only an available update offers the close button.
    view.closable = state == UpdateState::available;
    switch (state) {
    case UpdateState::downloading:
        view.message = "Downloading the new version…";
        view.spinner = true;
        break;
    case UpdateState::ready:
        view.message = "The new version is ready.";
        view.button = "Restart";
        view.action = BannerAction::install;
        break;
    case UpdateState::available:
        view.message = waiting ? "New practice is waiting: update QuorVik."
                               : "A new version of QuorVik is ready.";
        view.button = "Update";
        view.action = BannerAction::download;
        break;
    case UpdateState::unknown:
    case UpdateState::none:
        // With packs waiting but no update known, the message names the source and offers no
        // button.
        view.message = "New practice is waiting: update QuorVik from " + source + ".";
        break;
    }
    return view;
}

} // namespace qv
