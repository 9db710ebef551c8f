#include "game/minigames/dining/WashHandState.h"

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/dining/DiningGameManager.h"

void WashHandState::OnInit() {
    DiningGameManager::lastStep = "wash_hand";
    DiningGameManager::progress = "0";
    Engine::Ref<WashHandState> self = this;
    CoroutineManager::StartNewDelayTime(kSinkSeconds, this, [self] {
        if (self) self->OnEndState();
    });
}

void WashHandState::OnFinish() {
    Engine::Tweens::KillInSubtree(GetNode());
}

void WashHandState::OnEndState() {
    if (auto* game = DiningGameManager::Instance()) game->OnFinishCleaning();
}
