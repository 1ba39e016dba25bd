#pragma once
// Test helpers: run the main loop until a task ends. Tests only; product code never nests loops.

#include "engine/async/scope.h"
#include "engine/async/task.h"

#include <glib.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace qv::testing {

// Iterates the default main context until done() or the wall-clock limit passes.
bool pumpUntil(const std::function<bool()>& done, int limitMs = 20000);
// Iterates the default main context for about ms milliseconds.
void pumpFor(int ms);

template <class T> StoredResult<T> runSync(Task<T> task, int limitMs = 60000) {
    std::optional<StoredResult<T>> result;
    std::exception_ptr error;
    bool finished = false;
    {
        TaskScope scope;
        scope.spawn([](Task<T> t, std::optional<StoredResult<T>>* out, std::exception_ptr* err,
                       bool* fin) -> Task<void> {
            try {
                if constexpr (std::is_void_v<T>) {
                    co_await t;
                    out->emplace();
                } else {
                    out->emplace(co_await t);
                }
            } catch (...) {
                *err = std::current_exception();
            }
            *fin = true;
        }(std::move(task), &result, &error, &finished));
        if (!pumpUntil([&] { return finished; }, limitMs))
            throw std::runtime_error("runSync: the task did not finish in time");
    }
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

} // namespace qv::testing
