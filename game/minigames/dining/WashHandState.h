// WashHandState: the dining's first phase, at the sink. Tobbin, then Rude, walk to the basin and show
// their dirty hands; the close-up of the hands opens (WashHandDirectState) and the child soaps them clean;
// back at the sink the character lathers, the water button pulses, and a tap on it rinses the hands.
// The character cheers and walks off as the next comes; after the last, the controller switches to the
// meal. Every delay of the phase runs on this component.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/minigames/dining/WashHandCharacter.h"
#include "game/minigames/dining/WashHandDirectState.h"
#include "game/shell/Panel.h"

class WashHandState : public MiniGamePhares {
public:
    static constexpr float kWalkSeconds = 1;
    static constexpr float kHandsAfterArrival = 0.5f;
    static constexpr float kLatherSeconds = 2;
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseSeconds = 1;
    static constexpr float kRinseSeconds = 3;
    static constexpr float kSparkleAfter = 0.2f;
    static constexpr float kNextAfterWalkOut = 0.5f;

    Engine::Ref<Engine::Button> waterBtn;
    Engine::Ref<Engine::ParticleSystem> waterPar;
    Engine::Ref<WashHandDirectState> directState;
    std::vector<Engine::Ref<WashHandCharacter>> characters;  // in washing order: 0 Tobbin, 1 Rude
    std::vector<Engine::Ref<WashHand_HandCharacter>> hands;  // parallel to characters
    Engine::Ref<Engine::Node> botRuatay;                     // the lather on the hands
    Engine::Ref<Engine::Node> moveIn;                        // its world x: where a character stops
    Engine::Ref<Engine::Node> moveOut;                       // its world x: where a character walks off to
    Engine::Ref<WashHandCharacter> chooseCharacter;
    Engine::Ref<WashHand_HandCharacter> chooseHand;
    int charIndex = 0;

    // Starts the phase with the first character.
    void OnInit() override;
    // Kills the tweens of the sink's own nodes (the controller's switch to the meal); the curtain's and
    // every other tween go on.
    void OnFinish() override;
    // Hands over to the controller; once per opening of the phase.
    void OnEndState();

    // The steps, public for the tests to read.
    void CallCharacter();
    void PlayFinishClean();
    void ScaleWater();
    // The water button's action: rinses the hands for 3 s, then the character leaves. Once per character.
    void PlayWater();
    void StopWater();
    void PlayMoveOut();
    void HideAllHand();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static Engine::Routine PlayStartClean(Engine::Ref<WashHandState> self);
    Engine::Tween MoveCharacterIn();
    void MoveCharacterOut();
    bool ended_ = false;
};
