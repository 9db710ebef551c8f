// ShowerAction: the shower's controls: a hot and a cold button that turn on (90 degrees) and off (0), a
// water button, a dial whose needle shows the temperature, and the spray with its running sound. A
// button takes no taps while it turns. At most one temperature button is on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/minigames/bath/ShowerTempEnum.h"

class ShowerAction : public Engine::Component {
public:
    static constexpr float kOnAngle = 90;       // degrees, a temperature button turned on
    static constexpr float kTurnOnTime = 1.0f;  // seconds
    static constexpr float kColdBackTime = 0.2f;
    static constexpr float kHotBackTime = 1.0f;  // hot turned back by another choice
    static constexpr float kDialTime = 0.5f;

    Engine::Ref<Engine::Button> hotBtn;
    Engine::Ref<Engine::Button> coldBtn;
    Engine::Ref<Engine::Button> showerBtn;
    Engine::Ref<Engine::Node> kim;  // the dial's needle
    Engine::Ref<Engine::ParticleSystem> water;
    Engine::Action<ShowerTempEnum> OnTempClick;
    Engine::Action<bool> OnWaterClick;  // the spray's state before the tap (or false when cold stops it)
    bool isWater = false;

    void CallWater();
    void StopWater();
    void RoateKim(ShowerTempEnum temp);
    void ReturnBtn(ShowerTempEnum temp);
    void RotateBtnToNormal();
    Engine::Node* TriggerShower() const { return showerBtn ? showerBtn->GetNode() : nullptr; }

    bool IsHotOn() const { return hotOn_; }
    bool IsColdOn() const { return coldOn_; }

    void OnHotClick();
    void OnColdClick();
    void OnwaterClick();

protected:
    void Start() override;

private:
    // Turns `button` to `angle` over `seconds`, untappable until the turn ends.
    void TurnButton(Engine::Button* button, float angle, float seconds);
    // Hot or cold on: the dial and the other button follow, the phase hears it, the spray starts.
    void TurnOn(ShowerTempEnum temp);
    // On or off as last chosen: the angle a button is turning to, not the one it shows mid-turn.
    bool hotOn_ = false;
    bool coldOn_ = false;
    Engine::Tween kimTurn_;
};
