// Downloads, updates and refreshes against nginx and a server that injects faults.

#include "tests/content/library_fixture.h"

#include "engine/async/scope.h"

#include <chrono>

namespace qv {
namespace {

using testing::catalogueText;
using testing::entryFor;
using testing::exists;
using testing::FaultReply;
using testing::PackFiles;
using testing::readFile;
using testing::runSync;
using testing::writeFile;
using testing::zipOf;

// User-facing texts that the tests compare exactly.
const std::string damaged = "The download was damaged. Please try again.";
const std::string noConnection = "Couldn't download. Check the internet connection and try again.";

// Runs the task to the end within limitMs. Success gives "no failure", and any other exception is
// marked as such, so a wrong outcome shows up as a differing string.
std::string failureOf(Task<void> task, int limitMs = 60000) {
    try {
        runSync(std::move(task), limitMs);
    } catch (const PackDownloadException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return std::string("not a PackDownloadException: ") + e.what();
    }
    return "no failure";
}

// The archive with every header's name `from` written as `to` (of the same length), so that an
// archive can hold what zip writers refuse to make, such as two entries of one name.
std::string renamed(std::string archive, const std::string& from, const std::string& to) {
    // The search resumes where the replacement was made. Equal lengths keep every offset and size
    // stored in the headers valid.
    for (auto at = archive.find(from); at != std::string::npos; at = archive.find(from, at))
        archive.replace(at, from.size(), to);
    return archive;
}

// The archive with the named entry's uncompressed size, in both of its headers, set to `size`.
std::string declaring(std::string archive, const std::string& name, std::uint32_t size) {
    // Writes size over four bytes in little-endian order, so 10 becomes 0A 00 00 00.
    auto put = [&archive, size](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            archive[at + std::size_t(i)] = char((size >> (8 * i)) & 0xff);
    };
    struct Header {
        const char* signature;
        std::size_t sizeAt, nameAt;
    };
    // In the ZIP format, a local header keeps the uncompressed size at offset 22 and the name at
    // 30, and a central directory header keeps them at 24 and 46. Each search starts past the
    // signature just found.
    for (const Header h : {Header{"PK\x03\x04", 22, 30}, Header{"PK\x01\x02", 24, 46}})
        for (auto at = archive.find(h.signature); at != std::string::npos;
             at = archive.find(h.signature, at + 4))
            if (archive.compare(at + h.nameAt, name.size(), name) == 0)
                put(at + h.sizeAt);
    return archive;
}

// Entries of the download folder whose names begin with the slug and ".tmp".
std::vector<std::string> temporaries(const std::string& downloads, const std::string& slug) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error code turns a missing folder into an empty list instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(downloads, ec)) {
        std::string name = e.path().filename().string();
        // rfind from position 0 is a prefix test, so both slug.tmp and longer names that begin
        // with it count.
        if (name.rfind(slug + ".tmp", 0) == 0)
            out.push_back(name);
    }
    return out;
}

// nginx serves root/server as the pack server.
class DownloadTest : public testing::LibraryFixture {
protected:
    void SetUp() override {
        // The base SetUp writes the asset catalogue before the library is opened.
        LibraryFixture::SetUp();
        nginx = std::make_unique<testing::NginxServer>(server());
        lib = open(nginx->base());
        // seen only grows while the library holds a progress entry for this slug.
        lib->signalChanged().connect([this] {
            if (auto it = lib->progress.find(slug); it != lib->progress.end())
                seen.push_back(it->second);
        });
    }
    std::string server() const { return root / "server"; }
    std::string folder() const { return downloads() + "/" + slug; }

    // Serves the archive under its default name and lists it in both catalogues.
    Json publish(const std::string& archive, const std::string& version) {
        writeFile(server() + "/" + slug + ".zip", archive);
        Json entry = entryFor(slug, version, archive);
        serveCatalogue({entry});
        lib->catalogue = parseCatalogue(catalogueText({entry}));
        return entry;
    }
    void serveCatalogue(const std::vector<Json>& entries) {
        writeFile(server() + "/index.json", catalogueText(entries));
    }

    std::string slug = "cogat-l7";
    std::unique_ptr<testing::NginxServer> nginx;
    std::unique_ptr<PackLibrary> lib;
    std::vector<double> seen; // progress of the slug at each notification
};

TEST_F(DownloadTest, ADownloadIsVerifiedUnpackedAndInstalled) {
    std::string archive = zipOf(testing::packFiles(slug, "CogAT Level 7", 40));
    publish(archive, "3");
    runSync(lib->download(slug));

    EXPECT_EQ(lib->installed.at(slug), "3");
    EXPECT_EQ(readFile(folder() + "/.version"), "3");
    EXPECT_EQ(readFile(folder() + "/obj/cat.png"), testing::pngBytes(64, 48));
    EXPECT_FALSE(exists(folder() + ".tmp"));
    EXPECT_TRUE(lib->progress.empty());
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);
    // Progress starts at 0, ends at 1 and never goes back. Exactly one archive request means there
    // was no retry.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(nginx->requests("/" + slug + ".zip"), 1);
    EXPECT_EQ(runSync(lib->load(slug))->items.size(), 40u);
    EXPECT_TRUE(lib->has(slug));
}

TEST_F(DownloadTest, OnAFreshDeviceAMismatchStillGetsItsRetry) {
    ASSERT_FALSE(exists(downloads()));
    std::string archive = zipOf(testing::packFiles(slug, "CogAT 7"));
    writeFile(server() + "/" + slug + ".zip", archive);
    Json truth = entryFor(slug, "3", archive);
    Json stale = truth;
    // The library's catalogue carries a wrong SHA-256 while the server's is right. After the
    // mismatch, the catalogue is fetched again, the archive is downloaded a second time, and the
    // fresh catalogue is saved in the download folder, which did not exist before.
    stale["sha256"] = std::string(64, 'a');
    lib->catalogue = parseCatalogue(catalogueText({stale}));
    serveCatalogue({truth});

    runSync(lib->download(slug));
    EXPECT_EQ(lib->installed.at(slug), "3");
    EXPECT_EQ(nginx->requests("/" + slug + ".zip"), 2);
    EXPECT_EQ(readFile(downloads() + "/index.json"), readFile(server() + "/index.json"));
}

TEST_F(DownloadTest, ADamagedInstalledPackIsDownloadedAgain) {
    install(slug, "3", "Old");
    // Reopened so the library finds the pack installed on disk.
    lib = open(nginx->base());
    // Truncated JSON damages the installed copy without touching .version.
    writeFile(folder() + "/images.json", "{\"obj/cat.svg\": [64,");
    EXPECT_THROW(runSync(lib->load(slug)), std::exception);
    EXPECT_FALSE(lib->has(slug));

    // The same version as the damaged one: only a download mends it.
    publish(zipOf(testing::packFiles(slug, "Mended")), "3");
    EXPECT_TRUE(lib->canDownload(slug));
    runSync(lib->download(slug));
    EXPECT_TRUE(lib->has(slug));
    EXPECT_EQ(runSync(lib->load(slug))->title, "Mended");
}

TEST_F(DownloadTest, HostileArchivesAreRefusedAsDamaged) {
    PackFiles files = testing::packFiles(slug, "CogAT 7");
    using Entries = std::vector<std::pair<std::string, std::string>>;
    Entries entries(files.begin(), files.end());
    auto with = [&entries](Entries more) {
        Entries all = entries;
        all.insert(all.end(), more.begin(), more.end());
        return zipOf(all);
    };
    // 8 MiB of zeros is set against an unpack floor of 4 MiB. The second case packs 2 MiB but
    // declares only 10 bytes.
    std::string zeros(8 << 20, '\0');
    lib->setUnpackFloor(4 << 20);
    struct Case {
        const char* what;
        std::string archive;
    };
    // Each archive holds the whole valid pack plus one hostile extra: a name written twice, one
    // path spelled two ways (backslash, leading ./), a file where obj must be a folder, or an
    // entry named with a dot.
    for (const Case& c : {
             Case{"unpacks to more than the limit", with({{"obj/big.png", zeros}})},
             Case{"holds more than it declares",
                  declaring(with({{"obj/big.png", zeros.substr(0, 2 << 20)}}), "obj/big.png", 10)},
             Case{"two pack.json",
                  renamed(with({{"pack.jsoX", R"({"slug": "evil"})"}}), "pack.jsoX", "pack.json")},
             Case{"one file under two spellings", with({{"obj\\cat.png", "other"}})},
             Case{"one file under two spellings with a dot", with({{"./obj/cat.png", "other"}})},
             Case{"a file where a folder must be", with({{"obj", "a file"}})},
             Case{"a dot for a name", with({{".", "x"}})},
         }) {
        // Version 1 is reinstalled before each case, so each failure can be checked against an
        // untouched old version.
        install(slug, "1", "Old");
        lib->installed[slug] = "1";
        publish(c.archive, "2");

        EXPECT_EQ(failureOf(lib->download(slug)), damaged) << c.what;
        EXPECT_EQ(readFile(folder() + "/.version"), "1") << c.what;
        EXPECT_EQ(readFile(folder() + "/obj/cat.png"), testing::pngBytes(64, 48)) << c.what;
        EXPECT_EQ(lib->installed.at(slug), "1") << c.what;
        EXPECT_TRUE(temporaries(downloads(), slug).empty()) << c.what;
    }
}

TEST_F(DownloadTest, APackUnpacksWhileTheWindowGoesOn) {
    PackFiles files = testing::packFiles(slug, "CogAT 7");
    // 400 extra files of 1 KiB give the unpacking enough work to span several turns of the main
    // loop.
    for (int i = 0; i < 400; ++i)
        files["obj/p" + std::to_string(i) + ".png"] = std::string(1024, char(i));
    publish(zipOf(files), "2");
    // The unpacking folder can only be seen from the main loop when the loop runs meanwhile.
    struct Watch {
        std::string downloads, slug;
        int sightings = 0;
    } watch{downloads(), slug};
    // Polls every millisecond from the main loop and counts each time a temporary folder is seen.
    guint source = g_timeout_add(
        1,
        [](gpointer data) -> gboolean {
            auto* w = static_cast<Watch*>(data);
            w->sightings += !temporaries(w->downloads, w->slug).empty();
            return G_SOURCE_CONTINUE;
        },
        &watch);
    runSync(lib->download(slug));
    // The source is removed before watch, which it points to, leaves scope.
    g_source_remove(source);
    EXPECT_GT(watch.sightings, 0);
    EXPECT_EQ(lib->installed.at(slug), "2");
    EXPECT_EQ(readFile(folder() + "/obj/p399.png"), std::string(1024, char(399)));
}

TEST_F(DownloadTest, AnUpdateReplacesTheInstalledPackAndItsOpening) {
    install(slug, "1", "Old title");
    lib->installed[slug] = "1";
    EXPECT_EQ(runSync(lib->load(slug))->title, "Old title");
    std::string archive = zipOf(testing::packFiles(slug, "New title"));
    writeFile(server() + "/v2/pack.zip", archive);
    Json entry = entryFor(slug, "2", archive);
    // The entry's file key moves the archive from its default name to v2/pack.zip.
    entry["file"] = "v2/pack.zip";
    serveCatalogue({entry});

    runSync(lib->refresh()); // no rule: updates always download
    EXPECT_EQ(lib->installed.at(slug), "2");
    EXPECT_EQ(runSync(lib->load(slug))->title, "New title");
    EXPECT_TRUE(lib->reached());
    // A successful refresh marks the server reached and saves the served catalogue in the download
    // folder.
    EXPECT_EQ(readFile(downloads() + "/index.json"), readFile(server() + "/index.json"));
}

TEST_F(DownloadTest, AMismatchIsTriedAgainOnlyWhenTheCatalogueChanged) {
    std::string archive = zipOf(testing::packFiles(slug, "CogAT 7"));
    writeFile(server() + "/" + slug + ".zip", archive);
    Json truth = entryFor(slug, "3", archive);
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
        bool serverCorrected;
        bool retried; // only a changed SHA-256 is worth a second try
    };
    // Three spoilings: the byte count plus one, a wrong SHA-256, and the right SHA-256 in upper
    // case, which is not taken as equal.
    auto offByOne = [](Json& e) { e["bytes"] = e["bytes"].get<std::int64_t>() + 1; };
    auto wrongSha = [](Json& e) { e["sha256"] = std::string(64, 'a'); };
    auto upperSha = [](Json& e) {
        std::string s = e["sha256"];
        for (char& ch : s)
            ch = char(std::toupper(ch));
        e["sha256"] = s;
    };
    // When the server's catalogue is not corrected, no case retries. When it is corrected, only
    // the SHA-256 cases retry, and the size case fails again.
    for (const Case& c : {Case{"size off by one", offByOne, false, false},
                          Case{"wrong SHA-256", wrongSha, false, false},
                          Case{"upper-case SHA-256", upperSha, false, false},
                          Case{"size off by one, size corrected", offByOne, true, false},
                          Case{"wrong SHA-256, corrected", wrongSha, true, true},
                          Case{"upper-case SHA-256, corrected", upperSha, true, true}}) {
        install(slug, "1", "Old");
        lib->installed[slug] = "1";
        Json spoilt = truth;
        c.spoil(spoilt);
        lib->catalogue = parseCatalogue(catalogueText({spoilt}));
        serveCatalogue({c.serverCorrected ? truth : spoilt});
        // Counts are taken before the case, so only this case's requests are compared.
        int archives = nginx->requests("/" + slug + ".zip");
        int catalogues = nginx->requests("/index.json");

        if (c.retried) {
            runSync(lib->download(slug));
            EXPECT_EQ(lib->installed.at(slug), "3") << c.what;
            EXPECT_EQ(readFile(folder() + "/.version"), "3") << c.what;
        } else {
            EXPECT_EQ(failureOf(lib->download(slug)), damaged) << c.what;
            EXPECT_EQ(readFile(folder() + "/.version"), "1") << c.what;
            EXPECT_EQ(lib->installed.at(slug), "1") << c.what;
        }
        // Every mismatch fetches the catalogue once more, and a retry adds a second archive
        // request.
        EXPECT_EQ(nginx->requests("/" + slug + ".zip") - archives, c.retried ? 2 : 1) << c.what;
        EXPECT_EQ(nginx->requests("/index.json") - catalogues, 1) << c.what;
        EXPECT_FALSE(exists(folder() + ".tmp")) << c.what;
        EXPECT_TRUE(lib->progress.empty()) << c.what;
    }
}

TEST_F(DownloadTest, UnsafeOrIncompleteArchivesAreRefusedAndLeaveTheOldVersion) {
    PackFiles files = testing::packFiles(slug, "CogAT 7");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> extra;
        bool withPackJson = true;
    };
    // Each case adds one entry whose name leads outside the pack folder, or keeps pack.json only
    // in a subfolder.
    for (const Case& c :
         {Case{"absolute", {{"/evil.txt", "x"}}}, Case{"parent", {{"../evil.txt", "x"}}},
          Case{"nested parent", {{"obj/../../evil.txt", "x"}}},
          Case{"back-slashed parent", {{"..\\evil.txt", "x"}}},
          Case{"nested back-slashed parent", {{"obj\\..\\..\\evil.txt", "x"}}},
          Case{"back-slashed absolute", {{"\\evil.txt", "x"}}},
          Case{"drive colon", {{"c:evil.txt", "x"}}},
          Case{"scheme colon", {{"obj/file:evil.txt", "x"}}},
          Case{"no pack.json", {{"inner/pack.json", "{}"}}, false}}) {
        testing::TempDir scratch;
        install(slug, "1", "Old");
        lib->installed[slug] = "1";
        std::vector<std::pair<std::string, std::string>> entries(files.begin(), files.end());
        if (!c.withPackJson)
            entries.erase(std::find_if(entries.begin(), entries.end(),
                                       [](auto& e) { return e.first == "pack.json"; }));
        entries.insert(entries.end(), c.extra.begin(), c.extra.end());
        publish(zipOf(entries), "2");

        EXPECT_EQ(failureOf(lib->download(slug)), damaged) << c.what;
        EXPECT_EQ(readFile(folder() + "/.version"), "1") << c.what;
        EXPECT_EQ(lib->installed.at(slug), "1") << c.what;
        EXPECT_FALSE(exists(folder() + ".tmp")) << c.what;
        // Checks every level a parent path could reach, up to the file system root.
        EXPECT_FALSE(exists(folder() + "/evil.txt")) << c.what;
        EXPECT_FALSE(exists(downloads() + "/evil.txt")) << c.what;
        EXPECT_FALSE(exists(root / "support/evil.txt")) << c.what;
        EXPECT_FALSE(exists("/evil.txt")) << c.what;
    }
    // Without an older version nothing at all stays behind.
    std::filesystem::remove_all(folder());
    // Clearing installed makes this a first install.
    lib->installed.clear();
    std::vector<std::pair<std::string, std::string>> evil = {{"pack.json", files["pack.json"]},
                                                             {"../evil.txt", "x"}};
    publish(zipOf(evil), "2");
    EXPECT_EQ(failureOf(lib->download(slug)), damaged);
    EXPECT_FALSE(exists(folder()));
    EXPECT_FALSE(exists(folder() + ".tmp"));
}

TEST_F(DownloadTest, RefusalsBeforeTheTransferLeaveProgressAlone) {
    // An unknown slug is refused before any transfer.
    EXPECT_EQ(failureOf(lib->download("olsat-z")),
              "This practice set is not available to download.");
    Json entry = entryFor(slug, "2", "abc");
    // An entry with format 2 is refused with the newer-app message.
    entry["format"] = 2;
    lib->catalogue = parseCatalogue(catalogueText({entry}));
    EXPECT_EQ(
        failureOf(lib->download(slug)),
        "This practice set needs a newer version of QuorVik. Update the app, then try again.");
    // A slug that names no single folder is never written to disk.
    lib->catalogue = parseCatalogue(catalogueText({entryFor("..", "1", "abc")}));
    EXPECT_EQ(failureOf(lib->download("..")), "This practice set is not available to download.");
    // None of these refusals fires a change signal or sets progress.
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(DownloadTest, AMissingArchiveReportsTheStatus) {
    Json entry = entryFor(slug, "2", "abc");
    lib->catalogue = parseCatalogue(catalogueText({entry}));
    // The catalogue lists an archive the server does not have, so nginx answers 404.
    EXPECT_EQ(failureOf(lib->download(slug)), "The download failed (404). Please try again.");
    EXPECT_TRUE(lib->progress.empty());
    // One notification shows progress 0 before the 404, and the progress entry is gone afterwards.
    EXPECT_EQ(seen, std::vector<double>{0.0});
}

TEST_F(DownloadTest, RefreshHoldsBackLargeUpdatesAndNewerFormats) {
    // small and large are installed at version 1; the server has version 2 of each, and of
    // "future" only a version 2 that needs a newer application.
    std::vector<Json> entries;
    // The claimed sizes lie on either side of the rule's 5,000,000 limit.
    std::map<std::string, std::int64_t> claimed = {{"small", 4'000'000}, {"large", 12'000'000}};
    for (const auto& [name, bytes] : claimed) {
        install(name, "1", name);
        std::string archive = zipOf(testing::packFiles(name, name + " 2"));
        writeFile(server() + "/" + name + ".zip", archive);
        entries.push_back(entryFor(name, "2", archive));
    }
    install("future", "1", "Future");
    Json future = entryFor("future", "2", "abc");
    future["format"] = 2;
    entries.push_back(future);
    entries.push_back(entryFor("not-here", "1", "abc"));
    serveCatalogue(entries);
    lib = open(nginx->base());
    // not-here is not installed, and it is expected to be dropped from the waiting set.
    lib->waitingForWifi = {"not-here"};

    std::vector<std::string> asked;
    std::map<std::string, std::int64_t>* sizes = &claimed;
    bool onWifi = false;
    // Called for each installed pack that has an update. future, which needs a newer app, and
    // not-here are never asked.
    lib->mayUpdate = [&asked, sizes, &onWifi](PackInfo info) -> Task<bool> {
        asked.push_back(info.slug);
        // The catalogue's size of each archive stands in for the real one here.
        return [](bool small, bool wifi) -> Task<bool> {
            co_return small || wifi;
        }(sizes->at(info.slug) < 5'000'000, onWifi);
    };
    runSync(lib->refresh());
    EXPECT_EQ(asked, (std::vector<std::string>{"large", "small"}));
    // large is held back for Wi-Fi and never requested, and not-here has left the set.
    EXPECT_EQ(lib->waitingForWifi, std::set<std::string>{"large"});
    EXPECT_EQ(lib->needsNewerApp, std::set<std::string>{"future"});
    EXPECT_EQ(lib->installed.at("small"), "2");
    EXPECT_EQ(lib->installed.at("large"), "1");
    EXPECT_EQ(nginx->requests("/large.zip"), 0);
    EXPECT_EQ(nginx->requests("/future.zip"), 0);

    // Same library and rule, now on Wi-Fi: large updates and leaves the waiting set.
    onWifi = true;
    runSync(lib->refresh());
    EXPECT_TRUE(lib->waitingForWifi.empty());
    EXPECT_EQ(lib->installed.at("large"), "2");
    EXPECT_EQ(lib->needsNewerApp, std::set<std::string>{"future"});
}

TEST_F(DownloadTest, RefreshFallsBackToTheSavedCatalogueReadOnce) {
    serveCatalogue({entryFor("olsat-b", "1", "abc")});
    // This refresh through nginx saves the catalogue to the download folder.
    runSync(lib->refresh());
    ASSERT_TRUE(lib->catalogue.count("olsat-b"));

    testing::FaultServer faults; // answers 404 for the catalogue
    // A second library over the same folders gets 404 for the catalogue, falls back to the saved
    // copy and still counts the server as reached.
    auto other = open(faults.base());
    runSync(other->refresh());
    EXPECT_TRUE(other->reached());
    EXPECT_TRUE(other->canDownload("olsat-b"));
    // A later refresh that fails too keeps what the copy gave, without reading it again.
    writeFile(downloads() + "/index.json", catalogueText({entryFor("olsat-c", "1", "abc")}));
    // The copy now lists only olsat-c, yet the library keeps olsat-b, because it reads the copy
    // once.
    runSync(other->refresh());
    EXPECT_TRUE(other->canDownload("olsat-b"));
    EXPECT_FALSE(other->canDownload("olsat-c"));

    writeFile(downloads() + "/index.json", "{\"packs\": [");
    // A new library with an unreadable saved copy and no server catalogue makes refresh throw.
    auto broken = open(faults.base());
    EXPECT_THROW(runSync(broken->refresh()), std::exception);
}

// The fault server stands in for the pack server.
class FaultTest : public testing::LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        lib = open(faults.base());
        // All three time limits are set to 400 ms, so each fault ends well within the two seconds
        // the tests allow.
        lib->setTimeLimits(400, 400, 400);
        // 200 items make an archive large enough to be cut or stalled halfway.
        archive = zipOf(testing::packFiles(slug, "CogAT 7", 200));
        entry = entryFor(slug, "2", archive);
        lib->catalogue = parseCatalogue(catalogueText({entry}));
        FaultReply index;
        index.body = catalogueText({entry});
        faults.reply("/index.json", index);
    }
    std::string path() const { return "/" + slug + ".zip"; }
    FaultReply archiveReply() const {
        FaultReply r;
        r.body = archive;
        return r;
    }

    testing::FaultServer faults;
    std::unique_ptr<PackLibrary> lib;
    std::string slug = "cogat-l7";
    std::string archive;
    Json entry;
};

TEST_F(FaultTest, TransferFaultsGiveTheirMessagesAndCleanUp) {
    struct Case {
        const char* what;
        std::function<void(FaultReply&)> fault;
        std::string message;
    };
    std::size_t size = archive.size();
    // Each fault gives its own message. A status gives the status text. A cut or a longer declared
    // length reads as a lost connection, and a shorter declared length as damage. A first byte
    // delayed 3 s passes the 400 ms limit and reads as a lost connection.
    for (const Case& c :
         {Case{"server error", [](FaultReply& r) { r.status = 500; },
               "The download failed (500). Please try again."},
          Case{"connection cut", [](FaultReply& r) { r.cutAfter = r.body.size() / 2; },
               noConnection},
          Case{"longer length declared", [size](FaultReply& r) { r.declaredLength = size + 10; },
               noConnection},
          Case{"shorter length declared", [size](FaultReply& r) { r.declaredLength = size - 10; },
               damaged},
          Case{"slow first byte", [](FaultReply& r) { r.firstByteDelayMs = 3000; },
               noConnection}}) {
        // Another instance of the program at work on the same pack.
        std::string theirs = downloads() + "/" + slug + ".tmp/partial";
        // Written each round. Cleanup must leave it, and its slug.tmp folder, in place.
        writeFile(theirs, "not ours to remove");
        FaultReply r = archiveReply();
        c.fault(r);
        faults.reply(path(), r);
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(failureOf(lib->download(slug)), c.message) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.what;
        EXPECT_TRUE(exists(theirs)) << c.what;
        // Only the other instance's slug.tmp may remain, with no other temporary of this slug.
        EXPECT_EQ(temporaries(downloads(), slug), std::vector<std::string>{slug + ".tmp"})
            << c.what;
        EXPECT_FALSE(exists(downloads() + "/" + slug)) << c.what;
        EXPECT_TRUE(lib->progress.empty()) << c.what;
    }
}

TEST_F(FaultTest, ABodyLongerThanTheCatalogueSaysIsCutOff) {
    FaultReply r = archiveReply();
    // 256 MiB of padding beyond the real archive. Less than 32 MiB may be sent before the library
    // stops reading.
    r.padTo = std::size_t(256) << 20;
    faults.reply(path(), r);
    EXPECT_EQ(failureOf(lib->download(slug)), damaged);
    EXPECT_LT(faults.sent(path()), std::size_t(32) << 20);
    EXPECT_TRUE(temporaries(downloads(), slug).empty());
}

TEST_F(FaultTest, ABodyThatStopsComingIsGivenUp) {
    FaultReply r = archiveReply();
    r.stallAfter = archive.size() / 2;
    faults.reply(path(), r);
    // A 20 s limit for runSync leaves room for the stall to be detected.
    EXPECT_EQ(failureOf(lib->download(slug), 20000), noConnection);
    EXPECT_TRUE(lib->progress.empty());
    EXPECT_TRUE(temporaries(downloads(), slug).empty());
}

TEST_F(FaultTest, ASlowBodyIsNotTimedOut) {
    FaultReply r = archiveReply();
    r.chunkDelayMs = 150; // several pieces, well beyond the start limit in all
    faults.reply(path(), r);
    runSync(lib->download(slug));
    EXPECT_EQ(lib->installed.at(slug), "2");
}

TEST_F(FaultTest, DownloadsOfOneSlugShareOneTransfer) {
    FaultReply r = archiveReply();
    r.chunkDelayMs = 30;
    faults.reply(path(), r);
    int done = 0;
    std::vector<std::string> outcomes;
    // Two concurrent downloads of one slug run in the scope. The lambdas take their values as
    // coroutine parameters, which live in the coroutine frame, not as captures.
    TaskScope scope;
    for (int i = 0; i < 2; ++i)
        scope.spawn([](PackLibrary* lib, std::string slug, int* done,
                       std::vector<std::string>* outcomes) -> Task<void> {
            try {
                co_await lib->download(slug);
                outcomes->push_back("ok");
            } catch (const PackDownloadException& e) {
                outcomes->push_back(e.message());
            }
            ++*done;
        }(lib.get(), slug, &done, &outcomes));
    // Runs the main loop until both callers are done.
    ASSERT_TRUE(testing::pumpUntil([&] { return done == 2; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "ok"}));
    // One request serves both callers.
    EXPECT_EQ(faults.requests(path()), 1);

    // A shared failure reaches both callers too, and the next call starts afresh.
    faults.reply(path(), FaultReply{503, "busy"});
    done = 0;
    outcomes.clear();
    for (int i = 0; i < 2; ++i)
        scope.spawn([](PackLibrary* lib, std::string slug, int* done,
                       std::vector<std::string>* outcomes) -> Task<void> {
            try {
                co_await lib->download(slug);
                outcomes->push_back("ok");
            } catch (const PackDownloadException& e) {
                outcomes->push_back(e.message());
            }
            ++*done;
        }(lib.get(), slug, &done, &outcomes));
    ASSERT_TRUE(testing::pumpUntil([&] { return done == 2; }));
    std::string failed = "The download failed (503). Please try again.";
    EXPECT_EQ(outcomes, (std::vector<std::string>{failed, failed}));
    // Both callers share the failed transfer, so the request count grows by one.
    EXPECT_EQ(faults.requests(path()), 2);
    faults.reply(path(), archiveReply());
    runSync(lib->download(slug));
    // After a failure, the next call makes a new request.
    EXPECT_EQ(faults.requests(path()), 3);
}

TEST_F(FaultTest, ASlowCatalogueLeavesTheServerUnreached) {
    FaultReply slow;
    slow.body = catalogueText({entry});
    slow.firstByteDelayMs = 3000;
    faults.reply("/index.json", slow);
    auto fresh = open(faults.base());
    // Two limits of 300 ms, far below the 3 s delay before the catalogue's first byte.
    fresh->setTimeLimits(300, 300);
    runSync(fresh->refresh());
    EXPECT_FALSE(fresh->reached());
    EXPECT_TRUE(fresh->catalogue.empty());
    // notified counts every library the fixture opened, and the single change comes from this
    // refresh.
    EXPECT_EQ(notified, 1);
}

} // namespace
} // namespace qv
