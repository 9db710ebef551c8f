// The insides of a tween, shared by every kind of tween and by sequences: settings, callbacks, state,
// and the timeline arithmetic (delay, loops, ease). Not for game code: it goes through Tween.h.
// A core is owned by shared pointers (the manager's list, a parent sequence, and every handle).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/EaseCurves.h"

namespace Engine {

// How a tween repeats: from the start again, back and forth, or from where the last loop ended.
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };
// Which clock drives a tween: the game's scaled time, or unscaled (real) time that ignores the time scale.
enum class UpdateType : uint8_t { Scaled, Unscaled };

namespace detail {

class SequenceCore;

// What most tweens never use lives apart from the state the frame update reads, so that state stays
// small and packed (it is what makes 10,000 tweens a frame cheap).
struct TweenExtras {
    Action<> onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::shared_ptr<const AnimationCurve> curve;  // replaces the ease when set
    std::shared_ptr<ObjectBlock> owner;           // when set, the tween ends quietly once it is destroyed
    std::string id;
    const void* targetKey = nullptr;  // identity for lookups; an Object's key is its block
};

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // ---- state read every frame (kept first, together)
    // The flags the frame update tests on a tween outside its packed fast lane (see Tween.cpp).
    struct HotFlags {
        bool active = true;         // false once completed, killed or ended quietly
        bool playing = true;        // false while paused
        bool simple = false;        // started, not a sequence nor in one, with a duration: the fast case
        bool hasOwner = false;      // extras->owner is set
        bool plainEase = true;      // restart loops and a named ease: the fast case evaluates it directly
        bool isFloatValue = false;  // a ValueTweener<float>: the frame update calls it without dispatch
        bool hasOnUpdate = false;   // an update callback is set
        bool unused = false;
    };
    HotFlags hot;
    bool started = false;  // start values captured
    bool ending = false;   // completing or being killed: further Complete/Kill calls do nothing
    bool completed = false;
    bool isSequence = false;
    bool relative = false;
    bool from = false;
    bool hasCurve = false;
    LoopType loopType = LoopType::Restart;
    UpdateType updateType = UpdateType::Scaled;
    Ease ease = kDefaultEase;
    int loops = 1;  // -1: endless
    int completedLoops = 0;
    int slot = -1;                   // index in the manager's list of running tweens; -1 when not in it
    float duration = 0;              // seconds of one loop
    float invDuration = 0;           // 1 / duration, set when the tween starts
    float loopTime = 0;              // seconds into the current loop
    float delay = 0;                 // seconds before the first loop
    float delayElapsed = 0;          // seconds of the delay that have passed
    double elapsed = 0;              // seconds played past the delay
    SequenceCore* parent = nullptr;  // the sequence that drives this tween, if any
    std::unique_ptr<TweenExtras> extras;

    void SetEase(Ease e) { ease = e; }
    // Running inside loops with a named ease and no update callback: the frame update can step it in
    // its packed fast lane (an owner is checked there too).
    bool Laneable() const {
        return hot.active && hot.playing && hot.simple && hot.plainEase && !hot.hasOnUpdate && !ending;
    }
    // Recomputes the flags of the frame update's fast case after a change of settings or state.
    void RefreshFastCase() {
        hot.simple = started && !isSequence && parent == nullptr && duration > 0;
        hot.plainEase = loopType == LoopType::Restart && !hasCurve;
    }
    TweenExtras& Extras() {
        if (!extras) extras = std::make_unique<TweenExtras>();
        return *extras;
    }
    void SetOwner(std::shared_ptr<ObjectBlock> block) {
        hot.hasOwner = block != nullptr;
        if (block || extras) Extras().owner = std::move(block);
    }
    const void* TargetKey() const { return extras ? extras->targetKey : nullptr; }
    const std::string* Id() const { return extras ? &extras->id : nullptr; }
    bool OwnerGone() const { return hot.hasOwner && extras->owner->object == nullptr; }
    bool Endless() const { return loops < 0; }
    // Seconds of all loops; for an endless tween one loop.
    double PlayLength() const {
        return static_cast<double>(duration) * (loops < 0 ? 1 : (loops == 0 ? 1 : loops));
    }
    TweenCore& Root();

    // Eased progress of loop `loopIndex` at linear progress t: back and forth for yoyo, counting the
    // finished loops for incremental.
    float Factor(int loopIndex, float t) const {
        const bool backward = loopType == LoopType::Yoyo && (loopIndex & 1) != 0;
        const float linear = backward ? 1 - t : t;
        float eased = hasCurve ? extras->curve->Evaluate(linear) : ease::At(ease, linear);
        if (loopType == LoopType::Incremental) eased += static_cast<float>(loopIndex);
        return eased;
    }

    // Captures the start values; false when the target is gone.
    virtual bool Startup() = 0;
    // Shows the tween at loop `loopIndex`, linear progress t; false when the target is gone.
    virtual bool Render(int loopIndex, float t, bool fireCallbacks);
    // Sets the target from the eased factor (0 start, 1 end; beyond for overshoot or incremental loops).
    virtual void Apply(float factor) = 0;
    // Puts the target back at its start value (a restarting sequence rewinds its children).
    virtual void Rewind() { Apply(Factor(0, 0)); }
};

// The frame update's second pass sets the tweens of its fast lane (see Tween.cpp) in list order, a
// stretch at a time: an entry's `run` sets the tweens from `begin` on whose entries hold that same `run`,
// and returns the index of the first tween it did not set (`begin` itself only when that tween must take
// the full update).
struct LaneEntry;
struct LaneCursor {
    const LaneEntry* entries;  // by list index; valid while `*serial` keeps its value
    const float* values;       // this frame's value of each lane tween, by list index
    size_t end;                // the tweens from here on were made during this frame
    size_t* reached;           // the index being set: observers see the tweens after it as not yet set
    const uint32_t* serial;    // changes when a call may have moved the lists (a tween was made)
};
struct LaneEntry {
    using Run = size_t (*)(const LaneCursor& cursor, size_t begin);
    Run run = nullptr;  // null while the tween is outside the lane
    alignas(void*) unsigned char payload[8];
};
static_assert(sizeof(LaneEntry) == sizeof(void*) + 8,
              "the second pass reads one entry per tween: keep it small");

// Sets a stretch of tweens whose setters are all a copy of one small trivially copyable callable
// `Stored`, kept in the entries' payload: the call is inline, no tween is touched.
template <class Stored>
size_t RunCopies(const LaneCursor& cursor, size_t i) {
    static_assert(sizeof(Stored) <= sizeof(LaneEntry::payload) && alignof(Stored) <= alignof(void*));
    // The cursor's fields as locals: the stores below could otherwise be taken to change them.
    const LaneEntry* const entries = cursor.entries;
    const float* const values = cursor.values;
    const size_t end = cursor.end;
    size_t* const reached = cursor.reached;
    const uint32_t* const serial = cursor.serial;
    const uint32_t serialAtStart = *serial;
    for (; i < end && entries[i].run == &RunCopies<Stored>; ++i) {
        *reached = i;
        // A copy of its own: the call may make tweens, and so move the entries.
        alignas(Stored) unsigned char bytes[sizeof(Stored)];
        std::memcpy(bytes, entries[i].payload, sizeof(Stored));
        (*std::launder(reinterpret_cast<const Stored*>(bytes)))(values[i]);
        if (*serial != serialAtStart) return i + 1;
    }
    return i;
}

// A callable taking one T, called every frame by a value tween. Unlike std::function it passes the value
// in a register and keeps a small callable inline; it is built once and never copied.
template <class T>
class ValueSink {
public:
    ValueSink() = default;
    ValueSink(const ValueSink&) = delete;
    ValueSink& operator=(const ValueSink&) = delete;
    ~ValueSink() { Reset(); }

    // Stores `f`, inline when it is small (a lambda with a few captures), on the heap otherwise.
    template <class F>
    void Emplace(F f) {
        using Stored = std::decay_t<F>;
        Reset();
        if constexpr (sizeof(Stored) <= sizeof(inline_) && alignof(Stored) <= alignof(void*)) {
            target_ = new (inline_) Stored(std::move(f));
            destroy_ = [](void* p) { static_cast<Stored*>(p)->~Stored(); };
            if constexpr (std::is_same_v<T, float> && std::is_trivially_copyable_v<Stored> &&
                          sizeof(Stored) <= sizeof(LaneEntry::payload) &&
                          std::is_invocable_v<const Stored&, T>)
                batched_ = &RunCopies<Stored>;
        } else {
            target_ = new Stored(std::move(f));
            destroy_ = [](void* p) { delete static_cast<Stored*>(p); };
        }
        call_ = [](void* p, T value) { (*static_cast<Stored*>(p))(value); };
    }
    void operator()(T value) const { call_(target_, value); }
    // A stored callable that is trivially copyable, at most a pointer's size and called as const (a
    // lambda that is not `mutable`, capturing one pointer or number by value) works the same from a copy
    // of its bytes: the frame update keeps such a copy, Storage()'s first bytes, in the lane's entry
    // with Batched() as its run. Null for any other callable.
    LaneEntry::Run Batched() const { return batched_; }
    const void* Storage() const { return inline_; }

private:
    static void Nothing(void*, T) {}
    void Reset() {
        if (destroy_ != nullptr) destroy_(target_);
        target_ = nullptr;
        call_ = &Nothing;
        destroy_ = nullptr;
        batched_ = nullptr;
    }
    void (*call_)(void*, T) = &Nothing;  // never null: the frame update calls it without a test
    void* target_ = nullptr;
    void (*destroy_)(void*) = nullptr;
    LaneEntry::Run batched_ = nullptr;
    alignas(void*) unsigned char inline_[24];
};

// A tween of a value of type T through a getter and a setter.
template <class T>
struct ValueMath {
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Mad(const T& start, const T& change, float f) { return start + change * f; }
};
template <>
struct ValueMath<Color> {
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Mad(Color s, Color c, float f) {
        return {s.r + c.r * f, s.g + c.g * f, s.b + c.b * f, s.a + c.a * f};
    }
};

template <class T>
class ValueTweener final : public TweenCore {
public:
    ValueTweener() { hot.isFloatValue = std::is_same_v<T, float>; }

    // What every frame reads comes first, next to the base's state.
    T start{};
    T change{};
    ValueSink<T> setter;
    std::function<T()> getter;
    T endValue{};

    bool Startup() override {
        if (OwnerGone()) return false;
        T current = getter();
        if (from) {
            start = relative ? ValueMath<T>::Add(current, endValue) : endValue;
            change = ValueMath<T>::Sub(current, start);
        } else {
            start = current;
            change = relative ? endValue : ValueMath<T>::Sub(endValue, current);
        }
        return true;
    }
    void Apply(float factor) override { setter(ValueMath<T>::Mad(start, change, factor)); }
};

// A tween that changes nothing: the body of delayed calls and sequence intervals.
class EmptyTweener final : public TweenCore {
public:
    bool Startup() override { return !OwnerGone(); }
    void Apply(float) override {}
};

}  // namespace detail
}  // namespace Engine
