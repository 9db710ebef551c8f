#include "game/minigames/bath/BathStandInPharse.h"

#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/bath/ChangeParseMinigame.h"
#include "game/tutorial/TutorialManager.h"

void BathStandInPharse::Awake() {
    if (characterAnim) characterAnim->InitValue();
}

void BathStandInPharse::OnInit() {
    if (changeParse) changeParse->GetNode()->SetActive(false);
    if (dancePharse) dancePharse->GetNode()->SetActive(false);
    if (bathPharse) bathPharse->SetActive(true);
    listTaskRunning.clear();
    if (characterAnim) {
        characterAnim->SetSkin("clean");
        characterAnim->PlayAnimation(idleAnim, true);
    }
    // Nothing to wash: the confirm button swings in at once and the hint shows it.
    CallBtn();
    StartTutorial();
}

void BathStandInPharse::StartTutorial() {
    if (confirmBtn) StartScaleObj(confirmBtn->GetNode());
}

void BathStandInPharse::OnConfirm() {
    HideBtn();
    Engine::Ref<BathStandInPharse> self = this;
    CoroutineManager::StartNewDelayEndFrame(this, [self] {
        if (!self) return;
        self->StopScale();
        if (auto* player = Veko::Audio::AudioPlayer::Instance())
            player->PlaySound(SoundManager::GetSound(SoundName::Finishi));
        self->WaitUntilTaskFinish([self] {
            if (!self) return;
            if (auto* tutorial = Veko::Tutorial::TutorialManager::Instance()) tutorial->Stop();
            self->CallDancingState();
        });
    });
}

void BathStandInPharse::InitDance() {
    if (!dancePharse) return;
    dancePharse->GetNode()->SetActive(true);
    dancePharse->OnInit();
}

void BathStandInPharse::PlayDancing() {
    if (characterAnim) characterAnim->PlayAnimation(danceAnim, true);
}
