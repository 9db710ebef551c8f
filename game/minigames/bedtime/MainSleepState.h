// The bedroom: the child taps a bed and its owner walks there along a path laid out in the room and hops
// in; with both in bed the room is tidied in the tidy-up scenes, each behind the curtain; back in the
// bedroom the child switches off the light, the stars come out, both fall asleep, and 2 s later the
// controller hands out the sticker.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/minigames/bedtime/SleepCleanState.h"
#include "game/shell/GameTypes.h"
#include "game/shell/Panel.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/CustomPath.h"

// A bed, and the button over it.
class SleepBedItems : public Engine::Component {
public:
    CharacterEnum owner = CharacterEnum::Tobbin;
    Engine::Ref<Engine::Button> btnClick;
    Engine::Ref<Engine::Node> characterHolder;  // where the owner lies; occupied once it has a child
    Engine::Action<CharacterEnum> OnTriggerClick;

    Engine::Node* CharacterHolder() const { return characterHolder.Get(); }
    bool Occupied() const;
    void OnBedClick();
    void SetClickAble(bool value);

protected:
    void Awake() override;
};

// A character in the bedroom.
class Sleeping_SleepCharacter : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    Engine::Ref<Veko::Animation::AnimationSkeletonController> controller;
    SkeletonAnim moveAnim, idleAnim, jumpAnim, sleepAnim, sleepyAnim;

    void PlayMove();
    void PlayIdle();
    void PlaySleep();
    void PlaySleepyAnim();
    void PlayJump();

protected:
    void Awake() override;

private:
    void Loop(const SkeletonAnim& anim);
};

// One character's bed, the character and the path between them.
struct BedMoveHolder {
    CharacterEnum CharacterName = CharacterEnum::Tobbin;
    Engine::Ref<SleepBedItems> BedItems;
    Engine::Ref<Sleeping_SleepCharacter> SleepCharacter;
    Engine::Ref<Veko::ActionLib::CustomPath> CustomPaths;
};

class MainSleepState : public MiniGamePhares {
public:
    static constexpr int totalPoint = 30;  // straight steps per walk
    static constexpr float kWalkVelocity = 2;
    static constexpr float kBothInBedWait = 2;
    static constexpr float kNightWait = 2;

    Engine::Ref<Engine::Node> mainSleep;
    std::vector<Engine::Ref<SleepCleanState>> cleanStates;
    std::vector<BedMoveHolder> bedMoveHolder;
    Engine::Ref<Engine::Node> nightObject;
    Engine::Ref<Engine::Button> lightBtn;
    Engine::Ref<Engine::ParticleSystem> start;
    Engine::RoutineHandle waitFinishTask;
    Engine::Tween moveTween;
    int32_t cleanIndex = 0;
    std::vector<int> listTaskRunning;

    void OnInit() override;
    void OnFinish() override {}
    void OnCompeleteClean();

    // The light is out (its first tap counted).
    bool LightOff() const { return lightOff_; }

protected:
    void Awake() override;

private:
    void InitBedTutorial();
    void OnBedMove(CharacterEnum characterEnum);
    void PlayMoveBed(const BedMoveHolder& holder);
    void MoveElement(Engine::Ref<Veko::ActionLib::CustomPath> path, Engine::Ref<Engine::Node> trans,
                     int order, Engine::Action<> onComplete);
    void ResiterTaskRunning() { listTaskRunning.push_back(0); }
    void RemoveTaskRunning();
    static Engine::Routine WaitUntilTaskFinish(Engine::Ref<MainSleepState> self, Engine::Action<> action);
    void CheckEnd();
    void InitCleanState();
    void InitLight();
    void OnTurnOffLight();
    void Land(const BedMoveHolder& holder);
    void HideCleanStates();
    // The curtain closes, `onFinish` runs behind it (only while the visit lasts), and it opens.
    void Curtain(Engine::Action<> onFinish);

    bool lightOff_ = false;
    bool wired_ = false;
};
