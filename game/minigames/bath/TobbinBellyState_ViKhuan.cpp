/*
 * Plays a germ's two looping animations and takes it out of view by a hop or a smoke puff. Both
 * exits end by deactivating the node, and OnEnable resets position and smoke, so the same germ can
 * be shown again.
 */
#include "game/minigames/bath/TobbinBellyState_ViKhuan.h"

#include "engine/core/Node.h"
#include "game/toolkit/TweenPresets.h"

using Engine::Ref;

void TobbinBellyState_ViKhuan::Awake() {
    startLocalPos = GetNode()->LocalPosition();
    // Set up here rather than a frame later: a germ is often shown and told to wiggle in one call.
    if (skeletonController) skeletonController->InitValue();
}

void TobbinBellyState_ViKhuan::OnEnable() {
    // A tween still running on the node would go on moving it after the reset, so it goes first.
    Engine::Tweens::Kill(GetNode());
    GetNode()->SetLocalPosition(startLocalPos);
    if (smoke) smoke->SetActive(false);
}

void TobbinBellyState_ViKhuan::PlayHappy() {
    if (skeletonController) skeletonController->PlayAnimation(happyAnim, true);
}

void TobbinBellyState_ViKhuan::PlaySad() {
    if (skeletonController) skeletonController->PlayAnimation(dieAnim, true);
}

void TobbinBellyState_ViKhuan::JumpToY(const Engine::Node* pos) {
    if (pos == nullptr) return;
    Engine::Node* node = GetNode();
    // From (3, 5, 0) with a target at (8, -2, 1), the germ hops to (3, -2, 1).
    const Engine::Vec3 to{node->Position().x, pos->Position().y, pos->Position().z};
    Ref<Engine::Node> self(node);
    Veko::Common::TweenPresets::Instance()->JumpTo(node, to).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void TobbinBellyState_ViKhuan::PlaySelfDead() {
    if (!smoke) return;
    PlaySad();
    smoke->SetActive(true);
    StartRoutine(HideAfterSmoke(this));
}

Engine::Routine TobbinBellyState_ViKhuan::HideAfterSmoke(Ref<TobbinBellyState_ViKhuan> self) {
    co_await Engine::Seconds(kSmokeSeconds);
    if (self && self->GetNode()->ActiveSelf()) self->GetNode()->SetActive(false);
}
