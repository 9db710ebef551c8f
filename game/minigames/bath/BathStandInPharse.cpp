/*
 * Runs a bath without washing steps: OnInit shows the character clean and idle, and the inherited
 * confirm path later calls InitDance and then PlayDancing. The hint has one target, the confirm
 * button.
 */
#include "game/minigames/bath/BathStandInPharse.h"

#include "game/minigames/bath/ChangeParseMinigame.h"

void BathStandInPharse::Awake() {
    if (characterAnim) characterAnim->InitValue();
}

void BathStandInPharse::OnInit() {
    if (changeParse) changeParse->GetNode()->SetActive(false);
    if (dancePharse) dancePharse->GetNode()->SetActive(false);
    if (bathPharse) bathPharse->SetActive(true);
    // The confirm step waits for an empty counter, so a task left from an earlier run would hold
    // the dance back.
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

void BathStandInPharse::InitDance() {
    if (!dancePharse) return;
    dancePharse->GetNode()->SetActive(true);
    dancePharse->OnInit();
}

void BathStandInPharse::PlayDancing() {
    if (characterAnim) characterAnim->PlayAnimation(danceAnim, true);
}
