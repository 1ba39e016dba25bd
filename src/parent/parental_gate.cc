#include "src/parent/parental_gate.h"

#include "src/ui/navigator.h"

namespace qv {

// Skeleton: the dialog replaces this; until then nobody passes.
std::string GateQuestion::text() const {
    return "What is " + std::to_string(a) + " \u00d7 " + std::to_string(b) + "?";
}

GateQuestion GateQuestion::random(const std::function<std::uint32_t(std::uint32_t n)>& draw) {
    GateQuestion q;
    q.a = 6 + int(draw(4));
    q.b = 6 + int(draw(7));
    return q;
}

std::uint32_t secureDraw(std::uint32_t) {
    return 0;
}

Task<bool> showParentalGate(const Gtk::Widget&) {
    co_return false;
}

Task<bool> pushBehindGate(Gtk::Widget& from, std::function<Gtk::Widget*()> makePage) {
    const bool passed = co_await showParentalGate(from);
    if (!passed || !Navigator::of(from).onTop(from))
        co_return false;
    Navigator::of(from).push(*makePage());
    co_return true;
}

} // namespace qv
