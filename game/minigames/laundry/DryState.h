// DryState: the drying screen, the laundry's last. The basket slides in; the child hangs each garment on
// a free peg of the line (each peg swings, MocAnim); when every peg holds one the sun (SunAnim) rises,
// the garments dry one after the other and the controller hands out the reward.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/framework/RandomNoRepeat.h"
#include "game/minigames/laundry/ClothesWash.h"
#include "game/shell/Panel.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/RectDetection.h"

class WashClothesController;

// One swing of a peg and its front layer: to -20 degrees, to 20, back to 0.
class MocAnim : public Engine::Component {
public:
    Engine::Ref<Engine::Node> holder;  // the peg
    Engine::Ref<Engine::Node> layer;   // the peg's front layer, over the garment
    Engine::Sequence animSequence;

    void PlayAnim();

protected:
    void OnDisable() override;
};

class SunAnim : public Engine::Component {
public:
    Engine::Ref<Veko::Animation::AnimationSkeletonController> controller;
    Veko::Animation::AnimationSkeletonController::SkeletonAnim idle;  // at rest
    Veko::Animation::AnimationSkeletonController::SkeletonAnim anim;  // coming out

    void PlayAnim();
    void PlayIlde();

protected:
    void Awake() override;
};

class DryState : public MiniGamePhares {
public:
    std::vector<Engine::Ref<ClothesWash>> listClothesDry;
    std::vector<Engine::Ref<Engine::Node>> listClothesHolder;  // the pegs, in order
    Engine::Ref<Engine::Node> gio;
    Engine::Ref<SunAnim> sunAnim;
    Engine::Ref<Engine::Node> sunMoveIn;
    std::optional<Veko::Common::RandomNoRepeat<int>> randonlistID;
    std::vector<Veko::ActionLib::RectDetection> listHolderRect;
    int dryIndex = 0;
    Engine::Sequence clothesDrySequence;
    Engine::Ref<WashClothesController> controller;  // whom the end is reported to

    void OnInit() override;
    void OnFinish() override {}

protected:
    void Start() override;
    void OnDisable() override;

private:
    void TutorialStep();
    void OnPick(ClothesWash* clothes);
    void OnDrop(ClothesWash* clothes);
    void CallSun();
};
