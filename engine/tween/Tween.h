// The tweening library: values that change over time, sequences of them, and delayed calls.
// The library owns every running tween; callers hold handles (Tween, Sequence) that stay safe to use
// after the tween has ended. Tweens advance once per frame at FramePhase::Tweens (after Update and
// routines, before LateUpdate), on the world that is current when they are created.
//
//   Engine::Tweens::MoveTo(node, {2, 0, 0}, 0.5f).SetEase(Engine::Ease::OutBack).OnComplete([] { ... });
//
// Rules every tween keeps:
// - Start values are captured when the tween really starts: after its delay, at its first update (so a
//   zero-duration tween reads its start at the next update, not at creation).
// - A tween whose owner (the node or component it changes, see SetTarget) is destroyed ends quietly:
//   no completion, no kill callback, nothing is touched. There is no unsafe mode.
// - Kill leaves the target where it is and runs OnKill only; Complete jumps to the end value and runs
//   OnComplete, then OnKill. A tween that ends by itself runs OnComplete, then OnKill.
// - Any callback may create, kill or complete any tween, itself included. A tween created during the
//   tween update makes its first step on the next frame.
// Defaults: ease OutQuad (sequences Linear), one loop, no delay, scaled time, absolute end values.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace Engine {

class Sequence;
class Node;

// A handle to one tween (or, through Sequence, to a sequence). Empty handles and handles to tweens that
// have ended accept every call and do nothing.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    // ---- settings (chainable; change them before the tween starts)
    Tween& SetDelay(float seconds);        // seconds before the first loop; default 0
    Tween& SetEase(Ease ease);             // default OutQuad
    Tween& SetEase(AnimationCurve curve);  // the curve at t in [0, 1] replaces the ease
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // loop count, -1 endless; default 1
    Tween& SetRelative(bool relative = true);  // end value is an offset from the start value
    Tween& From();                             // runs from the end value to the current one
    Tween& SetUpdate(UpdateType type);         // scaled (default) or unscaled time
    Tween& SetUnscaled(bool unscaled) {
        return SetUpdate(unscaled ? UpdateType::Unscaled : UpdateType::Scaled);
    }
    Tween& SetId(std::string id);  // key for Tweens::KillId and friends
    // Lookup key for Tweens::Kill(target) and friends. An Object also becomes the tween's owner: the
    // tween ends quietly when it is destroyed. Node tweens set their node themselves.
    Tween& SetTarget(const Object* target);
    Tween& SetTarget(const void* target);  // identity only, no lifetime

    // ---- callbacks (one of each; setting again replaces)
    Tween& OnStart(Action<> callback);         // once, when the start values are captured
    Tween& OnUpdate(Action<> callback);        // after every step that changed the value
    Tween& OnStepComplete(Action<> callback);  // at the end of every loop
    Tween& OnComplete(Action<> callback);      // once, at the end of the last loop or on Complete()
    Tween& OnKill(Action<> callback);          // once, when killed or after completing

    // ---- control
    void Kill(bool complete = false);  // stops now; with `complete`, as Complete()
    void Complete();                   // jumps to the end value; endless loops end at the current loop's end
    void Pause();
    void Play();
    void TogglePause();

    // ---- state
    bool IsValid() const { return core_ != nullptr; }  // refers to a tween, running or not
    bool IsActive() const;                             // neither completed, killed nor ended quietly
    bool IsPlaying() const;                            // active and not paused
    bool IsComplete() const;                           // ended by completion
    bool IsStarted() const;                            // start values captured
    float Duration() const;                            // seconds of one loop
    float Elapsed() const;                             // seconds played past the delay
    int CompletedLoops() const;
    float Delay() const;
    bool IsSequence() const;

    const std::shared_ptr<detail::TweenCore>& Core() const { return core_; }
    bool operator==(const Tween& other) const { return core_ == other.core_; }

protected:
    std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens, intervals and callbacks, played as one tween (with its own delay, ease, loops
// and callbacks). A tween placed in a sequence is driven by it: it no longer runs on its own, it starts
// when the timeline reaches it, and killing it kills the whole sequence. Only tweens that have not
// started and belong to no other sequence can be placed. A nested tween with endless loops plays once.
// Restart and incremental loops rewind the children to their start values; yoyo plays the timeline
// backwards (backwards, callbacks of children do not run).
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

    Sequence& Append(const Tween& tween);                   // after everything placed so far
    Sequence& Join(const Tween& tween);                     // at the start of the last appended item
    Sequence& Insert(float atSeconds, const Tween& tween);  // at a time from the sequence's start
    Sequence& AppendInterval(float seconds);                // a pause at the end
    Sequence& PrependInterval(float seconds);               // a pause at the start, moving everything later
    Sequence& AppendCallback(Action<> callback);            // a call at the current end
    Sequence& InsertCallback(float atSeconds, Action<> callback);
};

// Settings of the library, given once at start-up (Tweens::Init).
struct TweenSettings {
    int tweenCapacity = 200;      // tweens held before the lists grow
    int sequenceCapacity = 50;    // sequences held before the lists grow
    bool verboseLogging = false;  // logs tweens that end quietly and misuse of handles
};

// The library's entry points. All act on the current world's tweens; main thread only.
class Tweens {
public:
    // ---- set-up
    // Reserves room and sets logging. Safe to call again; later calls change the settings.
    static void Init(const TweenSettings& settings = {});
    static const TweenSettings& Settings();

    // ---- plain values
    // Tweens a float read by `getter` (float()) and written by `setter` (void(float)) to `end` over
    // `duration` seconds.
    template <class Getter, class Setter>
    static Tween To(Getter getter, Setter setter, float end, float duration) {
        return To<float>(nullptr, std::move(getter), std::move(setter), end, duration);
    }
    // The same for any value type with + - and * float (float, Vec2, Vec3, Color), owned by `owner`:
    // the tween ends quietly when the owner is destroyed, and `owner` is its target for lookups.
    template <class T, class Getter, class Setter>
    static Tween To(const Object* owner, Getter getter, Setter setter, T end, float duration);
    // Tweens a number from `from` to `to` over `duration` seconds, calling `onValue` at every step.
    static Tween Float(float from, float to, float duration, Action<float> onValue);
    // Calls `callback` once after `seconds` (scaled or unscaled time); killing the tween cancels it.
    // With an `owner`, nothing is called once the owner is destroyed.
    static Tween DelayedCall(float seconds, Action<> callback, UpdateType type = UpdateType::Scaled,
                             const Object* owner = nullptr);
    static Sequence NewSequence();

    // ---- control by key: each returns how many tweens it acted on (sequences count once)
    // A key matches a tween whose target is that object, and a sequence holding such a tween.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const void* target, bool complete = false);
    static int KillId(const std::string& id, bool complete = false);
    static int KillAll(bool complete = false);
    // Kills the tweens whose target is `root` or lies under it: a node of its subtree, or a component on
    // one (tweens with a plain-pointer target or none are left alone). A screen ends its own motions
    // this way without cutting those of the rest of the game.
    static int KillInSubtree(const Node* root, bool complete = false);
    static int Complete(const Object* target);
    static int CompleteAll();
    static int Pause(const Object* target);
    static int Play(const Object* target);
    static int PauseAll();
    static int PlayAll();
    // True while an active tween (or a sequence holding one) has this target; paused ones count.
    static bool IsTweening(const Object* target);
    static bool IsTweening(const void* target);
    static bool IsTweeningId(const std::string& id);
    static int ActiveCount();  // active top-level tweens and sequences

    // ---- frame loop
    // Advances every tween by `scaledSeconds` or `unscaledSeconds` by its update type. The world's
    // Tweens phase calls this; benchmarks may call it directly.
    static void Update(float scaledSeconds, float unscaledSeconds);
    // Forgets every tween without callbacks (used when a world ends).
    static void Clear();

    // Runs a tween of a kind built on detail::TweenCore (node tweens, jumps, shakes) for `duration`
    // seconds per loop.
    static Tween Start(std::shared_ptr<detail::TweenCore> core, float duration);
};

template <class T, class Getter, class Setter>
Tween Tweens::To(const Object* owner, Getter getter, Setter setter, T end, float duration) {
    auto core = std::make_shared<detail::ValueTweener<T>>();
    core->getter = std::move(getter);
    core->setter.Emplace(std::move(setter));
    core->endValue = end;
    Tween tween = Start(core, duration);
    if (owner != nullptr) tween.SetTarget(owner);
    return tween;
}

}  // namespace Engine
