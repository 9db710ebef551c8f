// The feel of the game's buttons: ButtonBase and RippleButton swell while held and fire on click
// (optionally once until re-armed); ScaleBtn pulses a button until it is tapped; AlphaHit makes the
// transparent parts of a button's picture let touches through.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/EventSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

class ButtonBase : public Engine::PointerHandler {
public:
    static constexpr float ZoomOutTime = 0.1f;  // seconds, scaled
    static constexpr float ZoomInTime = 0.1f;   // seconds, scaled

    bool invokeOnce = false;
    float activeScale = 1.05f;  // factor of baseScale reached while pressed
    bool interactable = true;
    bool playSoundClick = true;  // no behaviour reads it
    bool isClickScale = true;
    Engine::Event<> onClick;
    bool invoked = false;
    Engine::Vec3 baseScale{1, 1, 1};

    ButtonBase() = default;
    // A copy has no click listeners: they call into the original's owners.
    ButtonBase(const ButtonBase& other);

    void ResetInvokeState() { invoked = false; }
    // Swells on a press: interactable, and so is the Button on the same node, if there is one.
    bool Pressable() const;
    bool Handles(Engine::EventTriggerType type) const override;
    void OnPointerEvent(Engine::EventTriggerType type, Engine::PointerEventData& data) override;
    void OnPointerDown(Engine::PointerEventData& data);
    void OnPointerUp(Engine::PointerEventData& data);
    void OnPointerClick(Engine::PointerEventData& data);
    Engine::Routine StartClick();
    Engine::Routine StartExit();

protected:
    void Start() override;
    void OnEnable() override { invoked = false; }
    // RippleButton scales whatever isClickScale says.
    virtual bool Scales() const { return isClickScale; }

private:
    Engine::Routine ScaleBetween(Engine::Vec3 from, Engine::Vec3 to, float seconds);
    Engine::RoutineHandle press_;
};

class RippleButton : public ButtonBase {
public:
    RippleButton() { activeScale = 1.2f; }

protected:
    bool Scales() const override { return true; }
};

// Pulses `scaleBtn` between its resting scale and scaleValue (0.5 s each way) while shown, until tapped.
class ScaleBtn : public Engine::Component {
public:
    Engine::Ref<Engine::Button> scaleBtn;
    float scaleValue = 1.1f;
    Engine::Vec3 lastScale{1, 1, 1};

    bool Pulsing() const { return pulse_.IsActive(); }

protected:
    void Awake() override;
    void OnEnable() override { PlayScale(); }
    void OnDisable() override { Kill(); }
    void OnDestroy() override { Kill(); }

private:
    void PlayScale();
    void Kill();
    Engine::Tween pulse_;
};

namespace Veko::Common {
// Sets the node's image to take touches only where its picture's alpha is at least 0.1.
class AlphaHit : public Engine::Component {
protected:
    void Awake() override;
};
}  // namespace Veko::Common
