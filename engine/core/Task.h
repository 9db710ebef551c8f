// Task: a completion a caller can wait for, frame by frame (`co_await task` inside a routine, or poll
// IsDone). Copies share one state; Task::Completed() is the shared, already completed task. A worker
// thread may complete a task; the main thread sees it at its next check.
#pragma once

#include <atomic>
#include <memory>

#include "engine/core/Routine.h"

namespace Engine {

class Task {
public:
    // A new task, not yet completed.
    static Task Pending() { return Task(std::make_shared<State>()); }
    // The one task that is complete from the start.
    static const Task& Completed() {
        static const Task done = [] {
            Task t = Pending();
            t.Complete();
            return t;
        }();
        return done;
    }

    bool IsDone() const { return state_->done.load(); }
    // Marks the task done; completing twice does nothing more.
    void Complete() const { state_->done = true; }

    // Inside a routine: resumes at the first routine point where the task is done (at once if it is).
    detail::WaitAwaiter operator co_await() const {
        auto state = state_;
        return Until([state] { return state->done.load(); });
    }

private:
    struct State {
        std::atomic<bool> done{false};
    };
    explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

}  // namespace Engine
