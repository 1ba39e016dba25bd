#pragma once
// The grown-ups' gate: a multiplication question in a dialog, three tries.

#include "engine/async/task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace qv {

struct GateQuestion {
    int a = 6;
    int b = 6;
    // "What is 7 × 8?"
    std::string text() const;
    int answer() const { return a * b; }
    // a from 6 to 9, then b from 6 to 12; draw(n) gives a uniform whole number in 0 … n-1.
    static GateQuestion random(const std::function<std::uint32_t(std::uint32_t n)>& draw);
};

// A uniform draw in 0 … n-1 (0 when n is 0) from the system's secure random source
// (getrandom), without the bias of a plain remainder.
std::uint32_t secureDraw(std::uint32_t n);

// What the gate's dialog knows and decides, apart from its widgets: the question, the tries
// left and the complaint under the answer field.
class GateState {
public:
    using Draw = std::function<std::uint32_t(std::uint32_t n)>;
    static constexpr int kTries = 3;

    explicit GateState(Draw draw = secureDraw);

    enum class Verdict {
        right,    // close with true
        tryAgain, // a new question and the complaint; the field is cleared
        out,      // no tries left: close with false
    };
    // Checks the field's text: a decimal whole number once trimmed; anything else is wrong.
    Verdict check(const std::string& answer);

    const GateQuestion& question() const { return _q; }
    int triesLeft() const { return _tries; }
    // "That isn't right. 2 tries left." after a wrong answer; empty before any.
    const std::string& error() const { return _error; }

private:
    Draw draw_;
    GateQuestion _q;
    int _tries = kTries;
    std::string _error;
};

// Shows the gate over the page that holds `from`; true only when a grown-up answered right.
// The dialog opens at the call; the task only waits for it. The questions come from the secure
// source; only pictures of the gate (the tour) draw them from elsewhere.
Task<bool> showParentalGate(const Gtk::Widget& from, GateState::Draw draw = secureDraw);

// Shows the gate; when it is passed and the page holding `from` is still on top, pushes the
// page that makePage builds (managed). True when the page was pushed.
Task<bool> pushBehindGate(Gtk::Widget& from, std::function<Gtk::Widget*()> makePage);

} // namespace qv
