/*
 * Carries a bath phase from washing to dressing. Steps register and remove tasks on a shared
 * counter, and a wait polls it frame by frame before its action goes on. The hint is one routine
 * plus one tween that hands back to StartTutorial, so it can repeat until StopScale. Confirming
 * puts the tool away, waits for the counter, then starts the dance, whose callback times the
 * curtain that opens dressing. Leaving stops the routines and the hint before the counter is
 * emptied.
 */
#include "game/minigames/bath/BathWashPharse.h"

#include "engine/tween/NodeTweens.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/bath/BathDisco.h"
#include "game/minigames/bath/BathGameController.h"
#include "game/minigames/bath/BellyPharse.h"
#include "game/minigames/bath/ChangeParseMinigame.h"
#include "game/tutorial/TutorialManager.h"

using Engine::Ref;

void BathWashPharse::Start() {
    if (quitBtn) quitBtn->OnQuitAction = Veko::BindToLifetime(this, [this] { OnQuit(); });
    if (confirmBtn)
        confirmBtn->onClick.AddListener(this, [self = Ref<BathWashPharse>(this)] {
            if (self) self->OnConfirm();
        });
}

// ---- task counter

void BathWashPharse::ResiterTaskRunning() {
    // Only the vector's length matters: with two tasks registered, one removal leaves length 1 and
    // the waiting steps stay held.
    listTaskRunning.push_back(1);
}

void BathWashPharse::RemoveTaskRunning() {
    if (!listTaskRunning.empty()) listTaskRunning.pop_back();
}

Engine::RoutineHandle BathWashPharse::WaitUntilTaskFinish(Engine::Action<> action) {
    return CoroutineManager::Start_New_Coroutine(WaitTasks(this, std::move(action)), this);
}

Engine::Routine BathWashPharse::WaitTasks(Ref<BathWashPharse> self, Engine::Action<> action) {
    while (self && !self->listTaskRunning.empty()) co_await Engine::NextFrame();
    if (self && action) action();
}

// ---- hint

void BathWashPharse::StartScaleObj(Engine::Node* obj) {
    // Comes before the null check, so passing null simply ends the running cycle.
    StopScale();
    if (obj == nullptr) return;
    // Held by its own handle on this phase: stopping it must reach this cycle and no other.
    iDelayTimeTutorial = StartRoutine(HintCycle(this, obj));
}

Engine::Routine BathWashPharse::HintCycle(Ref<BathWashPharse> self, Ref<Engine::Node> obj) {
    co_await Engine::Seconds(self ? self->delaytimeTutorial : 0);
    if (!self || !obj) co_return;
    // Read before the pulse starts, since OnKill puts this exact value back: a rest scale of 0.5
    // pulses up to 0.6 and returns to 0.5 even when killed midway.
    const Engine::Vec3 rest = obj->LocalScale();
    self->tweenScaleObj = Engine::NodeTweens::Scale(obj.Get(), rest * 1.2f, 0.5f)
                              .SetLoops(-1, Engine::LoopType::Yoyo)
                              .OnKill([obj, rest] {
                                  if (obj) obj->SetLocalScale(rest);
                              });
    co_await Engine::Seconds(HintPulseSeconds);
    if (!self) co_return;
    self->tweenScaleObj.Kill();
    // Dropped before StartTutorial, which may start the next cycle through StartScaleObj: its
    // StopScale would otherwise stop this routine while it is still running.
    self->iDelayTimeTutorial = {};
    self->StartTutorial();
}

void BathWashPharse::StopScale() {
    if (iDelayTimeTutorial) StopRoutine(iDelayTimeTutorial);
    iDelayTimeTutorial = {};
    // During the quiet wait only the routine exists; during the pulse the endless tween runs too
    // and needs its own kill.
    if (tweenScaleObj.IsActive()) tweenScaleObj.Kill();
}

// ---- confirm

void TurnConfirmButton(Engine::Button* button, float angle, Engine::Tween& turn, Engine::Action<> then) {
    if (button == nullptr) return;
    button->interactable = false;
    // The old turn goes before the new one starts, so two tweens do not rotate the button against
    // each other and the last call decides where it rests.
    turn.Kill();
    Ref<Engine::Button> target = button;
    turn = Engine::NodeTweens::Rotate(button->GetNode(), {0, 0, angle}, BathWashPharse::ButtonTurnSeconds)
               .SetEase(Engine::Ease::InOutBack)
               .OnComplete([target, then] {
                   if (target) target->interactable = true;
                   if (then) then();
               });
}

void BathWashPharse::CallBtn() {
    TurnConfirmButton(confirmBtn.Get(), 0, confirmTurn_);
}

void BathWashPharse::HideBtn() {
    TurnConfirmButton(confirmBtn.Get(), 90, confirmTurn_);
}

// ---- dance and dressing

void BathWashPharse::OnConfirm() {
    HideBtn();
    Ref<BathWashPharse> self = this;
    CoroutineManager::StartNewDelayEndFrame(this, [self] {
        if (!self) return;
        self->StopScale();
        // Done before the wait below, so tasks registered while the tool is put away also hold
        // back the dance.
        self->ReturnAllItem();
        if (auto* player = Veko::Audio::AudioPlayer::Instance())
            player->PlaySound(SoundManager::GetSound(SoundName::Finishi));
        self->WaitUntilTaskFinish([self] {
            if (!self) return;
            if (auto* tutorial = Veko::Tutorial::TutorialManager::Instance()) tutorial->Stop();
            self->StopWater();
            self->CallDancingState();
        });
    });
}

void BathWashPharse::CallDancingState() {
    // The blocker stays up from here to the curtain: nothing of the bath, the quit included, takes a
    // touch during the party.
    if (auto* game = BathGameController::Instance()) game->CallBlockImg(true);
    InitDance();
    BathGameController::lastStep = "jump_for_joy";
    BathDisco* dance = Dance();
    if (dance == nullptr) return;
    dance->CallDisoDance(Veko::BindToLifetime(this, [this] {
        // Only this phase's own routines stop (the hint, the idle reactions); the curtain's and the
        // panel's go on.
        CoroutineManager::Stop_All_Cur_Coroutines(this);
        // The pulse loops endlessly as a tween, so stopping routines alone would not end it.
        StopScale();
        PlayDancing();
        // Must come after the stop above: this delay is also owned by the phase and would be ended
        // with the rest, leaving the dance without its curtain.
        CoroutineManager::StartNewDelayTime(
            DanceSeconds, this, Veko::BindToLifetime(this, [this] {
                BathGameController* panel = BathGameController::Instance();
                if (panel == nullptr) return;
                panel->CallBlockImg(false);
                auto opened = panel->WhileVisiting(Veko::BindToLifetime(this, [this] {
                    if (auto* player = Veko::Audio::AudioPlayer::Instance())
                        player->PlayMusic(SoundManager::GetMusic(MusicName::Tam), true, true);
                    if (bathPharse) bathPharse->SetActive(false);
                    if (BathDisco* d = Dance()) d->GetNode()->SetActive(false);
                    if (!changeParse) return;
                    changeParse->GetNode()->SetActive(true);
                    changeParse->OnInit(Who());
                }));
                SpashScreen::Instance()->CallSpash(opened, nullptr, 0, SpashTheme::Default);
            }));
    }));
}

// ---- leaving

void BathWashPharse::OnQuit() {
    BathGameController* game = BathGameController::Instance();
    if (game == nullptr) return;
    // Asks for the controller again when the callback runs, instead of keeping the pointer found
    // at the tap.
    auto opened = game->WhileVisiting(Veko::BindToLifetime(this, [] {
        if (auto* live = BathGameController::Instance()) live->ReturnChoose();
    }));
    SpashScreen::Instance()->CallSpash(opened, Engine::Task::Completed(), 1, QuitTheme());
}

void BathWashPharse::OnFinish() {
    if (auto* tutorial = Veko::Tutorial::TutorialManager::Instance()) {
        if (auto* setting = tutorial->Setting()) setting->SetDelayStartTime(3);
    }
    CoroutineManager::Stop_All_Cur_Coroutines(this);
    StopScale();
    // Emptied after the routines stop: a WaitTasks still running would take the empty counter as
    // its signal and run its action during leaving.
    listTaskRunning.clear();
    // The visit's own motions only: the curtain's fade and the sticker's pop go on.
    if (auto* game = BathGameController::Instance()) game->KillVisitTweens();
}

void BathWashPharse::SetBlock(bool on) {
    if (BathGameController* game = BathGameController::Instance()) game->CallBlockImg(on);
}

void BathWashPharse::OpenCloseUp(BellyPharse* closeUp, bool isClean, Engine::Action<> leave) {
    if (closeUp == nullptr) return;
    closeUp->GetNode()->SetActive(true);
    closeUp->isClean = isClean;
    closeUp->OnInit();
    SetBlock(false);
    // Copied here because the quit button needs the same action; the move comes last, once nothing
    // else reads `leave`.
    closeUp->OnFinishAction = leave;
    if (quitBtn) {
        quitBtn->GetNode()->SetActive(true);
        quitBtn->RePlaceQuitAction(std::move(leave));
    }
}
