// TweenPresets: the game's one entry point to the tweening library. A settings asset (no fields) whose
// methods start ready-made motions and the recurring composite ones (pop in, vanish, confirm, hop, wobble,
// squash). Each returns the library's handle so callers can chain, delay, ease, loop or kill it.
// Durations are seconds, velocities property units per second, angles degrees, positions world or local
// units as `isLocal` says. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"

namespace Veko::Common {

using Engine::Action;
using Engine::Node;
using Engine::RotateMode;
using Engine::Sequence;
using Engine::Tween;
using Engine::Vec3;

class TweenPresets : public Engine::Asset {
  public:
    static constexpr const char* AssetName = "Tween manager";

    // The asset; runs the set-up first when it is absent. Never null.
    static TweenPresets* Instance();

    // ---- scale (local scale)
    Tween TweenScaleTime(Node* trans, Vec3 to, float duration, bool isUsingUnscaleTime = false);
    Tween TweenScaleTime(Node* trans, Vec3 start, Vec3 to, float duration, bool isUsingUnscaleTime = false);
    // y to `to`; x and z keep the values they have at the call. `start` sets only y.
    Tween TweenScaleY(Node* trans, float to, float duration, bool isUsingUnscaleTime = false);
    Tween TweenScaleY(Node* trans, float start, float to, float duration, bool isUsingUnscaleTime = false);
    // Uniform scale (to, to, to).
    Tween TweenScale(Node* trans, float to, float duration, bool isUsingUnscaleTime = false);
    Tween TweenScale(Node* trans, float start, float to, float duration, bool isUsingUnscaleTime = false);
    // Uniform; duration = |to - current scale x| / velocity, or |to - start| / velocity.
    Tween TweenScaleVelocity(Node* trans, float to, float velocity, bool isUsingUnscaleTime = false);
    Tween TweenScaleVelocity(Node* trans, float start, float to, float velocity,
                             bool isUsingUnscaleTime = false);

    // ---- move (position in local or world space)
    Tween TweenMoveTime(Node* trans, Vec3 to, float duration, bool isLocal = true,
                        bool isUsingUnscaleTime = false);
    Tween TweenMoveTime(Node* trans, Vec3 start, Vec3 to, float duration, bool isLocal = true,
                        bool isUsingUnscaleTime = false);
    // duration = straight-line distance / velocity, measured at the call (after `start`).
    Tween TweenMoveVelocity(Node* trans, Vec3 to, float velocity, bool isLocal = true,
                            bool isUsingUnscaleTime = false);
    Tween TweenMoveVelocity(Node* trans, Vec3 start, Vec3 to, float velocity, bool isLocal = true,
                            bool isUsingUnscaleTime = false);
    // One axis; `start` sets only that axis; duration = |axis - to| / velocity.
    Tween TweenMoveVelocityX(Node* trans, float to, float velocity, bool isLocal = true,
                             bool isUsingUnscaleTime = false);
    Tween TweenMoveVelocityX(Node* trans, float start, float to, float velocity, bool isLocal = true,
                             bool isUsingUnscaleTime = false);
    Tween TweenMoveVelocityY(Node* trans, float to, float velocity, bool isLocal = true,
                             bool isUsingUnscaleTime = false);
    Tween TweenMoveVelocityY(Node* trans, float start, float to, float velocity, bool isLocal = true,
                             bool isUsingUnscaleTime = false);

    // ---- jump: `numJump` hops of height `jumpPower` on top of the straight move; a sequence
    Sequence TweenJumpTime(Node* trans, Vec3 to, float jumpPower, int numJump, float duration,
                           bool isLocal = true, bool isUsingUnscaleTime = false);
    Sequence TweenJumpTime(Node* trans, Vec3 start, Vec3 to, float jumpPower, int numJump, float duration,
                           bool isLocal = true, bool isUsingUnscaleTime = false);
    // duration = straight-line distance to `to` / velocity, in the space `isLocal` names.
    Sequence TweenJumpVelocity(Node* trans, Vec3 to, float jumpPower, int numJump, float velocity,
                               bool isLocal = true, bool isUsingUnscaleTime = false);
    Sequence TweenJumpVelocity(Node* trans, Vec3 start, Vec3 to, float jumpPower, int numJump, float velocity,
                               bool isLocal = true, bool isUsingUnscaleTime = false);

    // ---- rotate (Euler angles, degrees), shake
    Tween TweenRotate(Node* trans, Vec3 to, float duration, RotateMode mode = RotateMode::Fast,
                      bool isLocal = true, bool isUsingUnscaleTime = false);
    // Sets the local or world angles to `start` first.
    Tween TweenRotate(Node* trans, Vec3 start, Vec3 to, float duration, RotateMode mode, bool isLocal,
                      bool isUsingUnscaleTime = false);
    Tween TweenShake(Node* trans, float duration, float strength = 1.0f, int vibrato = 10,
                     float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                     bool isUsingUnscaleTime = false);

    // ---- time and values
    // Calls `callback` once after `delayTime` seconds; killing the handle cancels the call.
    Tween TweenDelay(float delayTime, Action<> callback, bool isUsingUnscaleTime = false);
    // A number from `from` to `to`, reported to `onUpdate` at every step (scaled time).
    Tween TweenFloatTime(float from, float to, float duration, Action<float> onUpdate);
    Tween TweenFloatVelocity(float from, float to, float velocity, Action<float> onUpdate);
    // from + (to - from) * ease(lifetimePercentage), at once, without a tween.
    float TweenEasedValue(float from, float to, float lifetimePercentage, Engine::Ease ease);
    float TweenEasedValue(float from, float to, float lifetimePercentage,
                          const Engine::AnimationCurve& easeCurve);
    // Pauses and kills `tween` without completing it, when it is present and active.
    void KillTween(Tween tween);
    void KillAllTween();

    // ---- composites (scaled time)
    // Scale (0, 0, 0) at once, then (1, 1, 1) over 0.4 s, OutBack.
    Tween ScaleToShow(Node* obj);
    // Scale (1, 1, 1) at once, then (0, 0, 0) over 0.4 s, InBack.
    Tween ScaleToHide(Node* obj);
    // Uniform scale 1.2 over 0.2 s, then 1 over 0.1 s; `onComplete` when the second step ends. Killing the
    // node's tweens in between cancels it.
    void ScaleConfirm(Node* trans, Action<> onComplete = nullptr);
    // Local z rotation the shortest way: 15 over 0.1 s, -15 over 0.2 s, 0 over 0.1 s.
    Sequence ShakeFail(Node* trans);
    // TweenJumpTime in world space: power 3, one hop, 0.5 s.
    Sequence JumpTo(Node* trans, Vec3 to);
    // Kills the node's tweens, then squashes: (1.1, 0.9, 1) over 0.1 s, (0.9, 1.1, 1) over 0.1 s,
    // (1, 1, 1) over 0.05 s.
    void FallToGroundAnim(Node* trans);

  private:
    static void SetUp();
    static inline std::shared_ptr<TweenPresets> instance;
};

}  // namespace Veko::Common
