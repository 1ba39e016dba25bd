/*
 * Shows answered progress either as one TubeBar or as a Row of beads, as bar() decides. The
 * constructor clamps the counts: total to at least 0, filled to 0..total and before to 0..filled.
 * Beads from before up to filled fade from the empty colour to the filled one as turn_ goes from 0
 * to 1. A frame-clock tick started when the row is mapped drives turn_. calm() or unmapping sets
 * it straight to 1.
 */
#include "src/play/beads.h"

#include "src/play/practice_look.h"
#include "src/ui/calm.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"
#include "src/ui/theme.h"
#include "src/ui/tube_bar.h"

#include <gdkmm/frameclock.h>

#include <algorithm>

namespace qv {

namespace {
constexpr double kHeight = 12, kGap = 6;
} // namespace

Beads::Beads(int filled, int total, int before)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL), filled_(std::clamp(filled, 0, std::max(0, total))),
      total_(std::max(0, total)), before_(std::clamp(before, 0, filled_)) {
    setControlKey(*this, "beads");
    // One progress bar for screen readers, whatever is drawn.
    setAccessibleName(*this,
                      std::to_string(filled_) + " of " + std::to_string(total_) + " answered");
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
        atk_object_set_role(a, ATK_ROLE_PROGRESS_BAR);
    if (bar()) {
        auto* tube = Gtk::make_managed<TubeBar>(total_ ? double(filled_) / total_ : 0,
                                                beadColour(true, false), kHeight);
        tube->set_hexpand(true);
        pack_start(*tube, Gtk::PACK_EXPAND_WIDGET);
    } else {
        // turn_ starts at 0 only when some beads were newly filled; otherwise there is nothing to
        // animate.
        turn_ = before_ < filled_ ? 0 : 1;
        auto* row = Gtk::make_managed<Row>(*this);
        row->set_hexpand(true);
        pack_start(*row, Gtk::PACK_EXPAND_WIDGET);
    }
}

void Beads::Row::naturalSize(double& w, double& h) const {
    w = -1;
    h = kHeight;
}

void Beads::Row::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const int n = owner_.total_;
    if (n <= 0)
        return;
    const bool dark = Theme::of(*this).dark();
    // The width left after the gaps is split evenly, at least 1 each. For example, w 100 with 5
    // beads gives (100 − 24) ÷ 5 = 15.2.
    const double bead = std::max(1.0, (w - kGap * (n - 1)) / n);
    for (int i = 0; i < n; ++i) {
        Color c = beadColour(i < owner_.filled_, dark);
        // Newly filled beads blend from the empty colour toward the filled one by turn_.
        if (i >= owner_.before_ && i < owner_.filled_)
            c = beadColour(false, dark).lerp(c, owner_.turn_);
        paint::roundedRect(cr, i * (bead + kGap), 0, bead, h, h / 2);
        paint::setColor(cr, c);
        cr->fill();
    }
}

void Beads::Row::on_map() {
    DrawnPiece::on_map();
    // Nothing starts when the fade has already finished or a tick is already running.
    if (owner_.turn_ >= 1 || tick_)
        return;
    if (calm()) {
        owner_.turn_ = 1;
        return;
    }
    // Zero makes the first tick record the frame time as the start.
    start_ = 0;
    tick_ = add_tick_callback(sigc::mem_fun(*this, &Row::_tick));
}

void Beads::Row::on_unmap() {
    if (tick_)
        remove_tick_callback(tick_);
    tick_ = 0;
    // Unmapping leaves every bead fully filled, so mapping again does not replay the fade.
    owner_.turn_ = 1;
    DrawnPiece::on_unmap();
}

bool Beads::Row::_tick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const gint64 now = clock->get_frame_time();
    if (!start_)
        start_ = now;
    // Frame time is in microseconds. Dividing by 1000 gives milliseconds, and dividing by kTurnMs
    // gives the fraction, capped at 1.
    owner_.turn_ = calm() ? 1 : std::min(1.0, (now - start_) / 1000.0 / kTurnMs);
    queue_draw();
    if (owner_.turn_ >= 1) {
        tick_ = 0;
        return false;
    }
    return true;
}

} // namespace qv
