#pragma once
// Awaiting an operation that reports once through a callback (the plugins' style). The callback
// may come later on the main loop or at once; when the awaiting frame has gone, it is ignored.

#include "engine/async/task.h"

#include <functional>
#include <memory>

namespace qv {

template <class T> class CallbackCall {
public:
    using Start = std::function<void(std::function<void(T)>)>;
    explicit CallbackCall(Start start) : start_(std::move(start)), s_(std::make_shared<State>()) {}
    CallbackCall(const CallbackCall&) = delete;
    ~CallbackCall() { s_->handle = {}; }

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) {
        s_->handle = h;
        std::weak_ptr<State> weak = s_;
        start_([weak](T value) {
            auto s = weak.lock();
            if (!s || s->value)
                return;
            s->value.emplace(std::move(value));
            if (s->handle && s->suspended)
                std::exchange(s->handle, {}).resume();
        });
        // Answered at once: carry on without suspending.
        if (s_->value)
            return false;
        s_->suspended = true;
        return true;
    }
    T await_resume() { return std::move(*s_->value); }

private:
    struct State {
        std::coroutine_handle<> handle;
        bool suspended = false;
        std::optional<T> value;
    };
    Start start_;
    std::shared_ptr<State> s_;
};

} // namespace qv
