/*
 * Finds a camera source and runs it as a GStreamer pipeline that delivers RGBA frames no larger
 * than 1024 pixels on a side, then shows the newest frame in a modal dialog. CameraFeed owns the
 * pipeline. Frames are copied on the streaming thread under a mutex, and a notice is posted to the
 * main context of the thread that started the feed. The first bus error is recorded and closes the
 * dialog. takeCameraPicture starts the feed before building the preview and dialog, and awaitShot
 * waits for the answer, stops the feed and turns a recorded error into CameraError.
 */
#include "src/parent/camera_capture.h"

#include "engine/async/post.h"
#include "src/ui/control_key.h"
#include "src/ui/dialog.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"
#include "src/ui/theme.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdkmm/general.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <gtkmm/drawingarea.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>

namespace qv {

namespace {

// The preview and the picture are asked of the camera at no more than this many pixels
// across and down.
constexpr int kMaxFrameSide = 1024;
// Side of the square preview widget, in pixels; frames are scaled to cover it.
constexpr int kPreviewSide = 280;

// Whether the device node is a camera: it captures video, or it exists but may not be opened
// here (the failure then shows when the camera is opened).
bool isCaptureDevice(const std::string& path) {
    // Opened only to ask for its capabilities; non-blocking so that a busy device doesn't hold up
    // the probe.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EBUSY || errno == EPERM;
    v4l2_capability cap{};
    const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    ::close(fd);
    if (!ok)
        return false;
    // When the driver reports per-node capabilities, those describe this node rather than the
    // whole device, so they are used instead.
    const unsigned caps =
        (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    // Both capture and streaming are needed; a node that only outputs, or can't stream, is passed
    // over.
    return (caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0 &&
           (caps & V4L2_CAP_STREAMING) != 0;
}

bool initGstreamer() {
    GError* error = nullptr;
    // The error detail is dropped; the caller only says the camera isn't available.
    if (gst_init_check(nullptr, nullptr, &error))
        return true;
    g_clear_error(&error);
    return false;
}

// The running pipeline and the latest frame it delivered. Frames arrive on GStreamer's
// streaming thread; everything else happens on the main thread.
class CameraFeed : public std::enable_shared_from_this<CameraFeed> {
public:
    ~CameraFeed() { stop(); }

    // Builds and starts the pipeline; throws CameraError when it cannot start.
    void start(const std::string& source) {
        if (!initGstreamer())
            throw CameraError("The camera is not available");
        // Any source works as long as decodebin can decode it. The caps force RGBA with square
        // pixels and each side from 16 to 1024, and the sink keeps only the newest buffer, drops
        // older ones and doesn't wait on the clock.
        const std::string description =
            source + " ! decodebin ! videoconvert ! videoscale ! video/x-raw,format=RGBA," +
            "pixel-aspect-ratio=1/1,width=[16," + std::to_string(kMaxFrameSide) + "],height=[16," +
            std::to_string(kMaxFrameSide) +
            "] ! appsink name=frames max-buffers=1 drop=true sync=false";
        GError* error = nullptr;
        GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
        // A parse can report an error and still return a partly built pipeline, so both are
        // released before throwing.
        if (error || !pipeline) {
            const std::string message = error ? error->message : "no pipeline";
            g_clear_error(&error);
            if (pipeline)
                gst_object_unref(pipeline);
            throw CameraError("The camera could not be opened: " + message);
        }
        pipeline_ = pipeline;
        // The caller's thread-default context, so frame notices reach the thread that started the
        // feed; the reference is dropped in stop().
        context_ = g_main_context_ref_thread_default();
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline_), "frames");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &CameraFeed::onSample;
        // The feed itself is the callback data, with no destroy notify; the destructor calls
        // stop(), which shuts the pipeline down before the object goes.
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
        GstBus* bus = gst_element_get_bus(pipeline_);
        // The bus watch is attached to the thread-default main context, so onBusMessage runs on
        // the same thread as the frame notices.
        busWatch_ = gst_bus_add_watch(bus, &CameraFeed::onBusMessage, this);
        gst_object_unref(bus);
        if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            // stop() releases the watch, the pipeline and the context reference already taken.
            stop();
            throw CameraError("The camera could not be started");
        }
    }

    // Stops the pipeline; no frame or message arrives after it.
    void stop() {
        // A second call, or a call on a feed that never started, returns here.
        if (!pipeline_)
            return;
        // Going to the NULL state stops the streaming thread first, so onSample isn't running
        // while the rest is released.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        if (busWatch_)
            g_source_remove(busWatch_);
        busWatch_ = 0;
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
        g_main_context_unref(context_);
        context_ = nullptr;
    }

    std::optional<CameraFrame> latest() const {
        std::lock_guard lock(m_);
        // Returns a copy taken under the lock, so drawing never holds the mutex.
        return frame_;
    }
    const std::optional<std::string>& error() const { return error_; }

    // Main thread: told of each new frame, and of a failure.
    std::function<void()> onFrame;
    std::function<void()> onFailure;

private:
    // Runs on GStreamer's streaming thread; it touches the feed only through the mutex and the
    // atomic flag.
    static GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
        auto* self = static_cast<CameraFeed*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        GstVideoInfo info;
        GstVideoFrame video;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        // A sample whose caps can't be read or whose buffer can't be mapped is dropped without a
        // notice.
        if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_video_frame_map(&video, &info, buffer, GST_MAP_READ)) {
            CameraFrame frame;
            frame.width = GST_VIDEO_FRAME_WIDTH(&video);
            frame.height = GST_VIDEO_FRAME_HEIGHT(&video);
            const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&video, 0);
            const auto* pixels =
                static_cast<const unsigned char*>(GST_VIDEO_FRAME_PLANE_DATA(&video, 0));
            // Rows are copied one at a time because the mapped stride can be larger than width ×
            // 4; a 640-wide frame always becomes 2560-byte rows in rgba.
            const std::size_t row = std::size_t(frame.width) * 4;
            frame.rgba.resize(row * std::size_t(frame.height));
            for (int y = 0; y < frame.height; ++y)
                std::copy_n(pixels + std::size_t(y) * stride, row,
                            frame.rgba.data() + std::size_t(y) * row);
            gst_video_frame_unmap(&video);
            {
                std::lock_guard lock(self->m_);
                self->frame_ = std::move(frame);
            }
            // One notice at a time: the main thread reads the newest frame when it gets there.
            if (!self->noticePending_.exchange(true)) {
                // The exchange lets only the first frame after a handled notice post a new one,
                // and frames arriving meanwhile just replace frame_. weak_from_this works only
                // because the feed is owned by a shared_ptr; if the feed is gone when the task
                // runs, it does nothing.
                std::weak_ptr<CameraFeed> weak = self->weak_from_this();
                postToContext(self->context_, [weak] {
                    if (auto feed = weak.lock()) {
                        // Cleared before onFrame runs, so a frame that arrives during the handler
                        // posts a fresh notice.
                        feed->noticePending_ = false;
                        if (feed->onFrame)
                            feed->onFrame();
                    }
                });
            }
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    static gboolean onBusMessage(GstBus*, GstMessage* message, gpointer data) {
        auto* self = static_cast<CameraFeed*>(data);
        // Only the first error is kept and reported; later ones are ignored.
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && !self->error_) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            self->error_ = error ? error->message : "The camera failed";
            g_clear_error(&error);
            if (self->onFailure)
                self->onFailure();
        }
        // The watch stays installed until stop() removes it.
        return G_SOURCE_CONTINUE;
    }

    mutable std::mutex m_;
    // Written on the streaming thread and read on the main thread, hence the lock.
    std::optional<CameraFrame> frame_; // under m_
    // True while a notice is posted and not yet handled.
    std::atomic<bool> noticePending_{false};
    GstElement* pipeline_ = nullptr;
    // Main context of the thread that called start(); the feed holds its own reference.
    GMainContext* context_ = nullptr;
    guint busWatch_ = 0;
    std::optional<std::string> error_;
};

// The live picture, cut to the square the photo keeps.
class CameraPreview : public Gtk::DrawingArea {
public:
    CameraPreview(std::shared_ptr<CameraFeed> feed, Dialog& dialog, Gtk::Button& take)
        : feed_(std::move(feed)) {
        set_size_request(kPreviewSide, kPreviewSide);
        set_halign(Gtk::ALIGN_CENTER);
        setControlKey(*this, "camera-preview");
        setAccessibleName(*this, "Camera picture");
        if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
            atk_object_set_role(a, ATK_ROLE_IMAGE);
        // Disabled until the first frame arrives.
        take.set_sensitive(false);
        // Holds this and the button by reference. The destructor clears both callbacks because
        // awaitShot also holds the feed, and the feed can outlive this widget.
        feed_->onFrame = [this, &take] {
            frame_ = feed_->latest();
            // Until the first picture shows there is nothing to take; then "Take photo" gets
            // the focus (the dialog gave it to "Cancel"), so Enter takes the photo.
            if (frame_ && !take.get_sensitive()) {
                take.set_sensitive(true);
                take.grab_focus();
            }
            queue_draw();
        };
        // A camera failure closes the dialog with no answer; awaitShot then finds the recorded
        // error.
        feed_->onFailure = [&dialog] { dialog.close(); };
    }
    ~CameraPreview() override {
        feed_->onFrame = nullptr;
        feed_->onFailure = nullptr;
    }

    const std::optional<CameraFrame>& frame() const { return frame_; }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        const Theme& theme = Theme::of(*this);
        const double w = get_allocated_width();
        const double h = get_allocated_height();
        // The largest square that fits, centred in the allocation.
        const double side = std::min(w, h);
        const double x0 = (w - side) / 2;
        const double y0 = (h - side) / 2;
        paint::roundedRect(cr, x0, y0, side, side, 16);
        cr->clip();
        paint::setColor(cr, theme.scheme.surfaceContainerHighest);
        cr->paint();
        if (!frame_) {
            paint::icon(cr, "photo_camera", 48, w / 2, h / 2, theme.scheme.onSurfaceVariant);
            return true;
        }
        const CameraFrame& f = *frame_;
        // Wraps the frame's bytes without copying, so frame_ must not change while it paints.
        auto pixbuf = Gdk::Pixbuf::create_from_data(f.rgba.data(), Gdk::COLORSPACE_RGB, true, 8,
                                                    f.width, f.height, f.width * 4);
        // Scales by the shorter side so the frame covers the square, centred, with the rest
        // clipped: a 640×480 frame in a 280 square gets k = 280/480 ≈ 0.583, so it is about 373
        // wide and shifted about 47 to the left.
        const double k = side / std::min(f.width, f.height);
        cr->translate(x0 + (side - f.width * k) / 2, y0 + (side - f.height * k) / 2);
        cr->scale(k, k);
        Gdk::Cairo::set_source_pixbuf(cr, pixbuf, 0, 0);
        cr->paint();
        return true;
    }

private:
    std::shared_ptr<CameraFeed> feed_;
    std::optional<CameraFrame> frame_;
};

Task<std::optional<CameraFrame>> awaitShot(std::shared_ptr<Outcome> outcome,
                                           std::shared_ptr<CameraFeed> feed) {
    // Waits for the dialog to close; only "Take photo" closes it with a frame.
    std::optional<CameraFrame> shot = co_await awaitAnswer<CameraFrame>(std::move(outcome));
    feed->stop();
    // A close without a frame counts as a failure only when the bus reported an error; otherwise
    // it is a cancel and gives none.
    if (!shot && feed->error())
        throw CameraError("The camera failed: " + *feed->error());
    co_return shot;
}

} // namespace

// A non-empty QUORVIK_CAMERA_SOURCE is used as the whole source description, with no device
// probing.
std::optional<std::string> cameraSource() {
    if (const char* test = std::getenv("QUORVIK_CAMERA_SOURCE"); test && *test)
        return std::string(test);
    // Probes /dev/video0 to /dev/video63 in order, skipping names that don't exist, and takes the
    // first capture node.
    for (int i = 0; i < 64; ++i) {
        const std::string path = "/dev/video" + std::to_string(i);
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        if (isCaptureDevice(path))
            return "v4l2src device=" + path;
    }
    return std::nullopt;
}

std::vector<unsigned char> frameAsPng(const CameraFrame& frame) {
    // Wraps the packed rows without copying, so the row stride is width × 4.
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(frame.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, frame.width,
                                 frame.height, frame.width * 4, nullptr, nullptr);
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    // Fast rather than small: the bytes go straight to the decoder.
    const bool ok = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &error, "compression",
                                              "1", nullptr);
    g_object_unref(pixbuf);
    if (!ok) {
        const std::string message = error ? error->message : "unknown";
        g_clear_error(&error);
        throw CameraError("The camera picture could not be kept: " + message);
    }
    // Copied out so the glib buffer can be freed at once.
    std::vector<unsigned char> out(buffer, buffer + size);
    g_free(buffer);
    return out;
}

Task<std::optional<CameraFrame>> takeCameraPicture(const Gtk::Widget& from) {
    // The camera is found and started before any dialog is built, so a missing or unopenable
    // camera throws without showing anything.
    const std::optional<std::string> source = cameraSource();
    if (!source)
        throw CameraError("There is no camera");
    auto feed = std::make_shared<CameraFeed>();
    feed->start(*source);

    auto* dialog = Gtk::make_managed<Dialog>("Take a photo", "camera");
    dialog->addCancel("Cancel", "camera-cancel");
    Gtk::Button& take = dialog->addButton("Take photo", "camera-take", true);
    // The preview wires the feed's callbacks to itself, the dialog and the button.
    auto* preview = Gtk::make_managed<CameraPreview>(feed, *dialog, take);
    dialog->body().pack_start(*preview, Gtk::PACK_SHRINK);
    preview->show();
    // A click before the first frame does nothing.
    take.signal_clicked().connect([dialog, preview] {
        if (preview->frame())
            dialog->close(*preview->frame());
    });
    dialog->setDefault(take);
    // The feed is moved into awaitShot, which keeps it alive until the dialog has ended and then
    // stops it.
    return awaitShot(Navigator::of(from).openModal(*dialog, from), std::move(feed));
}

} // namespace qv
