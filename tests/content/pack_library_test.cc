// The pack library without downloads: catalogues, labels, where packs are found and opened.

#include "tests/content/library_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace qv {
namespace {

using testing::catalogueText;
using testing::LibraryFixture;
using testing::PackFiles;
using testing::packFiles;
using testing::runSync;
using testing::writeFile;
using testing::writePack;

// A later entry with the same slug replaces the earlier one as a whole. The third olsat-a entry
// wins, and its null title falls back to the slug instead of keeping anything from the first. Keys
// outside PackInfo's fields, such as other and draft, are accepted, and a fractional bytes value,
// 3400000.9, is truncated to 3400000.
TEST(PackCatalogue, EntriesTakeTheirDefaultsAndLaterOnesReplaceEarlierOnes) {
    PackCatalogue c = parseCatalogue(R"({"other": 1, "packs": [
        {"slug": "olsat-a", "version": "1"},
        {"slug": "nnat-b", "title": "NNAT B", "version": "2", "sha256": "ab", "bytes": 3400000.9,
         "format": 2, "file": "v2/nnat-b.zip", "grade": "1", "draft": true},
        {"slug": "olsat-a", "version": "3", "title": null}]})");
    ASSERT_EQ(c.size(), 2u);
    const PackInfo& a = c.at("olsat-a");
    EXPECT_EQ(a.version, "3");
    // Defaults apply when keys are absent: the title is the slug, the file is the slug plus .zip,
    // the format is 1, bytes is 0 and the digest is empty.
    EXPECT_EQ(a.title, "olsat-a");
    EXPECT_EQ(a.file, "olsat-a.zip");
    EXPECT_EQ(a.format, 1);
    EXPECT_EQ(a.bytes, 0);
    EXPECT_EQ(a.sha256, "");
    const PackInfo& b = c.at("nnat-b");
    EXPECT_EQ(b, (PackInfo{"nnat-b", "NNAT B", "2", "ab", 3400000, 2, "v2/nnat-b.zip"}));
}

// Each text fails for its own reason: not JSON, cut short, not an object, no packs key, packs not
// a list, an entry that is not an object, a missing or non-string slug, wrongly typed fields, a
// bytes count too large to hold, and a byte sequence in a slug.
TEST(PackCatalogue, MalformedCataloguesAreErrors) {
    for (const char* text :
         {"", "{\"packs\": [", "[]", "{}", R"({"packs": {}})", R"({"packs": ["olsat-a"]})",
          R"({"packs": [{"title": "x"}]})", R"({"packs": [{"slug": 4}]})",
          R"({"packs": [{"slug": "a", "title": 1}]})",
          R"({"packs": [{"slug": "a", "bytes": "12"}]})",
          R"({"packs": [{"slug": "a", "bytes": 1e300}]})",
          R"({"packs": [{"slug": "a", "format": true}]})",
          R"({"packs": [{"slug": "a", "grade": 1}]})", "{\"packs\": [{\"slug\": \"\xc3\"}]}"})
        EXPECT_THROW(parseCatalogue(text), std::exception) << text;
}

// Sizes use 1 MB = 1,000,000 bytes. Below 10,000,000 bytes they show one decimal, and from there
// whole megabytes. The form is chosen on the bytes before rounding, so 9,999,999 gives 10.0 MB,
// not 10 MB, and 250,000 rounds up to 0.3 MB.
TEST(PackCatalogue, SizeLabels) {
    struct Case {
        std::int64_t bytes;
        const char* label;
    };
    for (const Case& c :
         {Case{3'400'000, "3.4 MB"}, Case{12'000'000, "12 MB"}, Case{0, "0.0 MB"},
          Case{9'999'999, "10.0 MB"}, Case{10'000'000, "10 MB"}, Case{250'000, "0.3 MB"}}) {
        PackInfo p;
        p.bytes = c.bytes;
        EXPECT_EQ(p.size(), c.label) << c.bytes;
    }
}

// The percentage is floored, so 0.456 gives 45% and 0.999 gives 99%. Downloaded and total
// megabytes are rounded to whole numbers: 12,000,000 at 0.456 is 5.472 MB, shown as 5 of 12, and
// 12,500,000 shows as 13. With bytes 0 only the percentage appears.
TEST(PackCatalogue, DownloadProgressLabels) {
    struct Case {
        std::int64_t bytes;
        double fraction;
        const char* label;
    };
    for (const Case& c : {Case{12'000'000, 0.456, "45% \u00b7 5 of 12 MB"}, Case{0, 0.5, "50%"},
                          Case{0, 1.0, "100%"}, Case{3'400'000, 0, "0% \u00b7 0 of 3 MB"},
                          Case{12'500'000, 1.0, "100% \u00b7 13 of 13 MB"},
                          Case{2'000'000, 0.999, "99% \u00b7 2 of 2 MB"}})
        EXPECT_EQ(downloadProgressLabel(c.bytes, c.fraction), c.label)
            << c.bytes << " " << c.fraction;
}

// Test names must be known and lowercase, and grades outside a test's mapping throw
// invalid_argument; K is accepted as a grade.
TEST(PackCatalogue, SlugForATestAndGrade) {
    EXPECT_EQ(PackLibrary::slugFor("cogat", "K"), "cogat-l5-6");
    EXPECT_EQ(PackLibrary::slugFor("ccat", "8"), "ccat-l13-14");
    EXPECT_EQ(PackLibrary::slugFor("olsat", "2"), "olsat-c");
    EXPECT_EQ(PackLibrary::slugFor("nnat", "4"), "nnat-d");
    EXPECT_THROW(PackLibrary::slugFor("sat", "4"), std::invalid_argument);
    EXPECT_THROW(PackLibrary::slugFor("Cogat", "4"), std::invalid_argument);
    EXPECT_THROW(PackLibrary::slugFor("cogat", "9"), std::invalid_argument);
}

class PackLibraryTest : public LibraryFixture {
protected:
    // Asset packs asset-a and asset-z; shipped ship-b, asset-a and one without files; installed
    // inst-c, ship-b, a folder without ".version" and a left-over temporary folder.
    void SetUp() override {
        LibraryFixture::SetUp();
        auto entry = [](const char* slug, const char* version) {
            return Json{{"slug", slug}, {"version", version}};
        };
        writeFile(assets() + "/index.json",
                  catalogueText({entry("asset-a", "a1"), entry("asset-z", "z1")}));
        writePack(assets() + "/asset-a", packFiles("asset-a", "Asset A"));
        writePack(assets() + "/asset-z", packFiles("asset-z", "Asset Z"));
        // gone is listed in the shipped catalogue but has no folder, so it must not count as
        // available.
        writeFile(
            shipped() + "/index.json",
            catalogueText({entry("ship-b", "b1"), entry("gone", "g1"), entry("asset-a", "a9")}));
        writePack(shipped() + "/ship-b", packFiles("ship-b", "Shipped B"));
        // asset-a exists both as an asset and beside the program, with a different version in each
        // catalogue, so the tests can show which place wins.
        writePack(shipped() + "/asset-a", packFiles("asset-a", "Asset A beside the program"));
        // The version is written with spaces and a newline so the tests can check that it reads
        // back trimmed as c3.
        install("inst-c", "  c3 \n", "Installed C");
        install("ship-b", "b5", "Shipped B, downloaded");
        // junk has pack files but no .version, and half.tmp has a .version but a temporary name;
        // neither counts as installed.
        writePack(downloads() + "/junk", packFiles("junk", "Junk"));
        install("half.tmp", "1", "Half");
    }
};

// available lists asset packs in catalogue order, then shipped ones, then installed ones not seen
// yet, without repeats. A local version comes from the last place that has the pack: shipped a9
// over asset a1, installed b5 over shipped b1.
TEST_F(PackLibraryTest, OpeningFindsPacksInAllThreePlaces) {
    auto lib = open();
    EXPECT_EQ(lib->available(),
              (std::vector<std::string>{"asset-a", "asset-z", "ship-b", "inst-c"}));
    EXPECT_EQ(lib->installed,
              (std::map<std::string, std::string>{{"inst-c", "c3"}, {"ship-b", "b5"}}));
    EXPECT_FALSE(lib->shippedPacks().count("gone"));
    for (const char* slug : {"asset-a", "asset-z", "ship-b", "inst-c"})
        EXPECT_TRUE(lib->has(slug)) << slug;
    for (const char* slug : {"gone", "junk", "half.tmp", "half"})
        EXPECT_FALSE(lib->has(slug)) << slug;

    EXPECT_EQ(lib->localVersion("asset-a"), "a9");
    EXPECT_EQ(lib->localVersion("ship-b"), "b5");
    EXPECT_EQ(lib->localVersion("asset-z"), "z1");
    EXPECT_EQ(lib->localVersion("gone"), std::nullopt);
    EXPECT_EQ(lib->info("asset-a")->version, "a9");
    EXPECT_EQ(lib->info("asset-z")->version, "z1");
    EXPECT_EQ(lib->info("gone"), std::nullopt);

    EXPECT_FALSE(lib->canDownload("new-d"));
    // Once a catalogue is set, canDownload is true only for slugs not held locally, even when the
    // catalogue has a newer version. info then reports the catalogue's z2 over the local z1.
    lib->catalogue = parseCatalogue(catalogueText(
        {Json{{"slug", "new-d"}, {"version", "1"}}, Json{{"slug", "asset-z"}, {"version", "z2"}}}));
    EXPECT_TRUE(lib->canDownload("new-d"));
    EXPECT_FALSE(lib->canDownload("asset-z"));
    EXPECT_EQ(lib->info("asset-z")->version, "z2");
    // Without a server argument the library keeps the fixture's default base, and reached stays
    // false.
    EXPECT_EQ(lib->base(), "http://127.0.0.1:9/packs/");
    EXPECT_FALSE(lib->reached());
}

// Lookup goes downloads, then shipped, then assets, then the server at the base. describe names
// the folder or URL a pack came from, and a second load of the same slug returns the same pack
// object.
TEST_F(PackLibraryTest, PacksOpenFromTheFirstPlaceThatHasThem) {
    testing::writePack(root / "server/net-e", testing::packFiles("net-e", "Network E"));
    testing::NginxServer nginx(root / "server");
    auto lib = open(nginx.base());
    struct Case {
        const char* slug;
        PackSource::Kind kind;
        std::string where;
        const char* title;
    };
    for (const Case& c :
         {Case{"inst-c", PackSource::Kind::file, downloads() + "/inst-c", "Installed C"},
          Case{"ship-b", PackSource::Kind::file, downloads() + "/ship-b", "Shipped B, downloaded"},
          Case{"asset-a", PackSource::Kind::file, shipped() + "/asset-a",
               "Asset A beside the program"},
          Case{"asset-z", PackSource::Kind::asset, "assets/packs/asset-z", "Asset Z"},
          Case{"net-e", PackSource::Kind::network, nginx.base() + "net-e", "Network E"}}) {
        auto pack = runSync(lib->load(c.slug));
        EXPECT_EQ(pack->title, c.title);
        EXPECT_EQ(pack->source->kind(), c.kind) << c.slug;
        EXPECT_EQ(pack->source->describe("pack.json"), c.where + "/pack.json");
        EXPECT_EQ(runSync(lib->load(c.slug)), pack) << "one opening per slug";
    }
}

// A downloaded pack that fails to open leaves the installed set, is offered for download again and
// sends one notice. A shipped pack stays listed and sends none. The failure is not cached, so once
// items.json is repaired the next load opens it.
TEST_F(PackLibraryTest, AFailedOpeningIsForgottenAndADamagedDownloadIsOfferedAgain) {
    auto lib = open();
    lib->catalogue = parseCatalogue(catalogueText({Json{{"slug", "inst-c"}, {"version", "c3"}}}));
    struct Case {
        const char* slug;
        std::string folder;
        bool downloaded;
    };
    for (const Case& c : {Case{"inst-c", downloads() + "/inst-c", true},
                          Case{"asset-a", shipped() + "/asset-a", false}}) {
        notified = 0;
        std::string items = testing::readFile(c.folder + "/items.json");
        // "[{" is cut-short JSON, so parsing items.json fails.
        writeFile(c.folder + "/items.json", "[{");
        EXPECT_THROW(runSync(lib->load(c.slug)), std::exception) << c.slug;
        // Downloaded files that do not open are damaged: the pack is to be downloaded again.
        EXPECT_EQ(lib->has(c.slug), !c.downloaded) << c.slug;
        EXPECT_EQ(lib->canDownload(c.slug), c.downloaded) << c.slug;
        EXPECT_EQ(lib->localVersion(c.slug).has_value(), !c.downloaded) << c.slug;
        EXPECT_EQ(notified, c.downloaded ? 1 : 0) << c.slug;

        // The next opening starts afresh.
        writeFile(c.folder + "/items.json", items);
        if (!c.downloaded) {
            EXPECT_EQ(runSync(lib->load(c.slug))->title, "Asset A beside the program");
        }
    }
}

// Opening must turn 60,000 nested lists into an exception that names items.json and mentions
// nesting, not a crash. The catalogue parser raises Json::parse_error at the same depth.
TEST_F(PackLibraryTest, DeeplyNestedFilesFailToOpenInsteadOfCrashing) {
    auto lib = open();
    Json items = Json::parse(testing::readFile(shipped() + "/asset-a/items.json"));
    std::string text = items.dump();
    // An item's stem holding 60,000 levels of lists, as a hostile archive might.
    std::string deep = std::string(60000, '[') + std::string(60000, ']');
    // The compact dump writes "stem":{ without spaces, which is 8 characters, so the replacement
    // makes deep the stem's first member.
    text.replace(text.find("\"stem\":{"), 8, "\"stem\":{\"deep\":" + deep + ",");
    writeFile(shipped() + "/asset-a/items.json", text);
    try {
        runSync(lib->load("asset-a"));
        ADD_FAILURE() << "the pack opened";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("items.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nesting"), std::string::npos) << e.what();
    }
    EXPECT_THROW(parseCatalogue("{\"packs\": [{\"slug\": \"a\", \"x\": " + deep + "}]}"),
                 Json::parse_error);
}

// remove ignores slugs that are not installed, including an asset-only pack and a temporary
// folder, and sends no notice. Removing a download that also ships beside the program falls back
// to the shipped copy and its version b1.
TEST_F(PackLibraryTest, RemoveTouchesOnlyInstalledPacks) {
    auto lib = open();
    runSync(lib->remove("asset-a"));
    runSync(lib->remove("half.tmp"));
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(testing::exists(downloads() + "/half.tmp"));
    EXPECT_TRUE(lib->has("asset-a"));

    runSync(lib->remove("ship-b"));
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(lib->has("ship-b")) << "still shipped beside the program";
    EXPECT_EQ(lib->localVersion("ship-b"), "b1");
    EXPECT_EQ(runSync(lib->load("ship-b"))->title, "Shipped B");
}

// A child that exits at once gives a pid that is no longer running, used to name folders left by
// an ended instance; the current pid names folders of a live one.
TEST_F(LibraryFixture, WhatEndedInstancesLeftIsClearedAndAPackMovedAsideComesBack) {
    pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    std::string gone = std::to_string(ended), here = std::to_string(getpid());
    std::string cut = downloads() + "/a.tmp-" + gone + "-x1";     // unpacking cut short
    std::string running = downloads() + "/b.tmp-" + here + "-x2"; // this process is at it
    writePack(cut, packFiles("a", "A"));
    writeFile(running + "/pack.json", "{}");
    // Moved aside for a replacement that never came, and for one that did.
    install("c.tmp-" + gone + "-x3.old", "4", "C");
    install("d", "5", "D new");
    install("d.tmp-" + gone + "-x4.old", "4", "D old");

    auto lib = open();
    // Opening deletes the ended pid's unpacking folder but keeps this process's. It restores c
    // from its .old folder because no c remains, and deletes d's .old folder because d is present.
    EXPECT_EQ(lib->installed, (std::map<std::string, std::string>{{"c", "4"}, {"d", "5"}}));
    EXPECT_FALSE(testing::exists(cut));
    EXPECT_TRUE(testing::exists(running));
    EXPECT_FALSE(testing::exists(downloads() + "/d.tmp-" + gone + "-x4.old"));
    EXPECT_EQ(runSync(lib->load("c"))->title, "C");
    EXPECT_EQ(runSync(lib->load("d"))->title, "D new");
}

// A watcher thread polls for the four files that make a pack while version 1 is replaced by
// versions 2, 3 and 4, and counts every check that finds one absent. Afterwards downloads must
// hold only the slug's folder, with no temporary or .old folders left.
TEST_F(LibraryFixture, ReplacingAPackNeverLeavesItsFolderWithoutOne) {
    std::string slug = "cogat-l7", folder = downloads() + "/" + slug;
    PackFiles files = packFiles(slug, "CogAT 7");
    // 150 extra 512-byte files make each install longer, widening the window in which the watcher
    // can catch a missing file.
    for (int i = 0; i < 150; ++i)
        files["obj/p" + std::to_string(i) + ".png"] = std::string(512, char(i));
    std::string archive = testing::zipOf(files);
    installPackArchive(downloads(), slug, "1", archive);

    // Looks, again and again, for the files that make a pack while it is replaced.
    std::atomic<bool> done{false};
    std::atomic<int> missing{0};
    std::thread watcher([&] {
        while (!done)
            for (const char* name : {"/pack.json", "/items.json", "/images.json", "/.version"})
                missing += !testing::exists(folder + name);
    });
    for (int version = 2; version <= 4; ++version)
        installPackArchive(downloads(), slug, std::to_string(version), archive);
    done = true;
    watcher.join();
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(testing::readFile(folder + "/.version"), "4");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(downloads()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{slug});
}

// The asset catalogue is required: empty text, an entry without a slug, a packs value that is not
// a list, and a missing file all make opening throw.
TEST_F(LibraryFixture, OpeningFailsWithoutAReadableAssetCatalogue) {
    for (const char* text : {"", "{\"packs\": [{}]}", "{\"packs\": 1}"}) {
        writeFile(assets() + "/index.json", text);
        EXPECT_THROW(open(), std::exception) << text;
    }
    std::filesystem::remove(assets() + "/index.json");
    EXPECT_THROW(open(), std::exception);
}

// The shipped catalogue is read up to its first bad entry. one is kept, two's string bytes stops
// the reading, and three is lost. Text that is not complete JSON yields no shipped packs, yet
// opening still succeeds.
TEST_F(LibraryFixture, AMalformedShippedCatalogueKeepsTheEntriesBeforeTheFault) {
    for (const char* slug : {"one", "two", "three"})
        testing::writePack(shipped() + "/" + slug, testing::packFiles(slug, slug));
    writeFile(shipped() + "/index.json",
              R"({"packs": [{"slug": "one"}, {"slug": "two", "bytes": "x"}, {"slug": "three"}]})");
    EXPECT_EQ(open()->available(), std::vector<std::string>{"one"});
    writeFile(shipped() + "/index.json", "{\"packs\": [{\"slug\": \"one\"}");
    EXPECT_TRUE(open()->available().empty());
}

} // namespace
} // namespace qv
