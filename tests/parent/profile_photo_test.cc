// Picking the profile photo: from the gallery through the file dialog plugin, and from the
// camera through its dialog, fed by a test pipeline. The answer is Base64 text of the stored
// 256 by 256 JPEG, none when the grown-up cancels, and a failure the editor can show otherwise.

#include "src/parent/camera_capture.h"
#include "src/parent/profile_photo.h"
#include "src/platform.h"
#include "src/ui/navigator.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widgets.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace qv;
using namespace qv::testing;

namespace {

// The file dialog: answers with the path it was given (none for a cancel), remembering what it
// was asked.
class FakeFileSelector : public engine::FileSelector {
public:
    std::optional<std::string> answer;
    std::vector<Filter> askedFilters;
    int opened = 0;

    // Counts each opening and keeps the filters asked for, so tests can check both.
    void openFile(std::string, std::vector<Filter> filters, Answer done) override {
        ++opened;
        askedFilters = std::move(filters);
        // Later on the main loop, as a real dialog answers.
        auto reply = std::make_shared<Answer>(std::move(done));
        // The answer is copied when the dialog opens, so a later change to answer does not alter
        // this reply.
        auto value = answer;
        Glib::signal_idle().connect_once([reply, value] { (*reply)(value); });
    }
    void saveFile(std::string, std::string, std::vector<Filter>, Answer done) override {
        // Saving is never used by these tests and always answers as a cancel, at once.
        done(std::nullopt);
    }
};

struct Picture {
    int width = 0;
    int height = 0;
    std::string format;
};

// Decodes the Base64 text and feeds the bytes to a pixbuf loader, ignoring load errors. Text that
// is not a picture gives width and height 0 and an empty format, so the test's expectations fail
// instead of crashing.
Picture pictureOf(const std::string& base64) {
    gsize size = 0;
    guchar* bytes = g_base64_decode(base64.c_str(), &size);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    gdk_pixbuf_loader_write(loader, bytes, size, nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    g_free(bytes);
    Picture p;
    // The pixbuf belongs to the loader, so its size is read before the loader is unreferenced.
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
        p.width = gdk_pixbuf_get_width(pixbuf);
        p.height = gdk_pixbuf_get_height(pixbuf);
    }
    if (GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader)) {
        gchar* name = gdk_pixbuf_format_get_name(format);
        p.format = name;
        g_free(name);
    }
    g_object_unref(loader);
    return p;
}

void writeJpeg(const std::string& path, int width, int height) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, 0x3080c0ff);
    // Saves a solid-coloured RGB picture at quality 90, so the gallery tests read a real JPEG of
    // known size.
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "jpeg", nullptr, "quality", "90", nullptr));
    g_object_unref(pixbuf);
}

class ProfilePhoto : public ::testing::Test {
protected:
    void SetUp() override {
        // With animations off, dialogs can appear and close without waiting out transitions.
        Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
        files = std::make_shared<FakeFileSelector>();
        engine::Plugins plugins;
        plugins.files = files;
        // The platform gets plugins whose file dialog is the fake, and the test's temporary
        // directory.
        Platform::init(plugins, dir.path(), {});
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(800, 600);
        page = Gtk::make_managed<Gtk::Box>();
        nav = Gtk::make_managed<Navigator>(*page);
        window->add(*nav);
        window->show_all();
        ASSERT_TRUE(pumpUntil([&] { return nav->get_mapped(); }));
        // Clears any camera source set outside the test, so only tests that set one get a camera.
        unsetenv("QUORVIK_CAMERA_SOURCE");
    }
    void TearDown() override {
        // Unset again so that a camera test's source cannot leak into the next test.
        unsetenv("QUORVIK_CAMERA_SOURCE");
        // The scope is released before the window its tasks refer to. The short pump then lets
        // pending idle callbacks run out.
        scope.reset();
        window.reset();
        pumpFor(10);
    }

    // Starts picking and lets the loop run until it ends or `limitMs` passes.
    struct Run {
        bool finished = false;
        std::optional<std::string> text;
        std::exception_ptr error;
    };
    std::shared_ptr<Run> start(bool camera) {
        // The Run is shared with the coroutine, so its result outlives this call. The arguments
        // are coroutine parameters for the same reason as in the gate tests.
        auto run = std::make_shared<Run>();
        scope->spawn(
            [](bool cam, Gtk::Widget* from, std::shared_ptr<Run> r) -> Task<void> {
                try {
                    // A thrown failure is kept in the Run, and finished is set on both paths, so
                    // waiting on it always ends.
                    r->text = co_await pickProfilePhoto(cam, *from);
                } catch (...) {
                    r->error = std::current_exception();
                }
                r->finished = true;
            }(camera, page, run),
            "pick photo");
        return run;
    }
    std::shared_ptr<Run> finish(bool camera) {
        auto run = start(camera);
        // EXPECT rather than ASSERT, so the Run is still returned for the test to inspect.
        EXPECT_TRUE(pumpUntil([&] { return run->finished; }));
        return run;
    }
    static std::string failureOf(const Run& run) {
        // An empty string means no failure. Otherwise the stored exception is rethrown to read its
        // message.
        if (!run.error)
            return "";
        try {
            std::rethrow_exception(run.error);
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    TempDir dir;
    std::shared_ptr<FakeFileSelector> files;
    std::unique_ptr<Gtk::Window> window;
    Gtk::Box* page = nullptr;
    Navigator* nav = nullptr;
    std::unique_ptr<TaskScope> scope = std::make_unique<TaskScope>();
};

} // namespace

TEST_F(ProfilePhoto, GalleryPictureBecomesTheStoredPhoto) {
    // A wide 1600 by 900 picture must still come back as a 256 by 256 JPEG.
    writeJpeg(dir / "beach.jpg", 1600, 900);
    files->answer = dir / "beach.jpg";
    auto run = finish(false);
    ASSERT_FALSE(run->error) << failureOf(*run);
    ASSERT_TRUE(run->text);
    const Picture p = pictureOf(*run->text);
    EXPECT_EQ(p.format, "jpeg");
    EXPECT_EQ(p.width, 256);
    EXPECT_EQ(p.height, 256);

    // The dialog was asked for pictures the decoder reads, by name in either case and by type.
    ASSERT_EQ(files->askedFilters.size(), 1u);
    const auto& filter = files->askedFilters[0];
    for (const char* pattern : {"*.jpg", "*.JPG", "*.jpeg", "*.png", "*.PNG"})
        EXPECT_NE(std::find(filter.patterns.begin(), filter.patterns.end(), pattern),
                  filter.patterns.end())
            << pattern;
    for (const char* type : {"image/jpeg", "image/png"})
        EXPECT_NE(std::find(filter.mimeTypes.begin(), filter.mimeTypes.end(), type),
                  filter.mimeTypes.end())
            << type;
}

TEST_F(ProfilePhoto, CancelledGalleryGivesNone) {
    files->answer = std::nullopt;
    auto run = finish(false);
    EXPECT_FALSE(run->error) << failureOf(*run);
    EXPECT_FALSE(run->text);
    // The dialog was opened once, and cancelling it is no failure.
    EXPECT_EQ(files->opened, 1);
}

TEST_F(ProfilePhoto, GalleryFailuresReachTheCaller) {
    // Text under a picture's name, to be refused as not a picture.
    qv::testing::writeFile(dir / "notes.jpg", "shopping list: apples, bread");
    {
        // A file far over the size limit is refused without being read.
        std::ofstream huge(dir / "huge.jpg", std::ios::binary);
        // Seeking 41 MiB in and writing one byte makes the file 42,991,617 bytes long, with almost
        // nothing actually written.
        huge.seekp(41 * 1024 * 1024);
        huge.put('\0');
    }
    struct Case {
        std::string file;
        std::string failure;
    };
    // gone.jpg is never created, so it shows the failure for a missing file.
    for (const Case& c :
         {Case{"notes.jpg", "Not a picture"}, Case{"huge.jpg", "That picture is too large"},
          Case{"gone.jpg", "That picture could not be read"}}) {
        SCOPED_TRACE(c.file);
        files->answer = dir / c.file;
        auto run = finish(false);
        EXPECT_FALSE(run->text);
        EXPECT_EQ(failureOf(*run), c.failure);
    }
}

TEST_F(ProfilePhoto, CameraIsOfferedWhenASourceIsSet) {
    setenv("QUORVIK_CAMERA_SOURCE", "videotestsrc num-buffers=1", 1);
    // A source set in the environment offers the camera whatever devices exist.
    EXPECT_TRUE(canTakePhoto());
    unsetenv("QUORVIK_CAMERA_SOURCE");
    // Without a source, the camera may still be offered through a real device, so the check only
    // runs on a machine without one.
    if (std::filesystem::exists("/dev/video0"))
        GTEST_SKIP() << "this machine has a video device";
    EXPECT_FALSE(canTakePhoto());
}

// The camera dialog shows the live picture; "Take photo" keeps the frame on show.
TEST_F(ProfilePhoto, CameraPictureBecomesTheStoredPhoto) {
    // One SMPTE frame is enough for the preview, and the stream then ends.
    setenv("QUORVIK_CAMERA_SOURCE", "videotestsrc num-buffers=1 pattern=smpte", 1);
    auto run = start(true);
    Gtk::Widget* take = nullptr;
    // Take photo becomes sensitive only once a frame has arrived.
    ASSERT_TRUE(pumpUntil([&] {
        take = findByKey(*window, "camera-take");
        return take && take->get_sensitive();
    })) << "the first frame never came";
    ASSERT_NE(findByKey(*window, "camera-preview"), nullptr);
    EXPECT_EQ(window->get_focus(), take) << "Enter should take the photo";
    click(*take);
    ASSERT_TRUE(pumpUntil([&] { return run->finished; }));
    ASSERT_FALSE(run->error) << failureOf(*run);
    ASSERT_TRUE(run->text);
    const Picture p = pictureOf(*run->text);
    EXPECT_EQ(p.format, "jpeg");
    EXPECT_EQ(p.width, 256);
    EXPECT_EQ(p.height, 256);
    // The camera dialog must leave the navigator once the photo is taken.
    EXPECT_TRUE(pumpUntil([&] { return nav->modalCount() == 0; }));
}

TEST_F(ProfilePhoto, CancelledCameraGivesNone) {
    // A live test source keeps streaming, so the dialog stays open until Cancel.
    setenv("QUORVIK_CAMERA_SOURCE", "videotestsrc is-live=true", 1);
    auto run = start(true);
    ASSERT_TRUE(pumpUntil([&] { return findByKey(*window, "camera-cancel") != nullptr; }));
    click(*findByKey(*window, "camera-cancel"));
    ASSERT_TRUE(pumpUntil([&] { return run->finished; }));
    EXPECT_FALSE(run->error) << failureOf(*run);
    EXPECT_FALSE(run->text);
}

// A camera that cannot be opened, or fails while shown, fails the pick.
TEST_F(ProfilePhoto, CameraFailuresReachTheCaller) {
    struct Case {
        const char* source;
        const char* failure; // how the message starts
    };
    for (const Case& c :
         {Case{"nosuchcamerasrc", "The camera could not be opened"},
          Case{"filesrc location=/nonexistent/camera", "The camera could not be started"},
          // Starts, then fails: the stream is no picture at all.
          Case{"fakesrc num-buffers=2 sizetype=fixed sizemax=64 filltype=zero",
               "The camera failed"}}) {
        SCOPED_TRACE(c.source);
        setenv("QUORVIK_CAMERA_SOURCE", c.source, 1);
        auto run = finish(true);
        EXPECT_FALSE(run->text);
        // rfind at position 0 checks only that the message starts with the expected text.
        EXPECT_EQ(failureOf(*run).rfind(c.failure, 0), 0u) << failureOf(*run);
        // After each failure the camera dialog must be gone, so the next case starts with none
        // shown.
        EXPECT_TRUE(pumpUntil([&] { return nav->modalCount() == 0; }));
    }
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Gtk::Main kit(argc, argv);
    return RUN_ALL_TESTS();
}
