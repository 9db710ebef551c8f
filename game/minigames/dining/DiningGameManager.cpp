#include "game/minigames/dining/DiningGameManager.h"

#include "engine/core/Node.h"

void DiningGameManager::HideAllState() {
    if (washState) washState->GetNode()->SetActive(false);
    if (foodFeedState) foodFeedState->GetNode()->SetActive(false);
}

void DiningGameManager::OnStartVisit() {
    HideAllState();
    if (!washState) return;
    washState->GetNode()->SetActive(true);
    washState->OnInit();
}

void DiningGameManager::OnFinishCleaning() {
    // A quit that has started owns the curtain: a second one would restart it and lose the menu's swap.
    if (VisitOver() || Ending() || switching_.on) return;
    switching_.on = true;
    Engine::Ref<DiningGameManager> self = this;
    ChangePhase([self] {
        if (self->washState) self->washState->OnFinish();
        self->HideAllState();
        if (!self->foodFeedState) return;
        self->foodFeedState->GetNode()->SetActive(true);
        self->foodFeedState->OnInit();
    });
}
