/*
 * Loads named assets from a directory, reading files asynchronously through GIO. readFileAsync
 * returns a file's whole contents as a byte string; AssetBundle joins keys to its root and caches
 * only the text loaded through loadString, while bytes and pictures are read from disk on each
 * call.
 */
#include "src/content/asset_bundle.h"

#include "engine/async/gio.h"
#include "engine/async/http.h"
#include "src/content/pack_source.h"

#include <gio/gio.h>

namespace qv {

namespace {

struct LoadedContents {
    char* data = nullptr;
    gsize size = 0;
};

} // namespace

Task<std::string> readFileAsync(std::string path) {
    // The callbacks hold the file, so it outlives a frame destroyed while the read runs.
    std::shared_ptr<GFile> file(g_file_new_for_path(path.c_str()), g_object_unref);
    auto call = gioCall<LoadedContents>(
        [file](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            g_file_load_contents_async(file.get(), c, cb, d);
        },
        [file](GAsyncResult* r, GError** e) {
            LoadedContents out;
            g_file_load_contents_finish(file.get(), r, &out.data, &out.size, nullptr, e);
            return out;
        },
        [](LoadedContents c) { g_free(c.data); });
    LoadedContents contents = co_await call;
    // The size is passed explicitly, so embedded zero bytes are kept; a null buffer yields an
    // empty string.
    std::string bytes(contents.data ? contents.data : "", contents.size);
    g_free(contents.data);
    co_return bytes;
}

AssetBundle::AssetBundle(std::string root) : _root(std::move(root)) {}

std::string AssetBundle::pathOf(const std::string& key) const {
    // The key is appended without normalisation: root "a" and key "b/c.png" give "a/b/c.png".
    return _root + "/" + key;
}

bool AssetBundle::exists(const std::string& key) const {
    // Only regular files count; a directory of that name gives false.
    return g_file_test(pathOf(key).c_str(), G_FILE_TEST_IS_REGULAR);
}

Task<std::string> AssetBundle::loadString(std::string key) {
    if (auto it = _texts.find(key); it != _texts.end())
        co_return it->second;
    std::string text = utf8Body(co_await readFileAsync(pathOf(key)));
    // Two loads of the same key that overlap both read the file; the later one's text is the one
    // kept.
    _texts.insert_or_assign(key, text);
    co_return text;
}

Task<std::string> AssetBundle::loadBytes(std::string key) {
    co_return co_await readFileAsync(pathOf(key));
}

Task<Glib::RefPtr<Gdk::Pixbuf>> AssetBundle::loadPicture(std::string key) {
    std::string bytes = co_await readFileAsync(pathOf(key));
    co_return decodePicture(bytes);
}

} // namespace qv
