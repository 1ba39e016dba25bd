#pragma once
// The round report for grown-ups on the done page: a folded tile that opens onto the round's
// score summary, its total time, a table by difficulty and one line per answer.

#include "src/play/done_text.h"

#include <gtkmm/box.h>
#include <gtkmm/expander.h>

#include <vector>

namespace qv {

class RoundReport : public Gtk::Box {
public:
    explicit RoundReport(const std::vector<RoundAnswer>& log);
    Gtk::Expander& tile() { return tile_; }

private:
    Gtk::Expander tile_;
};

} // namespace qv
