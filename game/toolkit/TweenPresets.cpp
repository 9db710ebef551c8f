/*
 * A set of ready-made node and value tweens over the engine's tween library. Most come in pairs:
 * the form with a start value writes it to the node at once and then calls the form without one.
 * Velocity forms measure the distance at the call, turn it into a duration and go on to the timed
 * forms or the single-axis helper. Most node tweens end in Timed, which receives the choice
 * between scaled and unscaled time. Instance loads the preset asset and prepares the library on
 * first use.
 */
#include "game/toolkit/TweenPresets.h"

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace Veko::Common {

using Engine::Space;
using Engine::Tweens;

namespace {

// Set-up state lives for the process; tests reset it with the rest of the process state.
bool gMissingLogged = false;
// Kept apart from the instance, so loading the asset again does not initialise the library a
// second time.
bool gLibraryReady = false;
bool gResetRegistered = false;

Space SpaceOf(bool isLocal) {
    return isLocal ? Space::Local : Space::World;
}

Vec3 PositionIn(const Node& node, bool isLocal) {
    return isLocal ? node.LocalPosition() : node.Position();
}
void SetPositionIn(Node& node, bool isLocal, Vec3 p) {
    if (isLocal)
        node.SetLocalPosition(p);
    else
        node.SetPosition(p);
}

}  // namespace

// One axis of a position (0 x, 1 y), in the space `isLocal` names.
void TweenPresets::SetAxis(Node* trans, int axis, float value, bool isLocal) {
    // The whole position is read and written back, so the other axes keep their values.
    if (trans == nullptr) return;
    Vec3 p = PositionIn(*trans, isLocal);
    (axis == 0 ? p.x : p.y) = value;
    SetPositionIn(*trans, isLocal, p);
}
Tween TweenPresets::MoveAxisVelocity(Node* trans, int axis, float to, float velocity, bool isLocal) {
    // Starting from the target makes the distance 0 when there is no node.
    float now = to;
    if (trans != nullptr) now = axis == 0 ? PositionIn(*trans, isLocal).x : PositionIn(*trans, isLocal).y;
    // Only the distance along this axis counts: from x 1 to x 7 at velocity 3 takes 2 seconds,
    // however far off the node's y is.
    const float duration = DurationFor(std::fabs(now - to), velocity);
    return axis == 0 ? Engine::NodeTweens::MoveX(trans, to, duration, SpaceOf(isLocal))
                     : Engine::NodeTweens::MoveY(trans, to, duration, SpaceOf(isLocal));
}

// Callers pass a distance that is not negative. A velocity of zero, below zero or NaN fails the
// test and gives 0, so no division by zero reaches a tween.
float TweenPresets::DurationFor(float distance, float velocity) {
    if (velocity > 0) return distance / velocity;
    Engine::Log::Warning("[TweenPresets] A velocity must be positive; the motion is made instant");
    return 0;
}

// Set-up runs on the first call and again on the first one after a process reset, which drops the
// instance.
TweenPresets* TweenPresets::Instance() {
    if (!instance) SetUp();
    return instance.get();
}

void TweenPresets::SetUp() {
    if (!gResetRegistered) {
        gResetRegistered = true;
        // The handler clears its own registration flag as well, so the next SetUp after a reset
        // registers it anew.
        Engine::ProcessState::OnReset([] {
            instance.reset();
            gMissingLogged = false;
            gLibraryReady = false;
            gResetRegistered = false;
        });
    }
    instance = Engine::Resources::Load<TweenPresets>(AssetName);
    if (!instance) {
        // The asset has no fields, so a default one serves; the report is made once.
        if (!gMissingLogged) {
            gMissingLogged = true;
            Engine::Log::Error(
                "[TweenPresets] The preset asset \"Tween manager\" is missing: create it among the "
                "resources");
        }
        // Instance hands out this pointer without a further check, so it must be set even when the
        // asset is missing.
        instance = std::make_shared<TweenPresets>();
        instance->name = AssetName;
    }
    if (!gLibraryReady) {
        gLibraryReady = true;
        Tweens::Init({500, 50, true});
    }
}

// ---- scale

Tween TweenPresets::TweenScaleTime(Node* trans, Vec3 to, float duration, bool isUsingUnscaleTime) {
    return Timed(Engine::NodeTweens::Scale(trans, to, duration), isUsingUnscaleTime);
}
Tween TweenPresets::TweenScaleTime(Node* trans, Vec3 start, Vec3 to, float duration,
                                   bool isUsingUnscaleTime) {
    // The start shows at once, not at the tween's first update, so the node is not drawn at its
    // old scale in between.
    if (trans != nullptr) trans->SetLocalScale(start);
    return TweenScaleTime(trans, to, duration, isUsingUnscaleTime);
}
Tween TweenPresets::TweenScaleY(Node* trans, float to, float duration, bool isUsingUnscaleTime) {
    // The tween drives the whole scale, so x and z are read now and used as their own targets. A
    // change made to them by other code while it runs is not kept.
    Vec3 now = trans != nullptr ? trans->LocalScale() : Vec3::One();
    return TweenScaleTime(trans, {now.x, to, now.z}, duration, isUsingUnscaleTime);
}
Tween TweenPresets::TweenScaleY(Node* trans, float start, float to, float duration, bool isUsingUnscaleTime) {
    // Written before the call below, which reads the scale again to get x and z.
    if (trans != nullptr) {
        Vec3 s = trans->LocalScale();
        s.y = start;
        trans->SetLocalScale(s);
    }
    return TweenScaleY(trans, to, duration, isUsingUnscaleTime);
}
Tween TweenPresets::TweenScale(Node* trans, float to, float duration, bool isUsingUnscaleTime) {
    return TweenScaleTime(trans, {to, to, to}, duration, isUsingUnscaleTime);
}
Tween TweenPresets::TweenScale(Node* trans, float start, float to, float duration, bool isUsingUnscaleTime) {
    return TweenScaleTime(trans, {start, start, start}, {to, to, to}, duration, isUsingUnscaleTime);
}
// The duration comes from the x scale alone, as the scale is taken to be uniform. From (1, 3, 1)
// to 2 at velocity 0.5 takes 2 seconds, although y has further to go.
Tween TweenPresets::TweenScaleVelocity(Node* trans, float to, float velocity, bool isUsingUnscaleTime) {
    float current = trans != nullptr ? trans->LocalScale().x : to;
    return TweenScale(trans, to, DurationFor(std::fabs(to - current), velocity), isUsingUnscaleTime);
}
Tween TweenPresets::TweenScaleVelocity(Node* trans, float start, float to, float velocity,
                                       bool isUsingUnscaleTime) {
    // Must come first, because the duration is measured from the scale the node has then: start 0,
    // target 1 and velocity 2 give half a second.
    if (trans != nullptr) trans->SetLocalScale({start, start, start});
    return TweenScaleVelocity(trans, to, velocity, isUsingUnscaleTime);
}

// ---- move

Tween TweenPresets::TweenMoveTime(Node* trans, Vec3 to, float duration, bool isLocal,
                                  bool isUsingUnscaleTime) {
    return Timed(Engine::NodeTweens::Move(trans, to, duration, SpaceOf(isLocal)), isUsingUnscaleTime);
}
Tween TweenPresets::TweenMoveTime(Node* trans, Vec3 start, Vec3 to, float duration, bool isLocal,
                                  bool isUsingUnscaleTime) {
    // The start is written in the same space the tween moves in; mixing the two would make the
    // node jump when its parent is not at the origin.
    if (trans != nullptr) SetPositionIn(*trans, isLocal, start);
    return TweenMoveTime(trans, to, duration, isLocal, isUsingUnscaleTime);
}
Tween TweenPresets::TweenMoveVelocity(Node* trans, Vec3 to, float velocity, bool isLocal,
                                      bool isUsingUnscaleTime) {
    // Straight-line distance in the chosen space: from (0, 0, 0) to (3, 4, 0) at velocity 10 gives
    // 0.5 seconds. It is measured now, so a tween that starts later keeps this duration even if
    // the node has moved by then.
    float distance = trans != nullptr ? Vec3::Distance(PositionIn(*trans, isLocal), to) : 0;
    return TweenMoveTime(trans, to, DurationFor(distance, velocity), isLocal, isUsingUnscaleTime);
}
Tween TweenPresets::TweenMoveVelocity(Node* trans, Vec3 start, Vec3 to, float velocity, bool isLocal,
                                      bool isUsingUnscaleTime) {
    // Sets the node down first, so the distance is measured from `start` and not from where it
    // stood.
    if (trans != nullptr) SetPositionIn(*trans, isLocal, start);
    return TweenMoveVelocity(trans, to, velocity, isLocal, isUsingUnscaleTime);
}
Tween TweenPresets::TweenMoveVelocityX(Node* trans, float to, float velocity, bool isLocal,
                                       bool isUsingUnscaleTime) {
    return Timed(MoveAxisVelocity(trans, 0, to, velocity, isLocal), isUsingUnscaleTime);
}
Tween TweenPresets::TweenMoveVelocityX(Node* trans, float start, float to, float velocity, bool isLocal,
                                       bool isUsingUnscaleTime) {
    // Moves only x to its start; the node's y and z stay. The distance is then measured from
    // there.
    SetAxis(trans, 0, start, isLocal);
    return TweenMoveVelocityX(trans, to, velocity, isLocal, isUsingUnscaleTime);
}
Tween TweenPresets::TweenMoveVelocityY(Node* trans, float to, float velocity, bool isLocal,
                                       bool isUsingUnscaleTime) {
    return Timed(MoveAxisVelocity(trans, 1, to, velocity, isLocal), isUsingUnscaleTime);
}
Tween TweenPresets::TweenMoveVelocityY(Node* trans, float start, float to, float velocity, bool isLocal,
                                       bool isUsingUnscaleTime) {
    SetAxis(trans, 1, start, isLocal);
    return TweenMoveVelocityY(trans, to, velocity, isLocal, isUsingUnscaleTime);
}

// ---- jump

Sequence TweenPresets::TweenJumpTime(Node* trans, Vec3 to, float jumpPower, int numJump, float duration,
                                     bool isLocal, bool isUsingUnscaleTime) {
    return Timed(Engine::NodeTweens::Jump(trans, to, jumpPower, numJump, duration, SpaceOf(isLocal)),
                 isUsingUnscaleTime);
}
Sequence TweenPresets::TweenJumpTime(Node* trans, Vec3 start, Vec3 to, float jumpPower, int numJump,
                                     float duration, bool isLocal, bool isUsingUnscaleTime) {
    if (trans != nullptr) SetPositionIn(*trans, isLocal, start);
    return TweenJumpTime(trans, to, jumpPower, numJump, duration, isLocal, isUsingUnscaleTime);
}
Sequence TweenPresets::TweenJumpVelocity(Node* trans, Vec3 to, float jumpPower, int numJump, float velocity,
                                         bool isLocal, bool isUsingUnscaleTime) {
    // The distance is the straight line to the target. The height and number of the jumps do not
    // lengthen the duration, so the path itself is travelled faster than `velocity`.
    float distance = trans != nullptr ? Vec3::Distance(PositionIn(*trans, isLocal), to) : 0;
    return TweenJumpTime(trans, to, jumpPower, numJump, DurationFor(distance, velocity), isLocal,
                         isUsingUnscaleTime);
}
Sequence TweenPresets::TweenJumpVelocity(Node* trans, Vec3 start, Vec3 to, float jumpPower, int numJump,
                                         float velocity, bool isLocal, bool isUsingUnscaleTime) {
    if (trans != nullptr) SetPositionIn(*trans, isLocal, start);
    return TweenJumpVelocity(trans, to, jumpPower, numJump, velocity, isLocal, isUsingUnscaleTime);
}

// ---- rotate, shake

Tween TweenPresets::TweenRotate(Node* trans, Vec3 to, float duration, RotateMode mode, bool isLocal,
                                bool isUsingUnscaleTime) {
    return Timed(Engine::NodeTweens::Rotate(trans, to, duration, mode, SpaceOf(isLocal)), isUsingUnscaleTime);
}
Tween TweenPresets::TweenRotate(Node* trans, Vec3 start, Vec3 to, float duration, RotateMode mode,
                                bool isLocal, bool isUsingUnscaleTime) {
    if (trans != nullptr) {
        // The start angles go in the space the tween turns in, so it begins exactly where the node
        // was put.
        if (isLocal)
            trans->SetLocalEulerAngles(start);
        else
            trans->SetEulerAngles(start);
    }
    return TweenRotate(trans, to, duration, mode, isLocal, isUsingUnscaleTime);
}
Tween TweenPresets::TweenShake(Node* trans, float duration, float strength, int vibrato, float randomness,
                               bool snapping, bool fadeOut, bool isUsingUnscaleTime) {
    return Timed(
        Engine::NodeTweens::ShakePosition(trans, duration, strength, vibrato, randomness, snapping, fadeOut),
        isUsingUnscaleTime);
}

// ---- time and values

Tween TweenPresets::TweenDelay(float delayTime, Action<> callback, bool isUsingUnscaleTime) {
    // The update type goes straight into the call here, so this one does not pass through Timed.
    return Tweens::DelayedCall(
        delayTime, std::move(callback),
        isUsingUnscaleTime ? Engine::UpdateType::Unscaled : Engine::UpdateType::Scaled);
}
Tween TweenPresets::TweenFloatTime(float from, float to, float duration, Action<float> onUpdate) {
    return Tweens::Float(from, to, duration, std::move(onUpdate));
}
// The direction does not matter: 10 to 4 and 4 to 10 at velocity 3 both take 2 seconds.
Tween TweenPresets::TweenFloatVelocity(float from, float to, float velocity, Action<float> onUpdate) {
    return TweenFloatTime(from, to, DurationFor(std::fabs(from - to), velocity), std::move(onUpdate));
}
// Works out one value and starts no tween. From 10 to 20, an eased fraction of 0.5 gives 15; an
// ease that overshoots to 1.1 gives 21, as the result is not clamped.
float TweenPresets::TweenEasedValue(float from, float to, float lifetimePercentage, Engine::Ease ease) {
    return from + (to - from) * Engine::EvaluateEase(ease, lifetimePercentage);
}
float TweenPresets::TweenEasedValue(float from, float to, float lifetimePercentage,
                                    const Engine::AnimationCurve& easeCurve) {
    return from + (to - from) * easeCurve.Evaluate(lifetimePercentage);
}
void TweenPresets::KillTween(Tween tween) {
    // A tween that has already ended is left alone, so a handle may be passed here again after it
    // has finished.
    if (!tween.IsActive()) return;
    tween.Pause();
    tween.Kill();
}
// Reaches beyond the presets: tweens started directly through the library end too.
void TweenPresets::KillAllTween() {
    Tweens::KillAll();
}

// ---- composites

Tween TweenPresets::ScaleToShow(Node* obj) {
    // OutBack runs a little past full size and settles back. The node ends at scale 1, whatever
    // its scale was before.
    return TweenScaleTime(obj, {0, 0, 0}, {1, 1, 1}, 0.4f).SetEase(Engine::Ease::OutBack);
}
Tween TweenPresets::ScaleToHide(Node* obj) {
    // Starts by setting the scale to 1, so a node of another size jumps first; InBack then swells
    // it slightly before it shrinks. The node stays active at scale 0.
    return TweenScaleTime(obj, {1, 1, 1}, {0, 0, 0}, 0.4f).SetEase(Engine::Ease::InBack);
}
// A short pulse: up to 1.2 in 0.2 seconds, then to 1 in 0.1. `onComplete` is handed to the second
// tween, so it runs after about 0.3 seconds.
void TweenPresets::ScaleConfirm(Node* trans, Action<> onComplete) {
    // The node may be destroyed while it grows, so the callback holds a Ref. If the node is gone
    // by then, the second tween is not made and `onComplete` is not called.
    Engine::Ref<Node> node = trans;
    TweenScale(trans, 1.2f, 0.2f).OnComplete([node, onComplete = std::move(onComplete)] {
        if (Node* n = node.Get()) Engine::NodeTweens::Scale(n, 1.0f, 0.1f).OnComplete(onComplete);
    });
}
Sequence TweenPresets::ShakeFail(Node* trans) {
    Sequence sequence = Tweens::NewSequence();
    // The middle swing covers 30 degrees in twice the time of the 15 degree ones, so the speed
    // stays even; the whole takes 0.4 seconds. The node ends at zero rotation, not at the angle it
    // had before.
    sequence.Append(TweenRotate(trans, {0, 0, 15}, 0.1f))
        .Append(TweenRotate(trans, {0, 0, -15}, 0.2f))
        .Append(TweenRotate(trans, {0, 0, 0}, 0.1f));
    // The sequence is a tween of its own, so it is tied to the node here for calls that look
    // tweens up by node, as FallToGroundAnim does.
    sequence.SetTarget(trans);
    return sequence;
}
// One hop of power 3 in half a second, with `to` in world space.
Sequence TweenPresets::JumpTo(Node* trans, Vec3 to) {
    return TweenJumpTime(trans, to, 3, 1, 0.5f, false);
}
void TweenPresets::FallToGroundAnim(Node* trans) {
    // A second landing within the quarter second would otherwise leave two sequences pulling at
    // the same scale. The call names the node and not a kind of tween, so it is not limited to
    // scaling.
    Tweens::Kill(trans);
    Sequence sequence = Tweens::NewSequence();
    // Squash, stretch, then rest: wide and low first, narrow and tall next, and back to scale 1,
    // in 0.25 seconds altogether.
    sequence.Append(TweenScaleTime(trans, {1.1f, 0.9f, 1}, 0.1f))
        .Append(TweenScaleTime(trans, {0.9f, 1.1f, 1}, 0.1f))
        .Append(TweenScaleTime(trans, {1, 1, 1}, 0.05f));
    sequence.SetTarget(trans);
}

}  // namespace Veko::Common
