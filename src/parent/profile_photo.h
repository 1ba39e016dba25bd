#pragma once
// The child's profile photograph, from the gallery (an image file dialog) or the camera,
// squared and compressed on a worker thread into Base64 JPEG text.

#include "engine/async/task.h"
#include "src/parent/photo/square_jpeg.h"

#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace qv {

// True when a camera can be opened: a video capture device exists (or the test camera source
// is set).
bool canTakePhoto();

// Asks for one picture, from the camera when `camera` is true and from the gallery otherwise,
// over the page that holds `from`. Ends with the Base64 text of the squared JPEG, or none when
// the user cancelled. Throws when the picker, the reading or the squaring fails.
Task<std::optional<std::string>> pickProfilePhoto(bool camera, const Gtk::Widget& from);

} // namespace qv
