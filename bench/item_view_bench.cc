// The item view: building a question with nine pictures (a row of five and four picture
// choices), laying it out in a 1280 x 720 window and painting it at scale 2 (target 10 ms).
// warm: the pictures were decoded before (a view rebuilt after an answer); cold: every picture
// read and decoded again. Needs a display: run under xvfb-run.
#include "src/play/item_view.h"
#include "src/ui/widget_tree.h"
#include "tests/play/play_pack.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>

namespace {

std::shared_ptr<const qv::ContentPack>& pack() {
    static qv::testing::TempDir dir;
    static auto p = qv::testing::loadPlayPack(qv::testing::writePlayPack(dir.path() + "/pack"));
    return p;
}

struct Parts {
    double build = 0, layout = 0, load = 0, paint = 0;
};

// Seconds from making the view to its first full painting.
double buildAndPaint(bool cold, Parts* parts = nullptr) {
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double>(Clock::now() - t).count();
    };
    if (cold)
        qv::ItemView::forgetPictures();
    Gtk::OffscreenWindow window;
    window.set_size_request(1280, 720);
    const auto start = std::chrono::steady_clock::now();
    auto* view = Gtk::make_managed<qv::ItemView>(
        pack()->items.at("nine"), pack(), qv::PictureStyle::drawings, std::nullopt,
        [](const std::string&) {}, true);
    window.add(*view);
    window.show_all();
    const double built = since(start);
    // Laid out now, as the next frame would; the view settles its scale in a second pass.
    for (int pass = 0; pass < 3; ++pass)
        window.check_resize();
    const double laid = since(start);
    while (!view->picturesDone())
        g_main_context_iteration(nullptr, TRUE);
    const double loaded = since(start);
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 2560, 1440);
    cairo_surface_set_device_scale(surface->cobj(), 2, 2);
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
    surface->flush();
    const double t =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    qv::destroyWidget(*view);
    if (parts)
        *parts = {built, laid - built, loaded - laid, t - loaded};
    return t;
}

void run(benchmark::State& state, bool cold) {
    buildAndPaint(cold); // fonts, theme and the first decode out of the way
    std::vector<double> times;
    Parts sum;
    for (auto _ : state) {
        Parts p;
        const double t = buildAndPaint(cold, &p);
        sum.build += p.build;
        sum.layout += p.layout;
        sum.load += p.load;
        sum.paint += p.paint;
        state.SetIterationTime(t);
        times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1e3;
    const double n = double(times.size()) / 1e3;
    state.counters["build_ms"] = sum.build / n;
    state.counters["layout_ms"] = sum.layout / n;
    state.counters["load_ms"] = sum.load / n;
    state.counters["paint_ms"] = sum.paint / n;
}

void BM_ItemViewNinePicturesWarm(benchmark::State& s) {
    run(s, false);
}
void BM_ItemViewNinePicturesCold(benchmark::State& s) {
    run(s, true);
}
BENCHMARK(BM_ItemViewNinePicturesWarm)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(BM_ItemViewNinePicturesCold)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
