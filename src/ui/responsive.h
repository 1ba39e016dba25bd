#pragma once
// The width rules that keep pages readable on small and wide windows.

#include <limits>

namespace Gtk {
class Widget;
}

namespace qv {

class Responsive {
public:
    explicit Responsive(double screenWidth) : screenWidth_(screenWidth) {}
    // Read from the window that holds w (its logical width); 0 wide when it has none.
    static Responsive of(const Gtk::Widget& w);

    double screenWidth() const { return screenWidth_; }
    bool wide() const { return screenWidth_ >= 1000; }
    // Unlimited (infinity) unless wide.
    double pageMaxWidth() const { return wide() ? 1400 : std::numeric_limits<double>::infinity(); }
    double readingWidth(double max = 560) const { return wide() ? 900 : max; }

private:
    double screenWidth_;
};

} // namespace qv
