/*
 * Takes the water's skeleton from opening to its running loop, and from closing to its empty loop.
 * starting_ marks a start still in its delay and isWatering marks running water; PlayWater refuses
 * while either is set, so no second delay is started alongside the first.
 */
#include "game/minigames/bath/Tobbin_WaterBath.h"

using Engine::Ref;

void Tobbin_WaterBath::Awake() {
    if (skeletonController) skeletonController->InitValue();
}

void Tobbin_WaterBath::Start() {
    if (skeletonController) skeletonController->PlayAnimation(noneAnim, true);
}

void Tobbin_WaterBath::OnDisable() {
    StopAllRoutines();
    // The stopped routine can no longer clear this flag; left set, it would make PlayWater refuse
    // every later start.
    starting_ = false;
}

void Tobbin_WaterBath::OnDestroy() {
    StopAllRoutines();
    starting_ = false;
}

void Tobbin_WaterBath::PlayWater() {
    if (isWatering || starting_) return;
    starting_ = true;
    start_ = StartRoutine(StartAfterDelay(this));
}

Engine::Routine Tobbin_WaterBath::StartAfterDelay(Ref<Tobbin_WaterBath> self) {
    co_await Engine::Seconds(kStartDelay);
    if (!self) co_return;
    self->starting_ = false;
    self->isWatering = true;
    auto* controller = self->skeletonController.Get();
    if (controller == nullptr) co_return;
    controller->PlayAnimation(self->openAnim, false, false, [self] {
        if (self && self->skeletonController) self->skeletonController->PlayAnimation(self->idleAnim, true);
    });
}

void Tobbin_WaterBath::PlayStop() {
    if (!isWatering) return;
    // Cleared before the closing animation ends, so PlayWater is accepted again during the
    // closing.
    isWatering = false;
    auto* controller = skeletonController.Get();
    if (controller == nullptr) return;
    Ref<Tobbin_WaterBath> self(this);
    controller->PlayAnimation(closeAnim, false, false, [self] {
        if (self && self->skeletonController) self->skeletonController->PlayAnimation(self->noneAnim, true);
    });
}

void Tobbin_WaterBath::CancelStart() {
    if (!starting_) return;
    StopRoutine(start_);
    starting_ = false;
}
