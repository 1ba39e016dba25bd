#pragma once
// Awaiting GIO-style asynchronous calls (start with a callback, finish with a GAsyncResult).
//
//   auto bytes = co_await gioCall<GBytes*>(
//       [](GCancellable* c, GAsyncReadyCallback cb, gpointer d) { ... start ... },
//       [](GAsyncResult* r, GError** e) { return ..._finish(..., r, e); },
//       g_bytes_unref);
//
// The state shared with the callback outlives the awaiting frame: when the frame is destroyed
// first, the call is cancelled, the callback still finishes it and releases any result.

#include "engine/async/errors.h"
#include "engine/async/task.h"

#include <gio/gio.h>

#include <functional>
#include <memory>

namespace qv {

template <class R> class GioCall {
public:
    using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;
    using Finish = std::function<R(GAsyncResult*, GError**)>;
    using Release = std::function<void(R)>;

    GioCall(Start start, Finish finish, Release release, GCancellable* outer)
        : s_(std::make_shared<State>()) {
        s_->start = std::move(start);
        s_->finish = std::move(finish);
        s_->release = std::move(release);
        s_->cancellable = g_cancellable_new();
        if (outer)
            s_->outerId = g_cancellable_connect(outer, G_CALLBACK(&GioCall::cancelInner),
                                                g_object_ref(s_->cancellable), g_object_unref);
        s_->outer = outer ? G_CANCELLABLE(g_object_ref(outer)) : nullptr;
    }
    GioCall(const GioCall&) = delete;
    ~GioCall() {
        if (s_ && s_->pending) {
            s_->handle = {};
            g_cancellable_cancel(s_->cancellable);
        }
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        s_->handle = h;
        s_->pending = true;
        s_->start(s_->cancellable, &GioCall::done, new std::shared_ptr<State>(s_));
    }
    R await_resume() {
        if (s_->error)
            throw GioError::take(std::exchange(s_->error, nullptr));
        return std::move(*s_->result);
    }

private:
    struct State {
        Start start;
        Finish finish;
        Release release;
        GCancellable* cancellable = nullptr;
        GCancellable* outer = nullptr;
        gulong outerId = 0;
        std::coroutine_handle<> handle;
        bool pending = false;
        std::optional<R> result;
        GError* error = nullptr;
        ~State() {
            if (outer) {
                g_cancellable_disconnect(outer, outerId);
                g_object_unref(outer);
            }
            g_object_unref(cancellable);
            if (error)
                g_error_free(error);
        }
    };

    static void cancelInner(GCancellable*, gpointer inner) {
        g_cancellable_cancel(G_CANCELLABLE(inner));
    }

    static void done(GObject*, GAsyncResult* res, gpointer data) {
        std::unique_ptr<std::shared_ptr<State>> keep(static_cast<std::shared_ptr<State>*>(data));
        auto s = *keep;
        s->pending = false;
        GError* error = nullptr;
        R value = s->finish(res, &error);
        if (!s->handle) {
            // The awaiting frame is gone: nobody will take the result.
            if (!error && s->release)
                s->release(std::move(value));
            if (error)
                g_error_free(error);
            return;
        }
        if (error)
            s->error = error;
        else
            s->result.emplace(std::move(value));
        std::exchange(s->handle, {}).resume();
    }

    std::shared_ptr<State> s_;
};

template <class R>
GioCall<R> gioCall(typename GioCall<R>::Start start, typename GioCall<R>::Finish finish,
                   typename GioCall<R>::Release release = nullptr, GCancellable* outer = nullptr) {
    return GioCall<R>(std::move(start), std::move(finish), std::move(release), outer);
}

} // namespace qv
