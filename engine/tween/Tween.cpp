#include "engine/tween/Tween.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace Engine {

namespace detail {

// Tells the manager that a tween left the running list's live set (ended or placed in a sequence).
void NoteEnded();
// Takes a tween out of the frame update's fast lane (before anything changes its state), bringing its
// loop time back; does nothing for a tween not in it.
void LeaveLane(TweenCore& core);
// Brings `elapsed` up to date: the frame update's fast cases advance only `loopTime`.
void SyncElapsed(TweenCore& core);
// The loops the tween has finished, as its observers see them.
int CompletedLoopsSeen(const TweenCore& core);

// Frame times are floats summed into doubles; a step that lands within this of a boundary has reached it.
constexpr double kTimeEpsilon = 1e-5;

class SequenceCore final : public TweenCore {
public:
    struct Item {
        std::shared_ptr<TweenCore> tween;  // or, for a callback item, null
        Action<> callback;
        double at = 0;  // seconds from the sequence's start
        bool fired = false;
    };

    SequenceCore() {
        isSequence = true;
        SetEase(Ease::Linear);
    }

    std::vector<Item> items;
    double lastAppendAt = 0;
    int currentLoop = 0;
    double position = 0;  // seconds into the current loop's timeline

    static double Length(const TweenCore& child) { return child.delay + child.PlayLength(); }

    void Place(std::shared_ptr<TweenCore> child, Action<> callback, double at) {
        if (child)
            duration = std::max(duration, static_cast<float>(at + Length(*child)));
        else
            duration = std::max(duration, static_cast<float>(at));
        items.push_back({std::move(child), std::move(callback), at, false});
    }

    bool Startup() override { return !OwnerGone(); }
    void Apply(float) override {}

    bool Render(int loopIndex, float t, bool fireCallbacks) override {
        if (loopIndex != currentLoop) {
            const bool wasBackward = loopType == LoopType::Yoyo && currentLoop % 2 == 1;
            if (!MoveTo(wasBackward ? 0 : duration, fireCallbacks)) return false;
            if (!Root().hot.active) return true;
            if (loopType == LoopType::Yoyo)
                ResetPass();
            else
                Rewind();
            currentLoop = loopIndex;
        }
        const bool backward = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
        const float linear = backward ? 1 - t : t;
        const float eased = hasCurve ? extras->curve->Evaluate(linear) : ease::At(ease, linear);
        return MoveTo(static_cast<double>(eased) * duration, fireCallbacks);
    }

    // Back to the timeline's start: children take their start values (latest first) and will run again.
    void Rewind() override {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->tween && it->tween->started) it->tween->Rewind();
        }
        ResetPass();
        position = 0;
        currentLoop = 0;
    }

    // Marks every child as not yet finished, for the next pass over the timeline.
    void ResetPass() {
        for (Item& item : items) {
            item.fired = false;
            if (item.tween) {
                item.tween->completed = false;
                item.tween->completedLoops = 0;
            }
        }
    }

    bool MoveTo(double pos, bool fireCallbacks);
};

namespace {

// Runs one callback from a copy, so that the callback may replace or drop it (or kill its tween).
void Fire(TweenCore& core, Action<> TweenExtras::*which) {
    if (!core.extras) return;
    if (Action<> callback = (*core.extras).*which) callback();
}

void QuietEnd(TweenCore& core) {
    TweenCore& root = core.Root();
    if (!root.hot.active) return;
    LeaveLane(root);
    root.hot.active = false;
    root.ending = true;
    root.hot.playing = false;
    NoteEnded();
    if (Tweens::Settings().verboseLogging) {
        Log::Info(Format("[Tween] A tween ended quietly: its target was destroyed (id \"{0}\")",
                         root.Id() ? *root.Id() : ""));
    }
}

// Captures the start values and runs OnStart. False when the tween cannot go on (target gone, or the
// callback ended it).
bool Begin(TweenCore& core, bool fireCallbacks) {
    core.started = true;
    core.invDuration = core.duration > 0 ? 1.0f / core.duration : 0.0f;
    core.RefreshFastCase();
    if (!core.Startup()) {
        QuietEnd(core);
        return false;
    }
    if (fireCallbacks) Fire(core, &TweenExtras::onStart);
    return core.Root().hot.active;
}

// Shows `core` at its `elapsed` time and runs its callbacks. A top-level tween ends at its last loop;
// a sequence's child stays for the sequence's next pass. `forceEnd` ends an endless tween at the end of
// its current loop. False when the target is gone.
bool Evaluate(TweenCore& core, bool fireCallbacks, bool forceEnd) {
    const bool isChild = core.parent != nullptr;
    const bool endless = core.Endless() && !isChild;
    int loopIndex = 0;
    float t = 1;
    bool atEnd = false;
    if (core.duration <= 0) {
        atEnd = true;
        loopIndex = endless ? 0 : std::max(1, core.loops) - 1;
    } else if (endless) {
        loopIndex = static_cast<int>(std::floor(core.elapsed / core.duration));
        if (forceEnd) {
            atEnd = true;
            loopIndex = std::max(loopIndex, core.completedLoops);
        } else {
            t = static_cast<float>((core.elapsed - loopIndex * static_cast<double>(core.duration)) /
                                   core.duration);
        }
    } else {
        const int loops = core.Endless() ? 1 : std::max(1, core.loops);
        if (forceEnd || core.elapsed >= core.PlayLength() - kTimeEpsilon) {
            atEnd = true;
            loopIndex = loops - 1;
        } else {
            loopIndex = static_cast<int>(std::floor(core.elapsed / core.duration));
            t = static_cast<float>((core.elapsed - loopIndex * static_cast<double>(core.duration)) /
                                   core.duration);
        }
    }
    core.loopTime = t * core.duration;
    if (!core.Render(loopIndex, t, fireCallbacks)) return false;
    TweenCore& root = core.Root();
    if (!root.hot.active || !fireCallbacks) return true;
    if (core.extras && core.extras->onUpdate) {
        core.extras->onUpdate();
        if (!root.hot.active) return true;
    }
    const int finished = atEnd ? loopIndex + 1 : loopIndex;
    while (core.completedLoops < finished) {
        ++core.completedLoops;
        if (core.extras && core.extras->onStepComplete) {
            Fire(core, &TweenExtras::onStepComplete);
            if (!root.hot.active) return true;
        }
    }
    if (!atEnd || core.completed) return true;
    core.completed = true;
    if (isChild) {
        Fire(core, &TweenExtras::onComplete);
        return true;
    }
    core.ending = true;
    Fire(core, &TweenExtras::onComplete);
    core.hot.active = false;
    core.hot.playing = false;
    NoteEnded();
    Fire(core, &TweenExtras::onKill);
    return true;
}

// Drives a child of a sequence to `local` seconds from its place in the timeline.
bool ChildGoto(TweenCore& child, double local, bool fireCallbacks) {
    if (child.OwnerGone()) return false;
    double play = local - child.delay;
    if (play < 0 && !child.started) return true;
    if (!child.started && !Begin(child, fireCallbacks)) return false;
    const double length = child.PlayLength();
    if (child.completed && play >= length - kTimeEpsilon) return true;
    child.elapsed = std::clamp(play, 0.0, length);
    return Evaluate(child, fireCallbacks, false);
}

}  // namespace

bool SequenceCore::MoveTo(double pos, bool fireCallbacks) {
    const bool forward = pos >= position;
    position = pos;
    TweenCore& root = Root();
    if (forward) {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (pos + kTimeEpsilon < item.at) continue;
            if (!item.tween) {
                if (item.fired) continue;
                item.fired = true;
                if (fireCallbacks && item.callback) {
                    Action<> callback = item.callback;  // the call may kill and free this sequence's items
                    callback();
                    if (!root.hot.active) return true;
                }
                continue;
            }
            if (!ChildGoto(*item.tween, pos - item.at, fireCallbacks)) return false;
            if (!root.hot.active) return true;
        }
        return true;
    }
    for (size_t i = items.size(); i-- > 0;) {
        Item& item = items[i];
        if (!item.tween) {
            if (pos + kTimeEpsilon < item.at) item.fired = false;
            continue;
        }
        if (!item.tween->started) continue;
        if (pos < item.at + Length(*item.tween) - kTimeEpsilon) item.tween->completed = false;
        if (!ChildGoto(*item.tween, std::max(0.0, pos - item.at), false)) return false;
    }
    return true;
}

TweenCore& TweenCore::Root() {
    TweenCore* core = this;
    while (core->parent != nullptr) core = core->parent;
    return *core;
}

bool TweenCore::Render(int loopIndex, float t, bool) {
    if (OwnerGone()) return false;
    Apply(Factor(loopIndex, t));
    return true;
}

}  // namespace detail

// ---- the manager

namespace {

using detail::TweenCore;

// The frame update's fast lane: running tweens with a named ease and no update callback, inside one of
// their restart loops. Their clocks live in groups, one per ease and clock (scaled or unscaled), as
// arrays that the first pass of the update walks straight through: one loop per ease advances every
// clock, eases it and leaves each tween's value in `value`, by list index. The second pass walks the
// list in order and hands each lane tween its value through its lane entry, a stretch of tweens with the
// same kind of entry at a time (see LaneEntry; a float tween whose setter is small and copyable is set
// from a copy in its entry, without touching the tween itself).
// While a tween is in the lane its loop time is its group's; every change of the tween's settings or
// state takes it out first (LeaveLane), and the full update puts it back after a step that leaves it
// laneable. Between the two passes a lane tween's clock has moved but its value is not yet set: until
// the second pass reaches it, it reads as its previous loop time.
struct EaseGroup {
    std::vector<float> loopTime;
    std::vector<float> previous;  // the loop time before this frame's first pass
    std::vector<float> limit;     // the loop ends once the loop time reaches this
    std::vector<float> invDuration;
    std::vector<float> start;     // the value is start + change * eased progress (0 and 1 for tweens that
    std::vector<float> change;    // apply the eased progress themselves)
    std::vector<uint32_t> index;  // in the list of tweens
    size_t Size() const { return index.size(); }
};

struct LaneSlot {
    uint32_t pos = 0;      // in its group
    uint8_t group = 0;     // ease * 2 + update type
    bool wrapped = false;  // its loop restarted in this frame's first pass (see WrapInLane)
};

constexpr size_t kGroupCount = static_cast<size_t>(kEaseCount) * 2;
constexpr size_t kNothingPending = static_cast<size_t>(-1);

struct Manager {
    std::vector<std::shared_ptr<TweenCore>> tweens;
    // One entry of each per element of `tweens`.
    std::vector<LaneSlot> slot;
    std::vector<detail::LaneEntry> entry;   // `run` is set while the tween is in the lane
    std::vector<const ObjectBlock*> owner;  // of a lane tween set through RunCores, when it has one
    std::vector<float> value;               // this frame's value of each lane tween
    std::array<EaseGroup, kGroupCount> groups;
    std::vector<uint32_t> leaving;  // lane tweens whose loop ends this frame
    std::vector<uint32_t> wrapped;  // lane tweens whose loop restarted in this frame's first pass
    // During the second pass, the list index it has reached: lane tweens after it have not been set yet.
    size_t pendingAfter = kNothingPending;
    uint32_t listSerial = 0;  // changes whenever the lists may move: a tween made, or all dropped
    TweenSettings settings;
    uint64_t worldSerial = 0;
    bool updating = false;
    bool dirty = false;  // some tween in `tweens` ended or joined a sequence: compact after the update
};

Manager& M() {
    static Manager manager;
    return manager;
}

void ClearGroups(Manager& m) {
    for (EaseGroup& g : m.groups) {
        for (auto* values : {&g.loopTime, &g.previous, &g.limit, &g.invDuration, &g.start, &g.change})
            values->clear();
        g.index.clear();
    }
}

// Drops every tween from the list (their callbacks do not run).
void DropAll(Manager& m) {
    std::vector<std::shared_ptr<TweenCore>> dropped;
    dropped.swap(m.tweens);
    m.slot.clear();
    m.entry.clear();
    m.owner.clear();
    m.wrapped.clear();
    ++m.listSerial;
    ClearGroups(m);
    for (const auto& core : dropped) {
        core->hot.active = false;
        core->slot = -1;
    }
}

bool InLane(const Manager& m, size_t index) {
    return m.entry[index].run != nullptr;
}

template <class P>
P* PayloadPointer(const detail::LaneEntry& entry) {
    P* p;
    std::memcpy(&p, entry.payload, sizeof p);
    return p;
}

// Lane entries of float tweens without an owner whose setter is kept in the tween: the payload points
// at the setter.
size_t RunSetters(const detail::LaneCursor& cursor, size_t i) {
    const uint32_t serial = *cursor.serial;
    for (; i < cursor.end && cursor.entries[i].run == &RunSetters; ++i) {
        *cursor.reached = i;
        (*PayloadPointer<const detail::ValueSink<float>>(cursor.entries[i]))(cursor.values[i]);
        if (*cursor.serial != serial) return i + 1;
    }
    return i;
}

// Lane entries of tweens with an owner, and of tweens of other values that apply the eased progress
// themselves: the payload points at the tween. Stops at a tween whose owner is gone.
size_t RunCores(const detail::LaneCursor& cursor, size_t i) {
    const Manager& m = M();
    const uint32_t serial = *cursor.serial;
    for (; i < cursor.end && cursor.entries[i].run == &RunCores; ++i) {
        const ObjectBlock* owner = m.owner[i];
        if (owner != nullptr && owner->object == nullptr) return i;
        *cursor.reached = i;
        auto* core = PayloadPointer<TweenCore>(cursor.entries[i]);
        if (core->hot.isFloatValue)
            static_cast<detail::ValueTweener<float>*>(core)->setter(cursor.values[i]);
        else
            core->Apply(cursor.values[i]);
        if (*cursor.serial != serial) return i + 1;
    }
    return i;
}

// Puts the tween at `index` of the list into the lane when its state allows.
void EnterLane(Manager& m, size_t index, TweenCore& core) {
    if (!core.Laneable() || core.slot != static_cast<int>(index) || InLane(m, index)) return;
    LaneSlot& slot = m.slot[index];
    detail::LaneEntry& entry = m.entry[index];
    const Ease ease = static_cast<int>(core.ease) < kEaseCount ? core.ease : Ease::Linear;  // as ease::At
    slot.group = static_cast<uint8_t>(static_cast<size_t>(ease) * 2 + static_cast<size_t>(core.updateType));
    float start = 0;
    float change = 1;
    const void* payload = &core;
    entry.run = &RunCores;
    m.owner[index] = core.hot.hasOwner ? core.extras->owner.get() : nullptr;
    if (core.hot.isFloatValue) {
        auto& value = static_cast<detail::ValueTweener<float>&>(core);
        start = value.start;
        change = value.change;
        if (!core.hot.hasOwner) {
            if (value.setter.Batched() != nullptr) {
                entry.run = value.setter.Batched();
                payload = nullptr;
                std::memcpy(entry.payload, value.setter.Storage(), sizeof entry.payload);
            } else {
                entry.run = &RunSetters;
                payload = &value.setter;
            }
        }
    }
    if (payload != nullptr) std::memcpy(entry.payload, &payload, sizeof payload);
    EaseGroup& g = m.groups[slot.group];
    slot.pos = static_cast<uint32_t>(g.Size());
    g.loopTime.push_back(core.loopTime);
    g.previous.push_back(core.loopTime);
    g.limit.push_back(core.duration - static_cast<float>(detail::kTimeEpsilon));
    g.invDuration.push_back(core.invDuration);
    g.start.push_back(start);
    g.change.push_back(change);
    g.index.push_back(static_cast<uint32_t>(index));
}

// The lane tween at `index` has not been set yet this frame: observers see it as it was (see EaseGroup).
bool Pending(const Manager& m, size_t index) {
    return m.pendingAfter != kNothingPending && index > m.pendingAfter;
}

// The loop time of the lane tween at `index`, as its observers see it.
float LaneLoopTime(const Manager& m, size_t index) {
    const LaneSlot& slot = m.slot[index];
    const EaseGroup& g = m.groups[slot.group];
    return Pending(m, index) ? g.previous[slot.pos] : g.loopTime[slot.pos];
}

// The loops of the lane tween at `index` that its observers see as finished: one fewer than counted
// while a loop restart of this frame's first pass has not been set yet.
int LaneLoopsSeen(const Manager& m, size_t index, const TweenCore& core) {
    return core.completedLoops - (m.slot[index].wrapped && Pending(m, index) ? 1 : 0);
}

// Takes the tween at `index` out of the lane, with `loopTime` as its loop time.
void Unlane(Manager& m, size_t index, TweenCore& core, float loopTime) {
    LaneSlot& slot = m.slot[index];
    core.loopTime = loopTime;
    m.entry[index].run = nullptr;
    EaseGroup& g = m.groups[slot.group];
    const size_t last = g.Size() - 1;
    if (slot.pos != last) {
        for (auto* values : {&g.loopTime, &g.previous, &g.limit, &g.invDuration, &g.start, &g.change})
            (*values)[slot.pos] = (*values)[last];
        g.index[slot.pos] = g.index[last];
        m.slot[g.index[slot.pos]].pos = slot.pos;
    }
    for (auto* values : {&g.loopTime, &g.previous, &g.limit, &g.invDuration, &g.start, &g.change})
        values->pop_back();
    g.index.pop_back();
}

// Takes the lane tween at `index` out of the lane as it was before this frame, its value not set.
void UnlaneUnset(Manager& m, size_t index, TweenCore& core) {
    LaneSlot& slot = m.slot[index];
    if (slot.wrapped) {
        --core.completedLoops;
        slot.wrapped = false;
    }
    Unlane(m, index, core, m.groups[slot.group].previous[slot.pos]);
}

}  // namespace

void detail::NoteEnded() {
    M().dirty = true;
}

void detail::LeaveLane(TweenCore& core) {
    if (core.slot < 0) return;
    Manager& m = M();
    const auto index = static_cast<size_t>(core.slot);
    if (!InLane(m, index)) return;
    if (Pending(m, index))
        UnlaneUnset(m, index, core);
    else
        Unlane(m, index, core, m.groups[m.slot[index].group].loopTime[m.slot[index].pos]);
}

void detail::SyncElapsed(TweenCore& core) {
    int loops = core.completedLoops;
    if (core.slot >= 0) {
        const Manager& m = M();
        const auto index = static_cast<size_t>(core.slot);
        if (InLane(m, index)) {
            core.loopTime = LaneLoopTime(m, index);
            loops = LaneLoopsSeen(m, index, core);
        }
    }
    if (core.hot.simple && core.hot.active) {
        core.elapsed = loops * static_cast<double>(core.duration) + core.loopTime;
    }
}

int detail::CompletedLoopsSeen(const TweenCore& core) {
    if (core.slot >= 0) {
        const Manager& m = M();
        const auto index = static_cast<size_t>(core.slot);
        if (InLane(m, index)) return LaneLoopsSeen(m, index, core);
    }
    return core.completedLoops;
}

namespace {

// Hooks the library into the current world's frame the first time a tween is made in it. Tweens of a
// world that has gone are dropped without callbacks.
void Attach() {
    World* world = World::Current();
    Manager& m = M();
    if (world == nullptr || world->Serial() == m.worldSerial) return;
    if (m.worldSerial != 0) DropAll(m);
    const uint64_t serial = world->Serial();
    m.worldSerial = serial;
    world->AddSystem(FramePhase::Tweens, [serial] {
        World* current = World::Current();
        if (current == nullptr || current->Serial() != serial) return;
        const TimeState& clock = current->Clock();
        Tweens::Update(clock.deltaTime, clock.unscaledDeltaTime);
    });
    ProcessState::OnReset([] { Tweens::Clear(); });
}

void Advance(TweenCore& core, float dt) {
    if (!core.hot.active || !core.hot.playing) return;
    detail::SyncElapsed(core);
    if (core.OwnerGone()) {
        detail::QuietEnd(core);
        return;
    }
    if (core.delayElapsed < core.delay) {
        core.delayElapsed += dt;
        if (core.delayElapsed + 1e-6f < core.delay) return;
        dt = std::max(0.0f, core.delayElapsed - core.delay);
        core.delayElapsed = core.delay;
    }
    if (!core.started && !detail::Begin(core, true)) return;
    core.elapsed += dt;
    if (!detail::Evaluate(core, true, false)) detail::QuietEnd(core);
}

void KillCore(TweenCore& target, bool complete);

void CompleteCore(TweenCore& target) {
    TweenCore& core = target.Root();
    if (!core.hot.active || core.ending) return;
    detail::LeaveLane(core);
    detail::SyncElapsed(core);
    if (core.OwnerGone()) {
        detail::QuietEnd(core);
        return;
    }
    core.delayElapsed = core.delay;
    if (!core.started && !detail::Begin(core, true)) return;
    // From here on the tween is completing: a Complete or Kill from its own callbacks does nothing.
    core.ending = true;
    if (!core.Endless()) core.elapsed = core.PlayLength();
    if (!detail::Evaluate(core, true, true)) detail::QuietEnd(core);
}

void KillCore(TweenCore& target, bool complete) {
    TweenCore& core = target.Root();
    if (!core.hot.active || core.ending) return;
    if (complete) {
        CompleteCore(core);
        return;
    }
    detail::LeaveLane(core);
    core.ending = true;
    core.hot.active = false;
    core.hot.playing = false;
    detail::NoteEnded();
    detail::Fire(core, &detail::TweenExtras::onKill);
}

bool Matches(const TweenCore& core, const void* key) {
    if (core.TargetKey() == key) return true;
    if (!core.isSequence) return false;
    for (const auto& item : static_cast<const detail::SequenceCore&>(core).items) {
        if (item.tween && Matches(*item.tween, key)) return true;
    }
    return false;
}

// The tween's owner is `root`, or a node under it, or a component on such a node.
bool OwnedUnder(const TweenCore& core, const Node* root) {
    if (core.extras && core.extras->owner) {
        const Object* owner = core.extras->owner->object;
        const Node* node = dynamic_cast<const Node*>(owner);
        if (node == nullptr) {
            if (const auto* component = dynamic_cast<const Component*>(owner)) node = component->GetNode();
        }
        if (node != nullptr && node->IsChildOf(root)) return true;
    }
    if (!core.isSequence) return false;
    for (const auto& item : static_cast<const detail::SequenceCore&>(core).items) {
        if (item.tween && OwnedUnder(*item.tween, root)) return true;
    }
    return false;
}

bool MatchesId(const TweenCore& core, const std::string& id) {
    if (core.Id() != nullptr && *core.Id() == id) return true;
    if (!core.isSequence) return false;
    for (const auto& item : static_cast<const detail::SequenceCore&>(core).items) {
        if (item.tween && MatchesId(*item.tween, id)) return true;
    }
    return false;
}

// The active top-level tweens that `match` accepts, collected first so that callbacks run on a stable list.
template <class Match>
std::vector<std::shared_ptr<TweenCore>> Collect(Match match) {
    std::vector<std::shared_ptr<TweenCore>> out;
    for (const auto& core : M().tweens) {
        if (core->hot.active && !core->ending && core->parent == nullptr && match(*core)) out.push_back(core);
    }
    return out;
}

template <class Match, class Act>
int ForEach(Match match, Act act) {
    auto found = Collect(match);
    int n = 0;
    for (const auto& core : found) {
        if (!core->hot.active) continue;
        act(*core);
        ++n;
    }
    return n;
}

const void* KeyOf(const Object* object) {
    return object != nullptr ? object->Block().get() : nullptr;
}

// Takes the tween of a handle out of the lane before the handle changes it; false for an empty handle.
bool Edit(const std::shared_ptr<TweenCore>& core) {
    if (!core) return false;
    detail::LeaveLane(core->Root());
    return true;
}

void Misuse(const char* what) {
    if (Tweens::Settings().verboseLogging) Log::Warning(Format("[Tween] {0}", what));
}

}  // namespace

// ---- Tween handle

Tween& Tween::SetDelay(float seconds) {
    if (Edit(core_)) core_->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (Edit(core_)) {
        core_->SetEase(ease);
        core_->hasCurve = false;
        if (core_->extras) core_->extras->curve.reset();
        core_->RefreshFastCase();
    }
    return *this;
}
Tween& Tween::SetEase(AnimationCurve curve) {
    if (Edit(core_)) {
        core_->Extras().curve = std::make_shared<const AnimationCurve>(std::move(curve));
        core_->hasCurve = true;
        core_->RefreshFastCase();
    }
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Edit(core_)) {
        core_->loops = loops < 0 ? -1 : std::max(1, loops);
        core_->loopType = type;
        core_->RefreshFastCase();
    }
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (Edit(core_)) core_->relative = relative;
    return *this;
}
Tween& Tween::From() {
    if (Edit(core_)) core_->from = true;
    return *this;
}
Tween& Tween::SetUpdate(UpdateType type) {
    if (Edit(core_)) core_->updateType = type;
    return *this;
}
Tween& Tween::SetId(std::string id) {
    if (Edit(core_)) core_->Extras().id = std::move(id);
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (Edit(core_)) {
        core_->Extras().targetKey = KeyOf(target);
        core_->SetOwner(target != nullptr ? target->Block() : nullptr);
    }
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    if (Edit(core_)) core_->Extras().targetKey = target;
    return *this;
}
Tween& Tween::OnStart(Action<> callback) {
    if (Edit(core_)) core_->Extras().onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(Action<> callback) {
    if (Edit(core_)) {
        core_->hot.hasOnUpdate = static_cast<bool>(callback);
        core_->Extras().onUpdate = std::move(callback);
    }
    return *this;
}
Tween& Tween::OnStepComplete(Action<> callback) {
    if (Edit(core_)) core_->Extras().onStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(Action<> callback) {
    if (Edit(core_)) core_->Extras().onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(Action<> callback) {
    if (Edit(core_)) core_->Extras().onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (Edit(core_)) KillCore(*core_, complete);
}
void Tween::Complete() {
    if (Edit(core_)) CompleteCore(*core_);
}
void Tween::Pause() {
    if (Edit(core_)) core_->Root().hot.playing = false;
}
void Tween::Play() {
    if (Edit(core_) && core_->Root().hot.active) core_->Root().hot.playing = true;
}
void Tween::TogglePause() {
    if (IsPlaying())
        Pause();
    else
        Play();
}

bool Tween::IsActive() const {
    return core_ && core_->Root().hot.active;
}
bool Tween::IsPlaying() const {
    return IsActive() && core_->Root().hot.playing;
}
bool Tween::IsComplete() const {
    return core_ && core_->completed && !core_->parent;
}
bool Tween::IsStarted() const {
    return core_ && core_->started;
}
float Tween::Duration() const {
    return core_ ? core_->duration : 0;
}
float Tween::Elapsed() const {
    if (!core_) return 0;
    detail::SyncElapsed(*core_);
    return static_cast<float>(core_->elapsed);
}
int Tween::CompletedLoops() const {
    return core_ ? detail::CompletedLoopsSeen(*core_) : 0;
}
float Tween::Delay() const {
    return core_ ? core_->delay : 0;
}
bool Tween::IsSequence() const {
    return core_ && core_->isSequence;
}

// ---- Sequence handle

namespace {
detail::SequenceCore* Building(const std::shared_ptr<TweenCore>& core) {
    if (!core || !core->isSequence) return nullptr;
    if (core->started) {
        Misuse("A sequence cannot change once it has started");
        return nullptr;
    }
    return static_cast<detail::SequenceCore*>(core.get());
}

bool Placeable(const detail::SequenceCore* sequence, const Tween& tween) {
    const auto& child = tween.Core();
    if (!child || child.get() == sequence || child->parent != nullptr || child->started ||
        !child->hot.active) {
        Misuse("Only a tween that has not started and belongs to no sequence can be placed in a sequence");
        return false;
    }
    return true;
}

void PlaceTween(detail::SequenceCore* sequence, const Tween& tween, double at, bool isAppend) {
    if (sequence == nullptr || !Placeable(sequence, tween)) return;
    tween.Core()->parent = sequence;
    detail::NoteEnded();
    if (isAppend) sequence->lastAppendAt = at;
    sequence->Place(tween.Core(), nullptr, at);
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    auto* s = Building(core_);
    PlaceTween(s, tween, s ? s->duration : 0, true);
    return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
    auto* s = Building(core_);
    PlaceTween(s, tween, s ? s->lastAppendAt : 0, false);
    return *this;
}
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    PlaceTween(Building(core_), tween, std::max(0.0f, atSeconds), false);
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = Building(core_)) s->duration += std::max(0.0f, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    auto* s = Building(core_);
    if (s == nullptr || seconds <= 0) return *this;
    for (auto& item : s->items) item.at += seconds;
    s->lastAppendAt += seconds;
    s->duration += seconds;
    return *this;
}
Sequence& Sequence::AppendCallback(Action<> callback) {
    if (auto* s = Building(core_)) s->Place(nullptr, std::move(callback), s->duration);
    return *this;
}
Sequence& Sequence::InsertCallback(float atSeconds, Action<> callback) {
    if (auto* s = Building(core_)) s->Place(nullptr, std::move(callback), std::max(0.0f, atSeconds));
    return *this;
}

// ---- Tweens

void Tweens::Init(const TweenSettings& settings) {
    Manager& m = M();
    m.settings = settings;
    m.tweens.reserve(static_cast<size_t>(std::max(0, settings.tweenCapacity + settings.sequenceCapacity)));
    Log::Info(Format("[Tween] Initialised with room for {0} tweens and {1} sequences", settings.tweenCapacity,
                     settings.sequenceCapacity));
}

const TweenSettings& Tweens::Settings() {
    return M().settings;
}

Tween Tweens::Start(std::shared_ptr<TweenCore> core, float duration) {
    Attach();
    core->duration = std::max(0.0f, duration);
    Manager& m = M();
    core->slot = static_cast<int>(m.tweens.size());
    m.tweens.push_back(core);
    m.slot.push_back({});
    m.entry.push_back({});
    m.owner.push_back(nullptr);
    ++m.listSerial;
    return Tween(std::move(core));
}

Tween Tweens::Float(float from, float to, float duration, Action<float> onValue) {
    return To<float>(
        nullptr, [from] { return from; },
        [onValue = std::move(onValue)](float v) {
            if (onValue) onValue(v);
        },
        to, duration);
}

Tween Tweens::DelayedCall(float seconds, Action<> callback, UpdateType type, const Object* owner) {
    auto core = std::make_shared<detail::EmptyTweener>();
    core->SetEase(Ease::Linear);
    core->updateType = type;
    core->Extras().onComplete = std::move(callback);
    Tween tween = Start(core, seconds);
    if (owner != nullptr) tween.SetTarget(owner);
    return tween;
}

Sequence Tweens::NewSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    Start(core, 0);
    return Sequence(std::move(core));
}

int Tweens::Kill(const Object* target, bool complete) {
    return Kill(KeyOf(target), complete);
}
int Tweens::Kill(const void* target, bool complete) {
    if (target == nullptr) return 0;
    return ForEach([target](const TweenCore& c) { return Matches(c, target); },
                   [complete](TweenCore& c) { KillCore(c, complete); });
}
int Tweens::KillId(const std::string& id, bool complete) {
    return ForEach([&id](const TweenCore& c) { return MatchesId(c, id); },
                   [complete](TweenCore& c) { KillCore(c, complete); });
}
int Tweens::KillAll(bool complete) {
    return ForEach([](const TweenCore&) { return true; },
                   [complete](TweenCore& c) { KillCore(c, complete); });
}
int Tweens::KillInSubtree(const Node* root, bool complete) {
    if (root == nullptr) return 0;
    return ForEach([root](const TweenCore& c) { return OwnedUnder(c, root); },
                   [complete](TweenCore& c) { KillCore(c, complete); });
}
int Tweens::Complete(const Object* target) {
    const void* key = KeyOf(target);
    if (key == nullptr) return 0;
    return ForEach([key](const TweenCore& c) { return Matches(c, key); },
                   [](TweenCore& c) { CompleteCore(c); });
}
int Tweens::CompleteAll() {
    return ForEach([](const TweenCore&) { return true; }, [](TweenCore& c) { CompleteCore(c); });
}
int Tweens::Pause(const Object* target) {
    const void* key = KeyOf(target);
    if (key == nullptr) return 0;
    return ForEach([key](const TweenCore& c) { return Matches(c, key); },
                   [](TweenCore& c) {
                       detail::LeaveLane(c);
                       c.hot.playing = false;
                   });
}
int Tweens::Play(const Object* target) {
    const void* key = KeyOf(target);
    if (key == nullptr) return 0;
    return ForEach([key](const TweenCore& c) { return Matches(c, key); },
                   [](TweenCore& c) {
                       detail::LeaveLane(c);
                       c.hot.playing = true;
                   });
}
int Tweens::PauseAll() {
    return ForEach([](const TweenCore&) { return true; },
                   [](TweenCore& c) {
                       detail::LeaveLane(c);
                       c.hot.playing = false;
                   });
}
int Tweens::PlayAll() {
    return ForEach([](const TweenCore&) { return true; },
                   [](TweenCore& c) {
                       detail::LeaveLane(c);
                       c.hot.playing = true;
                   });
}
bool Tweens::IsTweening(const Object* target) {
    return IsTweening(KeyOf(target));
}
bool Tweens::IsTweening(const void* target) {
    if (target == nullptr) return false;
    for (const auto& core : M().tweens) {
        if (core->hot.active && !core->ending && core->parent == nullptr && Matches(*core, target))
            return true;
    }
    return false;
}
bool Tweens::IsTweeningId(const std::string& id) {
    for (const auto& core : M().tweens) {
        if (core->hot.active && core->parent == nullptr && MatchesId(*core, id)) return true;
    }
    return false;
}
int Tweens::ActiveCount() {
    int n = 0;
    for (const auto& core : M().tweens) n += core->hot.active && core->parent == nullptr ? 1 : 0;
    return n;
}

namespace {

// Every lane of `mask` is set (all bits: a comparison that holds).
inline bool AllSet(detail::ease::Mask4 mask) {
#if defined(__SSE2__)
    return _mm_movemask_ps(std::bit_cast<__m128>(mask)) == 0xF;
#else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
}

// Steps group `g`, whose ease is E (as a number), by `dt`: moves each clock on where it stays inside its
// loop, keeping the previous loop time, and leaves the tween's value in `value` at its list index. A
// tween whose loop ends this frame keeps its clock and goes to `leaving`. Four tweens at a time, with
// the same operations on each as one at a time (so the same bits).
template <size_t E>
void StepGroup(EaseGroup& g, float dt, float* value, std::vector<uint32_t>& leaving) {
    using detail::ease::Float4;
    using detail::ease::Mask4;
    const size_t n = g.Size();
    float* loopTime = g.loopTime.data();
    float* previous = g.previous.data();
    const float* limit = g.limit.data();
    const float* invDuration = g.invDuration.data();
    const float* start = g.start.data();
    const float* change = g.change.data();
    const uint32_t* index = g.index.data();
    auto load = [](const float* at) {
        Float4 v;
        std::memcpy(&v, at, sizeof v);
        return v;
    };
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Float4 now = load(loopTime + k);
        const Float4 next = now + dt;
        const Mask4 inside = next < load(limit + k);
        const Float4 kept = detail::ease::Select(inside, next, now);
        std::memcpy(previous + k, &now, sizeof now);
        std::memcpy(loopTime + k, &kept, sizeof kept);
        const Float4 eased = detail::ease::CurveAt<E>(kept * load(invDuration + k));  // t in [0, 1)
        const Float4 v = load(start + k) + load(change + k) * eased;
        for (size_t j = 0; j < 4; ++j) value[index[k + j]] = v[j];
        if (!AllSet(inside)) {
            for (size_t j = 0; j < 4; ++j) {
                if (inside[j] == 0) leaving.push_back(index[k + j]);
            }
        }
    }
    for (; k < n; ++k) {
        const float now = loopTime[k];
        const float next = now + dt;
        const bool inside = next < limit[k];
        previous[k] = now;
        loopTime[k] = inside ? next : now;
        value[index[k]] = start[k] + change[k] * detail::ease::CurveAt<E>(loopTime[k] * invDuration[k]);
        if (!inside) leaving.push_back(index[k]);
    }
}

using StepGroupFunction = void (*)(EaseGroup&, float, float*, std::vector<uint32_t>&);
template <size_t... E>
constexpr std::array<StepGroupFunction, sizeof...(E)> MakeStepGroups(std::index_sequence<E...>) {
    return {&StepGroup<E>...};
}
// StepGroup by ease.
constexpr std::array<StepGroupFunction, kEaseCount> kStepGroup =
    MakeStepGroups(std::make_index_sequence<kEaseCount>{});

// Restarts the loop of the lane tween at `index`, whose loop ends in this frame's step of `dt`, without
// taking it out of the lane: the step the full update would make (the same arithmetic, so the same
// value, loop time and loop count), when it would run no callback and the tween goes on in its next
// loop. The loop count moves on now; observers of the tween see the previous one until the second pass
// sets it (see LaneLoopsSeen). False when the full update must take the step.
bool WrapInLane(Manager& m, size_t index, TweenCore& core, float dt) {
    if (core.extras && core.extras->onStepComplete) return false;
    if (core.OwnerGone()) return false;
    LaneSlot& slot = m.slot[index];
    EaseGroup& g = m.groups[slot.group];
    const double duration = core.duration;
    const double elapsed = core.completedLoops * duration + g.loopTime[slot.pos] + dt;
    if (!core.Endless() && elapsed >= core.PlayLength() - detail::kTimeEpsilon) return false;
    const int loopIndex = static_cast<int>(std::floor(elapsed / duration));
    if (loopIndex != core.completedLoops + 1) return false;
    const float t = static_cast<float>((elapsed - loopIndex * duration) / duration);
    core.elapsed = elapsed;
    core.completedLoops = loopIndex;
    g.loopTime[slot.pos] = t * core.duration;
    m.value[index] = g.start[slot.pos] + g.change[slot.pos] * detail::ease::At(core.ease, t);
    slot.wrapped = true;
    m.wrapped.push_back(static_cast<uint32_t>(index));
    return true;
}

// The lane's first pass: advances the clock of every lane tween and computes its value, group by group
// (one tight loop per ease, no branch on the ease per tween). Tweens whose loop ends this frame leave the
// lane with their clock as it was, for the full update.
void EaseLane(Manager& m, size_t count, float scaledSeconds, float unscaledSeconds) {
    m.value.resize(count);
    m.leaving.clear();
    for (size_t group = 0; group < m.groups.size(); ++group) {
        EaseGroup& g = m.groups[group];
        if (g.Size() == 0) continue;
        const float dt =
            group % 2 == static_cast<size_t>(UpdateType::Unscaled) ? unscaledSeconds : scaledSeconds;
        kStepGroup[group / 2](g, dt, m.value.data(), m.leaving);
    }
    for (const uint32_t i : m.leaving) {
        const LaneSlot& slot = m.slot[i];
        const float dt =
            slot.group % 2 == static_cast<size_t>(UpdateType::Unscaled) ? unscaledSeconds : scaledSeconds;
        if (!WrapInLane(m, i, *m.tweens[i], dt))
            Unlane(m, i, *m.tweens[i], m.groups[slot.group].loopTime[slot.pos]);
    }
}

// The full update of the tween at `index`, outside the lane.
void Step(Manager& m, size_t index, float scaledSeconds, float unscaledSeconds) {
    TweenCore* core = m.tweens[index].get();
    const float dt = core->updateType == UpdateType::Unscaled ? unscaledSeconds : scaledSeconds;
    // The common case inline: a running tween that stays inside its current loop this frame.
    if (core->hot.simple && core->hot.active && core->hot.playing && !core->OwnerGone()) {
        const float next = core->loopTime + dt;
        if (next < core->duration - static_cast<float>(detail::kTimeEpsilon)) {
            core->loopTime = next;  // `elapsed` follows from it when next needed (SyncElapsed)
            const float t = next * core->invDuration;
            const float factor =
                core->hot.plainEase ? detail::ease::At(core->ease, t) : core->Factor(core->completedLoops, t);
            if (core->hot.isFloatValue)
                static_cast<detail::ValueTweener<float>*>(core)->Apply(factor);
            else
                core->Apply(factor);
            if (core->extras && core->extras->onUpdate) core->extras->onUpdate();
            EnterLane(m, index, *core);
            return;
        }
    }
    if (core->parent != nullptr || !core->hot.active) return;
    Advance(*core, dt);
    EnterLane(m, index, *core);
}

// Drops the tweens that ended or joined a sequence, keeping the order of the others.
void Compact(Manager& m) {
    size_t kept = 0;
    for (size_t i = 0; i < m.tweens.size(); ++i) {
        TweenCore& core = *m.tweens[i];
        if (!core.hot.active || core.parent != nullptr) {
            core.slot = -1;
            continue;
        }
        core.slot = static_cast<int>(kept);
        if (kept != i) {
            m.tweens[kept] = std::move(m.tweens[i]);
            m.slot[kept] = m.slot[i];
            m.entry[kept] = m.entry[i];
            m.owner[kept] = m.owner[i];
        }
        ++kept;
    }
    m.tweens.resize(kept);
    m.slot.resize(kept);
    m.entry.resize(kept);
    m.owner.resize(kept);
    for (size_t i = 0; i < kept; ++i) {
        const LaneSlot& slot = m.slot[i];
        if (InLane(m, i)) m.groups[slot.group].index[slot.pos] = static_cast<uint32_t>(i);
    }
}

}  // namespace

void Tweens::Update(float scaledSeconds, float unscaledSeconds) {
    Manager& m = M();
    if (m.updating) return;
    m.updating = true;
    const size_t count = m.tweens.size();
    EaseLane(m, count, scaledSeconds, unscaledSeconds);
    // In list order, so that of two tweens writing one value the later one wins, as it would alone.
    // Any call may change the list (new tweens go at its end and wait for the next frame) or take a
    // later tween out of the lane, which sends it to the full update.
    size_t i = 0;
    while (i < count && i < m.tweens.size()) {
        m.pendingAfter = i;
        const detail::LaneEntry::Run run = m.entry[i].run;
        if (run != nullptr) {
            const detail::LaneCursor cursor{m.entry.data(), m.value.data(), std::min(count, m.tweens.size()),
                                            &m.pendingAfter, &m.listSerial};
            const size_t next = run(cursor, i);
            if (next != i) {
                i = next;
                continue;
            }
            // Its owner is gone: not set this frame, and the full update sees the clock as it was.
            UnlaneUnset(m, i, *m.tweens[i]);
        }
        Step(m, i, scaledSeconds, unscaledSeconds);
        ++i;
    }
    m.pendingAfter = kNothingPending;
    for (const uint32_t w : m.wrapped) {
        if (w < m.slot.size()) m.slot[w].wrapped = false;
    }
    m.wrapped.clear();
    m.updating = false;
    if (m.dirty) {
        m.dirty = false;
        Compact(m);
    }
}

void Tweens::Clear() {
    Manager& m = M();
    if (m.updating) {
        for (const auto& core : m.tweens) {
            detail::LeaveLane(*core);
            core->hot.active = false;
        }
        m.dirty = true;
        return;
    }
    DropAll(m);
}

}  // namespace Engine
