#include "game/minigames/laundry/WashClothesController.h"

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/advertising/AdsManager.h"
#include "game/minigames/laundry/DryState.h"
#include "game/minigames/laundry/WashState.h"

void WashClothesController::OnStartVisit() {
    if (washState) washState->OnInit();
}

void WashClothesController::ShowDryState() {
    AdsManager::Instance()->ShowInterstitial(WhileVisiting([this] {
        Engine::RectTransform* wash = Engine::RectTransform::Of(washScreen.Get());
        Engine::RectTransform* dry = Engine::RectTransform::Of(dryScreen.Get());
        const float width = wash ? wash->WorldRect().width / GetNode()->Root()->LocalScale().x : 0;
        if (dry) dry->SetSizeDelta({width, 0});
        CallBlockImg(true);
        if (quitBtn) quitBtn->GetNode()->SetActive(false);
        movesDry = Engine::Tweens::NewSequence();
        movesDry.SetTarget(this);
        // The drying screen may wait a gap beyond the washing screen: the washing screen goes that much
        // further, so the two move together.
        const float gap = dry ? dry->AnchoredPosition().x : 0;
        movesDry.Append(Engine::ComponentTweens::AnchorPosAxis(wash, 0, -width - gap, 1));
        movesDry.Join(Engine::ComponentTweens::AnchorPosAxis(dry, 0, -width, 1));
        movesDry.AppendCallback(WhileVisiting([this] {
            CallBlockImg(false);
            if (quitBtn) quitBtn->GetNode()->SetActive(true);
            if (dryState) dryState->OnInit();
        }));
    }));
}

void WashClothesController::OnFinish() {
    // The shared ending raises the blocker for good and does nothing once a quit began.
    Win();
}
