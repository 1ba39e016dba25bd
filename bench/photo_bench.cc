// The profile photo: squaring a 4000 by 3000 camera JPEG with EXIF orientation 6 (wall time),
// against a 1024 by 768 one; and a whole gallery pick (a file dialog that answers at once),
// whose counter main_ms is the main thread's CPU time per photo while the worker does the rest.
//
// The pick needs a display for its widget: xvfb-run -a build/bench/photo_bench

#include "engine/async/scope.h"
#include "src/parent/profile_photo.h"
#include "src/platform.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <gtkmm.h>
#include <libexif/exif-data.h>
#include <time.h>

#include <cstdio>
#include <fstream>

#include <jpeglib.h>

using namespace qv;

namespace {

// CPU time of the calling thread only, in milliseconds, so work done on a worker thread does not
// count.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

std::vector<unsigned char> orientationSixExif() {
    // An EXIF block holding only the IFD0 orientation tag, set to 6 in Intel byte order.
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, 6);
    // The IFD holds its own reference to the entry, so this release leaves the entry owned by
    // `data`.
    exif_entry_unref(entry);
    unsigned char* saved = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &saved, &size);
    std::vector<unsigned char> out(saved, saved + size);
    // libexif allocated `saved`; it is copied out, then freed.
    free(saved);
    exif_data_unref(data);
    return out;
}

// A camera-like picture: smooth gradients with some texture, quality 90, orientation 6.
std::vector<unsigned char> cameraJpeg(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg grows `buffer` as it writes; the bytes are copied out and the buffer is freed after
    // compression.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::vector<unsigned char> exif = orientationSixExif();
    // The APP1 marker goes in after jpeg_start_compress and before the first scanline, where
    // libjpeg accepts markers.
    jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    std::vector<unsigned char> row(std::size_t(width) * 3);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            // Red follows x and green follows y, as gradients; blue, (x ^ y) & 63, adds fine
            // texture.
            row[std::size_t(x) * 3] = (unsigned char)(x * 255 / width);
            row[std::size_t(x) * 3 + 1] = (unsigned char)(y * 255 / height);
            row[std::size_t(x) * 3 + 2] = (unsigned char)((x ^ y) & 63);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    free(buffer);
    return out;
}

void BM_SquareJpeg(benchmark::State& state) {
    // Width and height come from the Args pairs; the source JPEG is made once, outside the timed
    // loop.
    const auto bytes = cameraJpeg(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(squareJpeg(bytes));
    state.counters["source_kb"] = double(bytes.size()) / 1024;
}
BENCHMARK(BM_SquareJpeg)->Args({4000, 3000})->Args({1024, 768})->Unit(benchmark::kMillisecond);

// Answers an open request at once with `path`, so the pick includes no dialog wait; a save request
// gets no path.
class InstantFileSelector : public engine::FileSelector {
public:
    std::string path;
    void openFile(std::string, std::vector<Filter>, Answer answer) override { answer(path); }
    void saveFile(std::string, std::string, std::vector<Filter>, Answer answer) override {
        answer(std::nullopt);
    }
};

// The gallery pick of a 4000 by 3000 camera picture, start to Base64 text.
void BM_PickFromGallery(benchmark::State& state) {
    // Initialising through the C call lets a run without a display be skipped instead of aborting.
    if (!gtk_init_check(nullptr, nullptr)) {
        state.SkipWithError("no display");
        return;
    }
    // GTK was started through its C API rather than Gtk::Main, so the gtkmm wrappers are set up
    // here.
    Gtk::Main::init_gtkmm_internals();
    qv::testing::TempDir dir;
    const auto bytes = cameraJpeg(4000, 3000);
    std::ofstream(dir / "camera.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto files = std::make_shared<InstantFileSelector>();
    files->path = dir / "camera.jpg";
    engine::Plugins plugins;
    plugins.files = files;
    Platform::init(plugins, dir.path(), {});
    // Never shown; it is only the widget the pick is made from.
    Gtk::Box from;

    double mainMs = 0;
    std::size_t length = 0;
    for (auto _ : state) {
        bool done = false;
        const double before = threadCpuMs();
        TaskScope scope;
        // The coroutine writes through pointers to `done` and `length`; the loop below turns the
        // main context until `done` is set.
        scope.spawn([](Gtk::Widget* w, bool* fin, std::size_t* len) -> Task<void> {
            std::optional<std::string> text = co_await pickProfilePhoto(false, *w);
            *len = text ? text->size() : 0;
            *fin = true;
        }(&from, &done, &length));
        while (!done)
            g_main_context_iteration(nullptr, TRUE);
        // Only main-thread CPU is added up; the worker's decoding and squaring fall outside it.
        mainMs += threadCpuMs() - before;
    }
    state.counters["main_ms"] = mainMs / double(state.iterations());
    // The length of the Base64 text from the last pick.
    state.counters["base64_chars"] = double(length);
}
BENCHMARK(BM_PickFromGallery)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
