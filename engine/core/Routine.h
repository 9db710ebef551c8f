// Routines: C++20 coroutines that span frames, run on behalf of a host component.
//
//   Engine::Routine Blink(Engine::Node* n) {
//       for (;;) { n->SetActive(!n->ActiveSelf()); co_await Engine::Seconds(0.5); }
//   }
//   RoutineHandle h = component->StartRoutine(Blink(node));
//
// Waits: NextFrame(), EndOfFrame(), Seconds(s) (scaled game time), RealSeconds(s) (real time, runs while
// the time scale is 0), Until(predicate), or another Routine (runs inside, step by step). A routine runs
// at once up to its first wait. It stops when its host is destroyed or the host's node is deactivated,
// or through its handle; a stopped routine never runs again and its frame is freed by the scheduler.
//
// GCC 12 miscompiles a lambda expression written inside a co_await operand (the closure is destroyed
// while the routine is suspended): name the lambda first, `auto ready = [h] {...}; co_await Until(ready);`.
// scripts/check-sources refuses the other form.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Component;
struct RoutineTask;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
        std::string_view kind;                 // name of the function that made this routine

        // The default argument names the function whose body this coroutine is (GCC and Clang builtin).
        explicit promise_type(const char* function = __builtin_FUNCTION()) : kind(function) {}
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    // The routine's text form: the name of the function that produced it ("WaitAndDoIE"). Every routine
    // made by the same function has the same text form.
    std::string Kind() const;

    // Awaiting a routine runs it inside the awaiting one. The awaiting routine suspends and the scheduler
    // resumes the awaited one from its loop (and the awaiting one again when the awaited one ends), so no
    // frame resumes another from inside itself: nothing needs tail calls, however deep routines nest.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// A handle to a started routine; copyable, cheap, and safe to use after the routine has ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until };

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const;
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume at the routine point of the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, nullptr};
}
// Resume at the end of this frame (after drawing); awaited during the end of a frame, the next one's.
inline detail::WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, nullptr};
}
// Resume once `seconds` of scaled game time have passed; 0 or less does not wait.
inline detail::WaitAwaiter Seconds(double seconds) {
    return {WaitKind::Seconds, seconds, nullptr};
}
// Resume once `seconds` of real time have passed; 0 or less does not wait.
inline detail::WaitAwaiter RealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds, nullptr};
}
// Resume at the first routine point where `predicate` holds; does not wait if it holds already.
inline detail::WaitAwaiter Until(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, std::move(predicate)};
}

struct RoutineTask {
    uint64_t id = 0;
    Ref<Component> host;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // innermost routine, the one to resume
    bool handOver = false;         // the leaf changed without waiting: the scheduler resumes the new one
    WaitKind wait = WaitKind::None;
    double until = 0;        // Seconds / RealSeconds: the clock value to reach
    uint64_t waitFrame = 0;  // NextFrame / EndOfFrame: the frame to reach
    std::function<bool()> predicate;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

// Runs every routine of a world. Owned by the world; components reach it through StartRoutine.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Starts `routine` on `host` and runs it up to its first wait. An invalid routine, or a host that is
    // absent or inactive, starts nothing and returns an empty handle.
    RoutineHandle Start(Component* host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* host);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const;

    // Frame points, called by the world.
    void ResumeUpdateWaits();  // NextFrame, Seconds, RealSeconds, Until
    void ResumeEndOfFrameWaits();
    void Sweep();  // frees the frames of finished and stopped routines

    static RoutineScheduler* Current();

private:
    friend struct detail::WaitAwaiter;
    void Resume(RoutineTask& task);
    bool HostGone(const RoutineTask& task) const;

    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    uint64_t nextId_ = 1;
    bool inEndOfFrame_ = false;
};

}  // namespace Engine
