#include "src/start.h"

#include "engine/async/callback.h"
#include "engine/async/scope.h"
#include "qv/build_config.h"
#include "src/app_state.h"
#include "src/content/asset_bundle.h"
#include "src/distribution.h"
#include "src/platform.h"

namespace qv {

namespace {

// Opens an address in the user's browser through the runner's URL launcher.
Task<void> openInBrowser(std::string url) {
    auto launcher = Platform::plugins().urls;
    if (!launcher)
        co_return;
    CallbackCall<bool> call([launcher, url](std::function<void(bool)> done) {
        launcher->launch(url, std::move(done));
    });
    co_await call;
}

std::unique_ptr<AppUpdates> makeUpdates() {
    if (Distribution::current() == Distribution::website) {
        auto updater = std::make_unique<WebsiteUpdater>(
            &openInBrowser, "linux", WebsiteUpdater::parseBuildNumber(build::buildNumber));
        return std::make_unique<AppUpdates>(std::move(updater));
    }
    return std::make_unique<AppUpdates>(std::make_unique<NoUpdater>());
}

Task<void> checkForUpdate(AppState* state) {
    co_await state->updates().check();
}
Task<void> refreshCatalogue(AppState* state) {
    co_await state->library().refresh();
}

} // namespace

StartPaths currentStartPaths() {
    return StartPaths{Platform::applicationSupportDir(), Platform::exeDir()};
}

Task<std::shared_ptr<AppState>> _start(StartPaths paths) {
    // 1, 2: the download folder and the shipped folder (neither is created here).
    const std::string downloadFolder = paths.supportDir + "/packs";
    const std::string shippedFolder = paths.exeDir + "/data/packs";

    // 3: the pack library; a missing or malformed shipped catalogue fails the start.
    auto bundle = std::make_shared<AssetBundle>(paths.exeDir + "/data");
    std::unique_ptr<PackLibrary> library =
        co_await PackLibrary::open(bundle, shippedFolder, downloadFolder);

    // 4: the store, repaired from the safe copy where needed.
    const std::string safeCopy = paths.supportDir + "/household-safe-copy.json";
    std::unique_ptr<LocalStore> store =
        co_await LocalStore::open(safeCopy, paths.supportDir + "/preferences.sqlite3");

    // 5, 6: the services this build's channel offers.
    std::unique_ptr<AppUpdates> updates = makeUpdates();
    std::unique_ptr<Reminders> reminders = std::make_unique<NoReminders>();

    // 7: the state, with the household loaded.
    auto state = std::make_shared<AppState>(std::move(library), std::move(store),
                                            std::move(reminders), std::move(updates));
    co_await state->loadHousehold();

    // 8: neither of these holds up the start, nor can it fail it.
    state->startInBackground(checkForUpdate(state.get()), "update check");
    state->startInBackground(refreshCatalogue(state.get()), "catalogue refresh");

    co_return state;
}

} // namespace qv
