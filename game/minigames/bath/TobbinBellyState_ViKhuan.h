// TobbinBellyState_ViKhuan: one germ. It wiggles happily until something scrubs it; then it dies (its
// sad animation) and either hops away out of sight or, with a smoke puff, vanishes where it is. Enabled
// again, it is back where it was made, smoke hidden. Needs only the toolkit, so any washing step can
// use it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/toolkit/AnimationSkeletonController.h"

class TobbinBellyState_ViKhuan : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    static constexpr float kSmokeSeconds = 0.5f;  // scaled

    Engine::Ref<Veko::Animation::AnimationSkeletonController> skeletonController;
    SkeletonAnim happyAnim;
    SkeletonAnim dieAnim;
    Engine::Ref<Engine::Node> smoke;  // may be absent
    Engine::Vec3 startLocalPos;
    bool available = false;

    bool Available() const { return available; }
    void SetAvailable(bool value) { available = value; }

    void PlayHappy();  // looping
    void PlaySad();    // the die animation, looping
    // Hops to (own world x, pos's world y and z), then hides itself.
    void JumpToY(const Engine::Node* pos);
    // Only with smoke: dies, puffs, and hides itself 0.5 s later if still shown.
    void PlaySelfDead();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    static Engine::Routine HideAfterSmoke(Engine::Ref<TobbinBellyState_ViKhuan> self);
};
