/*
 * Lets a grown-up pick a profile photo, either a camera shot or a picture file chosen in the
 * platform's file dialog, and returns it as Base64 text of the 256 by 256 JPEG that squareJpeg
 * makes, or nothing when the shot or the choice is cancelled. Asking happens in the coroutine;
 * reading the file, squaring and encoding run later in a worker through runInThread. The dialog's
 * filter is built from the enabled gdk-pixbuf formats, so it offers the files the decoder can
 * open.
 */
#include "src/parent/profile_photo.h"

#include "engine/async/callback.h"
#include "engine/async/worker.h"
#include "src/parent/camera_capture.h"
#include "src/platform.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>

namespace qv {

namespace {

// A picture file larger than this is refused before it is read.
constexpr std::uintmax_t kMaxPictureFileBytes = 40u * 1024 * 1024;

using PathAnswer = std::optional<std::string>;

// Every picture format the decoder knows, by extension (either case) and media type.
std::vector<engine::FileSelector::Filter> pictureFilters() {
    engine::FileSelector::Filter filter{"Pictures", {}, {}};
    // Sets keep each pattern and media type once when several formats share them, and keep the
    // lists sorted.
    std::set<std::string> patterns, types;
    GSList* formats = gdk_pixbuf_get_formats();
    for (GSList* f = formats; f; f = f->next) {
        auto* format = static_cast<GdkPixbufFormat*>(f->data);
        if (gdk_pixbuf_format_is_disabled(format))
            continue;
        gchar** extensions = gdk_pixbuf_format_get_extensions(format);
        for (gchar** e = extensions; e && *e; ++e) {
            // Each extension goes in as given and in upper case, so "*.jpg" and "*.JPG" both
            // match.
            std::string lower = *e, upper = *e;
            for (char& c : upper)
                c = char(std::toupper((unsigned char)c));
            patterns.insert("*." + lower);
            patterns.insert("*." + upper);
        }
        g_strfreev(extensions);
        gchar** mimeTypes = gdk_pixbuf_format_get_mime_types(format);
        for (gchar** m = mimeTypes; m && *m; ++m)
            types.insert(*m);
        g_strfreev(mimeTypes);
    }
    g_slist_free(formats);
    filter.patterns.assign(patterns.begin(), patterns.end());
    filter.mimeTypes.assign(types.begin(), types.end());
    return {filter};
}

CallbackCall<PathAnswer>::Start askForPicture(std::shared_ptr<engine::FileSelector> files) {
    // The lambda holds its own shared pointer to the selector, keeping it alive while the call
    // waits to start.
    return [files](std::function<void(PathAnswer)> done) {
        files->openFile("Choose a photo", pictureFilters(), std::move(done));
    };
}

std::vector<unsigned char> readPicture(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
        throw std::runtime_error("That picture could not be read");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw std::runtime_error("That picture could not be read");
    // A 50 MB file throws here without a byte of it read, the same error squareJpeg gives for too
    // many pixels.
    if (size > kMaxPictureFileBytes)
        throw PictureTooLargeError();
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        throw std::runtime_error("That picture could not be read");
    return bytes;
}

std::string base64(const std::vector<unsigned char>& bytes) {
    gchar* text = g_base64_encode(bytes.data(), bytes.size());
    std::string out(text);
    g_free(text);
    return out;
}

} // namespace

bool canTakePhoto() {
    try {
        return cameraSource().has_value();
    } catch (...) {
        return false;
    }
}

Task<std::optional<std::string>> pickProfilePhoto(bool camera, const Gtk::Widget& from) {
    std::function<std::string()> square;
    if (camera) {
        std::optional<CameraFrame> shot = co_await takeCameraPicture(from);
        if (!shot)
            co_return std::nullopt;
        // The frame moves into the lambda, so its conversion to PNG also runs on the worker.
        square = [frame = std::move(*shot)] { return base64(squareJpeg(frameAsPng(frame))); };
    } else {
        std::shared_ptr<engine::FileSelector> files = Platform::plugins().files;
        if (!files)
            throw std::runtime_error("There is no file dialog");
        CallbackCall<PathAnswer> asking(askForPicture(std::move(files)));
        const PathAnswer path = co_await asking;
        if (!path)
            co_return std::nullopt;
        // Reading, squaring and encoding all happen on the worker.
        square = [file = *path] { return base64(squareJpeg(readPicture(file))); };
    }
    // Both branches meet here with square set; its result is the returned text.
    std::string text = co_await runInThread<std::string>(std::move(square));
    co_return text;
}

} // namespace qv
