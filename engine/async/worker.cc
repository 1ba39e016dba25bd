/*
 * Runs posted jobs in order on one background thread. The destructor sets stop under the lock,
 * wakes the thread and joins it.
 */
#include "engine/async/worker.h"

namespace qv {

Worker::Worker() : thread_([this] { loop(); }) {}

Worker::~Worker() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

std::function<void(std::function<void()>)> Worker::postFn() {
    return [this](std::function<void()> job) { post(std::move(job)); };
}

void Worker::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_);
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
}

void Worker::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_);
            cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            // Jobs still queued at stop are run first; the thread returns only once the queue is
            // empty.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace qv
