/*
 * The splash is an overlay: a painted background (deep green plus rings) lies under a Fixed column
 * holding the logo tile, the wordmark, the tagline, the loading bar and the footer. Each
 * allocation of the column calls layout, which sizes the tile from the window and stacks the
 * pieces centred. A frame-clock tick callback, started on map and removed on unmap and in the
 * destructor, drives setPhase. setPhase bobs the tile and fills the bar over a 2400 ms loop. In
 * calm mode the phase is set to 1 and no animation runs.
 */
#include "src/home/splash_screen.h"

#include "src/platform.h"
#include "src/ui/calm.h"
#include "src/ui/control_key.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/rings.h"

#include <atk/atk.h>
#include <gdkmm/frameclock.h>
#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kLoopMs = 2400;
// The logo tile's soft drop shadow: black at 28%, 24 down, blur 48.
const BoxShadow kTileShadow{Color::rgb(0).withAlpha(0.28), 0, 24, 48, 0};
// Room around the tile for its bob and its shadow, which fades out about three sigmas beyond
// its offset.
const double kTilePad = std::ceil(kTileShadow.dy + 3 * BoxShadow::sigmaFor(kTileShadow.blur));

void announce(Gtk::Widget& w, AtkRole role, const char* name) {
    AtkObject* a = gtk_widget_get_accessible(w.gobj());
    atk_object_set_role(a, role);
    atk_object_set_name(a, name);
}

} // namespace

// Bisection halves [0, 1] 40 times to find the bezier parameter whose x equals t, then returns its
// y. At t = 0.5, symmetry gives s = 0.5 and y = 0.5.
double easeInOutCubic(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Solve x(s) = t for the bezier parameter, then give y(s).
    auto bez = [](double s, double p1, double p2) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (bez(s, 0.42, 0.58) < t)
            lo = s;
        else
            hi = s;
    }
    return bez(s, 0.0, 1.0);
}

class SplashScreen::Background : public Gtk::DrawingArea {
protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        // The background is drawn fully opaque, then the rings are painted on top.
        paint::setColor(cr, brand::deepGreen);
        cr->paint();
        paintRings(cr, get_allocated_width(), get_allocated_height());
        return true;
    }
};

class SplashScreen::Tile : public Gtk::DrawingArea {
public:
    Tile() {
        std::string path = Platform::assetsRoot() + "/assets/brand/vik-icon.png";
        // If loading fails, icon_ stays empty and only the mint tile is drawn.
        try {
            icon_ = Gdk::Pixbuf::create_from_file(path);
        } catch (const Glib::Error& e) {
            g_message("Brand icon not loaded: %s", e.what().c_str());
        }
    }
    void setSide(double s) {
        side_ = s;
        // The size request adds the padding on both sides: a side of 156 requests 156 + 2 ×
        // kTilePad.
        set_size_request(int(std::ceil(s + 2 * kTilePad)), int(std::ceil(s + 2 * kTilePad)));
    }
    void setLift(double lift) {
        // Redraws only when the lift actually changes.
        if (lift != lift_) {
            lift_ = lift;
            queue_draw();
        }
    }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        // The lift moves the tile up inside its padding; the corner radius is 30% of the side.
        const double s = side_, x = kTilePad, y = kTilePad - lift_;
        paint::boxShadow(cr, x, y, s, s, 0.3 * s, kTileShadow);
        paint::roundedRect(cr, x, y, s, s, 0.3 * s);
        paint::setColor(cr, brand::mint);
        cr->fill_preserve();
        // Clips to the rounded tile so the enlarged icon's edges are cut at the tile's corners.
        cr->clip();
        if (icon_) {
            // The icon is scaled 1.3 about the tile's centre and clipped by the tile.
            const double scale = 1.3 * s / std::max(icon_->get_width(), icon_->get_height());
            cr->translate(x + s / 2, y + s / 2);
            cr->scale(scale, scale);
            Gdk::Cairo::set_source_pixbuf(cr, icon_, -icon_->get_width() / 2.0,
                                          -icon_->get_height() / 2.0);
            cr->paint();
        }
        return true;
    }

private:
    Glib::RefPtr<Gdk::Pixbuf> icon_;
    double side_ = 0, lift_ = 0;
};

class SplashScreen::Bar : public Gtk::DrawingArea {
public:
    Bar() { set_size_request(132, 8); }
    void setFill(double f) {
        if (f != fill_) {
            fill_ = f;
            queue_draw();
        }
    }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        paint::roundedRect(cr, 0, 0, 132, 8, 8);
        paint::setColor(cr, brand::cream.withAlpha(0.14));
        cr->fill();
        // The track is drawn first, then the amber fill from the left, 132 × fill_ wide.
        paint::roundedRect(cr, 0, 0, 132 * fill_, 8, 8);
        paint::setColor(cr, brand::amber);
        cr->fill();
        return true;
    }

private:
    // Starts at 8%, the same floor setPhase gives at t = 0.
    double fill_ = 0.08;
};

SplashScreen::SplashScreen()
    : background_(std::make_unique<Background>()), tile_(std::make_unique<Tile>()),
      bar_(std::make_unique<Bar>()) {
    setControlKey(*this, "splash");
    add(*background_);
    add_overlay(column_);
    // Everything is put at 0,0; layout moves each piece once the size is known.
    column_.put(*tile_, 0, 0);
    column_.put(wordmark_, 0, 0);
    column_.put(tagline_, 0, 0);
    column_.put(*bar_, 0, 0);
    column_.put(footer_, 0, 0);

    tagline_.set_markup("<span font_desc=\"Nunito Bold 17px\" foreground=\"#BFE3D6\">Big "
                        "thinking for little minds</span>");
    footer_.set_markup("<span font_desc=\"Nunito Bold 13px\" letter_spacing=\"1229\" "
                       "foreground=\"#BFE3D6\">GIFTED &amp; TALENTED TEST PRACTICE</span>");
    announce(*tile_, ATK_ROLE_IMAGE, "QuorVik vik");
    announce(wordmark_, ATK_ROLE_HEADING, "QuorVik");
    announce(*bar_, ATK_ROLE_PROGRESS_BAR, "Loading");

    // The column calls layout before it allocates its children, so the positions are current for
    // that allocation.
    column_.place = [this](int width, int height) { layout(width, height); };
    signal_map().connect([this] { startAnimation(); });
    signal_unmap().connect([this] { stopAnimation(); });
    show_all();
}

SplashScreen::~SplashScreen() {
    stopAnimation();
}

void SplashScreen::layout(int width, int height) {
    if (width == lastWidth_ && height == lastHeight_)
        return;
    lastWidth_ = width;
    lastHeight_ = height;

    const double shorter = std::min(width, height);
    // For example, an 800×600 window gives min(336, 156, 260) = 156; the font is then 0.22 × 156 =
    // 34.3, clamped up to 40.
    const double s = std::min({0.56 * shorter, 0.26 * height, 260.0});
    tileSide_ = s;
    tile_->setSide(s);
    const double fontPx = std::clamp(0.22 * s, 40.0, 56.0);
    wordmark_.set_markup(Glib::ustring::compose(
        "<span font_desc=\"Fredoka Bold %1px\" letter_spacing=\"-384\" line_height=\"1.0\">"
        "<span foreground=\"#FBF8F2\">Quor</span><span foreground=\"#F2A33A\">Vik</span></span>",
        int(std::lround(fontPx))));

    auto natural = [](Gtk::Widget& w) {
        int minH = 0, natH = 0, minW = 0, natW = 0;
        w.get_preferred_width(minW, natW);
        // Measures the height at the natural width, the width the label will get.
        w.get_preferred_height_for_width(natW, minH, natH);
        return std::pair{natW, natH};
    };
    const auto [wmW, wmH] = natural(wordmark_);
    const auto [tgW, tgH] = natural(tagline_);
    const auto [ftW, ftH] = natural(footer_);
    const double bottomGap = height >= 640 ? 48 : 24;
    // The fixed part is the tile, a gap of 0.19 × the tile side, the wordmark, 14, the tagline,
    // the 8-tall bar, 14, the footer and the bottom gap.
    const double fixed = s + 0.19 * s + wmH + 14 + tgH + 8 + 14 + ftH + bottomGap;
    const double free = std::max(0.0, height - fixed);
    // The leftover height is split 5/11 above the tile and 6/11 between the tagline and the bar.
    double y = free * 5 / 11;
    const double cx = width / 2.0;

    // The tile's drawing area includes its padding, so it is placed that much up and to the left.
    column_.move(*tile_, int(std::lround(cx - s / 2 - kTilePad)), int(std::lround(y - kTilePad)));
    y += s + 0.19 * s;
    column_.move(wordmark_, int(std::lround(cx - wmW / 2.0)), int(std::lround(y)));
    y += wmH + 14;
    column_.move(tagline_, int(std::lround(cx - tgW / 2.0)), int(std::lround(y)));
    y += tgH + free * 6 / 11;
    // 66 is half the bar's 132 width, which centres the bar.
    column_.move(*bar_, int(std::lround(cx - 66)), int(std::lround(y)));
    y += 8 + 14;
    column_.move(footer_, int(std::lround(cx - ftW / 2.0)), int(std::lround(y)));
}

void SplashScreen::setPhase(double t) {
    t_ = t;
    // u rises from 0 to 1 by mid-loop and falls back, so the tile bobs up to 8 pixels: t = 0.25
    // gives u = 0.5 and a lift of 4.
    const double u = t < 0.5 ? 2 * t : 2 - 2 * t;
    tile_->setLift(8 * easeInOutCubic(u));
    bar_->setFill(0.08 + 0.92 * easeInOutCubic(t));
}

void SplashScreen::startAnimation() {
    if (calm()) {
        setPhase(1.0); // full bar, tile at rest
        return;
    }
    // Guards against adding a second tick callback; startUs_ = -1 makes the first tick set the
    // time origin.
    if (tickId_)
        return;
    startUs_ = -1;
    tickId_ = add_tick_callback(sigc::mem_fun(*this, &SplashScreen::tick));
}

void SplashScreen::stopAnimation() {
    if (tickId_) {
        remove_tick_callback(tickId_);
        tickId_ = 0;
    }
}

bool SplashScreen::tick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const gint64 now = clock->get_frame_time();
    if (startUs_ < 0)
        startUs_ = now;
    if (calm()) {
        // Returning false removes the callback, so tickId_ is cleared first and stopAnimation does
        // not remove it again.
        tickId_ = 0;
        setPhase(1.0);
        return false;
    }
    const double elapsedMs = (now - startUs_) / 1000.0;
    // The elapsed time wraps into the loop: 3000 ms gives 600 / 2400 = 0.25.
    setPhase(std::fmod(elapsedMs, kLoopMs) / kLoopMs);
    return true;
}

} // namespace qv
