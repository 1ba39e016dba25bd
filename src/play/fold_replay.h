#pragma once
// The paper-folding replay: the folded sheet with its holes (or cut shape) opens one fold at a
// time, each flap turning over its fold line like a page, with a caption for every moment,
// until the flat sheet shows the answer. Reduced motion shows the end at once.

#include "content_model/generators/paper_folding.h"
#include "engine/async/task.h"
#include "src/play/fold_frames.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <string>

namespace qv {

class FoldReplay : public Gtk::Box {
public:
    // side: the drawing's width and height in pixels.
    FoldReplay(FoldSolution solution, std::string answer, int side = 312);
    ~FoldReplay() override;

    // Runs the replay from the folded picture (jumps to the end under reduced motion).
    void play();
    // Stops and shows the moment at animation value a (0 … 1 over the whole replay).
    void seek(double a);
    double value() const { return value_; }
    bool running() const { return tick_ != 0; }
    FoldPhase phase() const { return foldPhase(n_, value_); }
    unsigned totalMs() const { return totalMs_; }
    const FoldSolution& solution() const { return solution_; }

    // Draws one frame onto a square of side w.
    static void paintFrame(const Cairo::RefPtr<Cairo::Context>& cr, const FoldSolution& solution,
                           FoldPhase phase, double w);

private:
    class Drawing : public Gtk::DrawingArea {
    public:
        explicit Drawing(FoldReplay& owner) : owner_(owner) {}

    protected:
        bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

    private:
        FoldReplay& owner_;
    };

    void _show(double a);
    bool _tick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    void _stop();

    FoldSolution solution_;
    std::string answer_;
    int n_;
    unsigned totalMs_;
    Drawing drawing_;
    Gtk::Label caption_;
    Gtk::Button again_;
    double value_ = 0;
    guint tick_ = 0;
    gint64 start_ = 0;
    bool started_ = false;
    sigc::connection calm_;
};

// Opens the "Watch it unfold" dialog over the page holding `from`; ends when it closes.
Task<void> showFoldReplay(const Gtk::Widget& from, FoldSolution solution, std::string answer);

} // namespace qv
