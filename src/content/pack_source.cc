/*
 * Gives a pack's texts and pictures by name from one of three places: a folder inside an asset
 * bundle, a folder on disk, or a server reached over HTTP. Each source turns a name into a
 * location with describe, and its text and image methods read from that location. Texts from disk
 * or the server pass through utf8Body, and pictures from disk or the server pass through
 * decodePicture. The free functions create the HTTP session, decode pictures and resolve addresses
 * against a base.
 */
#include "src/content/pack_source.h"

#include "engine/async/errors.h"
#include "engine/async/http.h"
#include "qv/build_config.h"
#include "src/content/asset_bundle.h"

#include <gdkmm/pixbufloader.h>

#include <stdexcept>

namespace qv {

HttpClient makeHttpClient() {
    std::string agent = std::string("QuorVik/") + build::version;
    // Every request from this session names the program and its build version; the client frees
    // the session with g_object_unref.
    SoupSession* session = soup_session_new_with_options("user-agent", agent.c_str(), nullptr);
    return HttpClient(session, g_object_unref);
}

// Any GLib decoding error, and bytes that give no picture, come out as std::runtime_error, so
// callers catch a single type.
Glib::RefPtr<Gdk::Pixbuf> decodePicture(const std::string& bytes) {
    try {
        auto loader = Gdk::PixbufLoader::create();
        loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
        // close marks the end of the data; a picture cut short fails here rather than giving a
        // partial result.
        loader->close();
        auto picture = loader->get_pixbuf();
        if (!picture)
            throw std::runtime_error("Not a picture");
        return picture;
    } catch (const Glib::Error& e) {
        throw std::runtime_error(e.what());
    }
}

std::string resolveAddress(const std::string& base, const std::string& reference) {
    GError* error = nullptr;
    gchar* resolved =
        g_uri_resolve_relative(base.c_str(), reference.c_str(), G_URI_FLAGS_NONE, &error);
    if (!resolved) {
        // GLib may fail without filling error, so a fallback message is kept.
        std::string message = error ? error->message : "bad address";
        if (error)
            g_error_free(error);
        throw std::invalid_argument(message);
    }
    std::string out(resolved);
    g_free(resolved);
    return out;
}

AssetPackSource::AssetPackSource(std::shared_ptr<AssetBundle> bundle, std::string folder)
    : _bundle(std::move(bundle)), _folder(std::move(folder)) {}

Task<std::string> AssetPackSource::text(std::string name) {
    co_return co_await _bundle->loadString(describe(name));
}

Task<Glib::RefPtr<Gdk::Pixbuf>> AssetPackSource::image(std::string name) {
    co_return co_await _bundle->loadPicture(describe(name));
}

std::string AssetPackSource::describe(const std::string& name) const {
    return _folder + "/" + name;
}

FilePackSource::FilePackSource(std::string folder) : _folder(std::move(folder)) {}

Task<std::string> FilePackSource::text(std::string name) {
    // A pack's texts are small local files: reading them at once costs less than the two
    // thread hops of an asynchronous read, and opening a pack waits on four of them in a row.
    gchar* data = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(describe(name).c_str(), &data, &size, &error))
        throw GioError::take(error);
    std::string text(data, size);
    g_free(data);
    co_return utf8Body(text);
}

Task<Glib::RefPtr<Gdk::Pixbuf>> FilePackSource::image(std::string name) {
    // Unlike texts, pictures are read asynchronously.
    std::string bytes = co_await readFileAsync(describe(name));
    co_return decodePicture(bytes);
}

std::string FilePackSource::describe(const std::string& name) const {
    return _folder + "/" + name;
}

NetworkPackSource::NetworkPackSource(std::string base, HttpClient client)
    : _base(std::move(base)), _client(std::move(client)) {}

Task<std::string> NetworkPackSource::_get(std::string name) {
    std::string address = describe(name);
    HttpResponse response = co_await httpGet(_client.get(), address, requestLimitMs);
    // Any status other than 200 fails, including other 2xx answers.
    if (response.status != 200)
        throw std::runtime_error(std::to_string(response.status) + " for " + address);
    co_return std::move(response.body);
}

Task<std::string> NetworkPackSource::text(std::string name) {
    co_return utf8Body(co_await _get(std::move(name)));
}

Task<Glib::RefPtr<Gdk::Pixbuf>> NetworkPackSource::image(std::string name) {
    std::string bytes = co_await _get(std::move(name));
    co_return decodePicture(bytes);
}

// Unlike the folder sources, a name with a leading "/" or a full address here points outside the
// base's folder.
std::string NetworkPackSource::describe(const std::string& name) const {
    return resolveAddress(_base, name);
}

} // namespace qv
