/*
 * Builds test inputs for the pack library: item and pack JSON, the file map of a small valid pack,
 * zip archives of such files, encoded PNG and JPEG pictures, SHA-256 digests, and catalogue
 * entries and text. packFiles returns a name-to-bytes map that writePack puts on disk or zipOf
 * turns into archive bytes. entryFor then describes those bytes by digest and size so
 * catalogueText can list them. Pictures are encoded through gdk-pixbuf, and initPictures sets up
 * the gdkmm wrappers once per process.
 */
#include "tests/content/pack_fixtures.h"

#include "tests/content/server_fixtures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <zip.h>

#include <stdexcept>

namespace qv::testing {

Json itemJson(const std::string& id, const std::string& subtest) {
    return Json{{"id", id},
                {"level", "7"},
                {"subtest", subtest},
                {"stem", {{"text", "Which one comes next?"}}},
                {"choices", Json::array({{{"id", "a"}, {"image", "obj/cat.svg"}},
                                         {{"id", "b"}, {"text", "two"}}})},
                {"answer", "a"},
                {"assets", Json::array({"obj/cat.svg"})}};
}

// Item ids run from pa-0 to pa-(items-1), so items = 3 gives pa-0, pa-1 and pa-2. The section
// lists the same ids in the same order as items.json, and items = 0 gives an empty section.
PackFiles packFiles(const std::string& slug, const std::string& title, int items) {
    Json ids = Json::array();
    Json list = Json::array();
    for (int i = 0; i < items; ++i) {
        std::string id = "pa-" + std::to_string(i);
        ids.push_back(id);
        list.push_back(itemJson(id, "picture_analogies"));
    }
    Json pack = {{"slug", slug},
                 {"title", title},
                 {"grade", "1"},
                 {"sections", Json::array({{{"key", "picture_analogies"},
                                            {"name", "Picture Analogies"},
                                            {"battery", "nonverbal"},
                                            {"directions", "Look at the pictures."},
                                            {"measures", "Reasoning with pictures."},
                                            {"items", ids}}})},
                 {"photos", Json::array({"cat"})}};
    // The size recorded in images.json, 64 by 48, is the size the PNG is encoded at.
    return {{"pack.json", pack.dump()},
            {"items.json", list.dump()},
            {"images.json", Json{{"obj/cat.svg", {64, 48}}}.dump()},
            {"obj/cat.png", pngBytes(64, 48)},
            {"photo/cat.jpg", jpegBytes(32, 32)}};
}

void writePack(const std::string& folder, const PackFiles& files) {
    for (const auto& [name, bytes] : files)
        writeFile(folder + "/" + name, bytes);
}

// Writes the archive to a file in a temporary folder and reads it back, so the bytes are those
// libzip produced. Entries are added in vector order with raw names, and a name libzip refuses,
// such as a duplicate, throws.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    TempDir dir;
    std::string path = dir / "archive.zip";
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("zip_open failed");
    for (const auto& [name, bytes] : entries) {
        // The buffer source is told not to free the bytes, so they must stay alive until zip_close
        // writes them; the const reference to entries guarantees that here.
        zip_source_t* s = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        if (!s || zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_RAW) < 0)
            throw std::runtime_error("zip_file_add failed for " + name);
    }
    // libzip writes the file only at zip_close, so a failure here leaves no readable archive.
    if (zip_close(zip) != 0)
        throw std::runtime_error("zip_close failed");
    return readFile(path);
}

// A map iterates in name order, so this archive's entries are sorted by name.
std::string zipOf(const PackFiles& files) {
    return zipOf(std::vector<std::pair<std::string, std::string>>(files.begin(), files.end()));
}

namespace {
// Encodes an 8-bit RGB picture with no alpha, filled with a single value, in the given gdk-pixbuf
// format, and copies the encoded buffer into a string before freeing it.
std::string encode(int width, int height, const char* type) {
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(p, 0x3366ccff);
    gchar* data = nullptr;
    gsize size = 0;
    if (!gdk_pixbuf_save_to_buffer(p, &data, &size, type, nullptr, nullptr))
        throw std::runtime_error("Cannot encode a picture");
    std::string out(data, size);
    g_free(data);
    g_object_unref(p);
    return out;
}
} // namespace

std::string pngBytes(int width, int height) {
    return encode(width, height, "png");
}
std::string jpegBytes(int width, int height) {
    return encode(width, height, "jpeg");
}

// GLib returns the digest as a newly allocated hex string, which is copied and then freed.
std::string sha256Of(const std::string& bytes) {
    gchar* hex = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string out(hex);
    g_free(hex);
    return out;
}

// The bytes field is the archive's own size and sha256 is its digest, so a download of exactly
// these bytes matches the entry.
Json entryFor(const std::string& slug, const std::string& version, const std::string& archive) {
    return Json{{"slug", slug},
                {"title", "Pack " + slug},
                {"version", version},
                {"sha256", sha256Of(archive)},
                {"bytes", archive.size()}};
}

std::string catalogueText(const std::vector<Json>& entries) {
    Json packs = Json::array();
    for (const auto& e : entries)
        packs.push_back(e);
    return Json{{"packs", packs}}.dump(2);
}

} // namespace qv::testing

#include <gdkmm/wrap_init.h>
#include <giomm/init.h>

#include <mutex>

namespace qv::testing {
// std::call_once runs the Gio and Gdk wrapper setup a single time, however many tests call this.
void initPictures() {
    static std::once_flag once;
    std::call_once(once, [] {
        Gio::init();
        Gdk::wrap_init();
    });
}
} // namespace qv::testing
