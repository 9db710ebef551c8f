/*
 * Leads the player from the character choice into a bath phase and back. A click on a character
 * reaches OnChoose, which hands the splash screen two callbacks: one swaps the choice panel for a
 * newly made, inactive phase, the other activates that phase and calls OnInit. The two share
 * curMiniGame, which stays empty if the template gives no phase. ReturnChoose finishes and
 * destroys the phase and shows the choice again.
 */
#include "game/minigames/bath/BathGameController.h"

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/Callback.h"
#include "game/shell/InGamePanel.h"
#include "game/shell/SpashScreen.h"
#include "game/tutorial/TutorialManager.h"

namespace {
void Play(const Veko::Audio::AudioClipPtr& clip) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->PlaySound(clip);
}
}  // namespace

// ---- ChooseCharacter

void ChooseCharacter::Awake() {
    if (skeletonController) skeletonController->InitValue();
    if (!clickBtn) return;
    Engine::Ref<ChooseCharacter> self = this;
    // OnClickAction is read at click time, so the controller may assign it after this listener is
    // added.
    clickBtn->onClick.AddListener(this, [self] {
        if (self && self->OnClickAction) self->OnClickAction();
    });
}

void ChooseCharacter::PlaySad() {
    if (skeletonController) skeletonController->PlayAnimation(sadAnim, true);
}

void ChooseCharacter::SetClickABle(bool value) {
    if (clickBtn) clickBtn->interactable = value;
}

// ---- BathGameController

void BathGameController::Awake() {
    MiniGameController::Awake();
    if (tobbinBtn)
        tobbinBtn->OnClickAction = Veko::BindToLifetime(this, [this] { OnChoose(CharacterEnum::Tobbin); });
    if (rudeBtn)
        rudeBtn->OnClickAction = Veko::BindToLifetime(this, [this] { OnChoose(CharacterEnum::Rude); });
}

bool BathGameController::HasData() const {
    if (!dataSO) return false;
    const std::string problem = dataSO->Problem();
    if (problem.empty()) return true;
    // The flag is never reset, so a later, different problem is not logged either.
    if (!problemLogged_) Engine::Log::Error("BathItemsSO cannot be played: " + problem);
    problemLogged_ = true;
    return false;
}

void BathGameController::OnStartVisit() {
    lastStep = "choose";
    if (choosePanel) choosePanel->SetActive(true);
    for (ChooseCharacter* who : {tobbinBtn.Get(), rudeBtn.Get()}) {
        if (who) who->PlaySad();
    }
    Play(SoundManager::GetVoice(VoiceName::Bath_Open));
}

void BathGameController::OnChoose(CharacterEnum who) {
    const bool tobbin = who == CharacterEnum::Tobbin;
    lastStep = tobbin ? "Tobbin" : "Rude";
    Play(SoundManager::GetSound(SoundName::Button));
    // Captured by value in the callback below, which must not depend on this method's locals still
    // existing.
    const std::string prefab = tobbin ? tobbinBathPrefab : rudeBathPrefab;
    auto covered = WhileVisiting([this, prefab] {
        if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->StopSoundList();
        if (choosePanel) choosePanel->SetActive(false);
        Engine::Node* made = Engine::Resources::Instantiate(prefab, GetNode());
        curMiniGame = made ? made->GetComponent<MiniGamePhares>() : nullptr;
        if (made == nullptr || !curMiniGame) {
            Engine::Log::Error("Bath: no phase template at " + prefab);
            return;
        }
        // First among the panel's children: drawn beneath the blocker and the panel's other pieces.
        made->SetAsFirstSibling();
        // Inactive until opened activates it; until then ReturnChoose treats it as not running.
        made->SetActive(false);
    });
    auto opened = WhileVisiting([this] {
        if (!curMiniGame) return;
        curMiniGame->GetNode()->SetActive(true);
        curMiniGame->OnInit();
    });
    // The opened callback goes first in the argument list, yet it depends on covered having set
    // curMiniGame.
    SpashScreen::Instance()->CallSpash(opened, covered, 1, SpashTheme::Default);
}

void BathGameController::ReturnChoose() {
    if (!curMiniGame || !curMiniGame->GetNode()->ActiveInHierarchy()) return;
    // A hand armed by the phase (on a button or a drag) must not stay over the choice screen.
    if (auto* tutorial = Veko::Tutorial::TutorialManager::Instance()) tutorial->Stop();
    curMiniGame->OnFinish();
    Engine::Destroy(curMiniGame->GetNode());
    // Cleared at once, so a second call stops at the guard above instead of finishing the same
    // phase twice.
    curMiniGame.Reset();
    if (choosePanel) choosePanel->SetActive(true);
}
