#include "src/start.h"

#include "engine/async/callback.h"
#include "engine/async/scope.h"
#include "qv/build_config.h"
#include "src/app_state.h"
#include "src/content/asset_bundle.h"
#include "src/distribution.h"
#include "src/platform.h"

#include <glibmm/error.h>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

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

// Called while a step's failure is handled: the same failure, now saying what failed.
[[noreturn]] void failedWhile(std::string step) {
    std::string message = "Unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (const Glib::Exception& e) {
        message = e.what();
    } catch (...) {
    }
    throw StartStepFailure(std::move(step), message);
}

std::string typeName(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    free(plain);
    return out;
}

Task<void> checkForUpdate(AppState* state) {
    co_await state->updates().check();
}
Task<void> refreshCatalogue(AppState* state) {
    co_await state->library().refresh();
}

} // namespace

std::string startFailureLog(std::exception_ptr failure) {
    std::string head;
    std::string lines;
    // A chain is short; the bound only guards against one that loops.
    for (int depth = 0; failure && depth < 16; ++depth) {
        std::exception_ptr inner;
        std::string text;
        try {
            std::rethrow_exception(failure);
        } catch (const StartStepFailure& e) {
            text = e.what();
            lines += "    while " + e.step + "\n";
            inner = e.nested_ptr();
        } catch (const std::exception& e) {
            text = e.what();
            lines += "    " + typeName(typeid(e).name()) + ": " + text + "\n";
            if (auto* nested = dynamic_cast<const std::nested_exception*>(&e))
                inner = nested->nested_ptr();
        } catch (const Glib::Error& e) {
            text = e.what();
            lines += "    Glib::Error (" + std::string(g_quark_to_string(e.domain())) + " " +
                     std::to_string(e.code()) + "): " + text + "\n";
        } catch (const Glib::Exception& e) {
            text = e.what();
            lines += "    " + typeName(typeid(e).name()) + ": " + text + "\n";
        } catch (...) {
            text = "Unknown error";
            auto* type = abi::__cxa_current_exception_type();
            lines +=
                "    " + (type ? typeName(type->name()) : std::string("unknown")) + " thrown\n";
        }
        if (depth == 0)
            head = text;
        failure = inner;
    }
    return "QuorVik failed to start: " + head + "\n" + lines;
}

StartPaths currentStartPaths() {
    return StartPaths{Platform::applicationSupportDir(), Platform::exeDir()};
}

Task<std::shared_ptr<AppState>> _start(StartPaths paths) {
    // 1, 2: the download folder and the shipped folder (neither is created here).
    const std::string downloadFolder = paths.supportDir + "/packs";
    const std::string shippedFolder = paths.exeDir + "/data/packs";

    // What the start is doing, for the log should it fail: the failure itself happens deep in
    // a library whose own stack says little once it has crossed the waits.
    std::string step;
    std::shared_ptr<AppState> state;
    try {
        // 3: the pack library; a missing or malformed shipped catalogue fails the start.
        step = "opening the pack library (assets in " + paths.exeDir + "/data, shipped packs in " +
               shippedFolder + ", downloads in " + downloadFolder + ")";
        auto bundle = std::make_shared<AssetBundle>(paths.exeDir + "/data");
        std::unique_ptr<PackLibrary> library =
            co_await PackLibrary::open(bundle, shippedFolder, downloadFolder);

        // 4: the store, repaired from the safe copy where needed.
        const std::string safeCopy = paths.supportDir + "/household-safe-copy.json";
        const std::string preferences = paths.supportDir + "/preferences.sqlite3";
        step = "opening the local store (" + preferences + ", safe copy " + safeCopy + ")";
        std::unique_ptr<LocalStore> store = co_await LocalStore::open(safeCopy, preferences);

        // 5, 6: the services this build's channel offers.
        step = "making the update and reminder services";
        std::unique_ptr<AppUpdates> updates = makeUpdates();
        std::unique_ptr<Reminders> reminders = std::make_unique<NoReminders>();

        // 7: the state, with the household loaded.
        step = "loading the household";
        state = std::make_shared<AppState>(std::move(library), std::move(store),
                                           std::move(reminders), std::move(updates));
        co_await state->loadHousehold();
    } catch (...) {
        failedWhile(step);
    }

    // 8: neither of these holds up the start, nor can it fail it.
    state->startInBackground(checkForUpdate(state.get()), "update check");
    state->startInBackground(refreshCatalogue(state.get()), "catalogue refresh");

    co_return state;
}

} // namespace qv
