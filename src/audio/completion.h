#pragma once
// A one-shot signal that one coroutine waits for: the voices' "completion" of an utterance or a
// clip. Signalling never resumes the waiter inside the caller's stack; it resumes from the main
// loop, so engine and player callbacks can signal freely.

#include "engine/async/task.h"

#include <memory>
#include <optional>
#include <string>

namespace qv {

class Completion {
public:
    Completion();

    // The first call wins; a failure makes wait() throw std::runtime_error(message).
    void signal();
    void fail(std::string message);
    bool signalled() const;

    // Completes once signalled (at once when it already is).
    Task<void> wait();

private:
    struct State;
    class Awaiter;
    void _settle(std::optional<std::string> error);
    std::shared_ptr<State> _s;
};

} // namespace qv
