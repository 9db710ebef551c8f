#include "game/minigames/laundry/WashClothesController.h"

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/advertising/AdsManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/Callback.h"
#include "game/minigames/laundry/DryState.h"
#include "game/minigames/laundry/WashState.h"
#include "game/shell/InGamePanel.h"
#include "game/stickers/StickerManager.h"

WashClothesController* WashClothesController::Instance() {
    if (!instance_) instance_ = Engine::FindObjectOfType<WashClothesController>();
    return instance_.Get();
}

void WashClothesController::Awake() {
    if (!instance_) instance_ = this;
}

void WashClothesController::OnDestroy() {
    if (instance_.Get() == this) instance_ = nullptr;
    MiniGamePanel::OnDestroy();
}

void WashClothesController::Start() {
    MiniGamePanel::Start();
    if (quitBtn) quitBtn->OnQuitAction = Veko::BindToLifetime(this, [this] { QuitRoutine(); });
}

Engine::Task WashClothesController::WaitTask() {
    Engine::Ref<WashClothesController> self = this;
    auto store = [self](std::shared_ptr<ClothesDataSO> asset) {
        if (self) self->dataSO = std::move(asset);
    };
    if (!loadData) return Engine::Task::Completed();
    return loadData->LoadAssestData<ClothesDataSO>(store);
}

void WashClothesController::OnInit() {
    quitting_ = false;
    finishing_ = false;
    MiniGamePanel::OnInit();
    if (!HasData()) return;
    if (auto* player = Veko::Audio::AudioPlayer::Instance())
        player->PlayMusic(SoundManager::GetMusic(MusicName::GiatDo), true, true);
    if (washState) washState->OnInit();
}

void WashClothesController::ShowDryState() {
    Engine::Ref<WashClothesController> self = this;
    AdsManager::Instance()->ShowInterstitial([self] {
        if (!self || self->quitting_) return;
        Engine::RectTransform* wash = Engine::RectTransform::Of(self->washScreen.Get());
        Engine::RectTransform* dry = Engine::RectTransform::Of(self->dryScreen.Get());
        const float width = wash ? wash->WorldRect().width / self->GetNode()->Root()->LocalScale().x : 0;
        if (dry) dry->SetSizeDelta({width, 0});
        self->CallBlockImg(true);
        if (self->quitBtn) self->quitBtn->GetNode()->SetActive(false);
        self->movesDry = Engine::Tweens::NewSequence();
        self->movesDry.SetTarget(self.Get());
        self->movesDry.Append(Engine::ComponentTweens::AnchorPosAxis(wash, 0, -width, 1));
        self->movesDry.Join(Engine::ComponentTweens::AnchorPosAxis(dry, 0, -width, 1));
        self->movesDry.AppendCallback([self] {
            if (!self) return;
            self->CallBlockImg(false);
            if (self->quitBtn) self->quitBtn->GetNode()->SetActive(true);
            if (self->dryState) self->dryState->OnInit();
        });
    });
}

void WashClothesController::OnFinish() {
    if (quitting_ || finishing_) return;
    finishing_ = true;
    progress = "90";
    lastStep = "receive_reward";
    // From here on nothing but the sticker may be touched.
    CallBlockImg(true);
    StickerManager::Instance()->CallGetSticker(Veko::BindToLifetime(this, [this] {
        if (quitting_) return;
        iswin = true;
        InGamePanel::Instance()->LogCompleteMiniGame(MiniGameName::WashingMiniGame);
        progress = "100";
        LogEvent("win");
        QuitRoutine();
    }));
}

void WashClothesController::QuitRoutine() {
    if (quitting_) return;
    quitting_ = true;
    if (loadData) loadData->RealseHandle();
    Quit();
}
