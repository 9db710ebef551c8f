// TweenPresets: the game's one entry point to the tweening library. A settings asset (no fields) whose
// methods start ready-made motions and the recurring composite ones (pop in, vanish, confirm, hop, wobble,
// squash). Each returns the library's handle so callers can chain, delay, ease, loop or kill it.
// Durations are seconds, velocities property units per second, angles degrees, positions world or local
// units as `isLocal` says. Main thread only.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "engine/tween/ComponentTweens.h"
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
namespace CT = Engine::ComponentTweens;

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

    // ---- user-interface families. Templates over the component types (image, text, canvas group,
    // sprite renderer, rect layout, camera) through Engine::ComponentTweens; `start` overloads set the
    // value (or only its alpha or axis, as named) at once first. Colours RGBA 0 to 1; canvas units.
    template <class Image>
    Tween TweenFillImageTime(Image* image, float to, float duration, bool isUsingUnscaleTime = false) {
        return Timed(CT::FillAmount(image, to, duration), isUsingUnscaleTime);
    }
    template <class Image>
    Tween TweenFillImageTime(Image* image, float start, float to, float duration,
                             bool isUsingUnscaleTime = false) {
        if (image != nullptr) image->fillAmount = start;
        return TweenFillImageTime(image, to, duration, isUsingUnscaleTime);
    }
    // duration = |to - fill| / velocity.
    template <class Image>
    Tween TweenFillImageVelocity(Image* image, float to, float velocity, bool isUsingUnscaleTime = false) {
        const float now = image != nullptr ? image->fillAmount : to;
        return TweenFillImageTime(image, to, DurationFor(std::fabs(to - now), velocity), isUsingUnscaleTime);
    }
    template <class Image>
    Tween TweenFillImageVelocity(Image* image, float start, float to, float velocity,
                                 bool isUsingUnscaleTime = false) {
        if (image != nullptr) image->fillAmount = start;
        return TweenFillImageVelocity(image, to, velocity, isUsingUnscaleTime);
    }
    template <class Image>
    Tween TweenChangeAlphaImage(Image* image, float to, float duration, bool isUsingUnscaleTime = false) {
        return Timed(CT::Alpha(image, to, duration), isUsingUnscaleTime);
    }
    template <class Image>
    Tween TweenChangeAlphaImage(Image* image, float start, float to, float duration,
                                bool isUsingUnscaleTime = false) {
        if (image != nullptr) image->color.a = start;
        return TweenChangeAlphaImage(image, to, duration, isUsingUnscaleTime);
    }
    template <class Image>
    Tween TweenColorImage(Image* image, Engine::Color to, float duration, bool isUsingUnscaleTime = false) {
        return Timed(CT::Color(image, to, duration), isUsingUnscaleTime);
    }
    template <class Image>
    Tween TweenColorImage(Image* image, Engine::Color start, Engine::Color to, float duration,
                          bool isUsingUnscaleTime = false) {
        if (image != nullptr) image->color = start;
        return TweenColorImage(image, to, duration, isUsingUnscaleTime);
    }
    template <class Text>
    Tween TweenerColorText(Text* text, Engine::Color to, float duration, bool isUsingUnscaleTime = false) {
        return TweenColorImage(text, to, duration, isUsingUnscaleTime);
    }
    template <class Text>
    Tween TweenerColorText(Text* text, Engine::Color start, Engine::Color to, float duration,
                           bool isUsingUnscaleTime = false) {
        return TweenColorImage(text, start, to, duration, isUsingUnscaleTime);
    }
    template <class Text>
    Tween TweenChangeAlphaText(Text* text, float to, float duration, bool isUsingUnscaleTime = false) {
        return TweenChangeAlphaImage(text, to, duration, isUsingUnscaleTime);
    }
    template <class Text>
    Tween TweenChangeAlphaText(Text* text, float start, float to, float duration,
                               bool isUsingUnscaleTime = false) {
        return TweenChangeAlphaImage(text, start, to, duration, isUsingUnscaleTime);
    }
    template <class Group>
    Tween TweenChangeAlphaCanvasGroup(Group* cvg, float to, float duration, bool isUsingUnscaleTime = false) {
        return Timed(CT::GroupAlpha(cvg, to, duration), isUsingUnscaleTime);
    }
    template <class Group>
    Tween TweenChangeAlphaCanvasGroup(Group* cvg, float start, float to, float duration,
                                      bool isUsingUnscaleTime = false) {
        if (cvg != nullptr) cvg->alpha = start;
        return TweenChangeAlphaCanvasGroup(cvg, to, duration, isUsingUnscaleTime);
    }
    template <class Sprite>
    Tween TweenChangeAlphaSpriteRend(Sprite* spriteRend, float to, float duration,
                                     bool isUsingUnscaleTime = false) {
        return TweenChangeAlphaImage(spriteRend, to, duration, isUsingUnscaleTime);
    }
    template <class Sprite>
    Tween TweenChangeAlphaSpriteRend(Sprite* spriteRend, float start, float to, float duration,
                                     bool isUsingUnscaleTime = false) {
        return TweenChangeAlphaImage(spriteRend, start, to, duration, isUsingUnscaleTime);
    }
    // Only with a start colour.
    template <class Sprite>
    Tween TweenColorSpriteRend(Sprite* spriteRend, Engine::Color start, Engine::Color to, float duration,
                               bool isUsingUnscaleTime = false) {
        return TweenColorImage(spriteRend, start, to, duration, isUsingUnscaleTime);
    }

    // Writes `st` letter by letter over `duration` (ease Linear), rich-text tags kept whole.
    template <class Text>
    Tween TweenRunTextTime(Text* text, std::string st, float duration, bool isUsingUnscaleTime = false) {
        return Timed(CT::TypeText(text, std::move(st), duration), isUsingUnscaleTime);
    }
    // duration = characters of `st` (tags included) x `secondPerLetter`.
    template <class Text>
    Tween TweenRunTextVelocity(Text* text, std::string st, float secondPerLetter,
                               bool isUsingUnscaleTime = false) {
        const float duration = static_cast<float>(Engine::CodePointCount(st)) * secondPerLetter;
        return TweenRunTextTime(text, std::move(st), duration, isUsingUnscaleTime);
    }

    template <class Rect>
    Tween TweenSizeDelta(Rect* rectTrans, Engine::Vec2 to, float duration, bool isUsingUnscaleTime = false) {
        return Timed(CT::SizeDelta(rectTrans, to, duration), isUsingUnscaleTime);
    }
    template <class Rect>
    Tween TweenSizeDelta(Rect* rectTrans, Engine::Vec2 start, Engine::Vec2 to, float duration,
                         bool isUsingUnscaleTime = false) {
        if (rectTrans != nullptr) rectTrans->SetSizeDelta(start);
        return TweenSizeDelta(rectTrans, to, duration, isUsingUnscaleTime);
    }
    // Size delta to (x at the call, to).
    template <class Rect>
    Tween TweenSizeDeltaY(Rect* rectTrans, float to, float duration, bool isUsingUnscaleTime = false) {
        const float x = rectTrans != nullptr ? rectTrans->SizeDelta().x : 0;
        return TweenSizeDelta(rectTrans, Engine::Vec2{x, to}, duration, isUsingUnscaleTime);
    }

    template <class Rect>
    Tween TweenMoveAnchorTime(Rect* rectTrans, Engine::Vec2 to, float duration,
                              bool isUsingUnscaleTime = false) {
        return Timed(CT::AnchorPos(rectTrans, to, duration), isUsingUnscaleTime);
    }
    template <class Rect>
    Tween TweenMoveAnchorTime(Rect* rectTrans, Engine::Vec2 start, Engine::Vec2 to, float duration,
                              bool isUsingUnscaleTime = false) {
        if (rectTrans != nullptr) rectTrans->SetAnchoredPosition(start);
        return TweenMoveAnchorTime(rectTrans, to, duration, isUsingUnscaleTime);
    }
    // duration = straight-line distance / velocity, measured at the call.
    template <class Rect>
    Tween TweenMoveAnchorVelocity(Rect* rectTrans, Engine::Vec2 to, float velocity,
                                  bool isUsingUnscaleTime = false) {
        const float distance =
            rectTrans != nullptr ? Engine::Vec2::Distance(rectTrans->AnchoredPosition(), to) : 0;
        return TweenMoveAnchorTime(rectTrans, to, DurationFor(distance, velocity), isUsingUnscaleTime);
    }
    template <class Rect>
    Tween TweenMoveAnchorVelocity(Rect* rectTrans, Engine::Vec2 start, Engine::Vec2 to, float velocity,
                                  bool isUsingUnscaleTime = false) {
        if (rectTrans != nullptr) rectTrans->SetAnchoredPosition(start);
        return TweenMoveAnchorVelocity(rectTrans, to, velocity, isUsingUnscaleTime);
    }
    template <class Rect>
    Tween TweenMoveAnchorTimeX(Rect* rectTrans, float to, float duration, bool isUsingUnscaleTime = false) {
        return Timed(CT::AnchorPosAxis(rectTrans, 0, to, duration), isUsingUnscaleTime);
    }
    template <class Rect>
    Tween TweenMoveAnchorTimeX(Rect* rectTrans, float start, float to, float duration,
                               bool isUsingUnscaleTime = false) {
        SetAnchorAxis(rectTrans, 0, start);
        return TweenMoveAnchorTimeX(rectTrans, to, duration, isUsingUnscaleTime);
    }
    template <class Rect>
    Tween TweenMoveAnchorTimeY(Rect* rectTrans, float to, float duration, bool isUsingUnscaleTime = false) {
        return Timed(CT::AnchorPosAxis(rectTrans, 1, to, duration), isUsingUnscaleTime);
    }
    template <class Rect>
    Tween TweenMoveAnchorTimeY(Rect* rectTrans, float start, float to, float duration,
                               bool isUsingUnscaleTime = false) {
        SetAnchorAxis(rectTrans, 1, start);
        return TweenMoveAnchorTimeY(rectTrans, to, duration, isUsingUnscaleTime);
    }
    // duration = |axis - to| / velocity.
    template <class Rect>
    Tween TweenMoveAnchorVelocityX(Rect* rectTrans, float to, float velocity,
                                   bool isUsingUnscaleTime = false) {
        return TweenMoveAnchorTimeX(rectTrans, to, AnchorAxisDuration(rectTrans, 0, to, velocity),
                                    isUsingUnscaleTime);
    }
    template <class Rect>
    Tween TweenMoveAnchorVelocityX(Rect* rectTrans, float start, float to, float velocity,
                                   bool isUsingUnscaleTime = false) {
        SetAnchorAxis(rectTrans, 0, start);
        return TweenMoveAnchorVelocityX(rectTrans, to, velocity, isUsingUnscaleTime);
    }
    template <class Rect>
    Tween TweenMoveAnchorVelocityY(Rect* rectTrans, float to, float velocity,
                                   bool isUsingUnscaleTime = false) {
        return TweenMoveAnchorTimeY(rectTrans, to, AnchorAxisDuration(rectTrans, 1, to, velocity),
                                    isUsingUnscaleTime);
    }
    template <class Rect>
    Tween TweenMoveAnchorVelocityY(Rect* rectTrans, float start, float to, float velocity,
                                   bool isUsingUnscaleTime = false) {
        SetAnchorAxis(rectTrans, 1, start);
        return TweenMoveAnchorVelocityY(rectTrans, to, velocity, isUsingUnscaleTime);
    }

    // Orthographic size (world units).
    template <class Camera>
    Tween TweenOrthoCameraSize(Camera* cam, float to, float duration, bool isUsingUnscaleTime = false) {
        return Timed(CT::OrthoSize(cam, to, duration), isUsingUnscaleTime);
    }
    // duration = |size - to| / velocity.
    template <class Camera>
    Tween TweenOrthoCameraSizeVelocity(Camera* cam, float to, float velocity,
                                       bool isUsingUnscaleTime = false) {
        const float now = cam != nullptr ? cam->orthographicSize : to;
        return TweenOrthoCameraSize(cam, to, DurationFor(std::fabs(now - to), velocity), isUsingUnscaleTime);
    }

    // Duration from a velocity, measured now; a velocity that is not positive makes the motion instant
    // (and is reported), since it would never arrive.
    static float DurationFor(float distance, float velocity);

private:
    static Tween Timed(Tween tween, bool isUsingUnscaleTime) {
        tween.SetUnscaled(isUsingUnscaleTime);
        return tween;
    }
    static Sequence Timed(Sequence sequence, bool isUsingUnscaleTime) {
        sequence.SetUnscaled(isUsingUnscaleTime);
        return sequence;
    }
    static void SetAxis(Node* trans, int axis, float value, bool isLocal);
    static Tween MoveAxisVelocity(Node* trans, int axis, float to, float velocity, bool isLocal);
    template <class Rect>
    static void SetAnchorAxis(Rect* rectTrans, int axis, float value) {
        if (rectTrans == nullptr) return;
        Engine::Vec2 p = rectTrans->AnchoredPosition();
        (axis == 0 ? p.x : p.y) = value;
        rectTrans->SetAnchoredPosition(p);
    }
    template <class Rect>
    static float AnchorAxisDuration(Rect* rectTrans, int axis, float to, float velocity) {
        if (rectTrans == nullptr) return 0;
        const Engine::Vec2 p = rectTrans->AnchoredPosition();
        return DurationFor(std::fabs((axis == 0 ? p.x : p.y) - to), velocity);
    }

    static void SetUp();
    static inline std::shared_ptr<TweenPresets> instance;
};

}  // namespace Veko::Common
