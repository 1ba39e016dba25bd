#pragma once
// Everything the family creates on this device, as JSON texts under "qv." keys of the
// preferences store, with a safe copy of all those keys in a JSON file that refills the store
// when it comes up empty.

#include "content_model/json.h"
#include "engine/async/task.h"
#include "engine/async/worker.h"
#include "src/data/models.h"
#include "src/data/preferences.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

class SafeCopyText;

// A member of the safe copy with a text value: its name and where its quoted text lies.
struct LocalStoreCopyMember {
    std::string key;
    std::size_t at = 0;
    std::size_t size = 0;
};

// Item identifiers in the order saved; a later duplicate is dropped.
class SavedIds {
public:
    SavedIds() = default;
    explicit SavedIds(const std::vector<std::string>& ids);
    bool contains(const std::string& id) const;
    // False when already present.
    bool add(const std::string& id);
    bool erase(const std::string& id);
    const std::vector<std::string>& ids() const { return _ids; }
    std::size_t size() const { return _ids.size(); }
    bool empty() const { return _ids.empty(); }
    auto begin() const { return _ids.begin(); }
    auto end() const { return _ids.end(); }
    bool operator==(const SavedIds& o) const { return _ids == o._ids; }

private:
    std::vector<std::string> _ids;
};

class LocalStore {
public:
    static constexpr const char* settingsKey = "qv.settings.v1";
    static constexpr const char* childrenKey = "qv.children.v1";

    // Opens the preferences store and refills it with the keys of the safe copy that it lacks;
    // the copy is read only when it is not the one this store last wrote or took in whole.
    // Without a safe-copy path no copy is written or read.
    static Task<std::unique_ptr<LocalStore>>
    open(std::optional<std::string> safeCopyFile,
         std::string preferencesFile = Preferences::defaultPath());
    // Over a store that is already open (for the backup and for tests).
    LocalStore(std::shared_ptr<Preferences> prefs, std::optional<std::string> safeCopyFile);
    ~LocalStore();

    Task<Json> settings();
    Task<void> saveSettings(Json map);
    Task<std::vector<ChildProfile>> children();
    Task<void> saveChild(ChildProfile profile);
    Task<void> deleteChild(std::string id);
    Task<std::vector<Attempt>> attempts(std::string childId);
    Task<void> addAttempt(Attempt attempt);
    Task<void> addAttempts(std::vector<Attempt> attempts);
    Task<std::vector<TestResult>> testResults(std::string childId);
    Task<void> addTestResult(TestResult result);
    Task<SavedIds> saved(std::string childId);
    Task<void> setSaved(std::string childId, SavedIds ids);
    Task<void> deleteAll();

    const std::shared_ptr<Preferences>& preferences() const { return _prefs; }
    // Whether opening read the safe copy: it was not the copy this store last wrote or took
    // in whole, so it could hold keys the store lacks.
    bool copyReadAtOpen() const { return _copyReadAtOpen; }
    const std::optional<std::string>& safeCopyFile() const { return _safeCopyFile; }

    // The safe copy's text for these entries: one JSON object of every "qv." key, in key order.
    static std::string safeCopyText(const Preferences::Entries& entries);

    static std::string _attemptsKey(const std::string& childId);
    static std::string _testsKey(const std::string& childId);
    static std::string _savedKey(const std::string& childId);

private:
    std::vector<Json> _list(const std::string& key);
    // Each element of a stored array, which must be an object; throws otherwise.
    static std::vector<Json> _decodeList(const std::string& key, const std::string& text);
    // What the safe copy held at opening.
    struct CopyReading {
        bool found = false; // the file exists
        bool read = false;  // and is a JSON object
        std::string problem;
        std::shared_ptr<const std::string> text;
        std::vector<LocalStoreCopyMember> members; // those with text values, not yet decoded
        std::string identity;                      // of the file that was read
    };
    static Task<CopyReading> _readSafeCopy(std::optional<std::string> path);
    // madeFrom: the text the caller made the new one from, when not the current one.
    Task<void> _set(std::string key, std::string text,
                    std::optional<Preferences::Value> madeFrom = std::nullopt);
    Task<void> _setValue(std::string key, Preferences::Value value, Preferences::Value base,
                         Preferences::Merge merge);
    Task<void> _remove(std::string key);
    // Gives the identity of the copy it wrote when it is the latest one taken; else empty.
    Task<std::string> _writeSafeCopy();
    // Notes beside the values that the store holds every key of the copy with this identity
    // (see fileIdentity in store.cc), so the next opening need not read it.
    Task<void> _noteCopy(std::string identity);
    Task<void> _recover(CopyReading copy);
    // Renames a copy that cannot be read to a dated name beside it, and says so.
    void _setCopyAside(const std::string& problem);
    // Appends encoded objects to the stored array under key; see _appendText.
    Task<void> _append(std::string key, std::vector<Json> elements);
    // The stored text with the elements added; base is set to the text they were added to.
    Preferences::Value _appendText(const std::string& key, const std::vector<Json>& elements,
                                   Preferences::Value& base);

    std::shared_ptr<Preferences> _prefs;
    std::optional<std::string> _safeCopyFile;
    // Stored list texts known to be well-formed arrays of objects (they were decoded, or this
    // store wrote them), so an append can extend the text instead of decoding it again.
    std::unordered_map<std::string, std::weak_ptr<const std::string>> _wellFormed;
    // The saved list each child's saved() gave or setSaved() wrote last: what the caller's
    // next list is made from.
    std::unordered_map<std::string, Preferences::Value> _savedGiven;
    // The copy holds what this store could not take in at opening: it is not written over.
    bool _copyHeld = false;
    // Used only by the copier's jobs; outlive the copier, which finishes its queue first.
    std::unique_ptr<SafeCopyText> _copyText;
    bool _copyFailing = false;
    // Copies taken so far: only the latest one is noted.
    std::uint64_t _copiesTaken = 0;
    bool _copyReadAtOpen = false;
    // Writes the safe copy off the main thread, in the order the copies were taken.
    std::unique_ptr<Worker> _copier;
};

} // namespace qv
