/*
 * Drives two skeletons at the basin, the character's body and the separate pair of hands, by
 * handing the chosen animation to each component's controller. Awake initialises the controller,
 * and the play methods then replace whatever is running. Both dirty-hands one-shots go through one
 * helper, which chains the loop and the caller's callback. With no controller set, a play call
 * does nothing and its callback is not called.
 */
#include "game/minigames/dining/WashHandCharacter.h"

#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"

using Veko::Animation::AnimationSkeletonController;

namespace {

// `anim` once, then `loop` looping and `then`.
void OnceThenLoop(AnimationSkeletonController* controller,
                  const AnimationSkeletonController::SkeletonAnim& anim,
                  const AnimationSkeletonController::SkeletonAnim& loop, Engine::Action<> then) {
    if (controller == nullptr) return;
    Engine::Ref<AnimationSkeletonController> c = controller;
    // The loop starts before `then`, so an animation that `then` plays on the same controller
    // takes over from the loop and not the other way round. `then` still runs if the controller
    // has gone meanwhile.
    controller->PlayAnimation(anim, false, false, [c, loop, then] {
        if (c) c->PlayAnimation(loop, true);
        if (then) then();
    });
}

}  // namespace

void WashHandCharacter::Awake() {
    if (characterController) characterController->InitValue(this);
}

void WashHandCharacter::PlayMove() {
    if (characterController) characterController->PlayAnimation(move, true);
}

void WashHandCharacter::Character_PlayHandDirty(Engine::Action<> onComplete) {
    OnceThenLoop(characterController.Get(), washHandDirty, washHandDirtyLoop, std::move(onComplete));
}

void WashHandCharacter::Character_PlayhandDirtyLoop() {
    if (characterController) characterController->PlayAnimation(washHandDirtyLoop, true);
}

void WashHandCharacter::Character_PlayhandCleanLoop() {
    if (characterController) characterController->PlayAnimation(washHandCleanLoop, true);
}

void WashHandCharacter::Character_PlayHandClean(Engine::Action<> onComplete) {
    if (characterController)
        characterController->PlayAnimation(washHandClean, false, false, std::move(onComplete));
}

void WashHand_HandCharacter::Awake() {
    if (handController) handController->InitValue(this);
}

void WashHand_HandCharacter::SetHandVisible(bool value) {
    if (!handController) return;
    // Only the alpha changes: the node stays active, so an animation can already be under way
    // while the hands are transparent.
    if (auto* picture = handController->GetComponent<Engine::Graphic>())
        picture->color.a = value ? 1.0f : 0.0f;
}

bool WashHand_HandCharacter::HandVisible() const {
    const auto* picture = handController ? handController->GetComponent<Engine::Graphic>() : nullptr;
    return picture != nullptr && picture->color.a > 0;
}

void WashHand_HandCharacter::Hand_PlayHandDirty(Engine::Action<> onComplete) {
    OnceThenLoop(handController.Get(), handDirty, handDirtyLoop, std::move(onComplete));
}

void WashHand_HandCharacter::Hand_HandDirtyLoop() {
    if (handController) handController->PlayAnimation(handDirtyLoop, true);
}

void WashHand_HandCharacter::Hand_HandCleanLoop() {
    if (handController) handController->PlayAnimation(handWash, true);
}

void WashHand_HandCharacter::SetHandAble(bool value) {
    // Switches the component's whole node, independently of the alpha, so hands made active here
    // can still be transparent.
    GetNode()->SetActive(value);
}
