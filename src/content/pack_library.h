#pragma once
// Knows which content packs exist and where each lies, opens them, and keeps them current:
// the shipped catalogue, a folder of packs beside the program, the download folder, and the
// pack server's catalogue and archives (verified by size and SHA-256 before they are unpacked).

#include "content_model/json.h"
#include "engine/async/shared_task.h"
#include "engine/async/task.h"
#include "src/content/content_pack.h"
#include "src/content/pack_source.h"

#include <sigc++/signal.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

class AssetBundle;

// One catalogue entry.
struct PackInfo {
    std::string slug;
    std::string title;   // the slug when absent
    std::string version; // any change counts as a new version
    std::string sha256;  // lower-case hexadecimal
    std::int64_t bytes = 0;
    int format = 1;
    std::string file; // slug + ".zip" when absent; relative to the server's base

    // "3.4 MB", "12 MB".
    std::string size() const;

    // Throws on a value of the wrong JSON type or a missing "slug".
    static PackInfo fromJson(const Json& j);
    bool operator==(const PackInfo&) const = default;
};

// Catalogue entries by slug, in catalogue order. Slugs are found through an index, so a long
// catalogue reads in linear time.
class PackCatalogue {
public:
    using Entry = std::pair<std::string, PackInfo>;
    using const_iterator = std::vector<Entry>::const_iterator;

    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const_iterator find(const std::string& slug) const {
        auto it = _index.find(slug);
        return it == _index.end() ? end() : begin() + std::ptrdiff_t(it->second);
    }
    std::size_t count(const std::string& slug) const { return _index.count(slug); }
    // Throws std::out_of_range for a slug that is not listed.
    const PackInfo& at(const std::string& slug) const {
        return _entries.at(_index.at(slug)).second;
    }
    // A slug already listed keeps its place and takes the new entry.
    void put(PackInfo info) {
        auto [it, fresh] = _index.try_emplace(info.slug, _entries.size());
        if (fresh)
            _entries.emplace_back(info.slug, std::move(info));
        else
            _entries[it->second].second = std::move(info);
    }
    bool operator==(const PackCatalogue& other) const { return _entries == other._entries; }

private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::size_t> _index;
};

// Reads a catalogue file ({"packs": [...]}); a later entry with the same slug replaces the
// earlier one. Throws on malformed text.
PackCatalogue parseCatalogue(const std::string& text);

// A download failure, with the sentence that is shown to people as it stands.
class PackDownloadException : public std::runtime_error {
public:
    explicit PackDownloadException(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }

    static const char* const notAvailable;
    static const char* const needsNewerApp;
    static const char* const damaged;
    static const char* const noConnection;
    static std::string failedWithStatus(int status);
};

// "45% · 5 of 12 MB"; only the percentage when bytes is 0.
std::string downloadProgressLabel(std::int64_t bytes, double fraction);

// Lower-case hexadecimal SHA-256.
std::string sha256Hex(const std::string& bytes);

// The most that an archive may unpack to: generous for pictures and JSON, far below what a
// small archive of a few repeated bytes would fill a disk with.
std::uint64_t unpackLimit(std::uint64_t archiveBytes, std::uint64_t floor = 256u << 20);

// Unpacks a pack archive held in memory into an existing folder, file entries in archive order,
// each file flushed to disk. Names may use "\\" for "/". Throws PackDownloadException(damaged)
// for an archive that cannot be decoded or unpacked as it stands: a name that would land outside
// the folder (leading "/", a ".." part, a ":"), two entries for one file, a file where another
// entry needs a folder, or more than `limit` bytes in all (declared or written). Other failures
// (writing files) throw std::runtime_error.
void unpackPackArchive(const std::string& archive, const std::string& folder, std::uint64_t limit);

// Unpacks a verified archive into a fresh temporary folder beside the installed packs, owned by
// this call (its name carries the process id), requires pack.json at its top, writes ".version"
// and flushes it all. Gives the folder's path; removes it itself on failure. Blocks: meant for a
// worker thread.
std::string preparePackArchive(const std::string& downloadFolder, const std::string& slug,
                               const std::string& version, const std::string& archive,
                               std::uint64_t limit);

// Puts a prepared folder in place of downloadFolder/slug without a moment where there is no
// pack there, and gives the path where the replaced pack now lies (empty when there was none),
// to be deleted by the caller. Quick: renames only.
std::string swapInPack(const std::string& downloadFolder, const std::string& slug,
                       const std::string& prepared);

// The three steps above in one go, on the calling thread.
void installPackArchive(const std::string& downloadFolder, const std::string& slug,
                        const std::string& version, const std::string& archive);

class PackLibrary {
public:
    // Reads the shipped catalogue asset (its absence or a malformed one fails the opening),
    // the shipped folder's catalogue and the installed packs. The server's base is the build
    // setting, or QUORVIK_PACK_BASE when that is set.
    static Task<std::unique_ptr<PackLibrary>> open(std::shared_ptr<AssetBundle> bundle,
                                                   std::optional<std::string> shippedFolder,
                                                   std::string downloadFolder);

    // The slug of the pack for a test (by name) and a school grade; throws on unknown ones.
    static std::string slugFor(const std::string& test, const std::string& grade);

    // On the device: installed, shipped beside the program or among the assets.
    bool has(const std::string& slug) const;
    bool canDownload(const std::string& slug) const;
    // The entry of the online catalogue, else of the shipped folder, else of the assets.
    std::optional<PackInfo> info(const std::string& slug) const;
    // Asset packs, then shipped ones, then downloaded ones, each once.
    std::vector<std::string> available() const;
    // The version on the device, or none.
    std::optional<std::string> localVersion(const std::string& slug) const;

    // One opening per slug: joins the running one and keeps a pack that opened until it is
    // downloaded again or removed. An opening that fails is forgotten, so the next call tries
    // afresh; an installed pack that fails to open counts as not on the device from then on,
    // so that it is offered for download again.
    Task<std::shared_ptr<const ContentPack>> load(std::string slug);
    // Fetches the online catalogue (or falls back to its saved copy) and brings packs on the
    // device up to date, one after another.
    Task<void> refresh();
    // Joins the running download of the slug, or starts one. Throws PackDownloadException.
    Task<void> download(std::string slug);
    // Deletes an installed pack; nothing happens for any other slug.
    Task<void> remove(std::string slug);

    sigc::signal<void()>& signalChanged() { return _changed; }

    // Some catalogue request got an answer from the server during this run.
    bool reached() const { return _reached; }
    const std::string& base() const { return _base; }
    const std::string& downloadFolder() const { return _downloadFolder; }
    const std::optional<std::string>& shippedFolder() const { return _shippedFolder; }
    const PackCatalogue& assetCatalogue() const { return _assetCatalogue; }
    const PackCatalogue& shippedPacks() const { return _shippedPacks; }
    const std::shared_ptr<AssetBundle>& bundle() const { return _bundle; }
    const HttpClient& client() const { return _client; }

    // Time limits of the catalogue request (whole response), of the start of an archive
    // download and of a silence in the archive's body, in milliseconds.
    void setTimeLimits(unsigned catalogueMs, unsigned downloadStartMs,
                       unsigned downloadSilenceMs = 30000);
    // The least that unpackLimit allows an archive to unpack to.
    void setUnpackFloor(std::uint64_t bytes) { _unpackFloor = bytes; }

    std::map<std::string, double> progress;       // slug -> 0 ... 1, while downloading
    std::map<std::string, std::string> installed; // slug -> version
    PackCatalogue catalogue;                      // the online catalogue
    std::set<std::string> needsNewerApp;
    std::set<std::string> waitingForWifi;
    // Whether an update may be downloaded now; none means always.
    std::function<Task<bool>(PackInfo)> mayUpdate;

private:
    PackLibrary() = default;

    struct Opening {
        SharedTask<std::shared_ptr<const ContentPack>> task;
        std::uint64_t id = 0;
    };

    void _readShipped();
    void _readInstalled();
    void _openingEnded(const std::string& slug, std::uint64_t id, bool downloaded);
    void _notify() { _changed.emit(); }
    std::string _address(const std::string& reference) const;
    Task<bool> _fetchCatalogue();
    Task<void> _download(std::string slug);
    Task<void> _downloadOnce(std::string slug);
    // The archive's bytes and their SHA-256, hashed while they arrive.
    Task<std::pair<std::string, std::string>> _receive(std::string slug, PackInfo entry);
    Task<void> _install(std::string slug, PackInfo entry, std::string archive);

    std::shared_ptr<AssetBundle> _bundle;
    HttpClient _client;
    std::string _base;
    std::string _downloadFolder;
    std::optional<std::string> _shippedFolder;
    PackCatalogue _assetCatalogue;
    PackCatalogue _shippedPacks;
    bool _reached = false;
    unsigned _catalogueLimitMs = 10000;
    unsigned _downloadStartLimitMs = 30000;
    unsigned _downloadSilenceLimitMs = 30000;
    std::uint64_t _unpackFloor = 256u << 20;
    bool _savedCatalogueRead = false; // the saved copy is read at most once a run
    std::uint64_t _openings = 0;
    std::map<std::string, Opening> _loads;
    std::map<std::string, SharedTask<void>> _downloads;
    sigc::signal<void()> _changed;
    // Callbacks of openings and downloads that outlive the library check this first.
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

} // namespace qv
