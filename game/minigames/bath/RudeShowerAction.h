// RudeShowerAction: Rude's shower, a hot and a cold button and the spray. There is no water button: the
// water runs while a temperature button is turned on (90 degrees about the view axis; 0 is off). A tap on
// a button that is off turns it on (1 s) and the other one off; a tap on the one that is on turns it off
// and stops the water. No tap counts while a button turns on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "game/minigames/bath/ShowerTempEnum.h"

class RudeShowerAction : public Engine::Component {
public:
    static constexpr float kOnAngle = 90;       // degrees
    static constexpr float kTurnOnSeconds = 1;  // scaled
    static constexpr float kColdBackSeconds = 0.2f;
    static constexpr float kHotBackSeconds = 1;

    Engine::Ref<Engine::Button> hotBtn;
    Engine::Ref<Engine::Button> coldBtn;
    Engine::Ref<Engine::ParticleSystem> water;  // the spray
    Engine::Action<ShowerTempEnum> OnTempClick;
    bool isBlockClick = false;  // a button is turning on
    bool isWater = false;       // the spray runs

    bool IsBlockClick() const { return isBlockClick; }
    void SetIsBlockClick(bool value) { isBlockClick = value; }
    bool IsHotOn() const { return hotOn_; }
    bool IsColdOn() const { return coldOn_; }

    // The running-water sound, looping, and the spray.
    void CallWater();
    void StopWater();
    // Turns back whichever button is on; true when that was `temp`.
    bool ReturnBtn(ShowerTempEnum temp);
    void ReturnBtn();
    // With the spray on: both buttons back and the water off. Nothing otherwise.
    void ForceStop();
    void OnwaterClick();
    void OnHotClick();
    void OnColdClick();

protected:
    void Start() override;

private:
    void OnTempButton(ShowerTempEnum temp);
    void Turn(Engine::Button* button, float angle, float seconds, bool unblock);
    // On or off as last chosen, not the angle a button shows mid-turn.
    bool hotOn_ = false;
    bool coldOn_ = false;
};
