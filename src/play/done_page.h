#pragma once
// The end of a round: the mascot on its podium, the stars won (or, for readers, the count and
// the share right), a remark, the next steps, and a folded round report for grown-ups.

#include "content_model/item.h"

#include <gtkmm/scrolledwindow.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace qv {

// One answer of the round, in the order given.
struct RoundAnswer {
    Item item;
    std::string chosen;
    std::chrono::milliseconds took;
};

struct DoneActions {
    std::function<void()> nextRound;      // empty for a fixed list: no "Next round" button
    std::function<void()> reviewMistakes; // the button shows only when mistakes >= 1
    std::function<void()> back;           // "Back to sections"
};

class DonePage : public Gtk::ScrolledWindow {
public:
    DonePage(int right, int total, bool reader, std::vector<RoundAnswer> log, int mistakes,
             DoneActions actions);
};

} // namespace qv
