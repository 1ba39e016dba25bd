// The preferences store on disk: values that grow, shrink and cross the boundaries of the parts
// they are kept in read back exactly after reopening; files with the older one-row-per-key table
// are taken over; two views of one file never mix their texts and learn each other's writes;
// a damaged file is set aside.

#include "src/data/preferences.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_dir.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace qv;
using qv::testing::runSync;

namespace {

constexpr std::size_t part = 64 * 1024;

std::string text(std::size_t size, char fill = 'a') {
    std::string out(size, fill);
    for (std::size_t i = 0; i < size; i += 997)
        out[i] = char('0' + i % 10);
    return out;
}

class PreferencesTest : public ::testing::Test {
protected:
    std::shared_ptr<Preferences> open() { return runSync(Preferences::open(path)); }

    qv::testing::TempDir dir;
    std::string path = dir / "preferences.sqlite3";
};

} // namespace

TEST_F(PreferencesTest, ValuesReadBackAfterEveryChangeOfSize) {
    // Each step replaces the value; the file must hold exactly the latest one, whatever parts
    // the step added, changed or left behind.
    struct Step {
        const char* what;
        std::string value;
    };
    std::string grown = text(3 * part + 17);
    std::string edited = grown;
    edited[part + 5] = '#'; // a change inside an early part, the rest unchanged
    const std::vector<Step> steps = {
        {"small", "[1]"},
        {"grows past one part", text(part + 1)},
        {"exactly one part", text(part)},
        {"grows over several parts", grown},
        {"appended before the end", grown.substr(0, grown.size() - 1) + ",x]"},
        {"edited in an early part", edited},
        {"shrinks to a whole number of parts", text(2 * part, 'b')},
        {"shrinks inside the first part", "[]"},
        {"empty", ""},
        {"grows again", text(part * 2 + 3, 'c')},
    };
    auto prefs = open();
    for (const auto& step : steps) {
        runSync(prefs->set("qv.list", step.value));
        runSync(prefs->set("qv.other", std::string("o")));
        prefs.reset();
        prefs = open();
        ASSERT_NE(prefs->get("qv.list"), nullptr) << step.what;
        EXPECT_EQ(*prefs->get("qv.list"), step.value) << step.what;
        EXPECT_EQ(*prefs->get("qv.other"), "o") << step.what;
    }
    runSync(prefs->remove("qv.list"));
    prefs.reset();
    prefs = open();
    EXPECT_EQ(prefs->get("qv.list"), nullptr);
    EXPECT_EQ(prefs->entries().size(), 1u);
}

TEST_F(PreferencesTest, TakesOverTheOneRowPerKeyTable) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT "
                           "NOT NULL); INSERT INTO preferences VALUES ('qv.a', 'one');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::string big = text(2 * part + 9);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO preferences VALUES ('qv.big', ?1)", -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, big.data(), int(big.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);

    for (int round = 0; round < 2; ++round) { // taken over once, then read from the parts
        auto prefs = open();
        ASSERT_EQ(prefs->entries().size(), 2u) << round;
        EXPECT_EQ(*prefs->get("qv.a"), "one");
        EXPECT_EQ(*prefs->get("qv.big"), big);
        runSync(prefs->set("qv.big", big + "!"));
        big += "!";
    }
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'preferences'", -1,
                       &tables, nullptr);
    ASSERT_EQ(sqlite3_step(tables), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(tables, 0), 0) << "the old table is gone";
    sqlite3_finalize(tables);
    sqlite3_close(db);
}

// Two connections on one file stand for two windows, each a process with its own view.
TEST_F(PreferencesTest, AWriteStartsFromWhatTheFileHoldsNotFromWhatThisViewWroteLast) {
    auto first = open();
    auto second = open();
    const std::string mine = text(3 * part + 100, 'a');
    const std::string theirs = text(3 * part + 100, 'b');
    runSync(first->set("qv.list", mine));
    runSync(second->set("qv.list", theirs));
    // Shares all but its end with what this view wrote, none of what the file holds.
    runSync(first->set("qv.list", mine + "!"));
    first.reset();
    second.reset();
    EXPECT_EQ(*open()->get("qv.list"), mine + "!") << "the last writer's text, whole";
}

TEST_F(PreferencesTest, AnUpdateMergesWithAnotherViewsWriteAndTheViewLearnsTheResult) {
    auto first = open();
    auto second = open();
    runSync(first->set("qv.list", std::string("A")));
    runSync(first->set("qv.gone", std::string("x")));
    auto base = first->get("qv.list");
    runSync(second->set("qv.list", std::string("AB")));
    runSync(second->set("qv.new", std::string("n")));
    runSync(second->remove("qv.gone"));

    std::vector<std::string> calls;
    auto merge = [&calls](const Preferences::Value& stored, const Preferences::Value& ours) {
        calls.push_back(*stored + "+" + *ours);
        return Preferences::Value(new std::string(*stored + "C"));
    };
    const auto learned = first->learned();
    runSync(first->update("qv.list", Preferences::Value(new std::string("AC")), base, merge));
    EXPECT_EQ(calls, std::vector<std::string>{"AB+AC"});
    EXPECT_EQ(*first->get("qv.list"), "ABC");
    EXPECT_EQ(*first->get("qv.new"), "n") << "keys the other view wrote come in";
    EXPECT_EQ(first->get("qv.gone"), nullptr) << "and keys it removed go";
    EXPECT_GT(first->learned(), learned);

    // Nobody wrote in between: no merge.
    base = first->get("qv.list");
    runSync(first->update("qv.list", Preferences::Value(new std::string("ABCD")), base, merge));
    EXPECT_EQ(calls.size(), 1u);
    first.reset();
    second.reset();
    auto again = open();
    EXPECT_EQ(*again->get("qv.list"), "ABCD");
    EXPECT_EQ(again->entries().size(), 2u);
}

// Notes live beside the values, never among them, and stop being written once a write of this
// process has failed: they vouch for what the writes before them stored.
TEST_F(PreferencesTest, NotesOutliveReopeningAndStopAfterAFailedWrite) {
    {
        auto prefs = open();
        EXPECT_FALSE(prefs->note("copy"));
        runSync(prefs->set("qv.a", std::string("1")));
        EXPECT_TRUE(runSync(prefs->setNote("copy", "first")));
        EXPECT_EQ(prefs->note("copy"), "first");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON preference_parts "
                           "WHEN NEW.key = 'qv.refused' BEGIN SELECT RAISE(ABORT, 'no'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        auto prefs = open();
        EXPECT_EQ(prefs->note("copy"), "first");
        EXPECT_EQ(prefs->entries().size(), 1u) << "a note is not a value";
        EXPECT_TRUE(runSync(prefs->setNote("copy", "second")));
        EXPECT_ANY_THROW(runSync(prefs->set("qv.refused", std::string("x"))));
        runSync(prefs->set("qv.b", std::string("2")));
        EXPECT_FALSE(runSync(prefs->setNote("copy", "third")));
        EXPECT_EQ(prefs->note("copy"), "second");
    }
    EXPECT_EQ(open()->note("copy"), "second");
}

TEST_F(PreferencesTest, ADamagedFileIsSetAsideAndAFreshOneStarted) {
    std::string whole;
    {
        auto prefs = open();
        runSync(prefs->set("qv.big", text(5 * part)));
    }
    {
        // Folds the log into the file, so that cutting the file cuts the data.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        whole = qv::testing::readFile(path);
    }
    const std::pair<const char*, std::string> damages[] = {
        {"not a database", "These are not the bytes of a database, not at all.\n"},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"header damaged", "SQLite format 3" + std::string(1, '\0') + std::string(4096, '\x7f')},
    };
    for (const auto& [what, bytes] : damages) {
        for (const char* suffix : {"", "-wal", "-shm"})
            g_remove((path + suffix).c_str());
        qv::testing::writeFile(path, bytes);
        std::shared_ptr<Preferences> prefs;
        ASSERT_NO_THROW(prefs = open()) << what;
        EXPECT_TRUE(prefs->entries().empty()) << what;
        ASSERT_FALSE(prefs->setAside().empty()) << what;
        EXPECT_EQ(qv::testing::readFile(prefs->setAside()), bytes) << what << ": kept as it was";
        runSync(prefs->set("qv.a", std::string("fresh")));
        prefs.reset();
        EXPECT_EQ(*open()->get("qv.a"), "fresh") << what;
    }
}

TEST_F(PreferencesTest, AFileThatCannotBeOpenedIsNotSetAside) {
    g_mkdir_with_parents(path.c_str(), 0700); // a folder where the file should be
    EXPECT_ANY_THROW(open());
    EXPECT_TRUE(g_file_test(path.c_str(), G_FILE_TEST_IS_DIR));
}
