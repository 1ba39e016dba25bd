/*
 * Runs each spawned task inside a root coroutine that frees its own frame. A scoped root is linked
 * into the scope's list with an iterator to its own entry before it is first resumed, and it
 * erases that entry when it finishes. Destroying the scope cancels its GCancellable and destroys
 * whatever roots remain.
 */
#include "engine/async/scope.h"

#include <glib.h>

namespace qv {

// A root frame: eager once resumed, removes itself from its scope when it ends and frees itself.
struct RootPromise;
struct Root {
    using promise_type = RootPromise;
    std::coroutine_handle<RootPromise> h;
};

struct RootPromise {
    TaskScope* scope = nullptr;
    std::list<std::coroutine_handle<>>::iterator self;

    Root get_return_object() {
        return Root{std::coroutine_handle<RootPromise>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Erasing through the stored iterator leaves other roots' iterators valid; detached roots have
    // no scope and skip this.
    std::suspend_never final_suspend() noexcept {
        if (scope)
            scope->roots_.erase(self);
        return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
};

namespace {

Root runRoot(Task<void> task, std::string what) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        g_warning("%s failed: %s", what.c_str(), e.what());
    } catch (...) {
        g_warning("%s failed", what.c_str());
    }
}

} // namespace

TaskScope::TaskScope() : cancellable_(g_cancellable_new()) {}

TaskScope::~TaskScope() {
    g_cancellable_cancel(cancellable_);
    // Destroying a root destroys the task frames it awaits; their awaitables clean up.
    while (!roots_.empty()) {
        auto h = roots_.front();
        roots_.pop_front();
        // Destroying a suspended root never reaches final_suspend, so its entry is popped here by
        // hand.
        h.destroy();
    }
    g_object_unref(cancellable_);
}

void TaskScope::spawn(Task<void> task, std::string what) {
    Root root = runRoot(std::move(task), std::move(what));
    roots_.push_back(root.h);
    root.h.promise().scope = this;
    root.h.promise().self = std::prev(roots_.end());
    root.h.resume();
}

void spawnDetached(Task<void> task, std::string what) {
    Root root = runRoot(std::move(task), std::move(what));
    root.h.resume();
}

} // namespace qv
