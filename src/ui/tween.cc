/*
 * Eases one value towards a target on the owner widget's frame clock, handing each step to the
 * apply callback. to() installs a tick callback that _onTick drives until the target is reached,
 * then clears the tick id and runs done. finish() and unmapping jump to the target, and cancel()
 * keeps the current value. _stop() removes any live tick first, so at most one runs at a time.
 */
#include "src/ui/tween.h"

#include "src/ui/calm.h"

#include <gtkmm/widget.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
// Cubic ease-out, fast at first and slow on landing: t = 0.5 gives 1 - 0.125 = 0.875 of the way.
double easeOut(double t) {
    return 1 - std::pow(1 - t, 3);
}
} // namespace

Tween::Tween(Gtk::Widget& owner, Apply apply, double value)
    : owner_(owner), apply_(std::move(apply)), value_(value), target_(value) {
    // A widget taken off screen gets no more frames: finish rather than hang half-way.
    unmapped_ = owner_.signal_unmap().connect([this] { finish(); });
}

Tween::~Tween() {
    unmapped_.disconnect();
    _stop();
}

void Tween::to(double target, unsigned ms, std::function<void()> done) {
    _stop();
    target_ = target;
    done_ = std::move(done);
    if (calm() || ms == 0 || !owner_.get_mapped() || value_ == target) {
        finish();
        return;
    }
    from_ = value_;
    ms_ = ms;
    start_ = 0;
    tick_ = owner_.add_tick_callback(sigc::mem_fun(*this, &Tween::_onTick));
}

void Tween::finish() {
    _stop();
    _set(target_);
    // done may destroy this Tween's owner; nothing is touched after it.
    if (auto done = std::exchange(done_, {}))
        done();
}

void Tween::cancel() {
    _stop();
    done_ = {};
    target_ = value_;
}

bool Tween::_onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const gint64 now = clock->get_frame_time();
    if (!start_)
        start_ = now;
    // Frame times are in microseconds, so with ms_ = 200 a frame 100000 µs after the first gives t
    // = 0.5.
    const double t = std::min(1.0, (now - start_) / 1000.0 / ms_);
    if (t < 1) {
        _set(from_ + (target_ - from_) * easeOut(t));
        return true;
    }
    tick_ = 0; // returning false removes the callback
    _set(target_);
    if (auto done = std::exchange(done_, {}))
        done();
    return false;
}

void Tween::_set(double v) {
    value_ = v;
    apply_(v);
}

void Tween::_stop() {
    if (tick_)
        owner_.remove_tick_callback(tick_);
    tick_ = 0;
}

} // namespace qv
