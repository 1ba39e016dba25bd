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

// Catalogue entries by slug, in catalogue order.
using PackCatalogue = nlohmann::ordered_map<std::string, PackInfo>;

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

// Unpacks a pack archive held in memory into an existing folder, file entries in archive
// order. Names may use "\\" for "/"; a name that would land outside the folder (leading "/",
// a ".." part, a ":") throws PackDownloadException(damaged), as does an archive that cannot
// be decoded. Other failures (writing files) throw std::runtime_error.
void unpackPackArchive(const std::string& archive, const std::string& folder);

// Installs a verified archive as downloadFolder/slug in one go: unpacks it into
// downloadFolder/slug.tmp (made afresh), requires pack.json at its top, writes ".version", and
// only then replaces the installed folder. Throws like unpackPackArchive; leaves the temporary
// folder for the caller to remove on failure.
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

    // One opening per slug: joins the running one and keeps its outcome (also a failure)
    // until the pack is downloaded again or removed.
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

    // Time limits of the catalogue request (whole response) and of the start of an archive
    // download, in milliseconds.
    void setTimeLimits(unsigned catalogueMs, unsigned downloadStartMs);

    std::map<std::string, double> progress;       // slug -> 0 ... 1, while downloading
    std::map<std::string, std::string> installed; // slug -> version
    PackCatalogue catalogue;                      // the online catalogue
    std::set<std::string> needsNewerApp;
    std::set<std::string> waitingForWifi;
    // Whether an update may be downloaded now; none means always.
    std::function<Task<bool>(PackInfo)> mayUpdate;

private:
    PackLibrary() = default;

    void _readShipped();
    void _readInstalled();
    void _notify() { _changed.emit(); }
    std::string _address(const std::string& reference) const;
    Task<bool> _fetchCatalogue();
    Task<void> _download(std::string slug);
    Task<void> _downloadOnce(std::string slug);
    // The archive's bytes and their SHA-256, hashed while they arrive.
    Task<std::pair<std::string, std::string>> _receive(std::string slug, PackInfo entry);
    void _install(const std::string& slug, const PackInfo& entry, const std::string& archive);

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
    std::map<std::string, SharedTask<std::shared_ptr<const ContentPack>>> _loads;
    std::map<std::string, SharedTask<void>> _downloads;
    sigc::signal<void()> _changed;
};

} // namespace qv
