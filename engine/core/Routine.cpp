/*
 * Runs coroutines across frames, with one RoutineTask per started routine holding its root frame,
 * the innermost frame to resume and the wait it is in. Start runs a task up to its first wait; the
 * awaiter records that wait in the task, and the two frame passes resume the task once the wait is
 * met. Awaiting another routine moves the leaf inward and its end moves it back out, both within
 * the loop in Resume. Stopping and finishing only set flags; Sweep later drops the task and
 * destroys its frame. Deadlines come from the current World's clock.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {
// Tolerance for clock comparisons: frame times are sums of floats, and a wait of 1 s must end on the
// frame that reaches 1 s, not the one after.
constexpr double kClockEpsilon = 1e-6;
}  // namespace

// ---- Routine

void Routine::promise_type::unhandled_exception() {
    Log::Error(std::string("A routine threw and was stopped: ") + std::string(kind));
    if (task != nullptr) task->stopped = true;
}

// The end of a nested routine makes the awaiting one the leaf and keeps the loop in Resume going,
// so that one continues at the same frame point; only the end of the root marks the whole task
// finished.
void Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.task == nullptr) return;  // only a scheduler runs routines
    if (p.continuation) {
        p.task->leaf = p.continuation;
        p.task->handOver = true;
        return;
    }
    p.task->finished = true;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // Frees the frame this object still owned; without the self check, assigning a routine to
        // itself would destroy the very frame it is meant to keep.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::string Routine::Kind() const {
    return handle_ ? std::string(handle_.promise().kind) : std::string();
}

void Routine::await_suspend(Handle awaiting) noexcept {
    promise_type& child = handle_.promise();
    // The child shares the awaiting routine's task, so a wait at any depth is recorded in one
    // place. If A awaits B and B awaits Seconds, the leaf goes from A to B, and back to A when B
    // ends.
    child.task = awaiting.promise().task;
    child.continuation = awaiting;
    if (child.task == nullptr) return;
    child.task->leaf = handle_;
    child.task->handOver = true;
}

// ---- waits

namespace detail {

bool WaitAwaiter::await_ready() const {
    switch (kind) {
        case WaitKind::Seconds:
        case WaitKind::RealSeconds:
            return seconds <= 0;
        case WaitKind::Until:
            return !predicate || predicate();
        default:
            return false;
    }
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    if (task == nullptr) return;
    World* world = World::Current();
    const TimeState& clock = world->Clock();
    task->leaf = h;
    task->wait = kind;
    switch (kind) {
        case WaitKind::NextFrame:
            task->waitFrame = clock.frameCount + 1;
            break;
        case WaitKind::EndOfFrame:
            // In frame 10, a wait made before the end-of-frame pass gets frame 10, while one made
            // inside that pass gets 11, so a loop awaiting EndOfFrame runs once a frame.
            task->waitFrame = world->Routines().inEndOfFrame_ ? clock.frameCount + 1 : clock.frameCount;
            break;
        case WaitKind::Seconds:
            // The deadline counts from the clock at the moment of awaiting, so overshoot adds up:
            // with frames at 0, 0.3 and 0.6, a wait of 0.5 made at 0 ends at 0.6, and the next one
            // aims for 1.1, not 1.0.
            task->until = clock.time + seconds;
            break;
        case WaitKind::RealSeconds:
            task->until = clock.realtime + seconds;
            break;
        case WaitKind::Until:
            task->predicate = predicate;
            break;
        case WaitKind::None:
            break;
    }
}

}  // namespace detail

// ---- scheduler

RoutineScheduler::~RoutineScheduler() {
    for (auto& task : tasks_) {
        if (task->root) task->root.destroy();
    }
}

RoutineScheduler* RoutineScheduler::Current() {
    World* world = World::Current();
    return world ? &world->Routines() : nullptr;
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    if (!routine.Valid()) return {};
    if (host == nullptr || host->IsDestroyed()) {
        Log::Error("A routine couldn't be started because its host is absent");
        return {};
    }
    if (host->GetNode() == nullptr || !host->GetNode()->ActiveInHierarchy()) {
        Log::Error("A routine couldn't be started because its node '" +
                   (host->GetNode() ? host->GetNode()->name : std::string()) + "' is inactive");
        return {};
    }
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->host = host;
    // Takes the frame over from `routine`, whose destructor would otherwise destroy it when Start
    // returns.
    task->root = routine.Release();
    task->root.promise().task = task.get();
    task->leaf = task->root;
    // Tasks are allocated one by one on the heap, so this reference stays valid when the routine
    // starts others and tasks_ grows during Resume.
    RoutineTask& ref = *task;
    tasks_.push_back(std::move(task));
    Resume(ref);
    return {ref.id};
}

void RoutineScheduler::Resume(RoutineTask& task) {
    task.running = true;
    task.wait = WaitKind::None;
    task.predicate = nullptr;
    // A routine that starts an awaited one, or ends into the one awaiting it, suspends and hands over
    // here; a wait, or the end of the root, stops the loop.
    do {
        task.handOver = false;
        std::coroutine_handle<> leaf = task.leaf;
        leaf.resume();
    } while (task.handOver);
    task.running = false;
}

bool RoutineScheduler::HostGone(const RoutineTask& task) const {
    Component* host = task.host.Get();
    return host == nullptr || host->GetNode() == nullptr || !host->GetNode()->ActiveInHierarchy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& task : tasks_) {
        if (task->id == handle.id) {
            // Only marks the task, since a routine may stop itself while its own frame is
            // executing; Sweep frees it later.
            task->stopped = true;
            return;
        }
    }
}

void RoutineScheduler::StopAllOf(const Component* host) {
    for (auto& task : tasks_) {
        // Compare identities: the host may already read as absent.
        if (task->host.Targets(host)) task->stopped = true;
    }
}

void RoutineScheduler::StopAll() {
    for (auto& task : tasks_) task->stopped = true;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    for (const auto& task : tasks_) {
        if (task->id == handle.id) return !task->stopped && !task->finished;
    }
    return false;
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                             [](const auto& t) { return !t->stopped && !t->finished; }));
}

void RoutineScheduler::ResumeUpdateWaits() {
    World* world = World::Current();
    const TimeState& clock = world->Clock();
    // Routines started while resuming are appended and wait for their own next point.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& task = *tasks_[i];
        if (task.stopped || task.finished || task.running) continue;
        if (HostGone(task)) {
            task.stopped = true;
            continue;
        }
        bool ready = false;
        switch (task.wait) {
            case WaitKind::NextFrame:
                ready = clock.frameCount >= task.waitFrame;
                break;
            case WaitKind::Seconds:
                // Ten double steps of 0.1 add up to 0.9999999999999999; the epsilon lets that sum
                // reach a deadline of 1.
                ready = clock.time + kClockEpsilon >= task.until;
                break;
            case WaitKind::RealSeconds:
                ready = clock.realtime + kClockEpsilon >= task.until;
                break;
            case WaitKind::Until:
                ready = !task.predicate || task.predicate();
                break;
            default:
                break;
        }
        if (ready) Resume(*tasks_[i]);
    }
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
    const TimeState& clock = World::Current()->Clock();
    inEndOfFrame_ = true;
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& task = *tasks_[i];
        if (task.stopped || task.finished || task.running || task.wait != WaitKind::EndOfFrame) continue;
        if (HostGone(task)) {
            task.stopped = true;
            continue;
        }
        if (clock.frameCount >= task.waitFrame) Resume(task);
    }
    inEndOfFrame_ = false;
    Sweep();
}

void RoutineScheduler::Sweep() {
    // Frames are destroyed only here, never while one of them runs. Destroying a frame may run
    // destructors that start or stop routines, so collect first, then destroy.
    std::vector<std::unique_ptr<RoutineTask>> dead;
    for (auto& task : tasks_) {
        if (!task->running && (task->stopped || task->finished)) dead.push_back(std::move(task));
    }
    if (dead.empty()) return;
    std::erase_if(tasks_, [](const auto& t) { return t == nullptr; });
    for (auto& task : dead) {
        // A Routine awaited as a temporary lives in the awaiting frame, so destroying the root
        // also runs its destructor and frees the nested frame, level by level.
        if (task->root) task->root.destroy();
    }
}

}  // namespace Engine
