// Drawing cost of each drawn piece at scale 2, and the cost of a theme switch (a new CSS
// provider applied to a window of 200 widgets). Needs a display: run under xvfb-run.
// A piece's time is one redraw of it unchanged, as a window repaints it (median_ms, and the
// mean as the benchmark's time); first_ms is its first drawing, before anything was kept;
// again_ms the first drawing of the piece made anew, as a rebuilt screen makes it.
#include "src/ui/clay_tile.h"
#include "src/ui/glass.h"
#include "src/ui/hero_backdrop.h"
#include "src/ui/hero_card.h"
#include "src/ui/layer_cache.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/press_key.h"
#include "src/ui/raised_panel.h"
#include "src/ui/star_coin.h"
#include "src/ui/theme_controller.h"
#include "src/ui/theme_css.h"
#include "src/ui/tube_bar.h"
#include "src/ui/vik_podium.h"
#include "src/ui/waves.h"
#include "tests/kit_gallery/gallery.h"

#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

void pump() {
    while (Gtk::Main::events_pending())
        Gtk::Main::iteration(false);
}

Gtk::Label* text(const char* s) {
    return Gtk::make_managed<Gtk::Label>(s);
}

// One piece laid out in an offscreen window, drawn onto a 2x surface of its size.
class Stage {
public:
    explicit Stage(const std::function<Gtk::Widget*()>& make) : piece_(make()) {
        window_.add(*piece_);
        window_.show_all();
        pump();
        w = piece_->get_allocated_width();
        h = piece_->get_allocated_height();
        surface_ = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w * 2, h * 2);
        cairo_surface_set_device_scale(surface_->cobj(), 2, 2);
        cr_ = Cairo::Context::create(surface_);
    }
    ~Stage() { window_.remove(); }

    // Seconds the piece takes to draw itself; clearing the surface before is not counted.
    double draw() {
        cr_->save();
        cr_->set_operator(Cairo::OPERATOR_SOURCE);
        cr_->set_source_rgb(0.2, 0.4, 0.3);
        cr_->paint();
        cr_->restore();
        surface_->flush();
        const auto start = std::chrono::steady_clock::now();
        gtk_widget_draw(piece_->gobj(), cr_->cobj());
        surface_->flush();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    int w = 0, h = 0;

private:
    Gtk::OffscreenWindow window_;
    Gtk::Widget* piece_;
    Cairo::RefPtr<Cairo::ImageSurface> surface_;
    Cairo::RefPtr<Cairo::Context> cr_;
};

// Times redraws of an unchanged piece (the benchmark's time; median_ms), its first drawing with
// nothing kept (first_ms), and the first drawing of the same piece made anew after the first
// one is gone, as when a screen is rebuilt (again_ms).
void drawPiece(benchmark::State& state, const std::function<Gtk::Widget*()>& make) {
    double first = 0, again = 0;
    std::vector<double> times;
    {
        Stage stage(make);
        qv::paint::forgetMasks();
        qv::LayerCache::dropSpare();
        first = stage.draw();
        for (auto _ : state) {
            const double t = stage.draw();
            state.SetIterationTime(t);
            times.push_back(t);
        }
        state.counters["w"] = stage.w;
        state.counters["h"] = stage.h;
    }
    {
        Stage stage(make);
        again = stage.draw();
    }
    std::sort(times.begin(), times.end());
    state.counters["first_ms"] = first * 1e3;
    state.counters["again_ms"] = again * 1e3;
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2] * 1e3;
}

void BM_PressKey(benchmark::State& s) {
    drawPiece(s, [] {
        auto* k = Gtk::make_managed<qv::PressKey>(text("Picture analogies"),
                                                  qv::PressKey::Options{[] {}});
        k->set_size_request(320, 96);
        return k;
    });
}
void BM_ClayTile(benchmark::State& s) {
    drawPiece(s, [] {
        return Gtk::make_managed<qv::ClayTile>(qv::Color::rgb(0x2F6F5E), "menu_book", 56);
    });
}
void BM_TubeBar(benchmark::State& s) {
    drawPiece(s, [] {
        auto* b = Gtk::make_managed<qv::TubeBar>(0.6, qv::brand::amber, 12);
        b->set_size_request(300, -1);
        return b;
    });
}
void BM_RaisedPanel(benchmark::State& s) {
    drawPiece(s, [] {
        auto* p = Gtk::make_managed<qv::RaisedPanel>(text("Find the picture that goes."), 20);
        p->set_size_request(360, 160);
        return p;
    });
}
void BM_Glass(benchmark::State& s) {
    drawPiece(s, [] {
        auto* g = Gtk::make_managed<qv::Glass>(text("Today: 3 of 5"));
        g->set_size_request(340, 120);
        return g;
    });
}
void BM_HeroCard(benchmark::State& s) {
    drawPiece(s, [] {
        auto* h = Gtk::make_managed<qv::HeroCard>(text("Great job!"));
        h->set_size_request(360, 300);
        return h;
    });
}
void BM_VikPodium(benchmark::State& s) {
    drawPiece(s, [] { return Gtk::make_managed<qv::VikPodium>(120); });
}
void BM_StarCoinWon(benchmark::State& s) {
    drawPiece(s, [] { return Gtk::make_managed<qv::StarCoin>(true); });
}
void BM_StarCoinEmpty(benchmark::State& s) {
    drawPiece(s, [] { return Gtk::make_managed<qv::StarCoin>(false); });
}
void BM_HeroBackdrop(benchmark::State& s) {
    drawPiece(s, [] {
        auto* b = Gtk::make_managed<qv::HeroBackdrop>(text("Hi, Maya!"));
        b->set_size_request(800, 280);
        return b;
    });
}
void BM_Waves(benchmark::State& s) {
    drawPiece(s, [] {
        auto* w = Gtk::make_managed<qv::Waves>(qv::Color::rgb(0x1F4D41), 32);
        w->set(0.3, true, false, qv::Color::rgb(0x1F4D41));
        return w;
    });
}

// A theme switch: a freshly built provider for the other palette replaces the one in force
// and the 200 widgets of a window restyle, lay out and draw.
void BM_ThemeSwitch(benchmark::State& state) {
    auto screen = Gdk::Screen::get_default();
    Gtk::Window window;
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    for (int i = 0; i < 200; ++i) {
        Gtk::Widget* w;
        if (i % 4 == 0) {
            auto* b = Gtk::make_managed<Gtk::Button>("Key " + std::to_string(i));
            if (i % 8 == 0)
                b->get_style_context()->add_class("filled");
            w = b;
        } else {
            auto* l = text("Label");
            l->get_style_context()->add_class(i % 3 ? "body-medium" : "title-medium");
            w = l;
        }
        grid->attach(*w, i % 10, i / 10);
    }
    window.add(*grid);
    window.show_all();
    pump();
    const qv::Theme themes[] = {qv::lightThemeFor(qv::AppPalette::forest),
                                qv::lightThemeFor(qv::AppPalette::ocean)};
    Glib::RefPtr<Gtk::CssProvider> installed;
    int n = 0;
    for (auto _ : state) {
        auto provider = Gtk::CssProvider::create();
        provider->load_from_data(qv::themeCss(themes[n++ % 2]));
        Gtk::StyleContext::add_provider_for_screen(screen, provider,
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
        if (installed)
            Gtk::StyleContext::remove_provider_for_screen(screen, installed);
        installed = provider;
        // Restyle, relayout and repaint now rather than at the next frame.
        gtk_container_check_resize(GTK_CONTAINER(window.gobj()));
        window.get_window()->process_updates(true);
        pump();
    }
    if (installed)
        Gtk::StyleContext::remove_provider_for_screen(screen, installed);
}

} // namespace

BENCHMARK(BM_PressKey)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClayTile)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TubeBar)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaisedPanel)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Glass)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroCard)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VikPodium)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StarCoinWon)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StarCoinEmpty)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroBackdrop)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Waves)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThemeSwitch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qv::gallery::init(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
