#include "src/data/store.h"

#include "engine/async/timers.h"
#include "src/data/safe_copy_text.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace qv {

namespace {

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

std::string dirnameOf(const std::string& path) {
    gchar* d = g_path_get_dirname(path.c_str());
    std::string out(d);
    g_free(d);
    return out;
}

// Writes the text beside the target, flushes it to the disk and renames it over the target,
// so the target always holds either the old copy or the new one. Failures leave the old copy.
void replaceFile(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    const std::string folder = dirnameOf(path);
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
        return;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0)
        return;
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string encodeChildren(const std::vector<ChildProfile>& children) {
    Json list = Json::array();
    for (const auto& child : children)
        list.push_back(child.toJson());
    return list.dump();
}

} // namespace

SavedIds::SavedIds(const std::vector<std::string>& ids) {
    for (const auto& id : ids)
        add(id);
}

bool SavedIds::contains(const std::string& id) const {
    return std::find(_ids.begin(), _ids.end(), id) != _ids.end();
}

bool SavedIds::add(const std::string& id) {
    if (contains(id))
        return false;
    _ids.push_back(id);
    return true;
}

bool SavedIds::erase(const std::string& id) {
    auto it = std::find(_ids.begin(), _ids.end(), id);
    if (it == _ids.end())
        return false;
    _ids.erase(it);
    return true;
}

LocalStore::LocalStore(std::shared_ptr<Preferences> prefs, std::optional<std::string> safeCopyFile)
    : _prefs(std::move(prefs)), _safeCopyFile(std::move(safeCopyFile)),
      _copyText(std::make_unique<SafeCopyText>()), _copier(std::make_unique<Worker>()) {}

LocalStore::~LocalStore() = default;

Task<std::unique_ptr<LocalStore>> LocalStore::open(std::optional<std::string> safeCopyFile,
                                                   std::string preferencesFile) {
    auto prefs = co_await Preferences::open(std::move(preferencesFile));
    auto store = std::make_unique<LocalStore>(std::move(prefs), std::move(safeCopyFile));
    co_await store->_recover();
    co_return store;
}

std::string LocalStore::_attemptsKey(const std::string& childId) {
    return "qv.attempts.v1." + childId;
}
std::string LocalStore::_testsKey(const std::string& childId) {
    return "qv.tests.v1." + childId;
}
std::string LocalStore::_savedKey(const std::string& childId) {
    return "qv.saved.v1." + childId;
}

std::string LocalStore::safeCopyText(const Preferences::Entries& entries) {
    return SafeCopyText::of(entries);
}

std::vector<Json> LocalStore::_decodeList(const std::string& key, const std::string& text) {
    Json decoded = Json::parse(text);
    if (!decoded.is_array())
        throw std::invalid_argument("The stored value of " + key + " is not a list");
    std::vector<Json> out;
    out.reserve(decoded.size());
    for (auto& element : decoded) {
        if (!element.is_object())
            throw std::invalid_argument("An element stored under " + key + " is not an object");
        out.push_back(std::move(element));
    }
    return out;
}

std::vector<Json> LocalStore::_list(const std::string& key) {
    auto value = _prefs->get(key);
    if (!value)
        return {};
    std::vector<Json> out = _decodeList(key, *value);
    _wellFormed[key] = value;
    return out;
}

Task<void> LocalStore::_set(std::string key, std::string text) {
    Preferences::Value value(new std::string(std::move(text)));
    co_await _setValue(std::move(key), std::move(value));
}

// The preferences store takes the change into its in-memory view as its write begins, so the
// safe copy taken right after already holds it. The two files are then made durable side by
// side, each on its own thread: an answer costs the slower of the two disk flushes, not their
// sum. A failed store write still fails the operation once both have ended.
Task<void> LocalStore::_setValue(std::string key, Preferences::Value value) {
    Task<void> stored = _prefs->set(std::move(key), std::move(value));
    Task<void> copied = _writeSafeCopy();
    co_await whenAll(std::move(stored), std::move(copied));
}

Task<void> LocalStore::_remove(std::string key) {
    _wellFormed.erase(key);
    Task<void> removed = _prefs->remove(std::move(key));
    Task<void> copied = _writeSafeCopy();
    co_await whenAll(std::move(removed), std::move(copied));
}

// The copy is taken from the in-memory view now and written on the copier thread; copies are
// written in the order they were taken, so the file always ends with the latest view.
Task<void> LocalStore::_writeSafeCopy() {
    if (!_safeCopyFile)
        co_return;
    Preferences::Entries snapshot;
    for (const auto& [key, value] : _prefs->entries())
        if (SafeCopyText::covers(key))
            snapshot.emplace(key, value);
    std::string path = *_safeCopyFile;
    SafeCopyText* maker = _copyText.get();
    std::function<void()> job = [snapshot, path, maker] {
        std::string text;
        try {
            text = maker->update(snapshot);
        } catch (const std::exception& e) {
            g_debug("Safe copy not written: %s", e.what());
            return;
        }
        replaceFile(path, text);
    };
    co_await _copier->run(std::move(job));
}

Task<void> LocalStore::_recover() {
    if (!_safeCopyFile || !g_file_test(_safeCopyFile->c_str(), G_FILE_TEST_EXISTS))
        co_return;
    for (const auto& [key, value] : _prefs->entries())
        if (SafeCopyText::covers(key))
            co_return;
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(_safeCopyFile->c_str(), &contents, &length, nullptr))
        co_return;
    std::string text(contents, length);
    g_free(contents);
    Json copy = Json::parse(text, nullptr, false);
    if (copy.is_discarded() || !copy.is_object())
        co_return;
    std::vector<std::pair<std::string, std::string>> members;
    for (auto it = copy.begin(); it != copy.end(); ++it)
        if (SafeCopyText::covers(it.key()) && it->is_string())
            members.emplace_back(it.key(), it->get<std::string>());
    for (auto& member : members) {
        try {
            co_await _prefs->set(std::move(member.first), std::move(member.second));
        } catch (const std::exception& e) {
            g_warning("Recovery from the safe copy stopped: %s", e.what());
            co_return;
        }
    }
}

Task<Json> LocalStore::settings() {
    auto value = _prefs->get(settingsKey);
    if (!value)
        co_return Json::object();
    Json map = Json::parse(*value);
    if (!map.is_object())
        throw std::invalid_argument("The stored settings are not a map");
    co_return map;
}

Task<void> LocalStore::saveSettings(Json map) {
    co_await _set(settingsKey, map.dump());
}

Task<std::vector<ChildProfile>> LocalStore::children() {
    std::vector<ChildProfile> out;
    for (const auto& element : _list(childrenKey))
        out.push_back(ChildProfile::fromJson(element));
    co_return out;
}

Task<void> LocalStore::saveChild(ChildProfile profile) {
    std::vector<ChildProfile> list = co_await children();
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const ChildProfile& c) { return c.id == profile.id; });
    if (same != list.end())
        *same = profile;
    else
        list.push_back(profile);
    co_await _set(childrenKey, encodeChildren(list));
}

Task<void> LocalStore::deleteChild(std::string id) {
    std::vector<ChildProfile> list = co_await children();
    std::erase_if(list, [&](const ChildProfile& c) { return c.id == id; });
    co_await _set(childrenKey, encodeChildren(list));
    co_await _remove(_attemptsKey(id));
    co_await _remove(_testsKey(id));
    co_await _remove(_savedKey(id));
}

// A child's answers run to thousands, tens of milliseconds to decode: that is done on a thread
// of its own, from the stored text as it was when the read began.
Task<std::vector<Attempt>> LocalStore::attempts(std::string childId) {
    std::string key = _attemptsKey(childId);
    Preferences::Value value = _prefs->get(key);
    if (!value)
        co_return std::vector<Attempt>{};
    std::function<std::vector<Attempt>()> decode = [key, value] {
        std::vector<Attempt> out;
        auto list = _decodeList(key, *value);
        out.reserve(list.size());
        for (const auto& element : list)
            out.push_back(Attempt::fromJson(element));
        return out;
    };
    std::vector<Attempt> out = co_await runInThread(std::move(decode));
    _wellFormed[key] = value;
    co_return out;
}

Preferences::Value LocalStore::_appendText(const std::string& key,
                                           const std::vector<Json>& elements) {
    std::string added;
    for (const auto& element : elements) {
        if (!added.empty())
            added += ',';
        added += element.dump();
    }
    auto current = _prefs->get(key);
    std::string text;
    if (!current) {
        text = "[" + added + "]";
    } else {
        auto known = _wellFormed.find(key);
        if (known == _wellFormed.end() || known->second.lock() != current)
            _list(key); // throws on a malformed list, as a full decode would
        // A well-formed array: insert before its closing bracket.
        std::size_t close = current->rfind(']');
        std::size_t last = current->find_last_not_of(" \t\r\n", close - 1);
        bool empty = (*current)[last] == '[';
        text.reserve(current->size() + added.size() + 1);
        text.append(*current, 0, close);
        if (!empty && !added.empty())
            text += ',';
        text += added;
        text.append(*current, close, std::string::npos);
    }
    Preferences::Value value(new std::string(std::move(text)));
    _wellFormed[key] = value;
    return value;
}

Task<void> LocalStore::_append(std::string key, std::vector<Json> elements) {
    Preferences::Value value = _appendText(key, elements);
    co_await _setValue(std::move(key), std::move(value));
}

Task<void> LocalStore::addAttempt(Attempt attempt) {
    std::vector<Json> elements;
    elements.push_back(attempt.toJson());
    co_await _append(_attemptsKey(attempt.childId), std::move(elements));
}

Task<void> LocalStore::addAttempts(std::vector<Attempt> attempts) {
    std::vector<std::pair<std::string, std::vector<Json>>> groups;
    for (const auto& attempt : attempts) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == attempt.childId; });
        if (group == groups.end()) {
            groups.emplace_back(attempt.childId, std::vector<Json>{});
            group = std::prev(groups.end());
        }
        group->second.push_back(attempt.toJson());
    }
    for (auto& [childId, elements] : groups)
        co_await _append(_attemptsKey(childId), std::move(elements));
}

Task<std::vector<TestResult>> LocalStore::testResults(std::string childId) {
    std::vector<TestResult> out;
    for (const auto& element : _list(_testsKey(childId)))
        out.push_back(TestResult::fromJson(element));
    co_return out;
}

Task<void> LocalStore::addTestResult(TestResult result) {
    std::vector<Json> elements;
    elements.push_back(result.toJson());
    co_await _append(_testsKey(result.childId), std::move(elements));
}

Task<SavedIds> LocalStore::saved(std::string childId) {
    auto value = _prefs->get(_savedKey(childId));
    SavedIds out;
    if (!value)
        co_return out;
    Json list = Json::parse(*value);
    if (!list.is_array())
        throw std::invalid_argument("The stored saved questions are not a list");
    for (const auto& id : list)
        out.add(id.get<std::string>());
    co_return out;
}

Task<void> LocalStore::setSaved(std::string childId, SavedIds ids) {
    Json list = Json::array();
    for (const auto& id : ids)
        list.push_back(id);
    co_await _set(_savedKey(childId), list.dump());
}

Task<void> LocalStore::deleteAll() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : _prefs->entries())
        if (SafeCopyText::covers(key))
            keys.push_back(key);
    for (const auto& key : keys)
        co_await _remove(key);
}

} // namespace qv
