#pragma once
// TaskScope owns work started by a screen or service. Destroying the scope cancels its
// GCancellable and destroys every task still suspended in it, so nothing after a co_await
// runs for an owner that has gone. Declare it as the owner's last member so it goes first.

#include "engine/async/task.h"

#include <gio/gio.h>

#include <list>
#include <string>

namespace qv {

class TaskScope {
public:
    TaskScope();
    ~TaskScope();
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    // Starts the task at once; it runs until it ends or the scope is destroyed. An exception
    // that escapes the task is logged with `what` as its context.
    void spawn(Task<void> task, std::string what = "background task");

    // Cancelled when the scope is destroyed; hand it to GIO calls that should stop with it.
    GCancellable* cancellable() const noexcept { return cancellable_; }
    std::size_t running() const noexcept { return roots_.size(); }

private:
    friend struct RootPromise;
    std::list<std::coroutine_handle<>> roots_;
    GCancellable* cancellable_;
};

// Starts a task that belongs to nothing and runs until it ends; for work owned by objects that
// live for the whole run. Exceptions are logged.
void spawnDetached(Task<void> task, std::string what = "background task");

} // namespace qv
