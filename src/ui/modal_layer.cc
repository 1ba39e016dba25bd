/*
 * Shows a dialog or a sheet as an overlay: the scrim is the main child and the panel lies over it.
 * Both follow one tween value, shown_, which runs from 0 to 1. _apply stores that value, fades a
 * centred panel, redraws the scrim and asks for a new allocation, so on_get_child_position moves
 * the panel with it. The navigator drives the layer through _open and _retract. closeWith only
 * marks the layer closing and hands the answer to the navigator, which settles the outcome. A left
 * press and release both on the scrim closes a dismissible layer.
 */
#include "src/ui/modal_layer.h"

#include "src/ui/control_key.h"
#include "src/ui/navigator.h"
#include "src/ui/painting.h"
#include "src/ui/theme.h"

#include <gtkmm/window.h>

#include <algorithm>

namespace qv {

namespace {
constexpr unsigned kInMs = 220, kOutMs = 160;
constexpr double kScrimAlpha = 0.32;
// A dialog keeps this much of the window around it; a sheet leaves the top uncovered.
constexpr int kDialogRoom = 24, kDialogMinWidth = 280, kDialogMaxWidth = 560;
constexpr int kSheetTopRoom = 72, kSheetMaxWidth = 640;
// A dialog rises this far as it fades in.
constexpr double kDialogRise = 24;
} // namespace

ModalLayer::Scrim::Scrim(ModalLayer& layer) : layer_(layer) {
    // No window of its own: it draws on the parent, and being above its child it gets the button
    // events first.
    set_visible_window(false);
    set_above_child(true);
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
        atk_object_set_name(a, "Close");
}

bool ModalLayer::Scrim::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const Theme& theme = Theme::of(*this);
    // The darkness follows the tween, e.g. at shown 0.5 the scrim is drawn at alpha 0.16.
    paint::setColor(cr, theme.scheme.scrim.withAlpha(kScrimAlpha * layer_.shown_));
    cr->paint();
    return false;
}

bool ModalLayer::Scrim::on_button_press_event(GdkEventButton* event) {
    // A tap outside is a press and a release both on the scrim.
    if (event->type == GDK_BUTTON_PRESS && event->button == 1)
        pressed_ = true;
    // Every press is swallowed, so nothing on the pages beneath answers while the layer is up.
    return true;
}

bool ModalLayer::Scrim::on_button_release_event(GdkEventButton* event) {
    // The exchange clears the press either way. A release whose press began elsewhere, such as a
    // drag onto the scrim, does not close the layer.
    if (event->button == 1 && std::exchange(pressed_, false) && layer_.isOpen() &&
        layer_.dismissible())
        layer_.close();
    return true;
}

ModalLayer::ModalLayer(Gtk::Widget& panel, Placement placement, const std::string& scrimKey)
    : scrim_(*this), panel_(&panel), placement_(placement),
      motion_(*this, [this](double v) { _apply(v); }) {
    add(scrim_);
    add_overlay(panel);
    setControlKey(scrim_, scrimKey);
    // Starts out of sight: a dialog fully transparent and 24 below centre, a sheet just below the
    // bottom edge.
    _apply(0);
}

ModalLayer::~ModalLayer() = default;

void ModalLayer::closeWith(std::any answer) {
    if (!isOpen())
        return;
    // Set before handing over, so isOpen is already false and any later close returns at once.
    closing_ = true;
    navigator_->_closeModal(*this, std::move(answer));
}

void ModalLayer::_open(Navigator& navigator, std::shared_ptr<Outcome> outcome) {
    navigator_ = &navigator;
    outcome_ = std::move(outcome);
    // Opening runs over 220 ms; the panel enters as _apply is called with each value.
    motion_.to(1, kInMs);
    _focusIn();
}

void ModalLayer::_retract(std::function<void()> done) {
    closing_ = true;
    // Leaving: its controls no longer answer while it fades.
    panel_->set_sensitive(false);
    // Fades over 160 ms; done runs only when the tween reaches 0.
    motion_.to(0, kOutMs, std::move(done));
}

void ModalLayer::_focusIn() {
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    if (!window)
        return;
    // The chosen widget is used only while it is alive and inside the panel. grab_focus can still
    // fail, for example when it cannot take focus, hence the check.
    if (Gtk::Widget* w = initialFocus_.get(); w && w->is_ancestor(*panel_)) {
        w->grab_focus();
        if (window->get_focus() == w)
            return;
    }
    // Otherwise focus is cleared first, so moving forward lands on the panel's first focusable
    // widget.
    window->unset_focus();
    panel_->child_focus(Gtk::DIR_TAB_FORWARD);
}

void ModalLayer::_apply(double shown) {
    shown_ = shown;
    // Only a dialog fades; a sheet stays opaque and slides.
    if (placement_ == Placement::centre)
        panel_->set_opacity(shown);
    scrim_.queue_draw();
    queue_allocate();
}

bool ModalLayer::on_get_child_position(Gtk::Widget* widget, Gdk::Rectangle& allocation) {
    if (widget != panel_)
        return Gtk::Overlay::on_get_child_position(widget, allocation);
    const int width = get_allocated_width(), height = get_allocated_height();
    int minWidth = 0, naturalWidth = 0, minHeight = 0, naturalHeight = 0;
    panel_->get_preferred_width(minWidth, naturalWidth);
    int w, h, x, y;
    if (placement_ == Placement::centre) {
        // The widest a dialog may be is 560 or the window less 24 each side, and at least 1. In a
        // 400-wide window that is 352.
        const int widest = std::max(1, std::min(kDialogMaxWidth, width - 2 * kDialogRoom));
        // The natural width is raised to 280 and capped at widest: natural 200 gives 280, and
        // natural 400 gives 352 in a 400-wide window.
        w = std::min(std::max(naturalWidth, kDialogMinWidth), widest);
        // The panel's minimum width wins over the room, up to the window width: a minimum of 380
        // in a 400-wide window gives 380.
        w = std::max(w, std::min(minWidth, width));
        panel_->get_preferred_height_for_width(w, minHeight, naturalHeight);
        // The natural height is capped to leave 24 above and below, but never below the minimum
        // height (itself capped at the window).
        h = std::max(std::min(naturalHeight, height - 2 * kDialogRoom),
                     std::min(minHeight, height));
        x = (width - w) / 2;
        // The dialog sinks by the unshown part of the rise: shown 0 gives 24 below centre, shown
        // 0.5 gives 12.
        y = (height - h) / 2 + int((1 - shown_) * kDialogRise);
    } else {
        // Up to 640 wide, never narrower than its minimum or wider than the window.
        w = std::max(std::min(kSheetMaxWidth, width), std::min(minWidth, width));
        panel_->get_preferred_height_for_width(w, minHeight, naturalHeight);
        // At most the window less 72 at the top, unless the minimum height needs more.
        h = std::max(std::min(naturalHeight, height - kSheetTopRoom), std::min(minHeight, height));
        x = (width - w) / 2;
        // Slides up by its own height: with h 300 and shown 0.25 the top is 225 below its resting
        // place, and at shown 0 it is just off the bottom.
        y = height - h + int((1 - shown_) * h);
    }
    allocation.set_x(x);
    allocation.set_y(y);
    // A size of at least 1 keeps the allocation valid in a tiny window.
    allocation.set_width(std::max(1, w));
    allocation.set_height(std::max(1, h));
    return true;
}

} // namespace qv
