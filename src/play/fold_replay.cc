/*
 * Shows the paper-folding replay as a GTK box holding a square drawing, a caption and a Watch
 * again button, and also builds the dialog that holds it. Playback runs on the drawing's frame
 * clock. Each tick turns elapsed time into an animation value a from 0 to 1, and _show stores it.
 * The phase derived from that value picks the caption and the frame, which paintFrame draws
 * through foldFrame and the file-local sheet painter. Mapping starts the first run, unmapping
 * stops the tick, and a switch to reduced motion jumps to the end.
 */
#include "src/play/fold_replay.h"

#include "src/ui/calm.h"
#include "src/ui/control_key.h"
#include "src/ui/dialog.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Front and back faces of the paper; a flap turned over shows the darker back, so the viewer can
// tell which side is up.
const Color kLight = Color::rgb(0xE2E2E2); // 226
const Color kDark = Color::rgb(0xCBCBCB);  // 203

// Builds a closed path through the points without drawing it, so callers fill, stroke or clip it
// next; begin_new_path drops any path left over, and an empty list leaves an empty path with
// close_path skipped.
void polygon(const Cairo::RefPtr<Cairo::Context>& cr, const std::vector<V>& points) {
    cr->begin_new_path();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            cr->move_to(points[i].x, points[i].y);
        else
            cr->line_to(points[i].x, points[i].y);
    }
    if (!points.empty())
        cr->close_path();
}

// A sheet: filled, its holes white with a black rim where they lie on it, its edge in black.
// Points are mapped by `at` (the turn of a flap); line widths are in pixels (px = 1 / scale).
template <class Map>
void sheet(const Cairo::RefPtr<Cairo::Context>& cr, const FoldSheet& s, double px, Map at) {
    // The points are mapped once up front because the same outline is used three times: for the
    // fill, the clip and the edge.
    std::vector<V> region;
    for (V v : s.region)
        region.push_back(at(v));
    polygon(cr, region);
    paint::setColor(cr, s.back ? kDark : kLight);
    cr->fill();

    // The save/restore pair confines the clip to the holes, so the sheet's edge below is stroked
    // without it.
    cr->save();
    polygon(cr, region);
    cr->set_antialias(Cairo::ANTIALIAS_DEFAULT);
    cr->clip();
    std::vector<std::vector<V>> holes;
    for (const Hole& h : s.holes) {
        std::vector<V> outline;
        for (V v : holeOutline(h))
            outline.push_back(at(v));
        holes.push_back(std::move(outline));
    }
    // Each hole's outline is stroked 4 px wide and then filled white. The fill covers the inner
    // half, leaving a 2 px black rim outside the hole, and the clip hides rim and fill wherever a
    // hole runs past the sheet.
    cr->set_line_width(4 * px);
    paint::setColor(cr, Color::rgb(0x000000));
    for (const auto& h : holes) {
        polygon(cr, h);
        cr->stroke();
    }
    paint::setColor(cr, Color::rgb(0xFFFFFF));
    for (const auto& h : holes) {
        polygon(cr, h);
        cr->fill();
    }
    cr->restore();

    // The edge comes last so it lies over the rims of holes that touch it.
    polygon(cr, region);
    cr->set_line_width(2.5 * px);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    paint::setColor(cr, Color::rgb(0x000000));
    cr->stroke();
}

} // namespace

// n_ and totalMs_ are initialised from solution_, so solution_ has to stay declared before them in
// the class, as it is.
FoldReplay::FoldReplay(FoldSolution solution, std::string answer, int side)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), solution_(std::move(solution)),
      answer_(std::move(answer)), n_(int(solution_.folds.size())), totalMs_(foldReplayMs(n_)),
      drawing_(*this) {
    setControlKey(*this, "fold-replay");
    set_halign(Gtk::ALIGN_CENTER);
    drawing_.set_size_request(side, side);
    drawing_.set_halign(Gtk::ALIGN_CENTER);
    setAccessibleName(drawing_, "The paper being unfolded");
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(drawing_.gobj())))
        atk_object_set_role(a, ATK_ROLE_ANIMATION);
    pack_start(drawing_, Gtk::PACK_SHRINK);

    caption_.set_line_wrap(true);
    caption_.set_justify(Gtk::JUSTIFY_CENTER);
    // A one-character maximum keeps the label's natural width small, so its width comes from the
    // size request and long captions wrap within the drawing's side instead of widening the
    // dialog.
    caption_.set_max_width_chars(1);
    // Room for three lines, so the dialog keeps its size as the captions change.
    caption_.set_size_request(side, 72);
    caption_.set_valign(Gtk::ALIGN_START);
    caption_.get_style_context()->add_class("title-medium");
    caption_.set_margin_top(12);
    setControlKey(caption_, "fold-caption");
    // Read out as it changes.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(caption_.gobj())))
        atk_object_set_role(a, ATK_ROLE_STATUSBAR);
    pack_start(caption_, Gtk::PACK_SHRINK);

    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->pack_start(*iconLabel("replay", 20), Gtk::PACK_SHRINK);
    row->pack_start(*Gtk::make_managed<Gtk::Label>("Watch again"), Gtk::PACK_SHRINK);
    again_.add(*row);
    again_.get_style_context()->add_class("text-button");
    again_.set_relief(Gtk::RELIEF_NONE);
    again_.set_halign(Gtk::ALIGN_CENTER);
    again_.set_margin_top(8);
    setControlKey(again_, "watch-again");
    setAccessibleName(again_, "Watch again");
    again_.signal_clicked().connect([this] { play(); });
    pack_start(again_, Gtk::PACK_SHRINK);

    // The first frame and caption are set before the widget is shown, so a replay that never plays
    // still shows the folded sheet.
    _show(0);
    // Runs once, as soon as it is on screen; off screen it gets no frames, so it stops.
    signal_map().connect([this] {
        // started_ keeps a later remap from restarting the replay; after the first run, only Watch
        // again plays it.
        if (!started_) {
            started_ = true;
            play();
        }
    });
    signal_unmap().connect([this] { _stop(); });
    // Reduced motion asked for while it runs: straight to the end.
    calm_ = signalCalmChanged().connect([this](bool isCalm) {
        if (isCalm && running())
            seek(1);
    });
    show_all();
}

// The calm connection is dropped first so a reduced-motion change cannot call seek on a replay
// being destroyed; _stop then removes the tick callback.
FoldReplay::~FoldReplay() {
    calm_.disconnect();
    _stop();
}

// Any running tick is removed before a new one is added, so at most one callback drives value_.
// Unmapped, there are no frames to tick, so play only shows the start; under reduced motion it
// shows the end.
void FoldReplay::play() {
    _stop();
    if (calm() || !get_mapped()) {
        _show(calm() ? 1 : 0);
        return;
    }
    _show(0);
    // A start_ of zero makes the first tick take its own frame time as the start, so the clock
    // begins with the first frame drawn.
    start_ = 0;
    tick_ = drawing_.add_tick_callback(sigc::mem_fun(*this, &FoldReplay::_tick));
}

void FoldReplay::seek(double a) {
    _stop();
    _show(std::clamp(a, 0.0, 1.0));
}

bool FoldReplay::_tick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const gint64 now = clock->get_frame_time();
    if (!start_)
        start_ = now;
    // Frame times are in microseconds: dividing by 1000 gives milliseconds, and dividing by
    // totalMs_ gives a fraction. For example, 3.5 s into a 7000 ms replay, 3500000 / 1000 / 7000 =
    // 0.5.
    const double a = std::min(1.0, double(now - start_) / 1000.0 / totalMs_);
    _show(a);
    if (a < 1)
        return true;
    // Returning false removes the callback; tick_ is cleared here so running() turns false and
    // _stop has no id left to remove.
    tick_ = 0;
    return false;
}

void FoldReplay::_stop() {
    if (tick_)
        drawing_.remove_tick_callback(tick_);
    tick_ = 0;
}

// The phase is taken before and after storing a, so a redraw is queued only when the phase
// changes. a == 0 redraws as well, since value_ starts at 0 and the phase at 0 can equal the
// stored one while the drawing still needs a fresh frame. The caption is set only when its text
// differs.
void FoldReplay::_show(double a) {
    const FoldPhase before = phase();
    value_ = a;
    const FoldPhase now = phase();
    const std::string caption = foldCaption(solution_, answer_, now);
    if (caption_.get_text() != caption)
        caption_.set_text(caption);
    if (!(before == now) || a == 0)
        drawing_.queue_draw();
}

bool FoldReplay::Drawing::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    // The frame goes in the largest centred square, so a non-square allocation leaves equal
    // margins on the two long sides.
    const double w = std::min(get_allocated_width(), get_allocated_height());
    cr->translate((get_allocated_width() - w) / 2, (get_allocated_height() - w) / 2);
    paintFrame(cr, owner_.solution_, owner_.phase(), w);
    return true;
}

void FoldReplay::paintFrame(const Cairo::RefPtr<Cairo::Context>& cr, const FoldSolution& solution,
                            FoldPhase phase, double W) {
    // An 8% margin of W on each side keeps the sheet and its rims off the border: W = 312 gives w
    // ≈ 262 and an offset of ≈ 25.
    const double w = W - 0.16 * W;
    if (w <= 0)
        return;
    // After scaling to a unit square, one pixel is 1 / w user units, so line widths are given as
    // multiples of px.
    const double px = 1 / w;
    cr->save();
    cr->translate(0.08 * W, 0.08 * W);
    cr->scale(w, w);

    // Where the flat sheet will lie.
    cr->rectangle(0, 0, 1, 1);
    cr->set_line_width(px);
    paint::setColor(cr, Color::rgb(0x9E9E9E));
    cr->stroke();

    // The still sheet is drawn first, unmapped, and the turning flap goes over it through
    // frame.turn.
    const FoldFrame frame = foldFrame(solution, phase);
    sheet(cr, frame.still, px, [](V v) { return v; });
    if (frame.flap)
        sheet(cr, *frame.flap, px, [&frame](V v) { return frame.turn(v); });
    cr->restore();
}

namespace {
// Waits for the dialog's outcome and drops the value, which gives showFoldReplay a Task<void> that
// ends on close.
Task<void> closed(std::shared_ptr<Outcome> outcome) {
    co_await awaitAnswer<bool>(std::move(outcome));
}
} // namespace

Task<void> showFoldReplay(const Gtk::Widget& from, FoldSolution solution, std::string answer) {
    // The drawing shrinks in a short window so that the whole dialog fits.
    const Gtk::Widget* top = from.get_toplevel();
    const int height = top ? top->get_allocated_height() : 800;
    // The drawing gets what is left after 330 px for the rest of the dialog, kept between 150 and
    // 312: a 600 px window gives 270, 800 px gives 312 and 400 px gives 150.
    const int side = std::clamp(height - 330, 150, 312);
    auto* dialog = Gtk::make_managed<Dialog>("Watch it unfold", "fold-replay-dialog");
    dialog->panel().set_size_request(360, -1);
    auto* replay = Gtk::make_managed<FoldReplay>(std::move(solution), std::move(answer), side);
    dialog->body().pack_start(*replay, Gtk::PACK_SHRINK);
    Gtk::Button& close = dialog->addCancel("Close", "fold-replay-close");
    dialog->setDefault(close);
    return closed(Navigator::of(from).openModal(*dialog, from));
}

} // namespace qv
