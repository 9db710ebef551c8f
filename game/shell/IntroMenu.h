// The intro (Rude and Tobbin greet, a pulsing play button leads on) and the main menu (one item per
// mini-game with a spotlight that closes in on the chosen one, the album and quit buttons), and QuitBtn,
// the quit control every mini-game and the album use.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/effects/Animators.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundName.h"
#include "game/shell/GameTypes.h"
#include "game/shell/Panel.h"
#include "game/toolkit/AnimationSkeletonController.h"

using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

class QuitBtn : public Engine::Component {
public:
    Engine::Ref<Engine::Button> quitBtn;
    Engine::Action<> OnQuitAction;  // set by the owning screen

    void OnQuit();
    // Replaces this component's click listener by one that calls `action`, for a while; the button's
    // other listeners (its click sound) stay.
    void RePlaceQuitAction(Engine::Action<> action);
    void Stop_RePlaceQuitAction();

protected:
    void Start() override { Stop_RePlaceQuitAction(); }
};

class IntroCharacter : public Engine::Component {
public:
    Engine::Ref<Veko::Animation::AnimationSkeletonController> skeletonController;
    SkeletonAnim happyAnim;
    std::vector<SkeletonAnim> listAnim;  // for taps
    Engine::Ref<Engine::Button> clickBtn;
    SoundName soundName = SoundName::Button;
    std::vector<SoundName> listSpecialSound;

    void PlaySound();
    void PlayAnim();
    void PlayRandomAnim();

protected:
    void Awake() override;
    void OnDisable() override;
};

class IntroContoller : public Engine::Component {
public:
    static constexpr float PulseScale = 1.1f;
    static constexpr float PulseSeconds = 0.5f;  // each way, scaled

    Engine::Ref<Engine::Button> playBRn;
    std::vector<Engine::Ref<IntroCharacter>> characterList;

    void OnInit();
    void ScaleBtn();
    void OpenMenu();

protected:
    void Start() override;

private:
    Engine::RoutineHandle pulse_;
};

class MenuItems : public Engine::Component {
public:
    Engine::Ref<Engine::Button> clickBtn;
    MiniGameName gameName = MiniGameName::BathMiniGame;
    MiniGameName GameName() const { return gameName; }
    Engine::Action<MenuItems*> OnClickAction;

    Engine::Ref<Veko::Animation::AnimationSkeletonController> skeletonController;
    SkeletonAnim idle, anim;
    bool hideWhenIlde = false;
    Engine::Ref<Veko::Animation::AnimationSkeletonController> skeletonController2;
    SkeletonAnim idle2, anim2;
    Engine::Ref<Engine::Node> animHolder;
    std::vector<Engine::Ref<Engine::StateAnimator>> listAnimation;

    void SetAble(bool value);
    void OnClick();
    void PlayIldeAnim();
    void PlayAnim();

protected:
    void Start() override;
};

class MenuManager : public Panel {
public:
    static constexpr float ChosenScale = 1.2f;
    static constexpr float ZoomSeconds = 0.5f;  // scaled
    static constexpr float OpenDelay = 2.0f;    // seconds after the zoom, scaled

    std::vector<Engine::Ref<MenuItems>> menuItems;
    Engine::Ref<Engine::Button> openLibraryBtn;
    Engine::Ref<Engine::Button> quitBtn;
    Engine::Ref<Engine::SpotlightMask> mask;

    void OnInit();
    void OnClick(MenuItems* items);
    void PlayMask(Engine::Node* trans, Engine::Action<> onComplete = nullptr);
    void SetAble(bool able);
    void CallLibrary();
    // Gives the menu back after a choice that led nowhere: spotlight away, every control answering.
    void Unlock();

protected:
    void Start() override;

private:
    // The album and quit buttons; from a choice on, only the chosen item's way goes on.
    void SetControlsAble(bool able);
};

// Scales `node` uniformly to `to` over `seconds` (scaled), then calls onDone; ends quietly with the node.
Engine::Tween ScaleOver(Engine::Node* node, float to, float seconds, Engine::Action<> onDone = nullptr);
