#pragma once
// The camera: a GStreamer pipeline from the video capture device, or from the pipeline
// description in QUORVIK_CAMERA_SOURCE (tests: "videotestsrc num-buffers=1"), shown live in an
// in-window dialog until the grown-up takes the picture.

#include "engine/async/task.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Gtk {
class Widget;
}

namespace qv {

// One picture from the camera: RGBA, 4 bytes a pixel, rows packed.
struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// The camera could not be opened, or failed while it was shown.
class CameraError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The description of the source element: QUORVIK_CAMERA_SOURCE when set, else v4l2src on the
// first video capture device; none when there is no camera.
std::optional<std::string> cameraSource();

// The frame as PNG bytes, for the decoder that every picture goes through. Any thread.
std::vector<unsigned char> frameAsPng(const CameraFrame& frame);

// Opens the camera dialog over the page that holds `from`: the live picture, "Take photo"
// (control key "camera-take") and "Cancel" (control key "camera-cancel"). Ends with the frame
// on show when "Take photo" was pressed, or none when the dialog was closed without it. Throws
// CameraError when there is no camera, it cannot be opened, or it fails.
Task<std::optional<CameraFrame>> takeCameraPicture(const Gtk::Widget& from);

} // namespace qv
