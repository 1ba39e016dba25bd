#pragma once
// The grown-ups' gate: a multiplication question in a dialog, three tries.

#include "engine/async/task.h"

#include <cstdint>
#include <functional>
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

// A uniform draw from the system's secure random source (getrandom).
std::uint32_t secureDraw(std::uint32_t n);

// Shows the gate over the page that holds `from`; true only when a grown-up answered right.
Task<bool> showParentalGate(const Gtk::Widget& from);

// Shows the gate; when it is passed and the page holding `from` is still on top, pushes the
// page that makePage builds (managed). True when the page was pushed.
Task<bool> pushBehindGate(Gtk::Widget& from, std::function<Gtk::Widget*()> makePage);

} // namespace qv
