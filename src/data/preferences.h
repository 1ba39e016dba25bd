#pragma once
// The platform's key-value preferences store: an SQLite file with one table of key -> text
// (WAL, synchronous=FULL), each text kept in parts so that a long list that grows rewrites
// only its end. Every value is held in memory too; reads never touch the disk. A
// write updates the in-memory view at once and is done on the store's own thread, in the order
// the writes began; its task ends when the row is durable.

#include "engine/async/task.h"
#include "engine/async/worker.h"

#include <map>
#include <memory>
#include <string>

struct sqlite3;

namespace qv {

class Preferences {
public:
    // Stored texts are shared, never changed, so a snapshot of the store costs no copies.
    using Value = std::shared_ptr<const std::string>;
    using Entries = std::map<std::string, Value>;

    // Opens (creating the file and its folders when needed) and reads every row.
    static Task<std::shared_ptr<Preferences>> open(std::string path);
    // "$XDG_DATA_HOME/<application id>/preferences.sqlite3".
    static std::string defaultPath();

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The value under the key, or null when there is none.
    Value get(const std::string& key) const;
    // Every entry, in key order.
    const Entries& entries() const { return _values; }
    const std::string& path() const { return _path; }

    Task<void> set(std::string key, Value value);
    Task<void> set(std::string key, std::string value);
    Task<void> remove(std::string key);

private:
    struct Db;
    explicit Preferences(std::string path);
    Task<void> _write(std::string key, Value value);

    std::string _path;
    Entries _values;
    std::unique_ptr<Db> _db;
    // Declared last: destroyed first, so queued writes finish before the database closes.
    Worker _worker;
};

} // namespace qv
