/*
 * The queue and the stop flag share one mutex, and the worker's loop ends only once the flag is
 * set and the queue is empty, so jobs posted earlier still run during destruction.
 */
#include "engine/platform/Background.h"

#include "engine/platform/Host.h"

namespace Engine {

SerialWorker::SerialWorker() {
    if constexpr (Host::kThreads) thread_ = std::thread([this] { Run(); });
}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void SerialWorker::Post(std::function<void()> job) {
    if constexpr (!Host::kThreads) {
        job();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // The mutex is released while the job runs, so a job may call Post itself and other
        // threads can queue work meanwhile.
        lock.unlock();
        job();
        lock.lock();
    }
}

std::thread StartThread(std::function<void()> job) {
    if constexpr (!Host::kThreads) {
        job();
        return {};
    }
    return std::thread(std::move(job));
}

}  // namespace Engine
