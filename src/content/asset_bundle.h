#pragma once
// The application's assets: files under the data folder beside the program, named by keys
// such as "assets/packs/index.json" (the key is the path below that folder).

#include "engine/async/task.h"

#include <gdkmm/pixbuf.h>

#include <map>
#include <memory>
#include <string>

namespace qv {

// Reads a whole file without blocking the main loop; throws GioError when it cannot.
Task<std::string> readFileAsync(std::string path);

class AssetBundle {
public:
    // root is the folder that holds "assets/" (the installed "<program dir>/data").
    explicit AssetBundle(std::string root);

    const std::string& root() const { return _root; }
    // The file that holds the asset with this key.
    std::string pathOf(const std::string& key) const;
    bool exists(const std::string& key) const;

    // The asset as UTF-8 text; texts are kept once read. Throws when the asset is missing or
    // not valid UTF-8.
    Task<std::string> loadString(std::string key);
    // The asset's bytes, not cached.
    Task<std::string> loadBytes(std::string key);
    // The asset decoded as a picture (PNG or JPEG).
    Task<Glib::RefPtr<Gdk::Pixbuf>> loadPicture(std::string key);

private:
    std::string _root;
    std::map<std::string, std::string> _texts;
};

} // namespace qv
