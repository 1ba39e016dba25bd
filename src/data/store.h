#pragma once
// Everything the family creates on this device, as JSON texts under "qv." keys of the
// preferences store, with a safe copy of all those keys in a JSON file that refills the store
// when it comes up empty.

#include "content_model/json.h"
#include "engine/async/task.h"
#include "engine/async/worker.h"
#include "src/data/models.h"
#include "src/data/preferences.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

class SafeCopyText;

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

    // Opens the preferences store and refills it from the safe copy when it holds no "qv."
    // key. Without a safe-copy path no copy is written or read.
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
    Task<void> _set(std::string key, std::string text);
    Task<void> _setValue(std::string key, Preferences::Value value);
    Task<void> _remove(std::string key);
    Task<void> _writeSafeCopy();
    Task<void> _recover();
    // Appends encoded objects to the stored array under key; see _appendText.
    Task<void> _append(std::string key, std::vector<Json> elements);
    Preferences::Value _appendText(const std::string& key, const std::vector<Json>& elements);

    std::shared_ptr<Preferences> _prefs;
    std::optional<std::string> _safeCopyFile;
    // Stored list texts known to be well-formed arrays of objects (they were decoded, or this
    // store wrote them), so an append can extend the text instead of decoding it again.
    std::unordered_map<std::string, std::weak_ptr<const std::string>> _wellFormed;
    // Used only by the copier's jobs; outlives the copier, which finishes its queue first.
    std::unique_ptr<SafeCopyText> _copyText;
    // Writes the safe copy off the main thread, in the order the copies were taken.
    std::unique_ptr<Worker> _copier;
};

} // namespace qv
