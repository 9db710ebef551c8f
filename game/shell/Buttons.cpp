/*
 * Turns pointer events into a swelling press and a click, and drives the separate endless pulse of
 * ScaleBtn. A press starts a routine that grows the node from baseScale, and a release stops it
 * and restores that scale at once. Both kinds of button note their resting scale before animating,
 * since they return to it afterwards.
 */
#include "game/shell/Buttons.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Graphic.h"

using Engine::EventTriggerType;

// The running press routine isn't copied either, so a copy's release can't stop the original's
// swelling.
ButtonBase::ButtonBase(const ButtonBase& other)
    : Engine::PointerHandler(other),
      invokeOnce(other.invokeOnce),
      activeScale(other.activeScale),
      interactable(other.interactable),
      playSoundClick(other.playSoundClick),
      isClickScale(other.isClickScale),
      invoked(other.invoked),
      baseScale(other.baseScale) {}

void ButtonBase::Start() {
    if (Scales()) baseScale = GetNode()->LocalScale();
}

bool ButtonBase::Handles(EventTriggerType type) const {
    return type == EventTriggerType::PointerDown || type == EventTriggerType::PointerUp ||
           type == EventTriggerType::PointerClick;
}

void ButtonBase::OnPointerEvent(EventTriggerType type, Engine::PointerEventData& data) {
    if (type == EventTriggerType::PointerDown) OnPointerDown(data);
    if (type == EventTriggerType::PointerUp) OnPointerUp(data);
    if (type == EventTriggerType::PointerClick) OnPointerClick(data);
}

bool ButtonBase::Pressable() const {
    if (!interactable) return false;
    // Beside a button that is locked (a menu card while another one opens), it stays still too.
    const auto* button = GetComponent<Engine::Button>();
    return button == nullptr || button->IsInteractable();
}

void ButtonBase::OnPointerDown(Engine::PointerEventData&) {
    if (!Pressable()) return;
    // A press still running is stopped first, so two routines never set the scale in turn.
    StopRoutine(press_);
    press_ = StartRoutine(StartClick());
}

void ButtonBase::OnPointerUp(Engine::PointerEventData&) {
    // Stopped before the reset below, or the routine would swell the node again on the next frame.
    StopRoutine(press_);
    press_ = {};
    if (interactable && Scales()) GetNode()->SetLocalScale(baseScale);
}

void ButtonBase::OnPointerClick(Engine::PointerEventData&) {
    if (!interactable || (invokeOnce && invoked)) return;
    onClick.Invoke();
    invoked = true;
}

Engine::Routine ButtonBase::ScaleBetween(Engine::Vec3 from, Engine::Vec3 to, float seconds) {
    for (float t = 0; t < seconds;) {
        t += Engine::Time::DeltaTime();
        // The ratio is capped so the last step lands exactly on `to`: at 0.016 s a frame, the
        // seventh step of a 0.1 s swell reaches 0.112 and counts as 1.
        if (Scales()) GetNode()->SetLocalScale(Engine::Vec3::Lerp(from, to, std::min(t / seconds, 1.0f)));
        co_await Engine::NextFrame();
    }
}

Engine::Routine ButtonBase::StartClick() {
    return ScaleBetween(baseScale, baseScale * activeScale, ZoomOutTime);
}

Engine::Routine ButtonBase::StartExit() {
    return ScaleBetween(baseScale * activeScale, baseScale, ZoomInTime);
}

void ScaleBtn::Awake() {
    if (!scaleBtn) return;
    lastScale = scaleBtn->GetNode()->LocalScale();
    scaleBtn->onClick.AddListener(this, [this] { Kill(); });
}

void ScaleBtn::PlayScale() {
    if (!scaleBtn) return;
    // Killing the old pulse restores the resting scale, so the new one starts from there and not
    // from mid-swing.
    Kill();
    Engine::Ref<Engine::Node> node = scaleBtn->GetNode();
    const Engine::Vec3 rest = lastScale;
    pulse_ = Engine::NodeTweens::Scale(node.Get(), scaleValue, 0.5f)
                 .SetLoops(-1, Engine::LoopType::Yoyo)
                 .OnKill([node, rest] {
                     if (node) node->SetLocalScale(rest);
                 });
}

void ScaleBtn::Kill() {
    pulse_.Kill();
}

namespace Veko::Common {
void AlphaHit::Awake() {
    if (auto* image = GetComponent<Engine::Image>()) image->alphaHitTestMinimumThreshold = 0.1f;
}
}  // namespace Veko::Common
