#pragma once
// The end of a round: the mascot on its podium, the stars won (or, for readers, the count and
// the share right), a remark, the next steps, and a folded round report for grown-ups.

#include "src/home/width_limit.h"
#include "src/play/done_text.h"
#include "src/ui/tween.h"

#include <gtkmm/flowbox.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct DoneActions {
    std::function<void()> nextRound;      // empty for a fixed list: no "Next round" button
    std::function<void()> reviewMistakes; // the button shows only when mistakes >= 1
    std::function<void()> back;           // "Back to sections"
};

class DonePage : public Gtk::ScrolledWindow {
public:
    DonePage(int right, int total, bool reader, std::vector<RoundAnswer> log, int mistakes,
             DoneActions actions);
    ~DonePage() override;

protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    Gtk::Widget* _hero(int right, int total, bool reader);
    Gtk::Widget* _buttons(int mistakes);
    void _showCoins(double value);

    DoneActions actions_;
    WidthLimit* column_ = nullptr;
    Gtk::FlowBox* buttons_ = nullptr;
    std::vector<Gtk::Widget*> coins_;
    std::unique_ptr<Tween> coinsIn_;
};

} // namespace qv
