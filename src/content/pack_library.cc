#include "src/content/pack_library.h"

#include "content_model/specs.h"
#include "engine/async/errors.h"
#include "engine/async/http.h"
#include "qv/build_config.h"
#include "src/content/asset_bundle.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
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

std::string optionalText(const Json& j, const char* key, std::string fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return fallback;
    if (!it->is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" must be a string");
    return it->get<std::string>();
}

// Any JSON number, truncated toward zero.
std::int64_t optionalWhole(const Json& j, const char* key, std::int64_t fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return fallback;
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    if (!it->is_number())
        throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
    double v = std::trunc(it->get<double>());
    // 2^63 itself does not fit.
    if (!std::isfinite(v) || v < -9.2e18 || v > 9.2e18)
        throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
    return std::int64_t(v);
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

std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    auto first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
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
    void close() {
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
    out.close();
}

} // namespace

// ---- catalogue entries ----

PackInfo PackInfo::fromJson(const Json& j) {
    if (!j.is_object())
        throw std::invalid_argument("A catalogue entry must be an object");
    PackInfo p;
    const Json& slug = j.at("slug");
    if (!slug.is_string())
        throw std::invalid_argument("\"slug\" must be a string");
    p.slug = slug.get<std::string>();
    p.title = optionalText(j, "title", p.slug);
    p.version = optionalText(j, "version", "");
    p.sha256 = optionalText(j, "sha256", "");
    p.bytes = optionalWhole(j, "bytes", 0);
    std::int64_t format = optionalWhole(j, "format", 1);
    p.format = int(std::clamp<std::int64_t>(format, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
    p.file = optionalText(j, "file", p.slug + ".zip");
    optionalText(j, "grade", "");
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
    Json j = Json::parse(text);
    if (!j.is_object())
        throw std::invalid_argument("A catalogue must be an object");
    const Json& packs = j.at("packs");
    if (!packs.is_array())
        throw std::invalid_argument("A catalogue's \"packs\" must be an array");
    PackCatalogue out;
    for (const Json& entry : packs) {
        PackInfo info = PackInfo::fromJson(entry);
        std::string slug = info.slug;
        out[slug] = std::move(info);
    }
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

void unpackPackArchive(const std::string& archive, const std::string& folder) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw PackDownloadException(PackDownloadException::damaged);
    }
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!zip) {
        zip_source_free(source);
        throw PackDownloadException(PackDownloadException::damaged);
    }

    std::unordered_set<std::string> made{folder};
    std::vector<char> buffer(1 << 20);
    zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw)
            throw PackDownloadException(PackDownloadException::damaged);
        std::string name = raw;
        std::replace(name.begin(), name.end(), '\\', '/');
        if (!name.empty() && name.back() == '/')
            continue; // a directory entry
        if (unsafeEntryName(name))
            throw PackDownloadException(PackDownloadException::damaged);

        std::string path = folder + "/" + name;
        std::string parent = path.substr(0, path.rfind('/'));
        if (made.insert(parent).second && g_mkdir_with_parents(parent.c_str(), 0755) != 0)
            throw std::runtime_error("Cannot create " + parent + ": " + std::strerror(errno));

        std::unique_ptr<zip_file_t, ZipFileCloser> entry(
            zip_fopen_index(zip.get(), zip_uint64_t(i), 0));
        if (!entry)
            throw PackDownloadException(PackDownloadException::damaged);
        FileWriter out(path);
        for (;;) {
            zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (n < 0)
                throw PackDownloadException(PackDownloadException::damaged);
            if (n == 0)
                break;
            out.write(buffer.data(), std::size_t(n));
        }
        out.close();
    }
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

void PackLibrary::setTimeLimits(unsigned catalogueMs, unsigned downloadStartMs) {
    _catalogueLimitMs = catalogueMs;
    _downloadStartLimitMs = downloadStartMs;
}

void PackLibrary::_readShipped() {
    if (!_shippedFolder)
        return;
    const std::string& folder = *_shippedFolder;
    std::string index = folder + "/index.json";
    if (!isFile(index))
        return;
    try {
        Json j = Json::parse(readTextFile(index));
        for (const Json& entry : j.at("packs")) {
            PackInfo info = PackInfo::fromJson(entry);
            if (safeFolderName(info.slug) && isFile(folder + "/" + info.slug + "/pack.json")) {
                std::string slug = info.slug;
                _shippedPacks[slug] = std::move(info);
            }
        }
    } catch (const std::exception& e) {
        g_message("The shipped pack catalogue stops early: %s", e.what());
    }
}

void PackLibrary::_readInstalled() {
    std::error_code ec;
    if (!fs::is_directory(_downloadFolder, ec))
        return;
    for (const auto& entry : fs::directory_iterator(_downloadFolder)) {
        if (!entry.is_directory())
            continue;
        std::string slug = entry.path().filename().string();
        // A folder left by an unpacking that never finished is no pack, whatever it holds.
        if (slug.size() > 4 && slug.compare(slug.size() - 4, 4, ".tmp") == 0)
            continue;
        std::string folder = entry.path().string();
        if (!isFile(folder + "/.version") || !isFile(folder + "/pack.json"))
            continue;
        installed[slug] = trimmed(utf8Body(readTextFile(folder + "/.version")));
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
    auto it = _loads.find(slug);
    if (it == _loads.end()) {
        std::shared_ptr<PackSource> source;
        if (installed.count(slug))
            source = std::make_shared<FilePackSource>(_downloadFolder + "/" + slug);
        else if (_shippedFolder && _shippedPacks.count(slug))
            source = std::make_shared<FilePackSource>(*_shippedFolder + "/" + slug);
        else if (_assetCatalogue.count(slug))
            source = std::make_shared<AssetPackSource>(_bundle, "assets/packs/" + slug);
        else
            source = std::make_shared<NetworkPackSource>(_address(slug + "/"), _client);
        Task<std::shared_ptr<const ContentPack>> opening = ContentPack::load(std::move(source));
        it = _loads.insert_or_assign(slug, SharedTask(std::move(opening))).first;
    }
    // A copy: the map's entry may go while this waits.
    SharedTask<std::shared_ptr<const ContentPack>> op = it->second;
    co_return co_await op;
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
        // Written whole or not at all, so a later start never reads half a copy.
        GError* error = nullptr;
        std::string saved = _downloadFolder + "/index.json";
        if (!g_file_set_contents(saved.c_str(), text.data(), gssize(text.size()), &error))
            throw GioError::take(error);
        co_return true;
    } catch (const std::exception& e) {
        g_message("The pack catalogue was not fetched: %s", e.what());
        co_return false;
    }
}

Task<void> PackLibrary::refresh() {
    bool fetched = co_await _fetchCatalogue();
    std::string saved = _downloadFolder + "/index.json";
    if (!fetched && isFile(saved))
        catalogue = parseCatalogue(readTextFile(saved));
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
        op.onDone([this, slug] { _downloads.erase(slug); });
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
    std::string temporary = _downloadFolder + "/" + slug + ".tmp";
    std::exception_ptr failure;
    try {
        auto [archive, sha256] = co_await _receive(slug, entry);
        if (std::int64_t(archive.size()) != entry.bytes || sha256 != entry.sha256)
            throw VerificationMismatch();
        _install(slug, entry, archive);
    } catch (const PackDownloadException&) {
        failure = std::current_exception();
    } catch (const VerificationMismatch&) {
        failure = std::current_exception();
    } catch (const std::exception& e) {
        g_message("Downloading %s failed: %s", slug.c_str(), e.what());
        failure =
            std::make_exception_ptr(PackDownloadException(PackDownloadException::noConnection));
    }
    std::error_code ec;
    fs::remove_all(temporary, ec);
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
    if (expected > 0)
        archive.reserve(std::size_t(std::min<std::int64_t>(expected, 512 << 20)));
    for (;;) {
        std::string chunk = co_await stream.read();
        if (chunk.empty())
            break;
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

void installPackArchive(const std::string& downloadFolder, const std::string& slug,
                        const std::string& version, const std::string& archive) {
    std::string temporary = downloadFolder + "/" + slug + ".tmp";
    std::string folder = downloadFolder + "/" + slug;
    fs::remove_all(temporary);
    fs::create_directories(temporary);
    unpackPackArchive(archive, temporary);
    if (!isFile(temporary + "/pack.json"))
        throw PackDownloadException(PackDownloadException::damaged);
    writeWholeFile(temporary + "/.version", version);
    fs::remove_all(folder);
    fs::rename(temporary, folder);
}

// Runs in one go, so nothing else sees a half-installed pack.
void PackLibrary::_install(const std::string& slug, const PackInfo& entry,
                           const std::string& archive) {
    installPackArchive(_downloadFolder, slug, entry.version, archive);
    installed[slug] = entry.version;
    _loads.erase(slug);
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
