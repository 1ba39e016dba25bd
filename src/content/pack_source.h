#pragma once
// Where a pack's files are read from: the application's assets, a folder on disk, or the pack
// server. The kind and what each source holds stay visible so that clips can be played from
// the same place.

#include "engine/async/task.h"

#include <gdkmm/pixbuf.h>
#include <libsoup/soup.h>

#include <memory>
#include <string>

namespace qv {

class AssetBundle;

// The HTTP client shared by the pack library and its network sources.
using HttpClient = std::shared_ptr<SoupSession>;
HttpClient makeHttpClient();

// Decodes encoded picture bytes (PNG or JPEG); throws on bytes that are no picture.
Glib::RefPtr<Gdk::Pixbuf> decodePicture(const std::string& bytes);

class PackSource {
public:
    enum class Kind { asset, file, network };

    virtual ~PackSource() = default;
    virtual Kind kind() const = 0;
    // The named file of the pack as UTF-8 text.
    virtual Task<std::string> text(std::string name) = 0;
    // The named file of the pack decoded as a picture.
    virtual Task<Glib::RefPtr<Gdk::Pixbuf>> image(std::string name) = 0;
    // Where the named file lies: an asset key, a file path or a web address.
    virtual std::string describe(const std::string& name) const = 0;
};

// A pack among the application's assets, in the asset folder "assets/packs/{slug}".
class AssetPackSource : public PackSource {
public:
    AssetPackSource(std::shared_ptr<AssetBundle> bundle, std::string folder);

    Kind kind() const override { return Kind::asset; }
    Task<std::string> text(std::string name) override;
    Task<Glib::RefPtr<Gdk::Pixbuf>> image(std::string name) override;
    // The asset key: folder + "/" + name.
    std::string describe(const std::string& name) const override;

    const std::shared_ptr<AssetBundle>& bundle() const { return _bundle; }
    const std::string& folder() const { return _folder; }

private:
    std::shared_ptr<AssetBundle> _bundle;
    std::string _folder;
};

// A pack in a folder on disk.
class FilePackSource : public PackSource {
public:
    explicit FilePackSource(std::string folder);

    Kind kind() const override { return Kind::file; }
    Task<std::string> text(std::string name) override;
    Task<Glib::RefPtr<Gdk::Pixbuf>> image(std::string name) override;
    // The file path: folder + "/" + name.
    std::string describe(const std::string& name) const override;

    const std::string& folder() const { return _folder; }

private:
    std::string _folder;
};

// A pack on the pack server, below a base address that ends in "/".
class NetworkPackSource : public PackSource {
public:
    NetworkPackSource(std::string base, HttpClient client);

    Kind kind() const override { return Kind::network; }
    // Throws std::runtime_error("{status} for {address}") for any status but 200.
    Task<std::string> text(std::string name) override;
    Task<Glib::RefPtr<Gdk::Pixbuf>> image(std::string name) override;
    // The base address resolved against the name.
    std::string describe(const std::string& name) const override;

    const std::string& base() const { return _base; }
    const HttpClient& client() const { return _client; }

    // How long one request may take, in milliseconds.
    static constexpr unsigned requestLimitMs = 30000;

private:
    Task<std::string> _get(std::string name);

    std::string _base;
    HttpClient _client;
};

// Standard relative resolution of a reference against a base address.
std::string resolveAddress(const std::string& base, const std::string& reference);

} // namespace qv
