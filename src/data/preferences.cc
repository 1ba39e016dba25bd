#include "src/data/preferences.h"

#include "src/data/common_prefix.h"

#include "qv/build_config.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error("Preferences store: " + what + ": " +
                             (db ? sqlite3_errmsg(db) : "out of memory"));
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

} // namespace

// The connection and its statements; used only on the store's thread after opening.
//
// A value is kept as consecutive parts of `partSize` bytes (the last one shorter), so a list
// that grows by one answer rewrites only its last part instead of every page of a list several
// megabytes long.
struct Preferences::Db {
    static constexpr std::size_t partSize = 64 * 1024;

    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Close> db;
    Statement put;
    Statement trim;
    // What the file holds for each key, to find the parts a write changes.
    std::unordered_map<std::string, Value> written;

    Entries open(const std::string& path) {
        g_mkdir_with_parents(dirnameOf(path).c_str(), 0700);
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        db.reset(raw);
        if (rc != SQLITE_OK)
            fail(raw, "cannot open " + path);
        sqlite3_busy_timeout(raw, 5000);
        exec(raw, "PRAGMA journal_mode=WAL");
        exec(raw, "PRAGMA synchronous=FULL");
        exec(raw, "CREATE TABLE IF NOT EXISTS preference_parts (key TEXT NOT NULL, "
                  "part INTEGER NOT NULL, value BLOB NOT NULL, PRIMARY KEY (key, part))");
        put = prepare(raw, "INSERT INTO preference_parts (key, part, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(key, part) DO UPDATE SET value = excluded.value");
        trim = prepare(raw, "DELETE FROM preference_parts WHERE key = ?1 AND part >= ?2");

        Entries entries;
        std::string key, value;
        Statement all = prepare(raw, "SELECT key, value FROM preference_parts ORDER BY key, part");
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
        written.insert(entries.begin(), entries.end());
        _adoptSingleRowTable(entries);
        return entries;
    }

    // Stores value under key (removes the key when value is null) in one transaction, writing
    // only the parts from the first byte that differs from what the file holds.
    void write(const std::string& key, const Value& value) {
        auto known = written.find(key);
        Value old = known == written.end() ? nullptr : known->second;
        exec(db.get(), "SAVEPOINT write");
        try {
            if (!value) {
                trimFrom(key, 0);
            } else {
                std::size_t parts =
                    std::max<std::size_t>(1, (value->size() + partSize - 1) / partSize);
                std::size_t first = old ? commonPrefix(*old, *value) / partSize : 0;
                for (std::size_t part = first; part < parts; ++part)
                    putPart(key, part, std::string_view(*value).substr(part * partSize, partSize));
                if (old && old->size() > parts * partSize)
                    trimFrom(key, parts);
            }
            exec(db.get(), "RELEASE write");
        } catch (...) {
            sqlite3_exec(db.get(), "ROLLBACK TO write; RELEASE write", nullptr, nullptr, nullptr);
            throw;
        }
        if (value)
            written[key] = value;
        else
            written.erase(key);
    }

private:
    static std::string columnText(sqlite3_stmt* s, int col) {
        auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
        return std::string(p ? p : "", std::size_t(sqlite3_column_bytes(s, col)));
    }

    void putPart(const std::string& key, std::size_t part, std::string_view bytes) {
        sqlite3_stmt* s = put.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, sqlite3_int64(part));
        // A zero-length blob, never NULL, for an empty value.
        sqlite3_bind_blob64(s, 3, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_STATIC);
        step(s, key);
    }

    void trimFrom(const std::string& key, std::size_t part) {
        sqlite3_stmt* s = trim.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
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
    void _adoptSingleRowTable(Entries& entries) {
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
                Value value(new std::string(columnText(rows.get(), 1)));
                if (entries.count(key))
                    continue; // a part already written wins
                write(key, value);
                entries[key] = value;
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
    std::function<Entries()> job = [db, path] { return db->open(path); };
    prefs->_values = co_await prefs->_worker.run(std::move(job));
    co_return prefs;
}

Preferences::Value Preferences::get(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : it->second;
}

Task<void> Preferences::set(std::string key, Value value) {
    if (!value)
        throw std::invalid_argument("Preferences::set without a value");
    _values[key] = value;
    co_await _write(std::move(key), std::move(value));
}

Task<void> Preferences::set(std::string key, std::string value) {
    Value shared(new std::string(std::move(value)));
    _values[key] = shared;
    co_await _write(std::move(key), std::move(shared));
}

Task<void> Preferences::remove(std::string key) {
    _values.erase(key);
    co_await _write(std::move(key), nullptr);
}

Task<void> Preferences::_write(std::string key, Value value) {
    Db* db = _db.get();
    std::function<void()> job = [db, key, value] { db->write(key, value); };
    co_await _worker.run(std::move(job));
}

} // namespace qv
