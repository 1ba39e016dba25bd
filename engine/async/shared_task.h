#pragma once
// A joinable shared operation: started once, awaited by any number of callers, keeps its
// outcome. Copies share one operation. Used for "join the running one" (pack openings and
// downloads).

#include "engine/async/task.h"

#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace qv {

namespace detail {
struct SharedDriver {
    struct promise_type {
        SharedDriver get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};
} // namespace detail

template <class T> class SharedTask {
    struct Waiter {
        std::coroutine_handle<> handle;
        bool registered = false;
    };
    struct State {
        bool done = false;
        std::optional<StoredResult<T>> value;
        std::exception_ptr error;
        std::list<Waiter*> waiters;
        std::vector<std::function<void()>> onDone;
    };

public:
    SharedTask() = default;
    // Starts the task at once.
    explicit SharedTask(Task<T> task) : s_(std::make_shared<State>()) {
        drive(s_, std::move(task));
    }

    explicit operator bool() const noexcept { return bool(s_); }
    bool done() const noexcept { return s_ && s_->done; }
    bool failed() const noexcept { return s_ && s_->done && s_->error; }

    // Runs fn once the operation has ended (at once when it already has).
    void onDone(std::function<void()> fn) {
        if (s_->done)
            fn();
        else
            s_->onDone.push_back(std::move(fn));
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> s) : s_(std::move(s)) {}
        Awaiter(const Awaiter&) = delete;
        ~Awaiter() {
            if (w_.registered)
                s_->waiters.remove(&w_);
        }
        bool await_ready() const noexcept { return s_->done; }
        void await_suspend(std::coroutine_handle<> h) {
            w_.handle = h;
            w_.registered = true;
            s_->waiters.push_back(&w_);
        }
        T await_resume() {
            if (s_->error)
                std::rethrow_exception(s_->error);
            if constexpr (!std::is_void_v<T>)
                return *s_->value;
        }

    private:
        std::shared_ptr<State> s_;
        Waiter w_;
    };

    Awaiter operator co_await() const { return Awaiter(s_); }

private:
    static detail::SharedDriver drive(std::shared_ptr<State> s, Task<T> task) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                s->value.emplace();
            } else {
                s->value.emplace(co_await task);
            }
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
        auto callbacks = std::move(s->onDone);
        for (auto& fn : callbacks)
            fn();
        // Each waiter is taken off the live list before it runs, so a waiter that destroys
        // another waiter's frame removes that one from the list too.
        while (!s->waiters.empty()) {
            Waiter* w = s->waiters.front();
            s->waiters.pop_front();
            w->registered = false;
            w->handle.resume();
        }
    }

    std::shared_ptr<State> s_;
};

} // namespace qv
