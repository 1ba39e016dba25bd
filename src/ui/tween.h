#pragma once
// A number that moves towards a target on a widget's frame clock, easing out, for the
// navigator's slides and fades. It jumps to the target when motion is calm or the widget is
// not on screen, so reduced motion and hidden widgets never wait for frames.

#include <gdkmm/frameclock.h>
#include <sigc++/connection.h>

#include <functional>

namespace Gtk {
class Widget;
}

namespace qv {

class Tween {
public:
    using Apply = std::function<void(double)>;
    Tween(Gtk::Widget& owner, Apply apply, double value = 0);
    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Moves to target over ms, then calls done (at once when it jumps). A new call replaces a
    // running one without calling the old done.
    void to(double target, unsigned ms, std::function<void()> done = {});
    // Jumps to the target of a running move and calls its done.
    void finish();
    // Stops where it is and forgets the done of a running move.
    void cancel();

    double value() const { return value_; }
    double target() const { return target_; }
    bool running() const { return tick_ != 0; }

private:
    bool _onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    void _set(double v);
    void _stop();

    Gtk::Widget& owner_;
    Apply apply_;
    double from_ = 0, value_ = 0, target_ = 0;
    gint64 start_ = 0;
    unsigned ms_ = 0;
    guint tick_ = 0;
    std::function<void()> done_;
    sigc::connection unmapped_;
};

} // namespace qv
