#include "src/data/preferences.h"

#include "qv/build_config.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>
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

using Rows = std::vector<std::pair<std::string, std::string>>;

} // namespace

// The connection and its statements; used only on the store's thread after opening.
struct Preferences::Db {
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Close> db;
    Statement put;
    Statement del;

    Rows open(const std::string& path) {
        std::string folder = Glib_dirname(path);
        g_mkdir_with_parents(folder.c_str(), 0700);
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
        // Each answer rewrites a list of several megabytes; checkpointing after every such
        // commit would write it to the disk a second time.
        exec(raw, "PRAGMA wal_autocheckpoint=16384");
        exec(raw, "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, "
                  "value TEXT NOT NULL)");
        put = prepare(raw, "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        del = prepare(raw, "DELETE FROM preferences WHERE key = ?1");
        Rows rows;
        Statement all = prepare(raw, "SELECT key, value FROM preferences");
        while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
            auto text = [&](int col) {
                auto* p = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), col));
                return std::string(p ? p : "", std::size_t(sqlite3_column_bytes(all.get(), col)));
            };
            rows.emplace_back(text(0), text(1));
        }
        if (rc != SQLITE_DONE)
            fail(raw, "read");
        return rows;
    }

    void write(const std::string& key, const std::string* value) {
        sqlite3_stmt* s = value ? put.get() : del.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (value)
            sqlite3_bind_text64(s, 2, value->data(), value->size(), SQLITE_STATIC, SQLITE_UTF8);
        int rc = sqlite3_step(s);
        sqlite3_clear_bindings(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            fail(db.get(), "write " + key);
    }

    static std::string Glib_dirname(const std::string& path) {
        gchar* d = g_path_get_dirname(path.c_str());
        std::string out(d);
        g_free(d);
        return out;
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
    std::function<Rows()> job = [db, path] { return db->open(path); };
    Rows rows = co_await prefs->_worker.run(std::move(job));
    for (auto& [key, value] : rows)
        prefs->_values[key] = Value(new std::string(std::move(value)));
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
    std::function<void()> job = [db, key, value] { db->write(key, value.get()); };
    co_await _worker.run(std::move(job));
}

} // namespace qv
