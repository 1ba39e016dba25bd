// What the no-pack page shows in each case, from the library's facts.

#include "src/home/no_pack_text.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Every entry has the same slug; only the title and size vary between tests.
PackInfo entry(std::string title, std::int64_t bytes) {
    PackInfo info;
    info.slug = "cogat-l8";
    info.title = std::move(title);
    info.bytes = bytes;
    return info;
}

} // namespace

TEST(NoPackView, EachCaseHasItsIconMessageAndControl) {
    struct Case {
        const char* what;
        NoPackFacts facts;
        NoPackCase kind;
        const char* icon;
        const char* message;
        NoPackControl control;
    };
    // 3,400,000 bytes is shown as "3.4 MB", so sizes are in millions of bytes with one decimal.
    const PackInfo pack = entry("CogAT® Level 8", 3400000);
    // The facts are given in order as progress, entry, can-download, catalogue-empty, reached and
    // opening, matching the named fields set in the later tests. Whether the server was reached
    // this run changes neither the offer nor "coming soon". An empty catalogue differs from one
    // listing other packs by offering a retry. No facts at all mean offline, with a retry.
    const Case cases[] = {
        {"offered",
         {std::nullopt, pack, true, false, true, false},
         NoPackCase::canDownload,
         "download",
         "CogAT® Level 8 needs a quick download (3.4 MB).",
         NoPackControl::download},
        {"offered before the server was reached this run (a saved catalogue)",
         {std::nullopt, pack, true, false, false, false},
         NoPackCase::canDownload,
         "download",
         "CogAT® Level 8 needs a quick download (3.4 MB).",
         NoPackControl::download},
        {"the server answered with an empty catalogue",
         {std::nullopt, std::nullopt, false, true, true, false},
         NoPackCase::notReady,
         "hourglass_empty",
         "Practice for this test and grade isn't ready to download yet. Please try again later.",
         NoPackControl::retry},
        {"the catalogue lists other packs",
         {std::nullopt, std::nullopt, false, false, true, false},
         NoPackCase::comingSoon,
         "hourglass_empty",
         "Practice for this test and grade is coming soon.",
         NoPackControl::none},
        {"a saved catalogue of other packs, server not reached",
         {std::nullopt, std::nullopt, false, false, false, false},
         NoPackCase::comingSoon,
         "hourglass_empty",
         "Practice for this test and grade is coming soon.",
         NoPackControl::none},
        {"no catalogue and no answer",
         {},
         NoPackCase::offline,
         "wifi_off",
         "Connect to the internet to get practice for this test and grade.",
         NoPackControl::retry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NoPackView view = noPackView(c.facts);
        EXPECT_EQ(view.kind, c.kind);
        EXPECT_EQ(view.icon, c.icon);
        EXPECT_EQ(view.message, c.message);
        EXPECT_EQ(view.control, c.control);
    }
}

TEST(NoPackView, ADownloadShowsItsProgressBeforeAnythingElse) {
    NoPackFacts facts;
    // Progress comes before everything else, even while can-download is still set.
    facts.progress = 0.456;
    facts.info = entry("CogAT® Level 8", 12000000);
    facts.canDownload = true; // still not on the device while it downloads
    facts.catalogueEmpty = false;
    NoPackView view = noPackView(facts);
    EXPECT_EQ(view.kind, NoPackCase::downloading);
    EXPECT_EQ(view.icon, "download");
    EXPECT_EQ(view.message, "Getting CogAT® Level 8 ready…");
    EXPECT_EQ(view.control, NoPackControl::progress);
    EXPECT_DOUBLE_EQ(view.fraction, 0.456);
    // 45.6% shows as 45, so the percent is cut down rather than rounded. The part done, 0.456 × 12
    // MB = 5.47, shows as 5.
    EXPECT_EQ(view.progressLabel, "45% · 5 of 12 MB");

    // Without an entry (the catalogue changed under the download): no title, no sizes.
    facts.info.reset();
    facts.progress = 0.5;
    view = noPackView(facts);
    EXPECT_EQ(view.message, "Getting your practice ready…");
    // Only the percent is left when there is no size to show.
    EXPECT_EQ(view.progressLabel, "50%");
}

TEST(NoPackView, APackThatHasArrivedReadsAsReadyRatherThanComingSoon) {
    // Unpacked and on the device, the catalogue still listing it: the moment before the state
    // opens it must not say the pack does not exist.
    NoPackFacts facts;
    facts.info = entry("CogAT® Level 8", 12000000);
    facts.catalogueEmpty = false;
    facts.reached = true;
    // Opening with the entry present counts as a finished download: the bar is full, and both
    // sides show the whole size.
    facts.opening = true;
    const NoPackView view = noPackView(facts);
    EXPECT_EQ(view.kind, NoPackCase::downloading);
    EXPECT_EQ(view.message, "Getting CogAT® Level 8 ready…");
    EXPECT_DOUBLE_EQ(view.fraction, 1.0);
    EXPECT_EQ(view.progressLabel, "100% · 12 of 12 MB");
}
