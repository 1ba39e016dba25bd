#pragma once
// The progress of a practice set above its question: one bead per question, amber for those
// answered, grey for the rest, or past twelve questions a single amber bar. A bead that turns
// amber does so over 250 ms, at once under reduced motion.

#include "src/ui/drawn_piece.h"

#include <glibmm/refptr.h>

namespace Gdk {
class FrameClock;
}

namespace qv {

class Beads : public Gtk::Box {
public:
    static constexpr unsigned kTurnMs = 250;
    static constexpr int kMaxBeads = 12;

    // filled of total answered; `before`: how many were filled on the page shown before, so
    // that only the beads filled since then change colour in view.
    Beads(int filled, int total, int before);

    int filled() const { return filled_; }
    int total() const { return total_; }
    bool bar() const { return total_ > kMaxBeads; }

private:
    class Row : public DrawnPiece {
    public:
        Row(Beads& owner) : owner_(owner) {}
        void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;

    protected:
        void naturalSize(double& w, double& h) const override;
        void on_map() override;
        void on_unmap() override;

    private:
        bool _tick(const Glib::RefPtr<Gdk::FrameClock>& clock);
        Beads& owner_;
        guint tick_ = 0;
        gint64 start_ = 0;
    };

    int filled_, total_, before_;
    double turn_ = 1; // 0 … 1: how far the newly filled beads have turned amber
};

} // namespace qv
