// Whether the update banner shows, and what it says and offers, in every state.

#include "src/distribution.h"
#include "src/home/update_banner_text.h"
#include "tests/support/household.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::testing;

// Each row gives the inputs (state, dismissed, waiting) and the expected view. Text, button,
// action, spinner and closable are compared only when the banner is shown.
TEST(UpdateBannerView, EveryStateDismissedOrNotWaitingOrNot) {
    using S = UpdateState;
    struct Case {
        S state;
        bool dismissed, waiting;
        bool shown;
        const char* message;
        const char* button;
        BannerAction action;
        bool spinner, closable;
    };
    const auto none = BannerAction::none;
    const Case cases[] = {
        {S::unknown, false, false, false, "", "", none, false, false},
        {S::none, false, false, false, "", "", none, false, false},
        {S::available, false, false, true, "A new version of QuorVik is ready.", "Update",
         BannerAction::download, false, true},
        {S::available, true, false, false, "", "", none, false, false},
        {S::available, false, true, true, "New practice is waiting: update QuorVik.", "Update",
         BannerAction::download, false, true},
        // "Not now" cannot hide what new practice is waiting for.
        {S::available, true, true, true, "New practice is waiting: update QuorVik.", "Update",
         BannerAction::download, false, true},
        {S::downloading, false, false, true, "Downloading the new version…", "", none, true, false},
        {S::downloading, true, false, false, "", "", none, false, false},
        {S::downloading, false, true, true, "Downloading the new version…", "", none, true, false},
        {S::ready, false, false, true, "The new version is ready.", "Restart",
         BannerAction::install, false, false},
        {S::none, false, true, true, "New practice is waiting: update QuorVik from quorvik.com.",
         "", none, false, false},
        {S::unknown, true, true, true, "New practice is waiting: update QuorVik from quorvik.com.",
         "", none, false, false},
    };
    for (const Case& c : cases) {
        // Labels any failure with the state's name and its flags, so that a failing row can be
        // told apart.
        SCOPED_TRACE(std::string(nameOf(c.state)) + (c.dismissed ? " dismissed" : "") +
                     (c.waiting ? " waiting" : ""));
        // The last argument is the update-source text that ends the waiting message.
        const UpdateBannerView v = updateBannerView(c.state, c.dismissed, c.waiting, "quorvik.com");
        EXPECT_EQ(v.shown, c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(v.message, c.message);
        EXPECT_EQ(v.button, c.button);
        EXPECT_EQ(v.action, c.action);
        EXPECT_EQ(v.spinner, c.spinner);
        EXPECT_EQ(v.closable, c.closable);
    }
}

TEST(UpdateBannerView, NamesWhereEachChannelsUpdatesComeFrom) {
    const std::pair<Distribution, const char*> channels[] = {
        {Distribution::googlePlay, "Google Play"},
        {Distribution::appStore, "the App Store"},
        {Distribution::microsoftStore, "the Microsoft Store"},
        {Distribution::web, "the website (just reload the page)"},
    };
    // Each channel's updateSource() is placed between the fixed prefix and the closing full stop.
    for (const auto& [channel, words] : channels)
        EXPECT_EQ(updateBannerView(UpdateState::none, false, true, channel.updateSource()).message,
                  std::string("New practice is waiting: update QuorVik from ") + words + ".");
}

TEST(PacksWaitingForApp, OnlyPacksOnTheDeviceWait) {
    TestHousehold home;
    home.withPack("cogat", "2");
    auto state = home.open();
    PackLibrary& library = state->library();
    const std::string onDevice = PackLibrary::slugFor("cogat", "2");
    const std::string elsewhere = PackLibrary::slugFor("olsat", "4");
    // An empty set means nothing waits.
    EXPECT_FALSE(packsWaitingForApp(library));
    library.needsNewerApp.insert(elsewhere);
    // A slug for a pack this library does not hold does not count.
    EXPECT_FALSE(packsWaitingForApp(library)) << "a pack the family never had needs no update";
    library.needsNewerApp.insert(onDevice);
    EXPECT_TRUE(packsWaitingForApp(library));
}
