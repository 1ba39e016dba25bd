/*
 * Draws a tappable key as a rounded face over a darker edge that lies depth pixels lower, and
 * animates the face sinking while the button's active state is set. Changes to the state flags
 * feed _press, which records the start and target offsets and starts a frame tick. _onTick eases
 * offset_ toward the target and runs the ripple started by a primary-button press, and it stops
 * itself once neither is moving. paint draws the base and the face through two layer caches, which
 * on_unmap empties, and on_draw then draws the child shifted by the same offset so it sinks with
 * the face.
 */
#include "src/ui/press_key.h"

#include "src/ui/calm.h"
#include "src/ui/control_key.h"
#include "src/ui/layer_cache.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// How long the sink or rise takes, in milliseconds. Elapsed times come from g_get_monotonic_time
// in microseconds and are divided by 1000 before being compared with this.
constexpr double kPressMs = 90;
// How long the ripple lives. It grows and fades over this span, and _onTick stops ticking for it
// once the span has passed.
constexpr double kRippleMs = 450;

// The key paints itself; the button styling of the theme must not add to it.
Glib::RefPtr<Gtk::CssProvider> plainButton() {
    // Built on first use and shared by every key. It is added at application priority plus 50, so
    // it outranks style sheets loaded at plain application priority.
    static Glib::RefPtr<Gtk::CssProvider> provider = [] {
        auto p = Gtk::CssProvider::create();
        p->load_from_data("button { padding: 0; border-width: 0; margin: 0; min-width: 0;"
                          " min-height: 0; background-image: none; background-color: transparent;"
                          " box-shadow: none; outline-width: 0; color: inherit;"
                          " font-family: inherit; font-size: inherit; font-weight: inherit;"
                          " transition: none; }");
        return p;
    }();
    return provider;
}

// Cubic ease-out, which moves fast at the start and slows toward the end. t is clamped, so a late
// frame gives exactly 1. Example: t = 0.5 gives 1 - 0.5³ = 0.875.
double easeOut(double t) {
    return 1.0 - std::pow(1.0 - std::clamp(t, 0.0, 1.0), 3.0);
}

} // namespace

PressKey::PressKey(Gtk::Widget* content, Options options) : options_(std::move(options)) {
    get_style_context()->add_provider(plainButton(), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 50);
    get_style_context()->add_class("press-key");
    set_relief(Gtk::RELIEF_NONE);
    signal_state_flags_changed().connect(sigc::mem_fun(*this, &PressKey::_onStateFlags));
    // Gtk::manage hands the content to this button, so the content is destroyed along with the
    // key.
    if (content)
        add(*Gtk::manage(content));
    // Only a key with onTap reacts to clicks. Any other key cannot take focus and is reported to
    // accessibility as a panel, which matches depth() being 0 for it.
    if (pressable()) {
        signal_clicked().connect([this] {
            if (options_.onTap)
                options_.onTap();
        });
    } else {
        set_can_focus(false);
        if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
            atk_object_set_role(a, ATK_ROLE_PANEL);
    }
    if (!options_.controlKey.empty())
        setControlKey(*this, options_.controlKey);
}

// Falls back to the theme's surface colour, so a key without its own face colour follows theme
// changes.
Color PressKey::face() const {
    return options_.face ? *options_.face : Theme::of(*this).scheme.surfaceContainerLowest;
}

// Without an explicit edge colour, the edge is the face with its HSL lightness lowered by 0.14, so
// the edge follows the face.
Color PressKey::edge() const {
    return options_.edge ? *options_.edge : shade(face(), -0.14);
}

// The width is the child's width plus the margin on both sides. Depth adds height only. Example:
// margin 16 and a child 100 wide give 132.
void PressKey::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child(); child && child->get_visible())
        child->get_preferred_width(minimum, natural);
    int extra = int(std::ceil(2 * options_.margin));
    minimum += extra;
    natural += extra;
}

void PressKey::get_preferred_height_vfunc(int& minimum, int& natural) const {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child(); child && child->get_visible())
        child->get_preferred_height(minimum, natural);
    // The height also reserves the depth strip under the face. Example: margin 16, depth 6 and a
    // child 40 high give 40 + ceil(38) = 78.
    int extra = int(std::ceil(2 * options_.margin + depth()));
    minimum += extra;
    natural += extra;
}

void PressKey::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
    minimum = natural = 0;
    // The child is asked for its height at the width left inside both margins, never less than 0.
    if (const Gtk::Widget* child = get_child(); child && child->get_visible())
        child->get_preferred_height_for_width(
            std::max(0, width - int(std::ceil(2 * options_.margin))), minimum, natural);
    int extra = int(std::ceil(2 * options_.margin + depth()));
    minimum += extra;
    natural += extra;
}

// The width does not depend on height, so the given height is ignored.
void PressKey::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
    get_preferred_width_vfunc(minimum, natural);
}

void PressKey::on_size_allocate(Gtk::Allocation& a) {
    // The button places its input window; the child goes inside the margins of the face.
    Gtk::Button::on_size_allocate(a);
    const int m = int(options_.margin);
    if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
        // The child sits one margin in from the top-left corner, and its height leaves out the
        // depth strip under the face. Both sizes are kept at least 1.
        Gtk::Allocation c(a.get_x() + m, a.get_y() + m, std::max(1, a.get_width() - 2 * m),
                          std::max(1, a.get_height() - 2 * m - int(std::ceil(depth()))));
        child->size_allocate(c);
    }
    // Room for the soft shadow and the focus ring.
    set_clip(
        Gtk::Allocation(a.get_x() - 24, a.get_y() - 24, a.get_width() + 48, a.get_height() + 48));
}

// Lays the key out in a w × h box. The face fills the top h - d, and the base is the same rounded
// shape moved d lower, so at rest a d-thick band of edge shows under the face. offset_ (b) moves
// the face, the ripple and the focus ring down, but never the base.
void PressKey::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const double d = depth();
    const double b = offset_;
    const double faceH = h - d;
    const Color faceColor = face();
    const Color edgeColor = edge();
    const double r = options_.radius;
    // The soft shadow appears only in the light theme and only on pressable keys.
    const bool softShadow = !Theme::of(*this).dark() && pressable();

    // The soft shadow and the edge stay where they are while the face sinks (both lie d below
    // the face at rest), so they are kept together.
    auto paintBase = [&](const Cairo::RefPtr<Cairo::Context>& c) {
        if (softShadow) {
            // A glowing key casts an amber shadow; any other key casts a faint green one.
            Color soft =
                options_.glow ? brand::amber.withAlpha(0.35) : brand::deepGreen.withAlpha(0.14);
            paint::boxShadow(c, 0, 0, w, faceH, r, {soft, 0, d + 6, 18, -6});
        }
        paint::roundedRect(c, 0, d, w, faceH, r);
        paint::setColor(c, edgeColor);
        c->fill();
    };
    // A flat key (depth 0) draws no base, because its face covers the whole box.
    if (d > 0) {
        LayerCache::Key baseKey;
        // The key lists every input to paintBase, so the cached picture is redrawn when any of
        // them changes. The cached area reaches 24 px past each side to hold the shadow, the same
        // room the clip leaves in on_size_allocate.
        baseKey << w << h << d << r << edgeColor << double(softShadow) << double(options_.glow);
        base_.paint(cr, baseKey, -24, -24, w + 48, h + 48, paintBase);
    }

    auto paintFace = [&](const Cairo::RefPtr<Cairo::Context>& c) {
        paint::roundedRect(c, 0, 0, w, faceH, r);
        // The gradient runs from a slightly lighter top (lightness +0.05) down to the plain face
        // colour at the bottom.
        auto g = Cairo::LinearGradient::create(0, 0, 0, faceH);
        Color top = shade(faceColor, 0.05);
        g->add_color_stop_rgba(0, top.r, top.g, top.b, top.a);
        g->add_color_stop_rgba(1, faceColor.r, faceColor.g, faceColor.b, faceColor.a);
        c->set_source(g);
        c->fill();
    };
    cr->save();
    cr->translate(0, b);
    // At rest and fully pressed the face is copied; the few frames between draw it afresh
    // rather than keep a picture for every step.
    if (b == 0 || b == offsetTo_) {
        // The offset is left out of this key because the translate above already places the cached
        // picture.
        LayerCache::Key faceKey;
        faceKey << w << faceH << r << faceColor;
        face_.paint(cr, faceKey, 0, 0, w, faceH, paintFace);
    } else {
        paintFace(cr);
    }
    cr->restore();

    if (ripple_.active) {
        // Progress runs from 0 to 1 over kRippleMs. A frame drawn after the end shows no ripple.
        double t = (g_get_monotonic_time() - ripple_.start) / 1000.0 / kRippleMs;
        if (t < 1) {
            cr->save();
            paint::roundedRect(cr, 0, b, w, faceH, r);
            cr->clip();
            // Reach is the distance from the touch point to the farthest corner, so the fully
            // grown circle covers the whole key. Example: a touch at (20, 10) in a 200 × 60 key
            // gives hypot(180, 50) ≈ 186.8.
            const double reach =
                std::hypot(std::max(ripple_.x, w - ripple_.x), std::max(ripple_.y, h - ripple_.y));
            // Ink shows darker on a light face and lighter on a dark one.
            const bool lightFace =
                0.2126 * faceColor.r + 0.7152 * faceColor.g + 0.0722 * faceColor.b > 0.5;
            // The ink fades linearly to nothing as t reaches 1. A light face gets black ink at
            // 0.10, and a dark face gets white ink at 0.18.
            const double alpha = (lightFace ? 0.10 : 0.18) * (1.0 - t);
            // ripple_.y was stored relative to the face at rest, so adding b keeps the circle
            // centred on the moving face.
            cr->arc(ripple_.x, ripple_.y + b, reach * easeOut(t), 0, 2 * M_PI);
            cr->set_source_rgba(lightFace ? 0 : 1, lightFace ? 0 : 1, lightFace ? 0 : 1, alpha);
            cr->fill();
            cr->restore();
        }
    }
    if (has_visible_focus()) {
        // The ring is drawn 1.5 px outside the face, and its radius grows by the same amount so
        // the curve stays parallel to the face.
        paint::roundedRect(cr, -1.5, b - 1.5, w + 3, faceH + 3, r + 1.5);
        cr->set_line_width(3);
        paint::setColor(cr, brand::amber);
        cr->stroke();
    }
}

// Returning true keeps Button's own drawing from running. The child is drawn shifted by offset_,
// so it moves with the face.
bool PressKey::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->save();
    paint(cr, get_allocated_width(), get_allocated_height());
    cr->restore();
    if (Gtk::Widget* child = get_child()) {
        cr->save();
        cr->translate(0, offset_);
        propagate_draw(*child, cr);
        cr->restore();
    }
    return true;
}

void PressKey::_onStateFlags(Gtk::StateFlags) {
    // The pressed look follows GTK's active flag, so any change to that flag moves the face, not
    // only mouse presses.
    _press((get_state_flags() & Gtk::STATE_FLAG_ACTIVE) != 0);
}

void PressKey::on_unmap() {
    // The cached pictures are dropped while the key is off screen and are rebuilt on the next
    // draw.
    base_.clear();
    face_.clear();
    Gtk::Button::on_unmap();
}

bool PressKey::on_button_press_event(GdkEventButton* event) {
    // Calm mode skips the ripple. The event still goes on to Button, so clicks and the active flag
    // keep working.
    if (pressable() && !calm() && event->button == GDK_BUTTON_PRIMARY) {
        // y is stored minus the current offset, which makes it relative to the face's rest
        // position.
        ripple_ = {event->x, event->y - offset_, g_get_monotonic_time(), true};
        _startTicking();
    }
    return Gtk::Button::on_button_press_event(event);
}

void PressKey::_press(bool down) {
    // Repeated states and non-pressable keys are ignored. The target is depth - 1, so a fully
    // pressed face still leaves 1 px of edge showing; with depth 6 the face moves from 0 to 5.
    // Because the animation starts from the current offset_, a release in the middle of a sink
    // reverses smoothly.
    if (!pressable() || down == pressed_)
        return;
    pressed_ = down;
    offsetFrom_ = offset_;
    offsetTo_ = down ? depth() - 1 : 0;
    // Calm mode jumps straight to the target without animating.
    if (calm()) {
        offset_ = offsetTo_;
        queue_draw();
        return;
    }
    pressStart_ = g_get_monotonic_time();
    _startTicking();
}

void PressKey::_startTicking() {
    // Only one tick callback runs at a time; a tickId_ of 0 means none is registered.
    if (tickId_)
        return;
    tickId_ = add_tick_callback(sigc::mem_fun(*this, &PressKey::_onTick));
    queue_draw();
}

// Returning true keeps the ticks coming. tickId_ is set to 0 before returning false, so the next
// _startTicking registers a new callback.
bool PressKey::_onTick(const Glib::RefPtr<Gdk::FrameClock>&) {
    const gint64 now = g_get_monotonic_time();
    bool more = false;
    if (offset_ != offsetTo_) {
        double t = (now - pressStart_) / 1000.0 / kPressMs;
        // Example: moving from 0 to 5 at t = 0.5 gives 5 × 0.875 = 4.375.
        offset_ = t >= 1 ? offsetTo_ : offsetFrom_ + (offsetTo_ - offsetFrom_) * easeOut(t);
        more = offset_ != offsetTo_;
    }
    if (ripple_.active) {
        if ((now - ripple_.start) / 1000.0 >= kRippleMs)
            ripple_.active = false;
        else
            more = true;
    }
    queue_draw();
    if (!more)
        tickId_ = 0;
    return more;
}

} // namespace qv
