/*
 * Drives the bedroom from the first bed tap to the light going out. A tap runs through OnBedMove,
 * PlayMoveBed, MoveElement and Land; each walk keeps an entry in listTaskRunning, and once the
 * list is empty CheckEnd looks whether every bed is occupied. InitCleanState and OnCompeleteClean
 * then step through cleanStates behind the curtain, with cleanIndex as the position, until
 * InitLight brings the bedroom back. The switch-off leads to FinishSleep after a delay. Callbacks
 * hold a Ref to the state and check it, since the state may be gone when they run.
 */
#include "game/minigames/bedtime/MainSleepState.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "game/advertising/AdsManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundName.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/bedtime/SleepBedroomController.h"
#include "game/shell/SpashScreen.h"
#include "game/toolkit/ParticleCall.h"
#include "game/toolkit/TweenPresets.h"
#include "game/tutorial/TutorialManager.h"

using Engine::Node;
using Engine::Ref;
using Veko::ActionLib::CustomPath;
using Veko::Common::TweenPresets;
using Veko::Tutorial::Gesture;
using Veko::Tutorial::TutorialManager;

namespace {

void Play(SoundName name) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->PlaySound(SoundManager::GetSound(name));
}
void Play(VoiceName name) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->PlaySound(SoundManager::GetVoice(name));
}
void SetPointerDelay(float seconds) {
    if (auto* settings = TutorialManager::Instance()->Setting()) settings->SetDelayStartTime(seconds);
}

}  // namespace

// ---- the bed

void SleepBedItems::Awake() {
    if (!btnClick) return;
    Ref<SleepBedItems> self = this;
    btnClick->onClick.AddListener(this, [self] {
        if (self) self->OnBedClick();
    });
}

bool SleepBedItems::Occupied() const {
    return characterHolder && characterHolder->ChildCount() > 0;
}

void SleepBedItems::OnBedClick() {
    if (OnTriggerClick) OnTriggerClick(owner);
}

void SleepBedItems::SetClickAble(bool value) {
    if (btnClick) btnClick->interactable = value;
}

// ---- the character

void Sleeping_SleepCharacter::Awake() {
    if (controller) controller->InitValue(this);
}

void Sleeping_SleepCharacter::Loop(const SkeletonAnim& anim) {
    if (controller) controller->PlayAnimation(anim, true);
}

void Sleeping_SleepCharacter::PlayMove() {
    Loop(moveAnim);
}
void Sleeping_SleepCharacter::PlayIdle() {
    Loop(idleAnim);
}
void Sleeping_SleepCharacter::PlaySleep() {
    Loop(sleepAnim);
}
void Sleeping_SleepCharacter::PlaySleepyAnim() {
    Loop(sleepyAnim);
}
// Unlike the other animations this one plays once; Land follows it with the sleepy loop.
void Sleeping_SleepCharacter::PlayJump() {
    if (controller) controller->PlayAnimation(jumpAnim, false);
}

// ---- the bedroom

void MainSleepState::Awake() {
    // OnInit calls Awake too, so whichever call comes first does the wiring and the other returns
    // here.
    if (wired_) return;
    wired_ = true;
    Ref<MainSleepState> self = this;
    for (BedMoveHolder& holder : bedMoveHolder) {
        if (!holder.BedItems) continue;
        holder.BedItems->OnTriggerClick = [self](CharacterEnum who) {
            if (self) self->OnBedMove(who);
        };
    }
}

void MainSleepState::OnInit() {
    Awake();
    if (auto* controller = SleepBedroomController::Above(GetNode())) controller->SetLastStep("choose_bed");
    Play(VoiceName::Sleep_StartBed);
    listTaskRunning.clear();
    cleanIndex = 0;
    // The paths' lengths in world units, from their points where the room is laid out on this screen.
    for (const BedMoveHolder& h : bedMoveHolder) {
        if (h.CustomPaths) h.CustomPaths->Measure();
    }
    lightOff_ = false;
    Ref<MainSleepState> self = this;
    for (const Ref<SleepCleanState>& scene : cleanStates) {
        if (!scene) continue;
        scene->GetNode()->SetActive(false);
        scene->OnComplete = [self] {
            if (self) self->OnCompeleteClean();
        };
    }
    if (nightObject) nightObject->SetActive(false);
    if (lightBtn) {
        // OnInit may run more than once; without this, each run would add another listener to the
        // button.
        lightBtn->onClick.RemoveListenersOf(this);
        lightBtn->onClick.AddListener(this, [self] {
            if (self) self->OnTurnOffLight();
        });
        // The switch stays off until InitLight, so the light cannot be put out before the tidying
        // is done.
        lightBtn->interactable = false;
        Node* node = lightBtn->GetNode();
        if (node->ChildCount() > 0) node->GetChild(0)->SetActive(false);
    }
    InitBedTutorial();
}

// Points at the first bed that is still empty and whose character is standing still. If there is
// none, the pointer delay goes to 3 and the pointer stops.
void MainSleepState::InitBedTutorial() {
    SetPointerDelay(0);
    auto free = std::find_if(bedMoveHolder.begin(), bedMoveHolder.end(), [](const BedMoveHolder& h) {
        // A bed counts as occupied only after the landing, so the tween check is what skips a bed
        // whose owner is still on the way.
        return h.BedItems && !h.BedItems->Occupied() && h.SleepCharacter &&
               !Engine::Tweens::IsTweening(h.SleepCharacter->GetNode());
    });
    if (free != bedMoveHolder.end()) {
        TutorialManager::Instance()->StartPointer(free->BedItems->GetNode()->Position(), Gesture::Click,
                                                  true);
        return;
    }
    SetPointerDelay(3);
    TutorialManager::Instance()->Stop();
}

void MainSleepState::OnBedMove(CharacterEnum characterEnum) {
    auto entry =
        std::find_if(bedMoveHolder.begin(), bedMoveHolder.end(),
                     [characterEnum](const BedMoveHolder& h) { return h.CharacterName == characterEnum; });
    if (entry == bedMoveHolder.end()) return;
    Play(SoundName::Correct);
    if (entry->BedItems) entry->BedItems->SetClickAble(false);
    // A character already on the move must not be put back at the start of its path.
    if (!entry->SleepCharacter || Engine::Tweens::IsTweening(entry->SleepCharacter->GetNode())) return;
    PlayMoveBed(*entry);
    // Has to come after PlayMoveBed: with the first walk's tween running, the pointer moves on to
    // the other bed.
    InitBedTutorial();
}

void MainSleepState::PlayMoveBed(const BedMoveHolder& holder) {
    if (!holder.CustomPaths || !holder.SleepCharacter) return;
    Node* character = holder.SleepCharacter->GetNode();
    holder.SleepCharacter->PlayMove();
    character->SetPosition(holder.CustomPaths->GetPos(0.0f));
    ResiterTaskRunning();
    // One wait serves all walks. A second walk replaces the wait of the first, so CheckEnd runs
    // once after the last landing, not once for each walker.
    if (waitFinishTask) CoroutineManager::Stop_Cur_Coroutine(waitFinishTask);
    Ref<MainSleepState> self = this;
    waitFinishTask = CoroutineManager::Start_New_Coroutine(WaitUntilTaskFinish(self,
                                                                               [self] {
                                                                                   if (self) self->CheckEnd();
                                                                               }),
                                                           this);
    // The walk outlasts this call and the reference points into bedMoveHolder, so the callback
    // keeps its own copy.
    const BedMoveHolder copy = holder;
    MoveElement(holder.CustomPaths, character, 0, [self, copy] {
        if (self) self->Land(copy);
    });
}

// Walks one straight piece of the path and calls itself from that piece's completion for the next.
// With totalPoint at 30, order 0 covers 0 to 1/30 of the path and order 29 covers 29/30 to 1;
// order 30 moves nothing and calls onComplete.
void MainSleepState::MoveElement(Ref<CustomPath> path, Ref<Node> trans, int order,
                                 Engine::Action<> onComplete) {
    if (!path || !trans) return;
    if (order >= totalPoint) {
        if (onComplete) onComplete();
        return;
    }
    // The cast keeps the fraction: in whole numbers 15 / 30 would be 0, not 0.5.
    const Engine::Vec3 startPos = path->GetPos(static_cast<float>(order) / totalPoint);
    const Engine::Vec3 endPos = path->GetPos(static_cast<float>(order + 1) / totalPoint);
    Ref<MainSleepState> self = this;
    // Both characters may walk at once, so moveTween holds whichever piece started last, not one
    // particular walker's.
    moveTween =
        TweenPresets::Instance()->TweenMoveVelocity(trans.Get(), startPos, endPos, kWalkVelocity, false);
    moveTween.OnComplete([self, path, trans, order, onComplete] {
        if (self) self->MoveElement(path, trans, order + 1, onComplete);
    });
}

void MainSleepState::Land(const BedMoveHolder& holder) {
    if (!holder.SleepCharacter || !holder.BedItems || !holder.BedItems->CharacterHolder()) return;
    holder.SleepCharacter->PlayJump();
    Play(SoundName::Jump);
    Ref<MainSleepState> self = this;
    Ref<Sleeping_SleepCharacter> character = holder.SleepCharacter;
    Ref<SleepBedItems> bed = holder.BedItems;
    TweenPresets::Instance()
        ->JumpTo(character->GetNode(), bed->CharacterHolder()->Position())
        .OnComplete([self, character, bed] {
            if (!self || !character || !bed) return;
            // The entry is dropped and the character put in the bed within the same callback, so
            // the waiting routine finds the bed occupied when it next looks.
            self->RemoveTaskRunning();
            ParticleCall::Instance()->CallObjectParicle(bed->GetNode());
            character->PlaySleepyAnim();
            // Becoming a child of the holder is what makes Occupied true.
            character->GetNode()->SetParent(bed->CharacterHolder());
        });
}

// The entries are all 0 and the list serves as a counter, so it does not matter which walk's entry
// is taken off.
void MainSleepState::RemoveTaskRunning() {
    if (!listTaskRunning.empty()) listTaskRunning.pop_back();
}

// Looks at the list once a frame and calls the action when it is empty. If the state goes away
// meanwhile, the routine ends without calling it.
Engine::Routine MainSleepState::WaitUntilTaskFinish(Ref<MainSleepState> self, Engine::Action<> action) {
    while (self && !self->listTaskRunning.empty()) co_await Engine::NextFrame();
    if (self && action) action();
}

// Runs when no walk is left. With one of two beds filled it returns, and the next tap's walk sets
// up a new wait that leads here again.
void MainSleepState::CheckEnd() {
    for (const BedMoveHolder& h : bedMoveHolder) {
        if (!h.BedItems || !h.BedItems->Occupied()) return;
    }
    Ref<MainSleepState> self = this;
    CoroutineManager::StartNewDelayTime(kBothInBedWait, this, [self] {
        if (!self) return;
        self->Curtain([self] {
            if (!self) return;
            if (self->mainSleep) self->mainSleep->SetActive(false);
            self->InitCleanState();
        });
    });
}

void MainSleepState::Curtain(Engine::Action<> onFinish) {
    // Wrapped before the route is chosen, so the direct call without a curtain is bound to the
    // visit as well.
    if (auto* controller = SleepBedroomController::Above(GetNode()))
        onFinish = controller->WhileVisiting(onFinish);
    // A world without the shell's curtain (a demo, a test) goes straight on.
    if (auto* curtain = Engine::FindObjectOfType<SpashScreen>()) {
        curtain->CallSpash(onFinish, Engine::Action<>{}, 0, SpashTheme::Default);
    } else if (onFinish) {
        onFinish();
    }
}

void MainSleepState::HideCleanStates() {
    for (const Ref<SleepCleanState>& scene : cleanStates) {
        if (scene) scene->GetNode()->SetActive(false);
    }
}

void MainSleepState::InitCleanState() {
    if (auto* controller = SleepBedroomController::Above(GetNode())) {
        controller->SetProgress("50");
        controller->SetLastStep("clean_bed");
    }
    // Clears away the scene just finished, so that only the one at cleanIndex shows.
    HideCleanStates();
    if (cleanIndex < 0 || cleanIndex >= static_cast<int32_t>(cleanStates.size())) return;
    SleepCleanState* scene = cleanStates[static_cast<size_t>(cleanIndex)].Get();
    if (scene == nullptr) return;
    scene->GetNode()->SetActive(true);
    scene->OnInit();
}

void MainSleepState::OnCompeleteClean() {
    // Moved on before the curtain is called, as the callback reads the new value. With two scenes,
    // the first completion gives 1 and opens the second scene; the next gives 2, which is past the
    // end, and leads to the light.
    cleanIndex += 1;
    Ref<MainSleepState> self = this;
    Curtain([self] {
        if (!self) return;
        if (self->cleanIndex < static_cast<int32_t>(self->cleanStates.size())) {
            self->InitCleanState();
            return;
        }
        Engine::Action<> toLight = [self] {
            if (self) self->InitLight();
        };
        if (auto* controller = SleepBedroomController::Above(self->GetNode())) {
            controller->SetLastStep("turn_off_light");
            controller->SetProgress("70");
            // The ad may outlast the visit, so the step after it gets a wrap of its own besides
            // the one in Curtain.
            toLight = controller->WhileVisiting(toLight);
        }
        if (auto* ads = Engine::FindObjectOfType<AdsManager>()) {
            ads->ShowInterstitial(toLight);
        } else {
            toLight();
        }
    });
}

void MainSleepState::InitLight() {
    Play(VoiceName::Sleep_Finish);
    if (lightBtn) {
        lightBtn->interactable = true;
        TutorialManager::Instance()->StartPointer(lightBtn->GetNode()->Position(), Gesture::Click, true);
    }
    // The last tidy-up scene is still active here, because InitCleanState does not run after it.
    HideCleanStates();
    if (mainSleep) mainSleep->SetActive(true);
}

void MainSleepState::OnTurnOffLight() {
    // Only the first tap counts; another during the night wait would restart the music and
    // schedule FinishSleep a second time.
    if (lightOff_) return;
    lightOff_ = true;
    Play(SoundName::TatDen);
    if (auto* player = Veko::Audio::AudioPlayer::Instance())
        player->PlayMusic(SoundManager::GetMusic(MusicName::DenNguBat), true, true);
    if (lightBtn) {
        Node* node = lightBtn->GetNode();
        // The same child that OnInit hides, shown now that the light is out.
        if (node->ChildCount() > 0) node->GetChild(0)->SetActive(true);
    }
    if (nightObject) nightObject->SetActive(true);
    if (start) start->Play();
    for (const BedMoveHolder& h : bedMoveHolder) {
        if (h.SleepCharacter) h.SleepCharacter->PlaySleep();
    }
    TutorialManager::Instance()->Stop();
    Play(SoundName::Blink);
    Ref<MainSleepState> self = this;
    // Leaves the night scene on view for kNightWait before the controller takes over.
    CoroutineManager::StartNewDelayTime(kNightWait, this, [self] {
        if (!self) return;
        if (auto* controller = SleepBedroomController::Above(self->GetNode())) controller->FinishSleep();
    });
}
