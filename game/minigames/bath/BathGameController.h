// BathGameController: the bath mini-game's panel. It shows the character choice, creates the chosen
// character's bath phase behind the curtain (a fresh one for every choice), serves the phases its touch
// blocker and the bath data asset, can throw the running phase away and show the choice again, and ends a
// won bath with the sticker. ChooseCharacter is one character on the choice screen.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/minigames/bath/BathItemsSO.h"
#include "game/shell/GameTypes.h"
#include "game/shell/IntroMenu.h"
#include "game/shell/MiniGamePanel.h"
#include "game/toolkit/AnimationSkeletonController.h"

class ChooseCharacter : public Engine::Component {
public:
    Engine::Ref<Veko::Animation::AnimationSkeletonController> skeletonController;
    SkeletonAnim happyAnim;  // not played
    SkeletonAnim sadAnim;
    Engine::Ref<Engine::Button> clickBtn;
    Engine::Action<> OnClickAction;

    // The sad animation, looping.
    void PlaySad();
    void SetClickABle(bool value);

protected:
    void Awake() override;
};

class BathGameController
    : public MiniGameController<BathGameController, MiniGameName::BathMiniGame, BathItemsSO> {
public:
    // Resource paths of the two bath phase templates, created anew for every choice.
    std::string tobbinBathPrefab;
    std::string rudeBathPrefab;
    Engine::Ref<MiniGamePhares> curMiniGame;  // the phase created now, or none
    Engine::Ref<Engine::Node> choosePanel;
    Engine::Ref<ChooseCharacter> tobbinBtn;
    Engine::Ref<ChooseCharacter> rudeBtn;

    // Throws the running phase away and shows the choice screen of the same play (no new level start, no
    // greeting). Does nothing when no phase is shown.
    void ReturnChoose();
    // The bath is won: markers, "level_end" with "win", the sticker, completion, the way back.
    void OnFinish() { Win(); }
    // False, with the reason logged once, for an absent asset or one whose lists cannot be played.
    bool HasData() const override;

protected:
    void Awake() override;
    // After the level start, the play clock and the bath's music: the choice, both characters sad, the
    // greeting.
    void OnStartVisit() override;

private:
    void OnChoose(CharacterEnum who);
    mutable bool problemLogged_ = false;
};
