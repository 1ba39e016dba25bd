#pragma once
// What the update banner says: whether it shows at all, its message, its button and whether it
// can be put aside ("Not now").

#include "src/content/pack_library.h"
#include "src/update/app_updates.h"

#include <string>

namespace qv {

// Some pack on the device has a newer version on the server that needs a newer application.
bool packsWaitingForApp(const PackLibrary& library);

enum class BannerAction { none, download, install };

struct UpdateBannerView {
    bool shown = false;
    std::string message;
    std::string button; // empty when there is none
    BannerAction action = BannerAction::none;
    bool spinner = false;  // a download of the new version is running
    bool closable = false; // offers "Not now"

    bool operator==(const UpdateBannerView&) const = default;
};

// source: where this channel's updates come from ("quorvik.com", "Google Play", …).
UpdateBannerView updateBannerView(UpdateState state, bool dismissed, bool waiting,
                                  const std::string& source);

} // namespace qv
