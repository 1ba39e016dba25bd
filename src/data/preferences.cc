#include "src/data/preferences.h"

#include "src/data/common_prefix.h"

#include "qv/build_config.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

namespace {

// A failure of the database, with SQLite's code so that a damaged file can be told apart from
// a busy or full one.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, int code) : std::runtime_error(what), code(code) {}
    int code;
};

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw DatabaseError("Preferences store: " + what + ": " +
                            (db ? sqlite3_errmsg(db) : "out of memory"),
                        db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM);
}

// Codes that mean the file itself is bad, not that it is busy, locked or out of room.
bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

struct StatementFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        fail(db, "prepare");
    return Statement(s);
}

std::string dirnameOf(const std::string& path) {
    gchar* d = g_path_get_dirname(path.c_str());
    std::string out(d);
    g_free(d);
    return out;
}

std::string columnText(sqlite3_stmt* s, int col) {
    auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    return std::string(p ? p : "", std::size_t(sqlite3_column_bytes(s, col)));
}

bool sameText(const Preferences::Value& a, const Preferences::Value& b) {
    return a == b || (a && b && *a == *b);
}

// "<path>.damaged-20250305-140709", not yet taken by an earlier damaged file.
std::string asideName(const std::string& path) {
    GDateTime* now = g_date_time_new_now_local();
    gchar* stamp = g_date_time_format(now, "%Y%m%d-%H%M%S");
    g_date_time_unref(now);
    std::string base = path + ".damaged-" + stamp;
    g_free(stamp);
    std::string name = base;
    for (int n = 2; g_file_test(name.c_str(), G_FILE_TEST_EXISTS); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

} // namespace

// The connection and its statements; used only on the store's thread after opening.
//
// A value is kept as consecutive parts of `partSize` bytes (the last one shorter), so a list
// that grows by one answer rewrites only its last part instead of every page of a list several
// megabytes long. Which parts change is found against what the file holds, never against what
// this process last wrote, so another process's write in between cannot leave parts of two
// texts under one key.
struct Preferences::Db {
    static constexpr std::size_t partSize = 64 * 1024;

    struct Opened {
        Entries entries;
        std::map<std::string, std::string> notes;
        std::string setAside;
    };
    // What a write stored under its key, and the other keys another process changed (null for
    // a removed key).
    struct Outcome {
        Value stored;
        std::map<std::string, Value> changed;
    };
    struct Restored {
        std::vector<std::string> keys;
        std::map<std::string, Value> changed;
    };

    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Close> db;
    Statement put;
    Statement trim;
    Statement readOne;
    Statement putGeneration;
    Statement dropGeneration;
    Statement allGenerations;
    Statement dataVersion;
    Statement putNote;
    // A write of this process failed: notes no longer vouch for anything.
    bool failed = false;
    // Write-ahead logging, where a commit left unflushed cannot damage the file.
    bool wal = false;
    // What the file holds for each key as far as this process knows, with its generation.
    std::unordered_map<std::string, Value> written;
    std::unordered_map<std::string, std::int64_t> generations;
    // SQLite's count of commits by other connections when this one last looked.
    std::int64_t seenVersion = -1;
    std::mt19937_64 random{std::random_device{}()};

    Opened openOrSetAside(const std::string& path) {
        try {
            return open(path);
        } catch (const DatabaseError& e) {
            if (!isDamage(e.code))
                throw;
            close();
            std::string aside = asideName(path);
            if (g_rename(path.c_str(), aside.c_str()) != 0)
                throw;
            for (const char* suffix : {"-wal", "-shm"})
                g_rename((path + suffix).c_str(), (aside + suffix).c_str());
            g_warning("The preferences store %s could not be read (%s); it was kept as %s and "
                      "a new one started",
                      path.c_str(), e.what(), aside.c_str());
            Opened out = open(path);
            out.setAside = aside;
            return out;
        }
    }

    // Stores value under key (removes the key when value is null) in one write transaction.
    // When another process wrote the key since this one last looked, and the file then holds
    // something else than base, merge decides what is stored.
    Outcome apply(const std::string& key, const Value& value, const Value& base,
                  const Merge& merge) {
        exec(db.get(), "BEGIN IMMEDIATE");
        try {
            Outcome out;
            out.changed = refresh();
            auto known = written.find(key);
            Value current = known == written.end() ? nullptr : known->second;
            out.stored = value;
            if (merge && !sameText(current, base))
                out.stored = merge(current, value);
            std::int64_t generation = store(key, current, out.stored);
            exec(db.get(), "COMMIT");
            remember(key, out.stored, generation);
            return out;
        } catch (...) {
            failed = true;
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    Restored restore(const Entries& entries) {
        exec(db.get(), "BEGIN IMMEDIATE");
        try {
            Restored out;
            out.changed = refresh();
            std::vector<std::pair<std::string, std::int64_t>> stored;
            for (const auto& [key, value] : entries) {
                if (!value || written.count(key))
                    continue;
                stored.emplace_back(key, store(key, nullptr, value));
                out.keys.push_back(key);
            }
            exec(db.get(), "COMMIT");
            for (const auto& [key, generation] : stored)
                remember(key, entries.at(key), generation);
            return out;
        } catch (...) {
            failed = true;
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    // The writes before it are durable already (each commit of a value is flushed), so the
    // note's own commit need not be: under write-ahead logging it is left to the next flush.
    bool note(const std::string& name, const std::string& value) {
        if (failed)
            return false;
        if (wal)
            exec(db.get(), "PRAGMA synchronous=NORMAL");
        int rc = SQLITE_OK;
        if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = putNote.get();
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, name.data(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 2, value.data(), int(value.size()), SQLITE_STATIC);
            rc = sqlite3_step(s);
            sqlite3_clear_bindings(s);
            sqlite3_reset(s);
            if (rc == SQLITE_DONE)
                rc = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            rc = SQLITE_ERROR;
        }
        if (wal)
            exec(db.get(), "PRAGMA synchronous=FULL");
        return rc == SQLITE_OK;
    }

private:
    Opened open(const std::string& path) {
        g_mkdir_with_parents(dirnameOf(path).c_str(), 0700);
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        db.reset(raw);
        if (rc != SQLITE_OK)
            fail(raw, "cannot open " + path);
        sqlite3_busy_timeout(raw, 5000);
        {
            Statement mode = prepare(raw, "PRAGMA journal_mode=WAL");
            wal = sqlite3_step(mode.get()) == SQLITE_ROW && columnText(mode.get(), 0) == "wal";
        }
        exec(raw, "PRAGMA synchronous=FULL");
        exec(raw, "CREATE TABLE IF NOT EXISTS preference_parts (key TEXT NOT NULL, "
                  "part INTEGER NOT NULL, value BLOB NOT NULL, PRIMARY KEY (key, part))");
        exec(raw, "CREATE TABLE IF NOT EXISTS preference_keys (key TEXT PRIMARY KEY NOT NULL, "
                  "generation INTEGER NOT NULL)");
        exec(raw, "CREATE TABLE IF NOT EXISTS preference_notes (name TEXT PRIMARY KEY NOT NULL, "
                  "value TEXT NOT NULL)");
        put = prepare(raw, "INSERT INTO preference_parts (key, part, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(key, part) DO UPDATE SET value = excluded.value");
        trim = prepare(raw, "DELETE FROM preference_parts WHERE key = ?1 AND part >= ?2");
        readOne = prepare(raw, "SELECT value FROM preference_parts WHERE key = ?1 ORDER BY part");
        putGeneration = prepare(raw, "INSERT INTO preference_keys (key, generation) VALUES (?1, "
                                     "?2) ON CONFLICT(key) DO UPDATE SET generation = "
                                     "excluded.generation");
        dropGeneration = prepare(raw, "DELETE FROM preference_keys WHERE key = ?1");
        allGenerations = prepare(raw, "SELECT key, generation FROM preference_keys");
        dataVersion = prepare(raw, "PRAGMA data_version");
        putNote = prepare(raw, "INSERT INTO preference_notes (name, value) VALUES (?1, ?2) "
                               "ON CONFLICT(name) DO UPDATE SET value = excluded.value");

        _adoptSingleRowTable();
        // Keys from before generations were kept start at generation 0.
        exec(raw, "INSERT OR IGNORE INTO preference_keys (key, generation) "
                  "SELECT DISTINCT key, 0 FROM preference_parts");

        // One read transaction: the values, their generations and the commit count agree.
        exec(raw, "BEGIN");
        try {
            Entries entries;
            std::string key, value;
            Statement all =
                prepare(raw, "SELECT key, value FROM preference_parts ORDER BY key, part");
            auto flush = [&] {
                if (!key.empty())
                    entries[key] = Value(new std::string(std::move(value)));
                value.clear();
            };
            while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
                std::string rowKey = columnText(all.get(), 0);
                if (rowKey != key) {
                    flush();
                    key = std::move(rowKey);
                }
                value += columnText(all.get(), 1);
            }
            if (rc != SQLITE_DONE)
                fail(raw, "read");
            flush();
            all.reset();
            Opened out;
            Statement notes = prepare(raw, "SELECT name, value FROM preference_notes");
            while ((rc = sqlite3_step(notes.get())) == SQLITE_ROW)
                out.notes[columnText(notes.get(), 0)] = columnText(notes.get(), 1);
            if (rc != SQLITE_DONE)
                fail(raw, "read");
            notes.reset();
            written.insert(entries.begin(), entries.end());
            for (const auto& [k, g] : readGenerations())
                if (entries.count(k))
                    generations[k] = g;
            seenVersion = readDataVersion();
            exec(raw, "COMMIT");
            out.entries = std::move(entries);
            return out;
        } catch (...) {
            sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    void close() {
        put.reset();
        trim.reset();
        readOne.reset();
        putGeneration.reset();
        dropGeneration.reset();
        allGenerations.reset();
        dataVersion.reset();
        putNote.reset();
        db.reset();
        written.clear();
        generations.clear();
        seenVersion = -1;
    }

    std::int64_t readDataVersion() {
        sqlite3_stmt* s = dataVersion.get();
        sqlite3_reset(s);
        if (sqlite3_step(s) != SQLITE_ROW)
            fail(db.get(), "data_version");
        std::int64_t version = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
        return version;
    }

    std::unordered_map<std::string, std::int64_t> readGenerations() {
        std::unordered_map<std::string, std::int64_t> out;
        sqlite3_stmt* s = allGenerations.get();
        sqlite3_reset(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            out[columnText(s, 0)] = sqlite3_column_int64(s, 1);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            fail(db.get(), "read");
        return out;
    }

    // The whole text under key as the file holds it; null when there is none.
    Value readValue(const std::string& key) {
        sqlite3_stmt* s = readOne.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
        std::string value;
        bool found = false;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            value += columnText(s, 0);
            found = true;
        }
        sqlite3_clear_bindings(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            fail(db.get(), "read " + key);
        return found ? Value(new std::string(std::move(value))) : nullptr;
    }

    // Inside a transaction: when another process committed since this one last looked, takes
    // every key whose generation changed from the file, and gives those keys.
    std::map<std::string, Value> refresh() {
        std::map<std::string, Value> changed;
        std::int64_t version = readDataVersion();
        if (version == seenVersion)
            return changed;
        auto now = readGenerations();
        for (const auto& [key, generation] : now) {
            auto known = generations.find(key);
            if (known != generations.end() && known->second == generation)
                continue;
            Value value = readValue(key);
            changed[key] = value;
            if (value) {
                written[key] = value;
                generations[key] = generation;
            } else {
                written.erase(key);
                generations.erase(key);
            }
        }
        std::vector<std::string> gone;
        for (const auto& [key, generation] : generations)
            if (!now.count(key))
                gone.push_back(key);
        for (const auto& key : gone) {
            written.erase(key);
            generations.erase(key);
            changed[key] = nullptr;
        }
        seenVersion = version;
        return changed;
    }

    // Writes value's parts from the first one that differs from old (what the file holds) and
    // a new generation; removes the key when value is null. Gives the generation.
    std::int64_t store(const std::string& key, const Value& old, const Value& value) {
        if (!value) {
            trimFrom(key, 0);
            bindKey(dropGeneration.get(), key);
            step(dropGeneration.get(), key);
            return 0;
        }
        std::size_t parts = std::max<std::size_t>(1, (value->size() + partSize - 1) / partSize);
        std::size_t first = old ? commonPrefix(*old, *value) / partSize : 0;
        for (std::size_t part = first; part < parts; ++part)
            putPart(key, part, std::string_view(*value).substr(part * partSize, partSize));
        if (old && old->size() > parts * partSize)
            trimFrom(key, parts);
        std::int64_t generation = 0;
        while (generation == 0)
            generation = std::int64_t(random());
        sqlite3_stmt* s = putGeneration.get();
        bindKey(s, key);
        sqlite3_bind_int64(s, 2, generation);
        step(s, key);
        return generation;
    }

    void remember(const std::string& key, const Value& value, std::int64_t generation) {
        if (value) {
            written[key] = value;
            generations[key] = generation;
        } else {
            written.erase(key);
            generations.erase(key);
        }
    }

    static void bindKey(sqlite3_stmt* s, const std::string& key) {
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
    }

    void putPart(const std::string& key, std::size_t part, std::string_view bytes) {
        sqlite3_stmt* s = put.get();
        bindKey(s, key);
        sqlite3_bind_int64(s, 2, sqlite3_int64(part));
        // A zero-length blob, never NULL, for an empty value.
        sqlite3_bind_blob64(s, 3, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_STATIC);
        step(s, key);
    }

    void trimFrom(const std::string& key, std::size_t part) {
        sqlite3_stmt* s = trim.get();
        bindKey(s, key);
        sqlite3_bind_int64(s, 2, sqlite3_int64(part));
        step(s, key);
    }

    void step(sqlite3_stmt* s, const std::string& key) {
        int rc = sqlite3_step(s);
        sqlite3_clear_bindings(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            fail(db.get(), "write " + key);
    }

    // Files written before values were split hold one row per key in a table "preferences";
    // their rows move into parts once, in one transaction, and that table goes.
    void _adoptSingleRowTable() {
        sqlite3* raw = db.get();
        Statement exists = prepare(
            raw, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'preferences'");
        bool found = sqlite3_step(exists.get()) == SQLITE_ROW;
        exists.reset();
        if (!found)
            return;
        exec(raw, "BEGIN IMMEDIATE");
        try {
            Statement rows = prepare(raw, "SELECT key, value FROM preferences");
            int rc;
            while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
                std::string key = columnText(rows.get(), 0);
                if (readValue(key))
                    continue; // a part already written wins
                store(key, nullptr, Value(new std::string(columnText(rows.get(), 1))));
            }
            if (rc != SQLITE_DONE)
                fail(raw, "read");
            rows.reset();
            exec(raw, "DROP TABLE preferences");
            exec(raw, "COMMIT");
        } catch (...) {
            sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
};

Preferences::Preferences(std::string path) : _path(std::move(path)), _db(std::make_unique<Db>()) {}

Preferences::~Preferences() = default;

std::string Preferences::defaultPath() {
    return std::string(g_get_user_data_dir()) + "/" + build::appId + "/preferences.sqlite3";
}

Task<std::shared_ptr<Preferences>> Preferences::open(std::string path) {
    std::shared_ptr<Preferences> prefs(new Preferences(path));
    Db* db = prefs->_db.get();
    std::function<Db::Opened()> job = [db, path] { return db->openOrSetAside(path); };
    Db::Opened opened = co_await prefs->_worker.run(std::move(job));
    prefs->_values = std::move(opened.entries);
    prefs->_setAside = std::move(opened.setAside);
    prefs->_notes = std::move(opened.notes);
    co_return prefs;
}

std::optional<std::string> Preferences::note(const std::string& name) const {
    auto it = _notes.find(name);
    if (it == _notes.end())
        return std::nullopt;
    return it->second;
}

Task<bool> Preferences::setNote(std::string name, std::string value) {
    Db* db = _db.get();
    std::function<bool()> job = [db, name, value] { return db->note(name, value); };
    bool written = co_await _worker.run(std::move(job));
    if (written)
        _notes[name] = std::move(value);
    co_return written;
}

Preferences::Value Preferences::get(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : it->second;
}

Task<void> Preferences::set(std::string key, Value value) {
    if (!value)
        throw std::invalid_argument("Preferences::set without a value");
    _values[key] = value;
    co_await _write(std::move(key), std::move(value), nullptr, nullptr);
}

Task<void> Preferences::set(std::string key, std::string value) {
    Value shared(new std::string(std::move(value)));
    _values[key] = shared;
    co_await _write(std::move(key), std::move(shared), nullptr, nullptr);
}

Task<void> Preferences::update(std::string key, Value value, Value base, Merge merge) {
    if (!value)
        throw std::invalid_argument("Preferences::update without a value");
    _values[key] = value;
    co_await _write(std::move(key), std::move(value), std::move(base), std::move(merge));
}

Task<void> Preferences::remove(std::string key) {
    _values.erase(key);
    co_await _write(std::move(key), nullptr, nullptr, nullptr);
}

Task<void> Preferences::_write(std::string key, Value value, Value base, Merge merge) {
    ++_pending[key];
    Db* db = _db.get();
    std::function<Db::Outcome()> job = [db, key, value, base, merge] {
        return db->apply(key, value, base, merge);
    };
    Db::Outcome out;
    try {
        out = co_await _worker.run(std::move(job));
    } catch (...) {
        if (--_pending[key] == 0)
            _pending.erase(key);
        throw;
    }
    bool last = --_pending[key] == 0;
    if (last)
        _pending.erase(key);
    _learn(out.changed, key);
    // A later write of the key that is still under way brings the file's value when it ends.
    if (last && get(key) != out.stored) {
        if (out.stored)
            _values[key] = out.stored;
        else
            _values.erase(key);
        ++_learned;
    }
}

Task<std::vector<std::string>> Preferences::restore(Entries entries) {
    Db* db = _db.get();
    std::function<Db::Restored()> job = [db, entries] { return db->restore(entries); };
    Db::Restored out = co_await _worker.run(std::move(job));
    _learn(out.changed, {});
    for (const auto& key : out.keys)
        if (!_pending.count(key))
            _values[key] = entries.at(key);
    co_return out.keys;
}

// Values another process stored; a key this process is writing takes the file's value when
// its last write ends.
void Preferences::_learn(const std::map<std::string, Value>& changed, const std::string& except) {
    for (const auto& [key, value] : changed) {
        if (key == except || _pending.count(key) || sameText(get(key), value))
            continue;
        if (value)
            _values[key] = value;
        else
            _values.erase(key);
        ++_learned;
    }
}

} // namespace qv
