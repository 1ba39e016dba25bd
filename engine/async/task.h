#pragma once
// Coroutine tasks on the GLib main loop.
//
// A Task is lazy and move-only: it starts when awaited (or spawned into a TaskScope) and hands
// its result or exception to whoever awaits it. Destroying a Task destroys its frame and, with
// it, the frames it is awaiting: that is how work is cancelled. Every awaitable in this folder
// cleans up (removes its GSource, cancels its GCancellable) when its frame is destroyed, so no
// code after a co_await runs for an owner that has gone.
//
// GCC 12 miscompiles some coroutine code: keep lambdas and braced temporaries out of co_await
// operands, make coroutine lambdas capture nothing, and take coroutine parameters by value.

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace qv {

template <class T = void> class Task;

namespace detail {

struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        auto next = h.promise().continuation_;
        return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
};

struct PromiseBase {
    std::coroutine_handle<> continuation_;
    std::exception_ptr error_;
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error_ = std::current_exception(); }
};

template <class T> struct TaskPromise : PromiseBase {
    std::optional<T> value_;
    Task<T> get_return_object() noexcept;
    template <class U> void return_value(U&& v) { value_.emplace(std::forward<U>(v)); }
    T take() {
        if (error_)
            std::rethrow_exception(error_);
        return std::move(*value_);
    }
};

template <> struct TaskPromise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() {
        if (error_)
            std::rethrow_exception(error_);
    }
};

} // namespace detail

template <class T> class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;
    using value_type = T;

    Task() = default;
    explicit Task(Handle h) noexcept : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    explicit operator bool() const noexcept { return bool(h_); }
    bool done() const noexcept { return h_ && h_.done(); }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        h_.promise().continuation_ = awaiting;
        return h_;
    }
    T await_resume() { return h_.promise().take(); }

    // For the drivers in this folder: start or continue the frame by hand.
    Handle handle() const noexcept { return h_; }

private:
    void reset() noexcept {
        if (h_)
            h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
template <class T> Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
} // namespace detail

// Maps void to an empty value so results can be stored uniformly.
struct Unit {};
template <class T> using StoredResult = std::conditional_t<std::is_void_v<T>, Unit, T>;

} // namespace qv
