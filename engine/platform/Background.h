// Work off the main thread: one ordered worker, and single jobs on threads of their own. Where the build
// has no threads (Host::kThreads), the same calls run the work on the calling thread, in the same order.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine {

// Runs posted jobs one after another, in the order they were posted, on one thread of its own (started
// with the worker). Destroying it finishes what is queued, then stops the thread.
class SerialWorker {
public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void Post(std::function<void()> job);

private:
    void Run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

// Runs `job` on a new thread and returns it, to be joined; without threads, runs it here and returns a
// thread that is not joinable.
std::thread StartThread(std::function<void()> job);

}  // namespace Engine
