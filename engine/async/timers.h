#pragma once
// Waiting on the main loop: delays, time limits, and running several tasks side by side.

#include "engine/async/errors.h"
#include "engine/async/task.h"

#include <glib.h>

#include <memory>
#include <tuple>
#include <vector>

namespace qv {

// co_await delay(ms): resumes after ms milliseconds; the timer goes with the awaiting frame.
class delay {
public:
    explicit delay(unsigned ms) : ms_(ms) {}
    delay(const delay&) = delete;
    ~delay() {
        if (source_)
            g_source_remove(source_);
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        handle_ = h;
        source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, ms_, &delay::fire, this, nullptr);
    }
    void await_resume() const noexcept {}

private:
    static gboolean fire(gpointer self) {
        auto* d = static_cast<delay*>(self);
        d->source_ = 0;
        d->handle_.resume();
        return G_SOURCE_REMOVE;
    }
    unsigned ms_;
    guint source_ = 0;
    std::coroutine_handle<> handle_;
};

namespace detail {

// A child frame driven by a combinator: suspended at its end until its owner destroys it.
struct ChildPromise;
struct Child {
    using promise_type = ChildPromise;
    std::coroutine_handle<ChildPromise> h;
    Child(std::coroutine_handle<ChildPromise> handle) : h(handle) {}
    Child(Child&& o) noexcept : h(std::exchange(o.h, {})) {}
    Child(const Child&) = delete;
    ~Child() {
        if (h)
            h.destroy();
    }
};

struct ChildPromise {
    std::coroutine_handle<> parent;
    int* remaining = nullptr;

    Child get_return_object() {
        return Child(std::coroutine_handle<ChildPromise>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<ChildPromise> h) noexcept {
            auto& p = h.promise();
            if (--*p.remaining == 0 && p.parent)
                return p.parent;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
};

template <class T>
Child runChild(Task<T> task, std::optional<StoredResult<T>>* out, std::exception_ptr* error) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            out->emplace();
        } else {
            out->emplace(co_await task);
        }
    } catch (...) {
        *error = std::current_exception();
    }
}

template <class... T> class WhenAll {
public:
    explicit WhenAll(Task<T>... tasks) : tasks_(std::move(tasks)...) {}
    WhenAll(WhenAll&&) = default;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> parent) {
        remaining_ = int(sizeof...(T)) + 1;
        children_.reserve(sizeof...(T));
        start(parent, std::index_sequence_for<T...>{});
        // The extra count keeps children that finish during start from resuming the parent.
        return --remaining_ != 0;
    }
    std::tuple<StoredResult<T>...> await_resume() {
        for (auto& e : errors_)
            if (e)
                std::rethrow_exception(e);
        return take(std::index_sequence_for<T...>{});
    }

private:
    template <std::size_t... I>
    void start(std::coroutine_handle<> parent, std::index_sequence<I...>) {
        (startOne<I>(parent), ...);
    }
    template <std::size_t I> void startOne(std::coroutine_handle<> parent) {
        auto& child = children_.emplace_back(
            runChild(std::move(std::get<I>(tasks_)), &std::get<I>(results_), &errors_[I]));
        child.h.promise().parent = parent;
        child.h.promise().remaining = &remaining_;
        child.h.resume();
    }
    template <std::size_t... I> std::tuple<StoredResult<T>...> take(std::index_sequence<I...>) {
        return {std::move(*std::get<I>(results_))...};
    }

    std::tuple<Task<T>...> tasks_;
    std::tuple<std::optional<StoredResult<T>>...> results_;
    std::exception_ptr errors_[sizeof...(T)];
    std::vector<Child> children_;
    int remaining_ = 0;
};

} // namespace detail

// Runs the tasks side by side and waits for all of them, even when one fails early; then
// rethrows the first failure in argument order, or gives every result (Unit for void).
template <class... T> Task<std::tuple<StoredResult<T>...>> whenAll(Task<T>... tasks) {
    co_return co_await detail::WhenAll<T...>(std::move(tasks)...);
}

// A task that ends after ms milliseconds.
Task<void> sleepFor(unsigned ms);

namespace detail {

template <class T> class Timeout {
public:
    Timeout(Task<T> task, unsigned ms) : task_(std::move(task)), ms_(ms) {}
    Timeout(const Timeout&) = delete;
    ~Timeout() {
        if (source_)
            g_source_remove(source_);
    }
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> parent) {
        remaining_ = 2;
        child_.emplace(runChild(std::move(task_), &result_, &error_));
        child_->h.promise().parent = parent;
        child_->h.promise().remaining = &remaining_;
        child_->h.resume();
        if (--remaining_ == 0)
            return false;
        parent_ = parent;
        source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, ms_, &Timeout::fire, this, nullptr);
        return true;
    }
    T await_resume() {
        if (source_) {
            g_source_remove(source_);
            source_ = 0;
        }
        if (timedOut_)
            throw TimeoutError();
        if (error_)
            std::rethrow_exception(error_);
        if constexpr (!std::is_void_v<T>)
            return std::move(*result_);
    }

private:
    static gboolean fire(gpointer self) {
        auto* t = static_cast<Timeout*>(self);
        t->source_ = 0;
        t->timedOut_ = true;
        t->child_.reset(); // cancels whatever the task was waiting for
        t->parent_.resume();
        return G_SOURCE_REMOVE;
    }
    Task<T> task_;
    unsigned ms_;
    std::optional<Child> child_;
    std::optional<StoredResult<T>> result_;
    std::exception_ptr error_;
    std::coroutine_handle<> parent_;
    guint source_ = 0;
    int remaining_ = 0;
    bool timedOut_ = false;
};

} // namespace detail

// Gives the task's outcome, or throws TimeoutError after ms milliseconds, destroying the task
// (and so cancelling what it waits for).
template <class T> Task<T> withTimeout(Task<T> task, unsigned ms) {
    co_return co_await detail::Timeout<T>(std::move(task), ms);
}

} // namespace qv
