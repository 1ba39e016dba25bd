#pragma once
// The score summary card: the title in capitals over four equal cells, accuracy, right, wrong
// and the average time per question.

#include "src/data/stats.h"

#include <gtkmm/box.h>

#include <string>

namespace qv {

class ScoreSummary : public Gtk::Box {
public:
    ScoreSummary(const Tally& tally, std::string title);
};

} // namespace qv
