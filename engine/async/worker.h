#pragma once
// Work on another thread, with its result awaited on the main loop. Values go in, values come
// out; the worker never touches the main thread's objects. When the awaiting frame is gone the
// result is dropped.

#include "engine/async/post.h"
#include "engine/async/task.h"

#include <glib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qv {

namespace detail {

template <class R> struct WorkState {
    std::mutex m;
    std::coroutine_handle<> handle; // main thread only
    bool alive = true;              // main thread only
    std::optional<StoredResult<R>> result;
    std::exception_ptr error;
    GMainContext* context = nullptr;
    // Run on the worker but released on the main thread: what it captured may own the worker.
    std::function<R()> fn;

    void finishOnWorker() {
        try {
            if constexpr (std::is_void_v<R>) {
                fn();
                result.emplace();
            } else {
                result.emplace(fn());
            }
        } catch (...) {
            error = std::current_exception();
        }
    }
};

template <class R> class WorkAwaiter {
public:
    using Post = std::function<void(std::function<void()>)>;
    WorkAwaiter(std::function<R()> fn, Post post)
        : fn_(std::move(fn)), post_(std::move(post)), s_(std::make_shared<WorkState<R>>()) {}
    WorkAwaiter(const WorkAwaiter&) = delete;
    ~WorkAwaiter() { s_->alive = false; }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        s_->handle = h;
        s_->context = g_main_context_ref_thread_default();
        auto s = s_;
        s->fn = std::move(fn_);
        post_([s]() mutable {
            s->finishOnWorker();
            postToContext(s->context, [s] { back(s); });
        });
    }
    StoredResult<R> await_resume() {
        if (s_->error)
            std::rethrow_exception(s_->error);
        return std::move(*s_->result);
    }

private:
    static void back(const std::shared_ptr<WorkState<R>>& s) {
        s->fn = nullptr;
        g_main_context_unref(s->context);
        if (s->alive)
            s->handle.resume();
    }
    std::function<R()> fn_;
    Post post_;
    std::shared_ptr<WorkState<R>> s_;
};

} // namespace detail

// One long-lived thread that runs jobs in order (for libraries that are not thread-safe).
class Worker {
public:
    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    template <class R> Task<StoredResult<R>> run(std::function<R()> fn) {
        co_return co_await detail::WorkAwaiter<R>(std::move(fn), postFn());
    }

private:
    std::function<void(std::function<void()>)> postFn();
    void post(std::function<void()> job);
    void loop();

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

// Runs fn on a thread of its own.
template <class R> Task<StoredResult<R>> runInThread(std::function<R()> fn) {
    auto post = [](std::function<void()> job) { std::thread(std::move(job)).detach(); };
    co_return co_await detail::WorkAwaiter<R>(std::move(fn), post);
}

} // namespace qv
