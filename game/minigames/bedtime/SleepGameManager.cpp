/*
 * Switches the bedtime between its bathroom and bedroom: OnStartVisit shows and starts the first,
 * and FinishCleaning swaps to the second through ChangePhase.
 */
#include "game/minigames/bedtime/SleepGameManager.h"

#include "engine/core/Node.h"

void SleepGameManager::HideAllState() {
    if (faceState) faceState->GetNode()->SetActive(false);
    if (bedroom) bedroom->SetActive(false);
    if (sleepState) sleepState->GetNode()->SetActive(false);
}

void SleepGameManager::OnStartVisit() {
    HideAllState();
    if (!faceState) return;
    faceState->GetNode()->SetActive(true);
    faceState->OnInit();
}

void SleepGameManager::FinishCleaning() {
    Engine::Ref<SleepGameManager> self = this;
    ChangePhase([self] {
        // The bathroom finishes while its node is still active; HideAllState turns it off next.
        if (self->faceState) self->faceState->OnFinish();
        self->HideAllState();
        if (self->bedroom) self->bedroom->SetActive(true);
        if (!self->sleepState) return;
        self->sleepState->GetNode()->SetActive(true);
        self->sleepState->OnInit();
    });
}
