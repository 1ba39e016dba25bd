/*
 * A one-shot signal that one coroutine awaits: signal or fail settles it once, and later settles
 * are ignored. Settling never resumes the waiter inline; a queued GLib idle resumes it from the
 * main loop, and the resumed waiter returns or throws the failure as std::runtime_error.
 */
#include "src/audio/completion.h"

#include <glib.h>

#include <stdexcept>

namespace qv {

struct Completion::State {
    bool signalled = false;
    std::optional<std::string> error;
    std::coroutine_handle<> waiter;
    guint idle = 0;

    ~State() {
        if (idle)
            g_source_remove(idle);
    }
};

class Completion::Awaiter {
public:
    explicit Awaiter(std::shared_ptr<State> s) : _s(std::move(s)) {}
    Awaiter(const Awaiter&) = delete;
    // A waiter frame destroyed before the idle runs unregisters itself, so the idle never resumes
    // a dead coroutine.
    ~Awaiter() {
        if (_s->waiter == _h)
            _s->waiter = {};
    }
    // Settled with the idle still queued counts as not ready, so the idle resumes the waiter
    // instead of racing it.
    bool await_ready() const noexcept { return _s->signalled && !_s->idle; }
    void await_suspend(std::coroutine_handle<> h) {
        _h = h;
        _s->waiter = h;
    }
    void await_resume() const {
        if (_s->error)
            throw std::runtime_error(*_s->error);
    }

private:
    std::shared_ptr<State> _s;
    std::coroutine_handle<> _h;
};

Completion::Completion() : _s(std::make_shared<State>()) {}

bool Completion::signalled() const {
    return _s->signalled;
}

void Completion::signal() {
    _settle(std::nullopt);
}

void Completion::fail(std::string message) {
    _settle(std::move(message));
}

void Completion::_settle(std::optional<std::string> error) {
    if (_s->signalled)
        return;
    _s->signalled = true;
    _s->error = std::move(error);
    // The idle holds only a weak reference: a state that has gone cancels nothing it needs.
    auto* weak = new std::weak_ptr<State>(_s);
    _s->idle = g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto s = static_cast<std::weak_ptr<State>*>(data)->lock();
            if (s) {
                s->idle = 0;
                if (auto h = std::exchange(s->waiter, {}))
                    h.resume();
            }
            return G_SOURCE_REMOVE;
        },
        weak, [](gpointer data) { delete static_cast<std::weak_ptr<State>*>(data); });
}

Task<void> Completion::wait() {
    // The copy keeps the state alive while the coroutine is suspended, even if this Completion
    // goes.
    auto s = _s;
    co_await Awaiter(s);
}

} // namespace qv
