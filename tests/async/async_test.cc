// The coroutine core: tasks, scopes, shared operations, delays, whenAll, time-outs, GIO, HTTP
// and worker threads on the GLib main loop.

#include "engine/async/gio.h"
#include "engine/async/http.h"
#include "engine/async/scope.h"
#include "engine/async/shared_task.h"
#include "engine/async/timers.h"
#include "engine/async/worker.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using namespace qv;
using qv::testing::pumpFor;
using qv::testing::pumpUntil;
using qv::testing::runSync;

namespace {

// answer completes without suspending, while later and failing first suspend on a timer. So
// failing's exception surfaces only after a turn of the main loop.
Task<int> answer(int v) {
    co_return v;
}
Task<int> later(int v, unsigned ms) {
    co_await delay(ms);
    co_return v;
}
Task<int> failing(std::string why) {
    co_await delay(1);
    throw std::runtime_error(why);
}
// Mixes an immediate await and a suspending one: 2 + 3 gives 5.
Task<int> sum() {
    int a = co_await answer(2);
    int b = co_await later(3, 5);
    co_return a + b;
}
Task<void> markAfter(int* flag, unsigned ms) {
    co_await delay(ms);
    *flag = 1;
}

} // namespace

TEST(Task, IsLazyAndDeliversResults) {
    int flag = 0;
    // Creating the task runs none of its body. A 0 ms delay pumped for 10 ms must still leave flag
    // at 0 until runSync awaits the task.
    Task<void> t = markAfter(&flag, 0);
    pumpFor(10);
    EXPECT_EQ(flag, 0) << "a task must not start before it is awaited";
    runSync(std::move(t));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(runSync(sum()), 5);
}

TEST(Task, DeliversExceptionsToTheAwaiter) {
    try {
        runSync(failing("boom"));
        FAIL() << "expected an exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "boom");
    }
}

TEST(TaskScope, DestroyingTheScopeCancelsSuspendedWork) {
    int flag = 0;
    {
        TaskScope scope;
        // The 20 ms delay is still pending when the scope ends at 5 ms. Pumping 60 ms more gives
        // the timer time to fire if it were still tied to the frame.
        scope.spawn(markAfter(&flag, 20));
        EXPECT_EQ(scope.running(), 1u);
        pumpFor(5);
    }
    pumpFor(60);
    EXPECT_EQ(flag, 0) << "code after a co_await ran for a destroyed scope";
}

TEST(TaskScope, FinishedTasksLeaveTheScope) {
    int flag = 0;
    TaskScope scope;
    scope.spawn(markAfter(&flag, 1));
    ASSERT_TRUE(pumpUntil([&] { return flag == 1; }));
    EXPECT_EQ(scope.running(), 0u);
}

TEST(TaskScope, CancelsGioCallsInFlight) {
    // A GIO call whose awaiting frame goes away is cancelled and its callback still runs safely.
    bool cancelled = false;
    {
        TaskScope scope;
        // The scope is destroyed right after spawn, without pumping, so the body has only reached
        // sleepFor. The catch-all would set the flag if destroying the scope resumed the body with
        // an exception.
        scope.spawn([](bool* out) -> Task<void> {
            try {
                co_await sleepFor(10000);
            } catch (...) {
            }
            *out = true;
        }(&cancelled));
    }
    EXPECT_FALSE(cancelled);

    GFile* file = g_file_new_for_path("/proc/self/status");
    std::optional<TaskScope> scope(std::in_place);
    bool resumed = false;
    scope->spawn([](GFile* f, bool* out) -> Task<void> {
        auto call = gioCall<GFileInputStream*>(
            [f](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
                g_file_read_async(f, G_PRIORITY_DEFAULT, c, cb, d);
            },
            [f](GAsyncResult* r, GError** e) { return g_file_read_finish(f, r, e); },
            [](GFileInputStream* s) {
                if (s)
                    g_object_unref(s);
            });
        GFileInputStream* s = co_await call;
        g_object_unref(s);
        *out = true;
    }(file, &resumed));
    // The read is started and the scope reset at once, so the frame is gone before the read can
    // finish. Pumping 50 ms then lets the callback run, and resumed must stay false.
    scope.reset();
    pumpFor(50);
    EXPECT_FALSE(resumed);
    g_object_unref(file);
}

TEST(SharedTask, JoinsOneRunAndKeepsTheOutcome) {
    int runs = 0;
    auto counted = [](int* n) -> Task<int> {
        ++*n;
        co_await delay(10);
        co_return 42;
    };
    // runs counts how often the body starts. Two concurrent joins plus a later one must add up to
    // a single run.
    SharedTask<int> op(counted(&runs));
    auto join = [](SharedTask<int> s) -> Task<int> { co_return co_await s; };
    auto [a, b] = runSync(whenAll(join(op), join(op)));
    EXPECT_EQ(a, 42);
    EXPECT_EQ(b, 42);
    EXPECT_EQ(runSync(join(op)), 42) << "a finished operation keeps its result";
    EXPECT_EQ(runs, 1);

    // A failed operation keeps its exception: awaiting rethrows it, failed() reports it, and
    // onDone runs its callback at once.
    SharedTask<int> bad(failing("nope"));
    EXPECT_THROW(runSync(join(bad)), std::runtime_error);
    EXPECT_TRUE(bad.failed());
    bool called = false;
    bad.onDone([&] { called = true; });
    EXPECT_TRUE(called);
}

TEST(SharedTask, AWaiterThatGoesAwayIsNotResumed) {
    // The waiter is destroyed at 5 ms while the 20 ms operation is still running. The operation
    // still finishes but must not resume the destroyed frame.
    SharedTask<int> op(later(7, 20));
    bool resumed = false;
    {
        TaskScope scope;
        scope.spawn([](SharedTask<int> s, bool* out) -> Task<void> {
            co_await s;
            *out = true;
        }(op, &resumed));
        pumpFor(5);
    }
    ASSERT_TRUE(pumpUntil([&] { return op.done(); }));
    EXPECT_FALSE(resumed);
}

TEST(WhenAll, WaitsForEveryTaskEvenAfterAFailure) {
    auto start = std::chrono::steady_clock::now();
    // failing throws after about 1 ms, yet whenAll must still wait for the 60 ms task; the 55 ms
    // bound leaves room for timer slack.
    EXPECT_THROW(runSync(whenAll(failing("early"), later(1, 60))), std::runtime_error);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(55));

    auto [x, y] = runSync(whenAll(answer(1), later(2, 5)));
    EXPECT_EQ(x + y, 3);
}

TEST(Timeout, GivesTheResultOrTimesOut) {
    EXPECT_EQ(runSync(withTimeout(later(5, 1), 500)), 5);
    // A 500 ms task under a 20 ms limit throws TimeoutError, while an inner exception passes
    // through unchanged.
    EXPECT_THROW(runSync(withTimeout(later(5, 500), 20)), TimeoutError);
    EXPECT_THROW(runSync(withTimeout(failing("x"), 500)), std::runtime_error);
}

TEST(Worker, RunsJobsInOrderOffTheMainThread) {
    Worker worker;
    auto mainId = std::this_thread::get_id();
    auto job = [](Worker* w, std::thread::id mainId) -> Task<int> {
        std::thread::id seen;
        std::function<int()> fn = [&seen] {
            seen = std::this_thread::get_id();
            return 9;
        };
        // The job writes seen on the worker thread, so comparing it after the await shows the job
        // ran off the main thread.
        int v = co_await w->run<int>(std::move(fn));
        EXPECT_NE(seen, mainId);
        co_return v;
    };
    EXPECT_EQ(runSync(job(&worker, mainId)), 9);
    auto throwing = [](Worker* w) -> Task<void> {
        std::function<void()> fn = [] { throw std::runtime_error("worker failed"); };
        co_await w->run<void>(std::move(fn));
    };
    // An exception thrown inside the worker job reaches the awaiting coroutine.
    EXPECT_THROW(runSync(throwing(&worker)), std::runtime_error);
}

TEST(Http, ReportsTransportFailures) {
    SoupSession* session = soup_session_new();
    // Port 9 on loopback refuses connections.
    EXPECT_THROW(runSync(httpGet(session, "http://127.0.0.1:9/x", 5000)), GioError);
    // A malformed address throws invalid_argument rather than a transport GioError.
    EXPECT_THROW(runSync(httpGet(session, "not an address", 5000)), std::invalid_argument);
    g_object_unref(session);
}

TEST(Http, Utf8BodyIsStrict) {
    // utf8Body passes valid UTF-8 through unchanged and throws on 0xFF, a byte that never appears
    // in UTF-8.
    EXPECT_EQ(utf8Body("h\xc3\xa9llo"), "h\xc3\xa9llo");
    EXPECT_THROW(utf8Body("bad \xff byte"), std::runtime_error);
}
