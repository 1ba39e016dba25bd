#include "src/data/store.h"

#include "content_model/json_fields.h"
#include "engine/async/timers.h"
#include "src/data/safe_copy_text.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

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

// Which file the copy is, as far as a look at its metadata tells: a copy written anew or in
// place, or replaced by another file, differs in one of them.
std::string fileIdentity(const struct stat& st) {
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// Where the notes keep the identity of the copy that the store holds every key of.
constexpr const char* copyNote = "safe-copy";

// Writes the text beside the target, flushes it to the disk and renames it over the target,
// so the target always holds either the old copy or the new one. The file written first has a
// name of this process's own, so two windows never write into the same file. On failure the
// old copy stays, the half-written file goes, and the reason is given. identity is set to the
// new file's, taken before the rename, which keeps it, so it is this file's even when another
// process replaces it at once.
std::optional<std::string> replaceFile(const std::string& path, const std::string& text,
                                       std::string& identity) {
    const std::string folder = dirnameOf(path);
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
        return "cannot make " + folder + ": " + g_strerror(errno);
    char unique[32];
    std::snprintf(unique, sizeof unique, ".tmp-%ld-%08x", long(::getpid()), g_random_int());
    const std::string tmp = path + unique;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return "cannot create " + tmp + ": " + g_strerror(errno);
    std::optional<std::string> problem;
    struct stat written {};
    if (!writeAll(fd, text) || ::fsync(fd) != 0 || ::fstat(fd, &written) != 0)
        problem = "cannot write " + tmp + ": " + g_strerror(errno);
    if (::close(fd) != 0 && !problem)
        problem = "cannot write " + tmp + ": " + g_strerror(errno);
    if (!problem && std::rename(tmp.c_str(), path.c_str()) != 0)
        problem = "cannot replace " + path + ": " + g_strerror(errno);
    if (problem) {
        ::unlink(tmp.c_str());
        return problem;
    }
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    identity = fileIdentity(written);
    return std::nullopt;
}

// "<folder>/household-safe-copy.damaged-20250305-140709.json", a name not yet taken.
std::string damagedName(const std::string& path) {
    GDateTime* now = g_date_time_new_now_local();
    gchar* stamp = g_date_time_format(now, "%Y%m%d-%H%M%S");
    g_date_time_unref(now);
    std::string stem = path, extension;
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) {
        stem = path.substr(0, path.size() - 5);
        extension = ".json";
    }
    std::string base = stem + ".damaged-" + stamp;
    g_free(stamp);
    std::string name = base + extension;
    for (int n = 2; g_file_test(name.c_str(), G_FILE_TEST_EXISTS); ++n)
        name = base + "-" + std::to_string(n) + extension;
    return name;
}

// Finds the safe copy's members without decoding their values, which can run to many
// megabytes: each member whose value is a string, as the place of its quoted text. Other values
// are stepped over, nested ones without recursion. Fails on text that is not one JSON object.
class CopyScanner {
public:
    using Member = LocalStoreCopyMember;

    explicit CopyScanner(std::string_view text) : _s(text) {}

    // None when the text is one JSON object; else what is wrong with it.
    std::optional<std::string> scan(std::vector<Member>& out) {
        _space();
        if (!_eat('{'))
            return "not a JSON object";
        _space();
        if (!_eat('}')) {
            for (;;) {
                _space();
                const std::size_t keyAt = _i;
                if (!_string())
                    return _bad("a member name");
                Json key = Json::parse(_s.substr(keyAt, _i - keyAt), nullptr, false);
                if (!key.is_string())
                    return _bad("a member name");
                _space();
                if (!_eat(':'))
                    return _bad("a colon");
                _space();
                const std::size_t valueAt = _i;
                if (_i < _s.size() && _s[_i] == '"') {
                    if (!_string())
                        return _bad("a text");
                    out.push_back({key.get<std::string>(), valueAt, _i - valueAt});
                } else if (!_skipValue()) {
                    return _bad("a value");
                }
                _space();
                if (_eat(','))
                    continue;
                if (_eat('}'))
                    break;
                return _bad("a comma or the end of the object");
            }
        }
        _space();
        if (_i != _s.size())
            return _bad("the end of the text");
        return std::nullopt;
    }

private:
    std::string _bad(const char* expected) const {
        return std::string("expected ") + expected + " at byte " + std::to_string(_i);
    }
    void _space() {
        while (_i < _s.size() &&
               (_s[_i] == ' ' || _s[_i] == '\t' || _s[_i] == '\n' || _s[_i] == '\r'))
            ++_i;
    }
    bool _eat(char c) {
        if (_i < _s.size() && _s[_i] == c) {
            ++_i;
            return true;
        }
        return false;
    }
    // Steps over a quoted text; its escapes are checked only when it is decoded.
    bool _string() {
        if (!_eat('"'))
            return false;
        while (_i < _s.size()) {
            const unsigned char c = static_cast<unsigned char>(_s[_i]);
            if (c == '"') {
                ++_i;
                return true;
            }
            if (c < 0x20)
                return false;
            _i += c == '\\' ? 2 : 1;
        }
        return false;
    }
    bool _skipValue() {
        if (_i >= _s.size())
            return false;
        if (_s[_i] != '[' && _s[_i] != '{') {
            const std::size_t from = _i;
            while (_i < _s.size() &&
                   (g_ascii_isalnum(_s[_i]) || _s[_i] == '-' || _s[_i] == '+' || _s[_i] == '.'))
                ++_i;
            return _i > from;
        }
        int depth = 0;
        do {
            if (_i >= _s.size())
                return false;
            const char c = _s[_i];
            if (c == '"') {
                if (!_string())
                    return false;
                continue;
            }
            if (c == '[' || c == '{')
                ++depth;
            else if ((c == ']' || c == '}') && --depth < 0)
                return false;
            ++_i;
        } while (depth > 0);
        return true;
    }

    std::string_view _s;
    std::size_t _i = 0;
};

std::string encodeChildren(const std::vector<ChildProfile>& children) {
    Json list = Json::array();
    for (const auto& child : children)
        list.push_back(child.toJson());
    return list.dump();
}

// Who an element of a stored list is: its "id" for records, the text for saved item ids.
std::string identityOf(const Json& element) {
    if (element.is_object()) {
        auto id = element.find("id");
        if (id != element.end() && id->is_string())
            return "id:" + id->get<std::string>();
    }
    if (element.is_string())
        return "text:" + element.get<std::string>();
    return "json:" + element.dump();
}

std::optional<Json> arrayOf(const Preferences::Value& value) {
    if (!value)
        return Json::array();
    Json decoded = parseJson(*value, false);
    if (decoded.is_discarded() || !decoded.is_array())
        return std::nullopt;
    return decoded;
}

// The stored lists are added to with new identifiers and changed rarely. When another process
// wrote a list since this one read it (base), what this one made (ours) and what was stored
// come together: ours in its order with the other's changes to the elements ours left alone,
// without what the other removed, then the elements the other added.
Preferences::Value mergeLists(const Preferences::Value& base, const Preferences::Value& stored,
                              const Preferences::Value& ours) {
    std::optional<Json> mine = arrayOf(ours);
    std::optional<Json> theirs = arrayOf(stored);
    std::optional<Json> before = arrayOf(base);
    if (!mine || !theirs)
        return ours; // never a mixture of two texts
    if (!before)
        before = Json::array();
    std::unordered_map<std::string, const Json*> inBase, inTheirs;
    for (const auto& element : *before)
        inBase.emplace(identityOf(element), &element);
    for (const auto& element : *theirs)
        inTheirs.emplace(identityOf(element), &element);
    Json merged = Json::array();
    std::unordered_set<std::string> taken;
    for (auto& element : *mine) {
        std::string id = identityOf(element);
        auto was = inBase.find(id);
        auto other = inTheirs.find(id);
        if (was != inBase.end() && other == inTheirs.end())
            continue; // removed by the other process
        if (!taken.insert(id).second)
            continue;
        if (was != inBase.end() && *was->second == element && *other->second != element)
            merged.push_back(*other->second); // changed by the other process only
        else
            merged.push_back(std::move(element));
    }
    for (const auto& element : *theirs) {
        std::string id = identityOf(element);
        if (!inBase.count(id) && taken.insert(id).second)
            merged.push_back(element);
    }
    return Preferences::Value(new std::string(merged.dump()));
}

Preferences::Merge listMerge(Preferences::Value base) {
    return [base](const Preferences::Value& stored, const Preferences::Value& ours) {
        return mergeLists(base, stored, ours);
    };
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
    std::shared_ptr<Preferences> prefs = co_await Preferences::open(std::move(preferencesFile));
    auto store = std::make_unique<LocalStore>(std::move(prefs), safeCopyFile);
    // The copy this store wrote last, or took in whole, holds no key the store lacks: it is
    // read only when it is another file (another window wrote it, the store's file was
    // replaced or a restore was cut short) or was changed behind the store's back.
    struct stat st {};
    if (!safeCopyFile || ::stat(safeCopyFile->c_str(), &st) != 0)
        co_return store;
    if (store->_prefs->note(copyNote) == fileIdentity(st))
        co_return store;
    store->_copyReadAtOpen = true;
    co_await store->_recover(co_await _readSafeCopy(std::move(safeCopyFile)));
    co_return store;
}

Task<LocalStore::CopyReading> LocalStore::_readSafeCopy(std::optional<std::string> path) {
    if (!path || !g_file_test(path->c_str(), G_FILE_TEST_EXISTS))
        co_return CopyReading{};
    std::function<CopyReading()> read = [file = *path] {
        CopyReading out;
        out.found = true;
        // The identity is the open file's, so it names exactly the text that was read.
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            out.problem = g_strerror(errno);
            if (fd >= 0)
                ::close(fd);
            return out;
        }
        out.identity = fileIdentity(st);
        auto text = std::make_shared<std::string>();
        text->reserve(std::size_t(st.st_size));
        char buffer[64 * 1024];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                out.problem = std::string("cannot read: ") + g_strerror(errno);
                ::close(fd);
                return out;
            }
            if (n == 0)
                break;
            text->append(buffer, std::size_t(n));
        }
        ::close(fd);
        std::optional<std::string> problem = CopyScanner(*text).scan(out.members);
        out.read = !problem;
        if (problem) {
            out.problem = *problem;
            out.members.clear();
        } else {
            out.text = std::move(text);
        }
        return out;
    };
    co_return co_await runInThread(std::move(read));
}

void LocalStore::_setCopyAside(const std::string& problem) {
    std::string aside = damagedName(*_safeCopyFile);
    if (g_rename(_safeCopyFile->c_str(), aside.c_str()) == 0) {
        g_warning("The safe copy %s could not be read (%s); it was kept as %s",
                  _safeCopyFile->c_str(), problem.c_str(), aside.c_str());
    } else {
        g_warning("The safe copy %s could not be read (%s) nor kept aside; it will not be "
                  "written over",
                  _safeCopyFile->c_str(), problem.c_str());
        _copyHeld = true;
    }
}

// Keys the copy holds and the store lacks come back, all in one transaction, so that a restore
// cut short is taken up again at the next start; keys the store holds are never overwritten.
// A copy that cannot be read is kept aside, never replaced, and a store that could not take
// the copy's keys never overwrites it.
Task<void> LocalStore::_recover(CopyReading copy) {
    if (!copy.found)
        co_return;
    if (!copy.read) {
        _setCopyAside(copy.problem);
        co_return;
    }
    // The last of two members with one name counts, as in any JSON reader.
    std::map<std::string, LocalStoreCopyMember> missing;
    for (auto& member : copy.members)
        if (SafeCopyText::covers(member.key) && !_prefs->get(member.key))
            missing[member.key] = std::move(member);
    if (missing.empty()) {
        co_await _noteCopy(copy.identity);
        co_return;
    }
    bool started = false;
    for (const auto& [key, value] : _prefs->entries())
        started = started || SafeCopyText::covers(key);
    std::function<std::optional<Preferences::Entries>()> decode = [text = copy.text, missing] {
        Preferences::Entries out;
        for (const auto& [key, member] : missing) {
            Json value = parseJson(std::string_view(*text).substr(member.at, member.size), false);
            if (!value.is_string())
                return std::optional<Preferences::Entries>();
            out[key] =
                Preferences::Value(new std::string(std::move(value.get_ref<std::string&>())));
        }
        return std::optional<Preferences::Entries>(std::move(out));
    };
    std::optional<Preferences::Entries> values = co_await runInThread(std::move(decode));
    if (!values) {
        _setCopyAside("a member's value is not a well-formed text");
        co_return;
    }
    try {
        auto restored = co_await _prefs->restore(std::move(*values));
        if (started && !restored.empty())
            g_message("Restored %zu household entries that the preferences store lacked from "
                      "the safe copy",
                      restored.size());
    } catch (const std::exception& e) {
        g_warning("Recovery from the safe copy failed (%s); the copy is left as it is", e.what());
        _copyHeld = true;
        co_return;
    }
    co_await _noteCopy(copy.identity);
}

// A note that cannot be written only costs the next opening a reading of the copy.
Task<void> LocalStore::_noteCopy(std::string identity) {
    if (identity.empty() || _prefs->note(copyNote) == identity)
        co_return;
    try {
        co_await _prefs->setNote(copyNote, std::move(identity));
    } catch (const std::exception&) {
    }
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
    Json decoded = parseJson(text);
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

// The lists take in what another process added meanwhile; the settings go to the last writer.
Task<void> LocalStore::_set(std::string key, std::string text,
                            std::optional<Preferences::Value> madeFrom) {
    Preferences::Value value(new std::string(std::move(text)));
    Preferences::Value base = madeFrom ? *madeFrom : _prefs->get(key);
    Preferences::Merge merge;
    if (key != settingsKey)
        merge = listMerge(base);
    co_await _setValue(std::move(key), std::move(value), std::move(base), std::move(merge));
}

// The preferences store takes the change into its in-memory view as its write begins, so the
// safe copy taken right after already holds it. The two files are then made durable side by
// side, each on its own thread: an answer costs the slower of the two disk flushes, not their
// sum. A failed store write still fails the operation once both have ended. When the write
// brought in values another process stored, the copy is taken again, with them.
Task<void> LocalStore::_setValue(std::string key, Preferences::Value value, Preferences::Value base,
                                 Preferences::Merge merge) {
    const std::uint64_t learned = _prefs->learned();
    Task<void> stored =
        merge ? _prefs->update(std::move(key), std::move(value), std::move(base), std::move(merge))
              : _prefs->set(std::move(key), std::move(value));
    Task<std::string> copied = _writeSafeCopy();
    auto [done, copy] = co_await whenAll(std::move(stored), std::move(copied));
    if (_prefs->learned() != learned)
        copy = co_await _writeSafeCopy();
    // Only now, with the write stored, does the store hold every key of the copy.
    co_await _noteCopy(std::move(copy));
}

Task<void> LocalStore::_remove(std::string key) {
    _wellFormed.erase(key);
    _savedGiven.erase(key);
    const std::uint64_t learned = _prefs->learned();
    Task<void> removed = _prefs->remove(std::move(key));
    Task<std::string> copied = _writeSafeCopy();
    auto [done, copy] = co_await whenAll(std::move(removed), std::move(copied));
    if (_prefs->learned() != learned)
        copy = co_await _writeSafeCopy();
    co_await _noteCopy(std::move(copy));
}

// The copy is taken from the in-memory view now and written on the copier thread; copies are
// written in the order they were taken, so the file always ends with the latest view. A
// failure is logged when it starts, not at every answer after it.
Task<std::string> LocalStore::_writeSafeCopy() {
    if (!_safeCopyFile || _copyHeld)
        co_return std::string();
    Preferences::Entries snapshot;
    for (const auto& [key, value] : _prefs->entries())
        if (SafeCopyText::covers(key))
            snapshot.emplace(key, value);
    std::string path = *_safeCopyFile;
    SafeCopyText* maker = _copyText.get();
    bool* failing = &_copyFailing;
    const std::uint64_t taken = ++_copiesTaken;
    std::function<std::string()> job = [snapshot, path, maker, failing] {
        std::optional<std::string> problem;
        std::string identity;
        try {
            problem = replaceFile(path, maker->update(snapshot), identity);
        } catch (const std::exception& e) {
            problem = e.what();
        }
        if (problem && !*failing)
            g_warning("The safe copy %s could not be written: %s", path.c_str(), problem->c_str());
        *failing = problem.has_value();
        return problem ? std::string() : identity;
    };
    std::string identity = co_await _copier->run(std::move(job));
    // A later copy is noted by the write that took it.
    co_return taken == _copiesTaken ? identity : std::string();
}

Task<Json> LocalStore::settings() {
    auto value = _prefs->get(settingsKey);
    if (!value)
        co_return Json::object();
    Json map = parseJson(*value);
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
                                           const std::vector<Json>& elements,
                                           Preferences::Value& base) {
    std::string added;
    for (const auto& element : elements) {
        if (!added.empty())
            added += ',';
        added += element.dump();
    }
    auto current = _prefs->get(key);
    base = current;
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
    Preferences::Value base;
    Preferences::Value value = _appendText(key, elements, base);
    Preferences::Merge merge = listMerge(base);
    co_await _setValue(std::move(key), std::move(value), std::move(base), std::move(merge));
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
    _savedGiven[_savedKey(childId)] = value;
    SavedIds out;
    if (!value)
        co_return out;
    Json list = parseJson(*value);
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
    // The caller made the list from what it read or wrote last, which may be older than the
    // view when another process added to the list meanwhile.
    std::string key = _savedKey(childId);
    std::optional<Preferences::Value> madeFrom;
    if (auto given = _savedGiven.find(key); given != _savedGiven.end())
        madeFrom = given->second;
    std::string text = list.dump();
    _savedGiven[key] = Preferences::Value(new std::string(text));
    co_await _set(std::move(key), std::move(text), std::move(madeFrom));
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
