#pragma once
// The answer a page, dialog or sheet closes with, handed to whoever awaits it. What closes and
// what awaits share it, and either may go first: a frame destroyed while waiting is simply not
// resumed, and an answer given before anyone waits is kept.

#include "engine/async/task.h"

#include <glib.h>

#include <any>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace qv {

class Outcome {
public:
    bool done() const { return done_; }

    // Records the answer (empty: closed without one) and resumes the waiting frame, if any.
    // Only the first call counts. The waiting frame runs before this returns, so callers give
    // the answer last, when their own bookkeeping is finished.
    void resolve(std::any answer) {
        if (done_)
            return;
        done_ = true;
        answer_ = std::move(answer);
        if (auto h = std::exchange(waiting_, {}))
            h.resume();
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<Outcome> outcome) : outcome_(std::move(outcome)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() {
            if (handle_ && outcome_->waiting_ == handle_)
                outcome_->waiting_ = {};
        }
        bool await_ready() const noexcept { return outcome_->done_; }
        void await_suspend(std::coroutine_handle<> h) noexcept {
            handle_ = h;
            outcome_->waiting_ = h;
        }
        std::any await_resume() { return std::move(outcome_->answer_); }

    private:
        std::shared_ptr<Outcome> outcome_;
        std::coroutine_handle<> handle_;
    };

private:
    bool done_ = false;
    std::any answer_;
    std::coroutine_handle<> waiting_;
};

// Waits for the outcome and gives its answer as a T; none when it closed without an answer.
// An answer of another type is a programming error: it is reported and counts as none.
template <class T> Task<std::optional<T>> awaitAnswer(std::shared_ptr<Outcome> outcome) {
    Outcome::Awaiter wait(std::move(outcome));
    std::any answer = co_await wait;
    if (!answer.has_value())
        co_return std::nullopt;
    if (T* value = std::any_cast<T>(&answer))
        co_return std::optional<T>(std::move(*value));
    g_critical("An answer of type %s was awaited as another type", answer.type().name());
    co_return std::nullopt;
}

} // namespace qv
