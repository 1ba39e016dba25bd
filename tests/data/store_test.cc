// The local store: fresh reads, writes and their safe copy, recovery from the safe copy (of the
// keys the store lacks, never over those it holds), damaged stores and copies kept aside, a
// copy that cannot be written, list edits, malformed stored values and appends to large lists.

#include "src/data/preferences.h"
#include "src/data/safe_copy_text.h"
#include "src/data/store.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_dir.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

using namespace qv;
using qv::testing::readFile;
using qv::testing::runSync;
using qv::testing::writeFile;

namespace {

// A fixed profile in which only id and nickname vary, so whole profiles read back compare equal to
// freshly built ones.
ChildProfile child(std::string id, std::string nickname) {
    ChildProfile p;
    p.id = std::move(id);
    p.nickname = std::move(nickname);
    p.avatar = "fox";
    p.grade = "2";
    p.test = "cogat";
    p.createdAt = parseIso("2025-01-02T03:04:05Z");
    return p;
}

// Answers differ only in child, item and fresh id; the tests tell them apart by itemId.
Attempt attempt(std::string childId, std::string item) {
    Attempt a;
    a.id = newId();
    a.childId = std::move(childId);
    a.pack = "cogat-l8";
    a.itemId = std::move(item);
    a.section = "s";
    a.chosen = "a";
    a.correct = true;
    a.ms = 1200;
    a.answeredAt = parseIso("2025-03-05T10:00:00Z");
    return a;
}

// The names in a folder, sorted.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    if (GDir* d = g_dir_open(folder.c_str(), 0, nullptr)) {
        while (const char* name = g_dir_read_name(d))
            out.push_back(name);
        g_dir_close(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Collects the warnings logged while it lives.
struct LogCatcher {
    // Handles warnings of the default log domain; the lock guards lines against warnings logged
    // from more than one thread at once.
    LogCatcher() {
        handler = g_log_set_handler(nullptr, GLogLevelFlags(G_LOG_LEVEL_WARNING), &LogCatcher::take,
                                    this);
    }
    // Removed on destruction, so GLib never calls take with a freed catcher.
    ~LogCatcher() { g_log_remove_handler(nullptr, handler); }
    static void take(const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
        auto* catcher = static_cast<LogCatcher*>(self);
        std::lock_guard<std::mutex> lock(catcher->mutex);
        catcher->lines.push_back(message);
    }
    guint handler = 0;
    std::mutex mutex;
    std::vector<std::string> lines;
};

std::vector<std::string> itemIds(const std::vector<Attempt>& list) {
    std::vector<std::string> out;
    for (const auto& a : list)
        out.push_back(a.itemId);
    return out;
}

// Each test gets its own temporary folder, so stores and copies never carry over between tests.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefsPath = dir / "prefs/preferences.sqlite3";
        copyPath = dir / "support/household-safe-copy.json";
    }

    // LocalStore::open takes the copy's path first, then the preferences path; runSync waits for
    // the result.
    std::unique_ptr<LocalStore> open() { return runSync(LocalStore::open(copyPath, prefsPath)); }
    // The preferences store loses its file (and its write-ahead log) while the copy stays.
    void losePreferences() {
        // The -wal and -shm files go too, so a new database at prefsPath starts without the old
        // one's log beside it.
        for (const char* suffix : {"", "-wal", "-shm"})
            g_remove((prefsPath + suffix).c_str());
    }
    Json safeCopy() { return Json::parse(readFile(copyPath)); }

    qv::testing::TempDir dir;
    std::string prefsPath, copyPath;
};

} // namespace

// Reads on an empty store return empty values, and reading alone creates no copy file and no
// preference entry.
TEST_F(StoreTest, FreshStoreReadsDefaultsAndWritesNothing) {
    auto store = open();
    EXPECT_EQ(runSync(store->settings()), Json::object());
    EXPECT_TRUE(runSync(store->children()).empty());
    EXPECT_TRUE(runSync(store->attempts("c1")).empty());
    EXPECT_TRUE(runSync(store->testResults("c1")).empty());
    EXPECT_TRUE(runSync(store->saved("c1")).empty());
    EXPECT_FALSE(g_file_test(copyPath.c_str(), G_FILE_TEST_EXISTS));
    EXPECT_TRUE(store->preferences()->entries().empty());
}

TEST_F(StoreTest, WritesSurviveReopeningAndTheCopyMirrorsTheStore) {
    {
        auto store = open();
        runSync(store->saveSettings(Json{{"readAloud", false}}));
        runSync(store->saveChild(child("c1", "Mia")));
        runSync(store->addAttempt(attempt("c1", "i1")));
        runSync(store->addAttempt(attempt("c1", "i2")));
        // The duplicate i2 is dropped and first-occurrence order is kept, so the list reads back
        // as i2, i1.
        runSync(store->setSaved("c1", SavedIds({"i2", "i1", "i2"})));
        // A key of some other part of the program is neither copied nor touched.
        runSync(store->preferences()->set("other.key", std::string("x")));
    }
    auto store = open();
    EXPECT_EQ(runSync(store->settings()), (Json{{"readAloud", false}}));
    EXPECT_EQ(runSync(store->children()), std::vector<ChildProfile>{child("c1", "Mia")});
    EXPECT_EQ(itemIds(runSync(store->attempts("c1"))), (std::vector<std::string>{"i1", "i2"}));
    EXPECT_EQ(runSync(store->saved("c1")).ids(), (std::vector<std::string>{"i2", "i1"}));

    Json copy = safeCopy();
    std::vector<std::string> keys;
    // Each copy value is the stored text itself as a JSON string, not the parsed value, and equals
    // what the store holds under that key.
    for (auto it = copy.begin(); it != copy.end(); ++it) {
        keys.push_back(it.key());
        ASSERT_TRUE(it->is_string()) << "values are the stored texts, nested as strings";
        EXPECT_EQ(it->get<std::string>(), *store->preferences()->get(it.key()));
    }
    // Only qv. keys reach the copy; other.key stays out.
    EXPECT_EQ(keys, (std::vector<std::string>{"qv.attempts.v1.c1", "qv.children.v1",
                                              "qv.saved.v1.c1", "qv.settings.v1"}))
        << "every qv. key, in the store's key order";
    // The file matches safeCopyText byte for byte, and re-dumping its parse gives the same text,
    // so it carries no extra whitespace.
    EXPECT_EQ(readFile(copyPath), LocalStore::safeCopyText(store->preferences()->entries()));
    EXPECT_EQ(Json::parse(readFile(copyPath)).dump(), readFile(copyPath))
        << "the copy is the plain JSON text of its object";
}

// Opening with the preferences gone refills them from the copy without rewriting it, and a second
// open after closing shows the restored keys were written to the new file.
TEST_F(StoreTest, LostPreferencesAreRestoredFromTheCopyAtOpen) {
    {
        auto store = open();
        runSync(store->saveChild(child("c1", "Mia")));
        runSync(store->addAttempt(attempt("c1", "i1")));
    }
    const std::string copyBefore = readFile(copyPath);
    losePreferences();
    auto store = open();
    EXPECT_EQ(runSync(store->children()), std::vector<ChildProfile>{child("c1", "Mia")});
    EXPECT_EQ(itemIds(runSync(store->attempts("c1"))), std::vector<std::string>{"i1"});
    EXPECT_EQ(readFile(copyPath), copyBefore);
    store.reset();
    auto again = open();
    EXPECT_EQ(runSync(again->children()).size(), 1u) << "restored keys are durable";
}

TEST_F(StoreTest, KeysTheStoreLacksComeBackFromTheCopyAndItsOwnKeysStay) {
    // A restore cut short left the store with some keys of the copy.
    {
        auto store = open();
        runSync(store->saveChild(child("c1", "Mia")));
        runSync(store->addAttempt(attempt("c1", "i1")));
        runSync(store->saveSettings(Json{{"palette", "ocean"}}));
    }
    // The preferences are then rebuilt holding only a settings key that differs from the copy's
    // ocean.
    losePreferences();
    {
        // Opened directly rather than through LocalStore, so the copy keeps the children, attempts
        // and ocean settings.
        auto prefs = runSync(Preferences::open(prefsPath));
        runSync(prefs->set("qv.settings.v1", std::string(R"({"palette":"berry"})")));
    }
    {
        auto store = open();
        EXPECT_EQ(runSync(store->children()), std::vector<ChildProfile>{child("c1", "Mia")});
        EXPECT_EQ(itemIds(runSync(store->attempts("c1"))), std::vector<std::string>{"i1"});
        EXPECT_EQ(runSync(store->settings()), (Json{{"palette", "berry"}}))
            << "a key the store holds is never overwritten from the copy";
        // Saving rewrites the copy from the whole store, so the keys restored from the copy must
        // be in the new copy too.
        runSync(store->saveSettings(Json{{"palette", "sunny"}}));
        Json copy = safeCopy();
        EXPECT_TRUE(copy.contains(LocalStore::childrenKey));
        EXPECT_TRUE(copy.contains(LocalStore::_attemptsKey("c1")));
    }
    auto again = open();
    EXPECT_EQ(runSync(again->children()).size(), 1u) << "restored keys are durable";
}

// The copy is read at opening only when it is not the one the store last wrote or took in
// whole; every other copy is read and the keys the store lacks come back from it.
TEST_F(StoreTest, OpeningReadsOnlyACopyTheStoreDoesNotAlreadyHold) {
    {
        auto store = open();
        EXPECT_FALSE(store->copyReadAtOpen()) << "no copy yet";
        runSync(store->saveChild(child("c1", "Mia")));
        runSync(store->addAttempt(attempt("c1", "i1")));
    }
    {
        auto store = open();
        EXPECT_FALSE(store->copyReadAtOpen()) << "the copy this store wrote last";
        EXPECT_EQ(itemIds(runSync(store->attempts("c1"))), std::vector<std::string>{"i1"});
    }

    // Changed behind the store's back (as another window would): a key the store lacks.
    Json copy = safeCopy();
    // The store has no saved key for c1 yet, so this added one comes back at the next open.
    copy[LocalStore::_savedKey("c1")] = R"(["i9"])";
    writeFile(copyPath, copy.dump());
    {
        auto store = open();
        EXPECT_TRUE(store->copyReadAtOpen());
        EXPECT_EQ(runSync(store->saved("c1")).ids(), std::vector<std::string>{"i9"});
    }
    EXPECT_FALSE(open()->copyReadAtOpen()) << "a copy taken in whole is not read again";

    // Rewritten in place with text of the same size: a new time of change.
    std::string text = readFile(copyPath);
    // Changing i9 to i8 keeps the size, and the 20 ms pause gives the rewrite a different
    // modification time, so only the time of change tells this copy from the last one.
    text.replace(text.find("i9"), 2, "i8");
    g_usleep(20000);
    writeFile(copyPath, text);
    EXPECT_TRUE(open()->copyReadAtOpen());

    // The store's file replaced by an older one of its own: it vouches for an older copy.
    const std::string copyAtSave = readFile(copyPath);
    // Copies the database and whichever of its -wal and -shm files exist to a second name.
    auto keep = [&](const std::string& from, const std::string& to) {
        for (const char* suffix : {"", "-wal", "-shm"})
            if (g_file_test((from + suffix).c_str(), G_FILE_TEST_EXISTS))
                writeFile(to + suffix, readFile(from + suffix));
    };
    // Snapshot of the preferences taken before the test result is added and the copy rewritten.
    keep(prefsPath, prefsPath + ".old");
    {
        auto store = open();
        runSync(store->addTestResult([] {
            TestResult r;
            r.id = newId();
            r.childId = "c1";
            r.pack = "cogat-l8";
            return r;
        }()));
    }
    EXPECT_NE(readFile(copyPath), copyAtSave);
    losePreferences();
    // Putting the snapshot back gives a store that lacks the test-results key and vouches only for
    // the older copy, so the newer copy is read and the key returns from it.
    keep(prefsPath + ".old", prefsPath);
    auto store = open();
    EXPECT_TRUE(store->copyReadAtOpen());
    EXPECT_EQ(runSync(store->testResults("c1")).size(), 1u) << "restored from the newer copy";
}

// Text that is not a database sits at prefsPath: open moves it aside, to the path setAside gives,
// and fills a new store from the copy.
TEST_F(StoreTest, ADamagedStoreIsSetAsideAndRefilledFromTheCopy) {
    {
        auto store = open();
        runSync(store->saveChild(child("c1", "Mia")));
        runSync(store->addAttempt(attempt("c1", "i1")));
    }
    losePreferences();
    writeFile(prefsPath, "not a database, whatever it was before");
    auto store = open();
    EXPECT_EQ(runSync(store->children()), std::vector<ChildProfile>{child("c1", "Mia")});
    EXPECT_EQ(itemIds(runSync(store->attempts("c1"))), std::vector<std::string>{"i1"});
    EXPECT_EQ(readFile(store->preferences()->setAside()), "not a database, whatever it was before");
}

TEST_F(StoreTest, RecoverySkipsForeignMembers) {
    // No store has created the support folder yet, so the test makes it before writing the copy.
    g_mkdir_with_parents((dir / "support").c_str(), 0700);
    // A member nested a hundred thousand levels deep costs no recursion.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Only members whose key starts with qv. and whose value is a string are restored: qv.x.v1
    // holds a number, qv.deep.v1 an array and other lacks the prefix, while the nested settings
    // text parses as rate 0.6.
    writeFile(copyPath, R"({"qv.x.v1": 5, "other": "y", "qv.children.v1": "[]", "qv.deep.v1": )" +
                            deep + R"(, "qv.settings.v1": "{\"rate\":0.6}"})");
    auto store = open();
    EXPECT_EQ(runSync(store->settings()), (Json{{"rate", 0.6}}));
    EXPECT_FALSE(store->preferences()->get("qv.x.v1"));
    EXPECT_FALSE(store->preferences()->get("qv.deep.v1"));
    EXPECT_FALSE(store->preferences()->get("other"));
    EXPECT_TRUE(store->preferences()->get("qv.children.v1"));
}

// None of the five texts parses as a JSON object of strings; each must open without throwing and
// restore nothing, and after the first save it must be kept under a household-safe-copy.damaged-
// name with its bytes unchanged, replaced by a one-key copy and reported by one warning naming the
// kept file.
TEST_F(StoreTest, ADamagedCopyIsKeptAsideSaidSoAndNotOverwritten) {
    LogCatcher log;
    for (const std::string& bad :
         {std::string("{\"qv.settings.v1\": \"{}\""), std::string("[\"qv.settings.v1\"]"),
          std::string(""), std::string("\xff\xfe"), std::string("\"qv.settings.v1\"")}) {
        // At most 20 bytes label the failures; substr on the empty text gives an empty label
        // rather than throwing.
        const std::string what = bad.substr(0, 20);
        losePreferences();
        // Clearing the support folder keeps a previous round's kept file from being counted again.
        for (const auto& name : filesIn(dir / "support"))
            g_remove((dir / "support/" + name).c_str());
        writeFile(copyPath, bad);
        log.lines.clear();
        std::unique_ptr<LocalStore> store;
        ASSERT_NO_THROW(store = open()) << what;
        EXPECT_TRUE(store->preferences()->entries().empty()) << what;
        runSync(store->saveSettings(Json{{"introSeen", true}}));
        std::vector<std::string> kept;
        for (const auto& name : filesIn(dir / "support"))
            if (name.rfind("household-safe-copy.damaged-", 0) == 0)
                kept.push_back(name);
        ASSERT_EQ(kept.size(), 1u) << what;
        EXPECT_EQ(readFile(dir / "support/" + kept[0]), bad) << what;
        EXPECT_EQ(safeCopy().size(), 1u) << what << ": a new copy of what the store holds";
        ASSERT_EQ(log.lines.size(), 1u) << what;
        EXPECT_NE(log.lines[0].find(kept[0]), std::string::npos) << log.lines[0];
    }
}

TEST_F(StoreTest, ACopyThatCannotBeWrittenIsLoggedOnceAndLeavesNoFileBehind) {
    // The copy's path becomes a folder, so the new copy can be written beside it but can never
    // take its place.
    auto store = open();
    // The copy's place is taken by a folder: the new copy is written but cannot replace it.
    writeFile(copyPath + "/in-the-way", "x");
    LogCatcher log;
    runSync(store->saveChild(child("c1", "Mia")));
    runSync(store->addAttempt(attempt("c1", "i1")));
    runSync(store->addAttempt(attempt("c1", "i2")));
    ASSERT_EQ(log.lines.size(), 1u) << "logged when it starts failing, not at every write";
    EXPECT_NE(log.lines[0].find("could not be written"), std::string::npos) << log.lines[0];
    // Only the blocking folder remains: each new copy that could not be put in place is removed.
    EXPECT_EQ(filesIn(dir / "support"), std::vector<std::string>{"household-safe-copy.json"});
    EXPECT_EQ(itemIds(runSync(store->attempts("c1"))), (std::vector<std::string>{"i1", "i2"}))
        << "the store is written all the same";
}

// deleteAll drops every qv. key, keeps other keys and writes an empty object as the copy; opening
// that copy later restores nothing.
TEST_F(StoreTest, DeleteAllLeavesAnEmptyCopyThatRestoresNothing) {
    {
        auto store = open();
        runSync(store->saveChild(child("c1", "Mia")));
        runSync(store->addAttempt(attempt("c1", "i1")));
        runSync(store->saveSettings(Json{{"introSeen", true}}));
        runSync(store->preferences()->set("other.key", std::string("kept")));
        runSync(store->deleteAll());
        EXPECT_EQ(readFile(copyPath), "{}");
        EXPECT_EQ(*store->preferences()->get("other.key"), "kept");
    }
    losePreferences();
    auto store = open();
    EXPECT_TRUE(store->preferences()->entries().empty());
}

// Saving an existing id replaces the profile where it stands; a new id goes to the end.
TEST_F(StoreTest, SaveChildReplacesInPlaceOrAppends) {
    auto store = open();
    for (const char* id : {"a", "b", "c"})
        runSync(store->saveChild(child(id, id)));
    runSync(store->saveChild(child("b", "Bea")));
    runSync(store->saveChild(child("d", "Dan")));
    std::vector<std::string> names;
    for (const auto& c : runSync(store->children()))
        names.push_back(c.nickname);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "Bea", "c", "Dan"}));
}

TEST_F(StoreTest, DeleteChildRemovesTheProfileAndItsThreeLists) {
    auto store = open();
    runSync(store->saveChild(child("a", "Ann")));
    runSync(store->saveChild(child("b", "Ben")));
    runSync(store->addAttempt(attempt("a", "i1")));
    runSync(store->addAttempt(attempt("b", "i1")));
    TestResult result;
    result.id = newId();
    result.childId = "a";
    result.pack = "cogat-l8";
    runSync(store->addTestResult(result));
    runSync(store->setSaved("a", SavedIds({"i1"})));

    // An unknown id changes nothing.
    runSync(store->deleteChild("zzz"));
    EXPECT_EQ(runSync(store->children()).size(), 2u);

    runSync(store->deleteChild("a"));
    auto left = runSync(store->children());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, "b");
    // The child's attempts, test results and saved lists leave both the store and the copy, while
    // child b's attempts stay.
    for (const auto& key :
         {LocalStore::_attemptsKey("a"), LocalStore::_testsKey("a"), LocalStore::_savedKey("a")}) {
        EXPECT_FALSE(store->preferences()->get(key)) << key;
        EXPECT_FALSE(safeCopy().contains(key)) << key;
    }
    EXPECT_EQ(runSync(store->attempts("b")).size(), 1u);
}

// The batch is split by child and appended in batch order after what each child already has, so b0
// stays ahead of b1 and b2.
TEST_F(StoreTest, AddAttemptsGroupsByChildInListOrder) {
    auto store = open();
    runSync(store->addAttempt(attempt("b", "b0")));
    std::vector<Attempt> batch = {attempt("a", "a1"), attempt("b", "b1"), attempt("a", "a2"),
                                  attempt("b", "b2")};
    runSync(store->addAttempts(batch));
    EXPECT_EQ(itemIds(runSync(store->attempts("a"))), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(itemIds(runSync(store->attempts("b"))), (std::vector<std::string>{"b0", "b1", "b2"}));
}

TEST_F(StoreTest, AppendsExtendListsWrittenElsewhereAndRefuseMalformedOnes) {
    auto store = open();
    auto prefs = store->preferences();
    const std::string key = LocalStore::_attemptsKey("c");
    // Lists in other spellings of valid JSON (as a restored copy could hold them).
    const std::string one = attempt("c", "x").toJson().dump();
    // The same lists spelled with extra spaces and newlines; appending must still yield valid JSON
    // that ends in the new answer.
    const std::pair<std::string, std::vector<std::string>> lists[] = {
        {"[ ]", {"new"}},
        {"[\n  " + one + "\n]\n", {"x", "new"}},
        {"[" + one + " ]  ", {"x", "new"}},
    };
    for (const auto& [text, expected] : lists) {
        runSync(prefs->set(key, text));
        runSync(store->addAttempt(attempt("c", "new")));
        EXPECT_EQ(itemIds(runSync(store->attempts("c"))), expected) << text;
        EXPECT_NO_THROW(Json::parse(*prefs->get(key))) << *prefs->get(key);
    }
    // An object, a list holding a number, an unclosed list, a quoted string and a trailing comma:
    // reading and appending both throw, and the stored text stays as it was.
    for (const char* bad : {"{}", "[1]", "[{}", "\"[]\"", "[{},]"}) {
        runSync(prefs->set(key, std::string(bad)));
        EXPECT_ANY_THROW(runSync(store->attempts("c"))) << bad;
        EXPECT_ANY_THROW(runSync(store->addAttempt(attempt("c", "y")))) << bad;
        EXPECT_EQ(*prefs->get(key), bad) << "nothing is repaired in place";
    }
}

// A hundred appends keep their order both in the store and in the copy, since the store restored
// after losing the preferences reads them back the same.
TEST_F(StoreTest, ManyAppendsReadBackInOrder) {
    auto store = open();
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i) {
        std::string id = "i" + std::to_string(i);
        expected.push_back(id);
        runSync(store->addAttempt(attempt("c", id)));
    }
    EXPECT_EQ(itemIds(runSync(store->attempts("c"))), expected);
    store.reset();
    losePreferences();
    auto restored = open();
    EXPECT_EQ(itemIds(runSync(restored->attempts("c"))), expected);
}

// update may reuse its previous output; each check compares that output with a copy built from
// scratch, then decodes it to confirm that every qv. key holds its stored text and that no other
// key is there.
TEST(SafeCopyTextTest, ReusedEscapingMatchesEscapingFromScratch) {
    // Values change the way the store changes them (lists that grow before their closing
    // bracket) and in every other way, with escapes right at the bytes that change.
    auto value = [](std::string text) { return Preferences::Value(new std::string(text)); };
    Preferences::Entries entries;
    SafeCopyText maker;
    auto check = [&](const char* what) {
        std::string text = maker.update(entries);
        EXPECT_EQ(text, SafeCopyText::of(entries)) << what;
        Json decoded = Json::parse(text);
        std::size_t ours = 0;
        for (const auto& [key, stored] : entries) {
            if (key.rfind("qv.", 0) != 0)
                continue;
            ++ours;
            EXPECT_EQ(decoded.at(key).get<std::string>(), *stored) << what << " " << key;
        }
        // other.key must never reach the copy.
        EXPECT_EQ(decoded.size(), ours) << what;
    };
    entries["qv.list"] = value("[]");
    entries["other.key"] = value("not copied");
    check("first copy");
    // The list grows from empty to one element whose text holds an escaped quote.
    entries["qv.list"] = value("[{\"a\":\"x\\\"y\"}]");
    check("grown from empty");
    // A second element, inserted before the closing bracket, carries a raw tab, a raw newline and
    // an escaped backslash.
    entries["qv.list"] = value("[{\"a\":\"x\\\"y\"},{\"b\":\"tab\there\nline\\\\\"}]");
    check("grown before the bracket");
    // The bytes where those escapes were now hold control characters, which the copy must escape.
    entries["qv.list"] = value("[{\"a\":\"x\\\"y\"},{\"b\":\"\x01\x1f\"}]");
    check("changed where escapes were");
    // The value now ends in a lone backslash, cut inside an escape.
    entries["qv.list"] = value("[{\"a\":\"x\\");
    check("cut inside an escape");
    // A key holding quotes and a space, with a value of three quotes; both the key and the value
    // must be escaped.
    entries["qv.zz \"quoted\" key"] = value("\"\"\"");
    check("a key that needs escaping");
    // Removing the key must drop it from the reused text.
    entries.erase("qv.list");
    check("removed");
    // An empty value must still appear as an empty string.
    entries["qv.list"] = value("");
    check("back, empty");
}
