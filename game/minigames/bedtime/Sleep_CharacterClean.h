// A character in the bedtime bathroom and the dirt spots on its face. Sleep_CharacterClean plays every
// bathroom animation (walking, the dirty face, being wiped, mouth open for the brush, drinking and
// gargling) and carries the mouth area the cup is dropped on. SleepCharacter_FaceCleanController wipes
// one spot a little per towel stroke and announces the clean face on the event bus.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/RectDetection.h"

class SleepCharacter_FaceCleanController : public Engine::Component {
public:
    static constexpr float kWipePerStroke = 0.1f;

    Engine::Ref<Engine::Node> dirtyFaceHolder;
    std::vector<Engine::Ref<Engine::Image>> _listDirtyFaceImg;  // the spots still dirty, in child order
    // Parallel to the spots; empty entries: each test builds the spot's area where the spot is now.
    std::vector<std::optional<Veko::ActionLib::RectDetection>> listdirtyFaceDetection;

    // One wiping test with the towel's pivot: the first dirty spot under it loses a tenth of its opacity.
    void OnWashTrigger(const Engine::RectTransform* rect);
    // Announces the clean face.
    void StopClean();
    size_t SpotsLeft() const { return _listDirtyFaceImg.size(); }

protected:
    void Awake() override;
};

class Sleep_CharacterClean : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    static constexpr float kWaterAfterGargle = 1.45f;

    int index = 0;
    Engine::Ref<SleepCharacter_FaceCleanController> _faceCleanController;
    Engine::Ref<Engine::Node> drinkTrigger;
    Engine::Ref<Engine::ParticleSystem> water;
    Engine::Ref<Veko::Animation::AnimationSkeletonController> controller;
    SkeletonAnim moveAnim, idleAnim, sadAnim, teethIdleAnim, teethCleanAnim, drinkAnim, gargleAnim,
        cleanFaceAnim, cleanDirtyFaceAnim, cleanDirtyFaceIdleAnim;

    int Index() const { return index; }
    void SetIndex(int value) { index = value; }
    SleepCharacter_FaceCleanController* FaceCleanController() const { return _faceCleanController.Get(); }
    Engine::Node* DrinkTrigger() const { return drinkTrigger.Get(); }
    // The mouth's area, built on first use and kept.
    const Veko::ActionLib::RectDetection& DirkDection();

    void PlayIdle();
    void PlayMove();
    void PlayTeeth();
    void PlayIdleFaceDirty();
    void PlayFaceDirty(Engine::Action<> onComplete);
    void PlayFaceClean(Engine::Action<> onComplete);
    // Drinks, then gargles with its sound and the water; `onComplete` when the gargle ends.
    void PlayGargleAnim(Engine::Action<> onComplete);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PlayLoop(const SkeletonAnim& anim);
    // `then` at the end of the frame in which `anim` ends, if this node is still active.
    void PlayOnce(const SkeletonAnim& anim, Engine::Action<> then);
    std::optional<Veko::ActionLib::RectDetection> dirkDection;
};
