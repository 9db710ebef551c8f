#include "game/minigames/bedtime/SleepGameManager.h"

#include "engine/core/Node.h"
#include "game/advertising/AdsManager.h"
#include "game/shell/SpashScreen.h"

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
    if (VisitOver()) return;
    Engine::Ref<SleepGameManager> self = this;
    auto toBedroom = WhileVisiting([self] {
        if (self->faceState) self->faceState->OnFinish();
        self->HideAllState();
        if (self->bedroom) self->bedroom->SetActive(true);
        if (!self->sleepState) return;
        self->sleepState->GetNode()->SetActive(true);
        self->sleepState->OnInit();
    });
    auto onFinish = WhileVisiting([toBedroom] {
        if (auto* ads = AdsManager::Instance()) {
            ads->ShowInterstitial(toBedroom);
        } else {
            toBedroom();
        }
    });
    if (auto* curtain = SpashScreen::Instance()) {
        curtain->CallSpash(onFinish, Engine::Action<>{}, 0, SpashTheme::Default);
    } else {
        onFinish();
    }
}
