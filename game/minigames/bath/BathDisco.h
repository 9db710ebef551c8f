// The disco finale: a ball drops from above on its string, flashes through its colour skins four times a
// second and sends out lights while the dance music plays. BathDisco is the part both dance nodes share;
// Bath_Tobbin_DiscoState is Tobbin's (he dances where he stands in the tub).
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/Panel.h"
#include "game/toolkit/AnimationSkeletonController.h"

class BathDisco : public MiniGamePhares {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;
    using SkinAnim = Veko::Animation::AnimationSkeletonController::SkinAnim;

    static constexpr float SkinSeconds = 0.25f;  // between colour changes, scaled
    static constexpr float DropSeconds = 0.5f;
    static constexpr float DropY = -220;  // the ball's anchored y once down, canvas units

    Engine::Ref<Veko::Animation::AnimationSkeletonController> ball;
    SkeletonAnim playAnim;  // spinning
    SkeletonAnim idleAnim;  // at rest
    std::vector<SkinAnim> skinAnims;
    Engine::Ref<Engine::RectTransform> transMove;  // the ball hangs from it; it moves down
    Engine::Ref<Engine::ParticleSystem> lightPar;
    Engine::Vec3 startPos;  // transMove's world position when the node first became active

    // Drops the ball (0.5 s); on landing calls onComplete, then the lights and the spin start.
    void CallDisoDance(Engine::Action<> onComplete);
    void OnFinish() override {}

protected:
    void Awake() override;
    void Start() override { RememberStart(); }
    // Hiding the node ends the colour changes.
    void OnDisable() override;
    // The ball at rest back at the top, the colour changes and the dance music.
    void InitParty();

private:
    void RememberStart();
    static Engine::Routine ChangeSkins(Engine::Ref<BathDisco> self);
    bool started_ = false;
    Engine::Tween drop_;
};

class Bath_Tobbin_DiscoState : public BathDisco {
public:
    void OnInit() override { InitParty(); }
};
