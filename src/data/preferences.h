#pragma once
// The platform's key-value preferences store: an SQLite file with one table of key -> text
// (WAL, synchronous=FULL), each text kept in parts so that a long list that grows rewrites
// only its end. Every value is held in memory too; reads never touch the disk. A
// write updates the in-memory view at once and is done on the store's own thread, in the order
// the writes began; its task ends when the row is durable.
//
// Several processes may have the file open (every window is a process of its own). Each key
// carries a generation that every write changes; a write checks, inside its write
// transaction, whether another process changed the file since this one last looked, and then
// starts from what the file holds instead of from what this process wrote.

#include "engine/async/task.h"
#include "engine/async/worker.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace qv {

class Preferences {
public:
    // Stored texts are shared, never changed, so a snapshot of the store costs no copies.
    using Value = std::shared_ptr<const std::string>;
    using Entries = std::map<std::string, Value>;
    // Given what another process stored under the key (null when it removed it) and the value
    // this process meant to store, the value to store instead. Runs on the store's thread.
    using Merge = std::function<Value(const Value& stored, const Value& ours)>;

    // Opens (creating the file and its folders when needed) and reads every row. A file that
    // is not a database, or a damaged one, is moved aside under a dated name and a fresh one
    // started.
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
    // Where a damaged file was moved at opening; empty when none was.
    const std::string& setAside() const { return _setAside; }
    // How many times the in-memory view took values that another process stored.
    std::uint64_t learned() const { return _learned; }

    // The last writer wins.
    Task<void> set(std::string key, Value value);
    Task<void> set(std::string key, std::string value);
    // Stores value, which this process made from base; when the file holds something else
    // than base by then (another process wrote the key), merge decides what is stored. The
    // in-memory view takes what was stored once no later write of the key is pending.
    Task<void> update(std::string key, Value value, Value base, Merge merge);
    Task<void> remove(std::string key);
    // Stores those of the entries whose keys the file does not hold, all in one transaction,
    // and gives their keys.
    Task<std::vector<std::string>> restore(Entries entries);

    // Notes: small facts the owner keeps about the values, in a table of their own beside them
    // (never among the keys). note() gives what the file held at opening, or what this process
    // noted since. A note is written after every write begun before it, and only while every
    // write of this process has succeeded, so it may vouch for what those writes stored; it is
    // not flushed on its own (losing it to a power cut loses nothing it vouches for). Gives
    // false when it was not written.
    std::optional<std::string> note(const std::string& name) const;
    Task<bool> setNote(std::string name, std::string value);

private:
    struct Db;
    struct Written;
    explicit Preferences(std::string path);
    Task<void> _write(std::string key, Value value, Value base, Merge merge);
    void _learn(const std::map<std::string, Value>& changed, const std::string& except);

    std::string _path;
    std::string _setAside;
    Entries _values;
    std::map<std::string, std::string> _notes;
    // Writes begun and not yet ended, per key.
    std::unordered_map<std::string, int> _pending;
    std::uint64_t _learned = 0;
    std::unique_ptr<Db> _db;
    // Declared last: destroyed first, so queued writes finish before the database closes.
    Worker _worker;
};

} // namespace qv
