#pragma once
// The tally table: a heading, then one row per label with its bar, right and wrong counts, the
// percentage and (optionally) the average time, and a Total row under two rows or more.

#include "src/data/stats.h"

#include <gtkmm/box.h>

#include <string>
#include <utility>
#include <vector>

namespace qv {

class TallyTable : public Gtk::Box {
public:
    TallyTable(std::string title, std::vector<std::pair<std::string, Tally>> rows, bool showTime);
};

} // namespace qv
