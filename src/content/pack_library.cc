#include "src/content/pack_library.h"

#include "content_model/json_fields.h"
#include "content_model/specs.h"
#include "engine/async/errors.h"
#include "engine/async/http.h"
#include "engine/async/timers.h"
#include "engine/async/worker.h"
#include "qv/build_config.h"
#include "src/content/asset_bundle.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>
#include <zip.h>

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace qv {

namespace fs = std::filesystem;

const char* const PackDownloadException::notAvailable =
    "This practice set is not available to download.";
const char* const PackDownloadException::needsNewerApp =
    "This practice set needs a newer version of QuorVik. Update the app, then try again.";
const char* const PackDownloadException::damaged = "The download was damaged. Please try again.";
const char* const PackDownloadException::noConnection =
    "Couldn't download. Check the internet connection and try again.";

std::string PackDownloadException::failedWithStatus(int status) {
    return "The download failed (" + std::to_string(status) + "). Please try again.";
}
namespace {

// The archive did not match the catalogue's size or SHA-256; only _download sees it.
class VerificationMismatch : public std::runtime_error {
public:
    VerificationMismatch() : std::runtime_error("The archive does not match the catalogue") {}
};

[[noreturn]] void damaged() {
    throw PackDownloadException(PackDownloadException::damaged);
}

std::string readTextFile(const std::string& path) {
    gchar* data = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(path.c_str(), &data, &size, &error))
        throw GioError::take(error);
    std::string out(data, size);
    g_free(data);
    return out;
}

bool isFile(const std::string& path) {
    return g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR);
}

// A slug names one folder inside the download folder and nothing else.
bool safeFolderName(const std::string& slug) {
    return !slug.empty() && slug != "." && slug != ".." &&
           slug.find_first_of("/\\:") == std::string::npos && slug.find('\0') == std::string::npos;
}

bool unsafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos)
        return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

// The path an entry lands on: empty and "." parts dropped, so that "a//b" and "a/./b" are seen
// to be "a/b". Empty when nothing is left, or when a part is too long for any file system.
std::string landingPath(const std::string& name) {
    std::string out;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::size_t length = end - start;
        if (length > 255)
            return "";
        if (length > 0 && !(length == 1 && name[start] == '.')) {
            if (!out.empty())
                out += '/';
            out.append(name, start, length);
        }
        start = end + 1;
    }
    return out;
}

// Temporary folders are named slug + ".tmp-{pid}-{random}", so that two instances of the
// program never work in, or clean up, one another's. The id, or 0 for another name.
long temporaryOwner(const std::string& name) {
    auto at = name.rfind(".tmp-");
    if (at == std::string::npos)
        return 0;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + at + 5, &end, 10);
    return pid > 0 && *end == '-' ? pid : 0;
}

bool processRuns(long pid) {
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

class FileWriter {
public:
    explicit FileWriter(const std::string& path)
        : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
        if (fd_ < 0)
            fail("open");
    }
    ~FileWriter() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    void write(const char* data, std::size_t size) {
        while (size > 0) {
            ssize_t n = ::write(fd_, data, size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail("write");
            }
            data += n;
            size -= std::size_t(n);
        }
    }
    // With flush, the bytes reach the disk before closing, so that a folder renamed into place
    // after a power cut never holds empty or half-written files. Without, writing them out
    // only begins; flushFiles finishes it for many files at once.
    void close(bool flush) {
        if (!flush)
            ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        else if (::fdatasync(fd_) != 0)
            fail("flush");
        int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            fail("close");
    }

private:
    [[noreturn]] void fail(const char* what) {
        throw std::runtime_error(std::string("Cannot ") + what + " " + path_ + ": " +
                                 std::strerror(errno));
    }
    std::string path_;
    int fd_;
};

void writeWholeFile(const std::string& path, const std::string& bytes) {
    FileWriter out(path);
    out.write(bytes.data(), bytes.size());
    out.close(true);
}

// Flushes written files to the disk. One after another each waits for its own journal commit;
// side by side, the file system commits them together, several times faster.
void flushFiles(const std::vector<std::string>& paths) {
    std::atomic<std::size_t> next{0};
    std::mutex m;
    std::string failure;
    auto work = [&] {
        for (std::size_t i; (i = next++) < paths.size();) {
            int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
            bool ok = fd >= 0 && ::fdatasync(fd) == 0;
            int saved = errno;
            if (fd >= 0)
                ::close(fd);
            if (!ok) {
                std::lock_guard lock(m);
                failure = "Cannot flush " + paths[i] + ": " + std::strerror(saved);
            }
        }
    };
    std::vector<std::thread> threads;
    std::size_t count = std::min<std::size_t>(8, paths.size() / 16);
    for (std::size_t k = 0; k < count; ++k)
        threads.emplace_back(work);
    work();
    for (auto& t : threads)
        t.join();
    if (!failure.empty())
        throw std::runtime_error(failure);
}

// Makes a folder's entries (new files, renames) durable.
void flushFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        int saved = errno;
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("Cannot flush " + path + ": " + std::strerror(saved));
    }
    ::close(fd);
}

// One file entry of an archive, checked before anything is written.
struct PlannedFile {
    zip_uint64_t index;
    std::string path; // relative to the folder
    zip_uint64_t size;
};

// Every file entry in archive order, or PackDownloadException(damaged) for an archive that
// cannot be unpacked as it stands: unsafe names, two entries for one file, a file where another
// entry needs a folder, too many entries, or more than `limit` bytes declared in all.
std::vector<PlannedFile> planFiles(zip_t* zip, std::uint64_t limit) {
    constexpr zip_int64_t maxEntries = 200'000;
    zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || count > maxEntries)
        damaged();
    std::vector<PlannedFile> files;
    files.reserve(std::size_t(count));
    std::unordered_set<std::string> paths, folders;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
            damaged();
        std::string name = stat.name;
        std::replace(name.begin(), name.end(), '\\', '/');
        if (!name.empty() && name.back() == '/')
            continue; // a directory entry
        std::string path = landingPath(name);
        if (unsafeEntryName(name) || path.empty() || !paths.insert(path).second)
            damaged();
        total += stat.size;
        if (stat.size > limit || total > limit)
            damaged();
        for (auto slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            folders.insert(path.substr(0, slash));
        files.push_back({zip_uint64_t(i), std::move(path), stat.size});
    }
    for (const auto& folder : folders)
        if (paths.count(folder))
            damaged();
    return files;
}

} // namespace

// ---- catalogue entries ----

PackInfo PackInfo::fromJson(const Json& j) {
    const char* record = "a catalogue entry";
    json::expectObject(j, record);
    PackInfo p;
    p.slug = json::requiredText(j, "slug", record);
    p.title = json::optionalText(j, "title", record, p.slug);
    p.version = json::optionalText(j, "version", record, "");
    p.sha256 = json::optionalText(j, "sha256", record, "");
    p.bytes = json::optionalWhole(j, "bytes", 0, record, json::OutOfRange::fail);
    std::int64_t format = json::optionalWhole(j, "format", 1, record, json::OutOfRange::fail);
    p.format = int(std::clamp<std::int64_t>(format, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
    p.file = json::optionalText(j, "file", record, p.slug + ".zip");
    json::optionalText(j, "grade", record);
    return p;
}
std::string PackInfo::size() const {
    // Whole-number arithmetic, so a half rounds up as people expect ("0.25" gives "0.3").
    std::int64_t magnitude = bytes < 0 ? -bytes : bytes;
    std::string sign = bytes < 0 ? "-" : "";
    if (bytes < 10'000'000) {
        std::int64_t tenths = (magnitude + 50'000) / 100'000;
        return sign + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
    }
    return sign + std::to_string((magnitude + 500'000) / 1'000'000) + " MB";
}

PackCatalogue parseCatalogue(const std::string& text) {
    const char* record = "a catalogue";
    Json j = parseJson(text);
    json::expectObject(j, record);
    PackCatalogue out;
    for (const Json& entry : json::requiredArray(j, "packs", record))
        out.put(PackInfo::fromJson(entry));
    return out;
}

std::string downloadProgressLabel(std::int64_t bytes, double fraction) {
    if (!(fraction >= 0))
        fraction = 0;
    fraction = std::min(fraction, 1.0);
    std::string out = std::to_string(std::int64_t(std::floor(fraction * 100))) + "%";
    if (bytes >= 1) {
        long long done = std::llround(fraction * double(bytes) / 1'000'000.0);
        long long all = std::llround(double(bytes) / 1'000'000.0);
        out += " \u00b7 " + std::to_string(done) + " of " + std::to_string(all) + " MB";
    }
    return out;
}

// ---- verification and unpacking ----

std::string sha256Hex(const std::string& bytes) {
    GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(sum, reinterpret_cast<const guchar*>(bytes.data()), gssize(bytes.size()));
    std::string out = g_checksum_get_string(sum);
    g_checksum_free(sum);
    return out;
}

std::uint64_t unpackLimit(std::uint64_t archiveBytes, std::uint64_t floor) {
    constexpr std::uint64_t ratio = 32;
    if (archiveBytes > std::numeric_limits<std::uint64_t>::max() / ratio)
        return std::numeric_limits<std::uint64_t>::max();
    return std::max(floor, archiveBytes * ratio);
}

void unpackPackArchive(const std::string& archive, const std::string& folder, std::uint64_t limit) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        damaged();
    }
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!zip) {
        zip_source_free(source);
        damaged();
    }

    std::unordered_set<std::string> made{folder};
    std::vector<std::string> written;
    std::vector<char> buffer(1 << 20);
    for (const PlannedFile& file : planFiles(zip.get(), limit)) {
        std::string path = folder + "/" + file.path;
        std::string parent = path.substr(0, path.rfind('/'));
        if (!made.count(parent)) {
            if (g_mkdir_with_parents(parent.c_str(), 0755) != 0)
                throw std::runtime_error("Cannot create " + parent + ": " + std::strerror(errno));
            // Every folder made on the way is flushed at the end, so its entry lasts too.
            for (std::string p = parent; made.insert(p).second; p = p.substr(0, p.rfind('/'))) {
            }
        }

        std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(zip.get(), file.index, 0));
        if (!entry)
            damaged();
        FileWriter out(path);
        zip_uint64_t size = 0;
        for (;;) {
            zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (n < 0)
                damaged();
            if (n == 0)
                break;
            // An entry that holds more than it declares is no honest archive; the declared
            // sizes are what the limit was checked against.
            size += zip_uint64_t(n);
            if (size > file.size)
                damaged();
            out.write(buffer.data(), std::size_t(n));
        }
        out.close(false);
        written.push_back(std::move(path));
    }
    flushFiles(written);
    for (const auto& each : made)
        flushFolder(each);
}

std::string preparePackArchive(const std::string& downloadFolder, const std::string& slug,
                               const std::string& version, const std::string& archive,
                               std::uint64_t limit) {
    if (g_mkdir_with_parents(downloadFolder.c_str(), 0755) != 0)
        throw std::runtime_error("Cannot create " + downloadFolder + ": " + std::strerror(errno));
    std::string pattern =
        downloadFolder + "/" + slug + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
    if (!g_mkdtemp_full(pattern.data(), 0755))
        throw std::runtime_error("Cannot create " + pattern + ": " + std::strerror(errno));
    const std::string& temporary = pattern;
    try {
        unpackPackArchive(archive, temporary, limit);
        if (!isFile(temporary + "/pack.json"))
            damaged();
        writeWholeFile(temporary + "/.version", version);
        flushFolder(temporary);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(temporary, ec);
        throw;
    }
    return temporary;
}

std::string swapInPack(const std::string& downloadFolder, const std::string& slug,
                       const std::string& prepared) {
    std::string folder = downloadFolder + "/" + slug;
    // The usual case, an update: the two folders trade places in one step.
    auto flushDownloads = [&downloadFolder] {
        try {
            flushFolder(downloadFolder);
        } catch (const std::exception& e) {
            g_message("%s", e.what());
        }
    };
    if (::renameat2(AT_FDCWD, prepared.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        flushDownloads();
        return prepared;
    }
    std::string old;
    if (errno != ENOENT) {
        // A file system that cannot exchange: move the old pack aside first. A crash between
        // the two renames leaves it there under a name that the next start puts back.
        old = prepared + ".old";
        if (::rename(folder.c_str(), old.c_str()) != 0) {
            if (errno != ENOENT)
                throw std::runtime_error("Cannot move " + folder +
                                         " aside: " + std::strerror(errno));
            old.clear();
        }
    }
    if (::rename(prepared.c_str(), folder.c_str()) != 0) {
        int saved = errno;
        if (!old.empty())
            ::rename(old.c_str(), folder.c_str());
        throw std::runtime_error("Cannot move " + prepared + " to " + folder + ": " +
                                 std::strerror(saved));
    }
    flushDownloads();
    return old;
}

void installPackArchive(const std::string& downloadFolder, const std::string& slug,
                        const std::string& version, const std::string& archive) {
    std::string prepared =
        preparePackArchive(downloadFolder, slug, version, archive, unpackLimit(archive.size()));
    std::string old = swapInPack(downloadFolder, slug, prepared);
    if (!old.empty())
        fs::remove_all(old);
}

// ---- the library ----

Task<std::unique_ptr<PackLibrary>> PackLibrary::open(std::shared_ptr<AssetBundle> bundle,
                                                     std::optional<std::string> shippedFolder,
                                                     std::string downloadFolder) {
    std::unique_ptr<PackLibrary> lib(new PackLibrary());
    lib->_bundle = bundle;
    lib->_shippedFolder = std::move(shippedFolder);
    lib->_downloadFolder = std::move(downloadFolder);
    std::string text = co_await bundle->loadString("assets/packs/index.json");
    lib->_assetCatalogue = parseCatalogue(text);

    lib->_client = makeHttpClient();
    const char* overridden = g_getenv("QUORVIK_PACK_BASE");
    lib->_base = overridden && *overridden ? overridden : build::packBase;
    // Relative resolution drops the last part of a base without a final "/".
    if (lib->_base.empty() || lib->_base.back() != '/')
        lib->_base += '/';

    lib->_readShipped();
    lib->_readInstalled();
    co_return lib;
}

std::string PackLibrary::slugFor(const std::string& test, const std::string& grade) {
    std::optional<TestId> id = testIdByName(Json(test));
    if (!id)
        throw std::invalid_argument("Unknown test \"" + test + "\"");
    return packSlug(*id, levelForGrade(*id, grade));
}

void PackLibrary::setTimeLimits(unsigned catalogueMs, unsigned downloadStartMs,
                                unsigned downloadSilenceMs) {
    _catalogueLimitMs = catalogueMs;
    _downloadStartLimitMs = downloadStartMs;
    _downloadSilenceLimitMs = downloadSilenceMs;
}

void PackLibrary::_readShipped() {
    if (!_shippedFolder)
        return;
    const std::string& folder = *_shippedFolder;
    std::string index = folder + "/index.json";
    if (!isFile(index))
        return;
    try {
        Json j = parseJson(readTextFile(index));
        for (const Json& entry : j.at("packs")) {
            PackInfo info = PackInfo::fromJson(entry);
            if (safeFolderName(info.slug) && isFile(folder + "/" + info.slug + "/pack.json"))
                _shippedPacks.put(std::move(info));
        }
    } catch (const std::exception& e) {
        g_message("The shipped pack catalogue stops early: %s", e.what());
    }
}

void PackLibrary::_readInstalled() {
    std::error_code ec;
    if (!fs::is_directory(_downloadFolder, ec))
        return;
    std::vector<fs::path> leftOver;
    for (const auto& entry : fs::directory_iterator(_downloadFolder)) {
        if (!entry.is_directory())
            continue;
        std::string slug = entry.path().filename().string();
        // A folder of an unpacking that is still running or never finished is no pack,
        // whatever it holds.
        if (slug.find(".tmp") != std::string::npos) {
            long owner = temporaryOwner(slug);
            if (owner > 0 && !processRuns(owner))
                leftOver.push_back(entry.path());
            continue;
        }
        std::string folder = entry.path().string();
        if (!isFile(folder + "/.version") || !isFile(folder + "/pack.json"))
            continue;
        installed[slug] = trimmed(utf8Body(readTextFile(folder + "/.version")));
    }
    // What an instance that ended mid-way left. A pack moved aside for a replacement that never
    // came goes back in place; everything else goes.
    for (const auto& path : leftOver) {
        std::string name = path.filename().string();
        std::string slug = name.substr(0, name.rfind(".tmp-"));
        bool aside = name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0;
        if (aside && !installed.count(slug) && safeFolderName(slug) &&
            isFile(path.string() + "/.version") && isFile(path.string() + "/pack.json") &&
            ::rename(path.c_str(), (_downloadFolder + "/" + slug).c_str()) == 0) {
            installed[slug] =
                trimmed(utf8Body(readTextFile(_downloadFolder + "/" + slug + "/.version")));
            continue;
        }
        fs::remove_all(path, ec);
    }
}

bool PackLibrary::has(const std::string& slug) const {
    return installed.count(slug) || _shippedPacks.count(slug) || _assetCatalogue.count(slug);
}

bool PackLibrary::canDownload(const std::string& slug) const {
    return !has(slug) && catalogue.count(slug);
}

std::optional<PackInfo> PackLibrary::info(const std::string& slug) const {
    for (const PackCatalogue* c : {&catalogue, &_shippedPacks, &_assetCatalogue})
        if (auto it = c->find(slug); it != c->end())
            return it->second;
    return std::nullopt;
}

std::vector<std::string> PackLibrary::available() const {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& slug) {
        if (seen.insert(slug).second)
            out.push_back(slug);
    };
    for (const auto& [slug, _] : _assetCatalogue)
        add(slug);
    for (const auto& [slug, _] : _shippedPacks)
        add(slug);
    for (const auto& [slug, _] : installed)
        add(slug);
    return out;
}

std::optional<std::string> PackLibrary::localVersion(const std::string& slug) const {
    if (auto it = installed.find(slug); it != installed.end())
        return it->second;
    if (auto it = _shippedPacks.find(slug); it != _shippedPacks.end())
        return it->second.version;
    if (auto it = _assetCatalogue.find(slug); it != _assetCatalogue.end())
        return it->second.version;
    return std::nullopt;
}

std::string PackLibrary::_address(const std::string& reference) const {
    return resolveAddress(_base, reference);
}

Task<std::shared_ptr<const ContentPack>> PackLibrary::load(std::string slug) {
    SharedTask<std::shared_ptr<const ContentPack>> op;
    if (auto it = _loads.find(slug); it != _loads.end()) {
        op = it->second.task;
    } else {
        std::shared_ptr<PackSource> source;
        bool downloaded = installed.count(slug) != 0;
        if (downloaded)
            source = std::make_shared<FilePackSource>(_downloadFolder + "/" + slug);
        else if (_shippedFolder && _shippedPacks.count(slug))
            source = std::make_shared<FilePackSource>(*_shippedFolder + "/" + slug);
        else if (_assetCatalogue.count(slug))
            source = std::make_shared<AssetPackSource>(_bundle, "assets/packs/" + slug);
        else
            source = std::make_shared<NetworkPackSource>(_address(slug + "/"), _client);
        std::uint64_t id = ++_openings;
        op = SharedTask(ContentPack::load(std::move(source)));
        _loads.insert_or_assign(slug, Opening{op, id});
        // May run at once, when the opening has already failed.
        op.onDone([this, alive = std::weak_ptr<char>(_alive), slug, id, downloaded] {
            if (alive.lock())
                _openingEnded(slug, id, downloaded);
        });
    }
    // A copy: the map's entry may go while this waits.
    co_return co_await op;
}

void PackLibrary::_openingEnded(const std::string& slug, std::uint64_t id, bool downloaded) {
    auto it = _loads.find(slug);
    if (it == _loads.end() || it->second.id != id || !it->second.task.failed())
        return;
    _loads.erase(it);
    // A downloaded pack that cannot be read is damaged on disk; keeping it would fail every
    // choice of the child for good. Not on the device any more, it is offered for download,
    // and the download replaces it.
    if (downloaded && installed.erase(slug)) {
        g_message("The installed pack %s does not open; it can be downloaded again", slug.c_str());
        _notify();
    }
}

Task<bool> PackLibrary::_fetchCatalogue() {
    try {
        HttpResponse response =
            co_await httpGet(_client.get(), _address("index.json"), _catalogueLimitMs);
        _reached = true;
        if (response.status != 200)
            co_return false;
        std::string text = utf8Body(response.body);
        catalogue = parseCatalogue(text);
        // On a fresh device nothing has made the download folder yet.
        if (g_mkdir_with_parents(_downloadFolder.c_str(), 0755) != 0)
            throw std::runtime_error("Cannot create " + _downloadFolder + ": " +
                                     std::strerror(errno));
        // Written whole or not at all, so a later start never reads half a copy.
        GError* error = nullptr;
        std::string saved = _downloadFolder + "/index.json";
        if (!g_file_set_contents(saved.c_str(), text.data(), gssize(text.size()), &error))
            throw GioError::take(error);
        _savedCatalogueRead = true; // what it holds is in force already
        co_return true;
    } catch (const std::exception& e) {
        g_message("The pack catalogue was not fetched: %s", e.what());
        co_return false;
    }
}

Task<void> PackLibrary::refresh() {
    bool fetched = co_await _fetchCatalogue();
    std::string saved = _downloadFolder + "/index.json";
    // The saved copy cannot change behind this run's back, and a long one takes a while to
    // read: once is enough.
    if (!fetched && !_savedCatalogueRead && isFile(saved)) {
        _savedCatalogueRead = true;
        catalogue = parseCatalogue(readTextFile(saved));
    }
    _notify();

    auto newerBefore = std::exchange(needsNewerApp, {});
    auto heldBefore = waitingForWifi;
    // Downloads below may fetch the catalogue again; walk the one this refresh began with.
    PackCatalogue entries = catalogue;
    for (const auto& [slug, entry] : entries) {
        std::optional<std::string> local = localVersion(slug);
        if (!local || *local == entry.version) {
            waitingForWifi.erase(slug);
            continue;
        }
        if (entry.format > 1) {
            needsNewerApp.insert(slug);
            continue;
        }
        bool may = true;
        if (mayUpdate) {
            try {
                Task<bool> asking = mayUpdate(entry);
                may = co_await asking;
            } catch (const std::exception& e) {
                g_message("Holding back the update of %s: %s", slug.c_str(), e.what());
                may = false;
            }
        }
        if (!may) {
            waitingForWifi.insert(slug);
            continue;
        }
        waitingForWifi.erase(slug);
        try {
            co_await download(slug);
        } catch (const std::exception& e) {
            g_message("The update of %s failed: %s", slug.c_str(), e.what());
        }
    }
    // The sets changed after the notification above; screens that show them need to know.
    if (needsNewerApp != newerBefore || waitingForWifi != heldBefore)
        _notify();
}

Task<void> PackLibrary::download(std::string slug) {
    SharedTask<void> op;
    if (auto it = _downloads.find(slug); it != _downloads.end()) {
        op = it->second;
    } else {
        op = SharedTask<void>(_download(slug));
        _downloads.insert_or_assign(slug, op);
        // Runs at once when the download already ended, as it does when it fails at the start.
        op.onDone([this, alive = std::weak_ptr<char>(_alive), slug] {
            if (alive.lock())
                _downloads.erase(slug);
        });
    }
    co_await op;
}

Task<void> PackLibrary::_download(std::string slug) {
    try {
        co_await _downloadOnce(slug);
        co_return;
    } catch (const VerificationMismatch&) {
    }
    std::string noted;
    if (auto it = catalogue.find(slug); it != catalogue.end())
        noted = it->second.sha256;
    bool fetched = co_await _fetchCatalogue();
    auto it = catalogue.find(slug);
    if (fetched && it != catalogue.end() && it->second.sha256 != noted) {
        try {
            co_await _downloadOnce(slug);
            co_return;
        } catch (const VerificationMismatch&) {
        }
    }
    throw PackDownloadException(PackDownloadException::damaged);
}

Task<void> PackLibrary::_downloadOnce(std::string slug) {
    auto found = catalogue.find(slug);
    if (found == catalogue.end() || !safeFolderName(slug))
        throw PackDownloadException(PackDownloadException::notAvailable);
    PackInfo entry = found->second;
    if (entry.format > 1)
        throw PackDownloadException(PackDownloadException::needsNewerApp);

    progress[slug] = 0;
    _notify();
    std::exception_ptr failure;
    try {
        auto [archive, sha256] = co_await _receive(slug, entry);
        if (std::int64_t(archive.size()) != entry.bytes || sha256 != entry.sha256)
            throw VerificationMismatch();
        co_await _install(slug, entry, std::move(archive));
    } catch (const PackDownloadException&) {
        failure = std::current_exception();
    } catch (const VerificationMismatch&) {
        failure = std::current_exception();
    } catch (const std::exception& e) {
        g_message("Downloading %s failed: %s", slug.c_str(), e.what());
        failure =
            std::make_exception_ptr(PackDownloadException(PackDownloadException::noConnection));
    }
    progress.erase(slug);
    _notify();
    if (failure)
        std::rethrow_exception(failure);
}

Task<std::pair<std::string, std::string>> PackLibrary::_receive(std::string slug, PackInfo entry) {
    HttpStream stream =
        co_await httpOpen(_client.get(), _address(entry.file), _downloadStartLimitMs);
    if (stream.status() != 200)
        throw PackDownloadException(PackDownloadException::failedWithStatus(stream.status()));
    std::int64_t declared = stream.contentLength();
    std::int64_t expected = declared >= 0 ? declared : entry.bytes;

    std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sum(g_checksum_new(G_CHECKSUM_SHA256),
                                                               g_checksum_free);
    std::string archive;
    // Only what the catalogue announces is ever held, whatever the server declares.
    if (entry.bytes > 0)
        archive.reserve(std::size_t(std::min<std::int64_t>(entry.bytes, 512 << 20)));
    for (;;) {
        Task<std::string> reading = stream.read();
        std::string chunk = co_await withTimeout(std::move(reading), _downloadSilenceLimitMs);
        if (chunk.empty())
            break;
        if (std::int64_t(archive.size() + chunk.size()) > entry.bytes)
            throw VerificationMismatch();
        g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(chunk.data()),
                          gssize(chunk.size()));
        archive += chunk;
        progress[slug] =
            expected > 0 ? std::clamp(double(archive.size()) / double(expected), 0.0, 1.0) : 0.0;
        _notify();
    }
    // Some servers close the connection early without the client reporting it.
    if (declared >= 0 && std::int64_t(archive.size()) < declared)
        throw std::runtime_error("The connection closed after " + std::to_string(archive.size()) +
                                 " of " + std::to_string(declared) + " bytes");
    std::string sha256 = g_checksum_get_string(sum.get());
    co_return std::pair<std::string, std::string>(std::move(archive), std::move(sha256));
}

// Unpacking and flushing take a while for a large pack, so they run on a thread of their own
// while the window goes on; the folder only changes places here, in one step, so nothing else
// sees a half-installed pack.
Task<void> PackLibrary::_install(std::string slug, PackInfo entry, std::string archive) {
    auto bytes = std::make_shared<const std::string>(std::move(archive));
    std::uint64_t limit = unpackLimit(bytes->size(), _unpackFloor);
    std::function<std::string()> prepare = [folder = _downloadFolder, slug, version = entry.version,
                                            bytes, limit] {
        return preparePackArchive(folder, slug, version, *bytes, limit);
    };
    Task<std::string> preparing = runInThread<std::string>(std::move(prepare));
    std::string prepared = co_await std::move(preparing);

    std::string old;
    try {
        old = swapInPack(_downloadFolder, slug, prepared);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(prepared, ec);
        throw;
    }
    installed[slug] = entry.version;
    _loads.erase(slug);

    if (!old.empty()) {
        std::function<bool()> removeOld = [old] {
            std::error_code ec;
            fs::remove_all(old, ec);
            if (ec)
                g_message("Cannot remove %s: %s", old.c_str(), ec.message().c_str());
            return true;
        };
        Task<bool> removing = runInThread<bool>(std::move(removeOld));
        co_await std::move(removing);
    }
}

Task<void> PackLibrary::remove(std::string slug) {
    if (!installed.count(slug))
        co_return;
    fs::remove_all(_downloadFolder + "/" + slug);
    installed.erase(slug);
    _loads.erase(slug);
    _notify();
}

} // namespace qv
