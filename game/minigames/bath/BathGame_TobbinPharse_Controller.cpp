/*
 * Runs Tobbin's bath: head, back and belly are cleaned in any order, with a bubble panel and a
 * shower beside them. A tapped tool becomes curChooseitems, and its main step may have to wait for
 * running tasks; that wait is kept in toolStep_ so that it can be dropped when the tool is put
 * away. Each area stores its result in listCleanCheck and calls CheckEndRegion, which brings the
 * button once all three are clean. Character, water and shower spray keep separate states, which
 * the shower methods bring into line.
 */
#include "game/minigames/bath/BathGame_TobbinPharse_Controller.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/bath/BathGameController.h"
#include "game/minigames/bath/ChangeParseMinigame.h"
#include "game/toolkit/ParticleCall.h"
#include "game/toolkit/ScratchManager.h"
#include "game/tutorial/TutorialManager.h"

using Engine::Ref;
using Phase = BathGame_TobbinPharse_Controller;
using Veko::Audio::AudioPlayer;
using Veko::Tutorial::TutorialManager;

namespace {

// Neither loops nor silences other sounds; ignoreIfPlaying keeps a sound requested on every drag
// report from piling up on itself.
void Sound(SoundName name, bool ignoreIfPlaying = false) {
    if (AudioPlayer* p = AudioPlayer::Instance())
        p->PlaySound(SoundManager::GetSound(name), false, false, nullptr, ignoreIfPlaying);
}

void Voice(VoiceName name) {
    if (AudioPlayer* p = AudioPlayer::Instance()) p->PlaySound(SoundManager::GetVoice(name));
}

// Takes away the pointer that CallHand puts on the shower; called once the rinse begins.
void StopPointer() {
    if (TutorialManager* t = TutorialManager::Instance()) t->Stop();
}

}  // namespace

void Phase::Start() {
    BathWashPharse::Start();
    // Without a shower there is nothing to bind, and the rest of the phase works on, as later uses
    // of it are checked.
    if (!shower) return;
    Ref<Phase> self(this);
    shower->OnTempClick = [self](ShowerTempEnum t) {
        if (self) self->OnTempClick(t);
    };
    shower->OnWaterClick = [self](bool on) {
        if (self) self->OnwaterClick(on);
    };
}

void Phase::OnInit() {
    Voice(VoiceName::Bath_StartBathTB);
    if (TutorialManager* t = TutorialManager::Instance()) {
        if (auto* setting = t->Setting()) setting->SetDelayStartTime(0);
    }
    if (changeParse) changeParse->GetNode()->SetActive(false);
    listTaskRunning.clear();
    listCleanCheck = {false, false, false};
    if (bellyPharse) bellyPharse->GetNode()->SetActive(false);
    if (dancePharse) dancePharse->GetNode()->SetActive(false);
    Ref<Phase> self(this);
    // The order of the slots matters: the first three match the flags in listCleanCheck, and
    // ShowWandOnShelf expects the wand in slot 3.
    for (auto& item : bathItems) {
        if (!item) continue;
        item->Init(this);
        item->OnClickAction = [self](BathItem* tapped) {
            if (self) self->OnbathClickItems(tapped);
        };
    }
    if (character) {
        character->ChangeDirty();
        character->PlayIdle();
    }
    CoroutineManager::Start_New_Coroutine(CheckTobbinRandomAction(this), this);
    StartTutorial();
}

// ---- tools

void Phase::OnbathClickItems(BathItem* items) {
    if (BathItem* cur = curChooseitems.Get()) {
        // The tool's own step, still waiting, goes with it.
        CoroutineManager::Stop_Cur_Coroutine(toolStep_);
        cur->OnHide();
        cur->clicked = false;
        // After the tool has said how far it got, so the hint moves on from an area just cleaned.
        StartTutorial();
        if (cur->CanselfClick() && cur == items) {
            curChooseitems = {};
            return;
        }
    }
    StopWater();
    // Tested after the current tool is put away, so a pause that begins with that also drops the
    // new tap, and no tool stays chosen.
    if (isPauseClick || items == nullptr) {
        curChooseitems = {};
        return;
    }
    Sound(SoundName::PopUp);
    // Ends the hint that StartTutorial may have started again above, as a tool is now in use.
    StopScale();
    items->clicked = true;
    curChooseitems = items;
    items->OnCall();
}

void Phase::ReturnAllItem() {
    BathItem* cur = curChooseitems.Get();
    if (cur == nullptr) return;
    // The waiting step is stopped before the tool is hidden, so it cannot begin later for a tool
    // that is gone. Unlike a tap on a tool, this leaves the water running, which the shower
    // handlers rely on.
    CoroutineManager::Stop_Cur_Coroutine(toolStep_);
    cur->OnHide();
    cur->clicked = false;
    curChooseitems = {};
    StartTutorial();
}

void Phase::StartTutorial() {
    // The third tool is the fallback: {true, false, false} gives 1, while {true, true, true} finds
    // nothing and keeps 2.
    size_t i = 2;
    for (size_t k = 0; k < listCleanCheck.size(); ++k) {
        if (!listCleanCheck[k]) {
            i = k;
            break;
        }
    }
    if (i < bathItems.size() && bathItems[i]) StartScaleObj(bathItems[i]->GetNode());
}

Engine::Routine Phase::CheckTobbinRandomAction(Ref<Phase> self) {
    for (;;) {
        co_await Engine::Seconds(kIdleCheckSeconds);
        // Tested after the wait, since the phase may have gone during it. The extra animation
        // plays only if he is idle and no task is running, so it does not cut into a step.
        if (!self) co_return;
        if (self->character && self->character->CheckIfIdle() && self->listTaskRunning.empty())
            self->character->PlayFoolAnim();
    }
}

// ---- head

void Phase::CallHeadClean(HeadItems* items) {
    // The holder needs two children: 0 is where the puff flies to, 1 is its drag limits. The test
    // comes before SetBlock, so a refused call leaves no block behind.
    if (items == nullptr || !headHolder || headHolder->ChildCount() < 2) return;
    SetBlock(true);
    Engine::Node* puff = items->GetNode();
    puff->SetParent(headHolder.Get());
    items->SetAbleClick(false);
    items->InitBoundary(headHolder->GetChild(1));
    Ref<Phase> self(this);
    // The head animation waits for running tasks, but the puff's flight below starts at once; the
    // two go on side by side.
    toolStep_ = WaitUntilTaskFinish([self] {
        if (self && self->character) self->character->PlayBigHead();
    });
    // Lets CallHand point at the shower again, once for each time the puff is taken up.
    isShowHeadHand = false;
    if (character) character->InitCleanHead();
    Ref<HeadItems> item(items);
    Engine::NodeTweens::Move(puff, headHolder->GetChild(0)->Position(), DraggedBathItem::kReturnSeconds,
                             Engine::Space::World)
        .OnComplete([self, item] {
            if (!self || !item) return;
            self->SetBlock(false);
            item->SetAbleClick(true);
            // Cleaning and drag reports start on arrival, so the flight itself does not count as
            // washing.
            item->InitClean();
            item->OnDragTrigger = [self](HeadItems* h) {
                if (self) self->OnCleanHead(h);
            };
        });
}

void Phase::OnCleanHead(HeadItems* items) {
    if (!character || items == nullptr) return;
    character->OnCleanHead(items->GetNode());
    // Asked after every drag report; from the moment the head is clean, the child is pointed to
    // the shower.
    if (character->CheckHeadClean()) CallHand();
}

void Phase::CallHand() {
    // Drag reports keep coming after the head is clean, so the flag lets just the first one start
    // the pointer.
    if (isShowHeadHand || !shower) return;
    isShowHeadHand = true;
    if (TutorialManager* t = TutorialManager::Instance())
        t->StartPointer(shower->TriggerShower(), Veko::Tutorial::Gesture::Click, true);
}

void Phase::StopHeadClean() {
    isPauseClick = true;
    if (character) {
        // Read now, ahead of StopCleanHead, which follows 0.4 seconds later.
        listCleanCheck[0] = character->CheckHeadClean();
        character->PlayIdle();
    }
    ResiterTaskRunning();
    Ref<Phase> self(this);
    // Written first but runs second: the rinse below starts after 0.2 seconds, and the washing on
    // the character ends 0.2 seconds after that.
    CoroutineManager::StartNewDelayTime(0.4f, this, [self] {
        if (self && self->character) self->character->StopCleanHead();
    });
    // Putting the puff away always rinses, clean or not.
    CoroutineManager::StartNewDelayTime(0.2f, this, [self] {
        if (!self) return;
        self->PlayNormalWater();
        self->RemoveTaskRunning();
        self->isPauseClick = false;
        self->CheckEndRegion();
    });
}

// ---- back

void Phase::CallBackClean(BackCleanItems* items) {
    if (items == nullptr || !backHolder || backHolder->ChildCount() < 2) return;
    SetBlock(true);
    Engine::Node* scrubber = items->GetNode();
    scrubber->SetParent(backHolder.Get());
    items->SetAbleClick(false);
    items->InitBoundary(backHolder->GetChild(1));
    // The state at the moment the scrubber is taken up. It picks the picture to scrub, and
    // OnBackProgress uses it to tell whether the flag still has to be set.
    backIsClean_ = listCleanCheck[1];
    backDone_ = false;
    backTurned_ = false;
    Ref<Phase> self(this);
    Ref<BackCleanItems> item(items);
    toolStep_ = WaitUntilTaskFinish([self, item] {
        if (!self || !self->character) return;
        BathGameController::lastStep = "wipe_back";
        self->ResiterTaskRunning();
        // Marks the task as held by the turn. If the turn finishes, its callback clears the mark
        // and removes the task; if StopBackClean cancels it, the task is removed there. Either way
        // it is removed once.
        self->turnTaskHeld_ = true;
        self->backTurned_ = true;
        self->character->PlayTurnAround([self, item] {
            if (!self) return;
            self->turnTaskHeld_ = false;
            Engine::Image* back = self->character->GetBackDirtyImg(self->backIsClean_);
            if (back != nullptr && item) {
                ScratchManager* scratch = ScratchManager::Instance();
                scratch->InitScratchErase(back->GetNode(), item->TriggerTrans());
                // Progress reports count only while this is true, so one that arrives after
                // StopBackClean is ignored.
                self->backScrub_ = true;
                scratch->OnProgressTrigger1 = [self](float p) {
                    if (self && self->backScrub_) self->OnBackProgress(p);
                };
            }
            self->RemoveTaskRunning();
        });
    });
    Engine::NodeTweens::Move(scrubber, backHolder->GetChild(0)->Position(), DraggedBathItem::kReturnSeconds,
                             Engine::Space::World)
        .OnComplete([self, item] {
            if (!self || !item) return;
            self->SetBlock(false);
            item->SetAbleClick(true);
            item->InitClean();
        });
}

void Phase::OnBackProgress(float p) {
    if (p > kBackDoneAt && !backDone_) {
        // Set before FillScratch, so that if filling reports progress itself, the finish does not
        // run a second time.
        backDone_ = true;
        ScratchManager::Instance()->FillScratch();
        if (!backIsClean_) listCleanCheck[1] = true;
        // The flag is already stored here, so when the finish puts the scrubber away, the hint
        // moves on from the back.
        OnFinishClean();
        CheckEndRegion();
    }
    Sound(SoundName::Lau, true);
}

void Phase::OnFinishClean() {
    // The task and the block last 1.5 seconds, so steps passed to WaitUntilTaskFinish hold off
    // until the stars have shown and the scrubber has gone home.
    ResiterTaskRunning();
    SetBlock(true);
    if (ParticleCall* stars = ParticleCall::Instance())
        stars->CallNonMovingParticle(ParticleAimNonMoveName::Sao);
    Sound(SoundName::Blink);
    Ref<Phase> self(this);
    CoroutineManager::StartNewDelayTime(1.5f, this, [self] {
        if (!self) return;
        self->SetBlock(false);
        self->ReturnAllItem();
        self->RemoveTaskRunning();
    });
}

void Phase::StopBackClean() {
    // Comes first, before the character test, so that scrubbing ends in every case.
    backScrub_ = false;
    if (!character) return;
    character->DisableAllBackImg();
    // Never turned (the step was dropped while it waited): nothing to turn back.
    if (!backTurned_) return;
    backTurned_ = false;
    // Still turning: that turn is dropped, and the task it held with it.
    if (character->CancelTurnAround() && turnTaskHeld_) {
        turnTaskHeld_ = false;
        RemoveTaskRunning();
    }
    // Turning back is a task of its own, so a tool taken up meanwhile waits until he faces front
    // again.
    ResiterTaskRunning();
    Ref<Phase> self(this);
    character->StopTurnAround([self] {
        if (self) self->RemoveTaskRunning();
    });
}

// ---- belly

void Phase::Zoom(float scale, Engine::Action<> onDone) {
    Engine::Node* scene = bathPharse.Get();
    if (scene == nullptr) return;
    // The point at the pivot stays put while the rest of the scene moves away from it. Zooming out
    // uses the same pivot, so the scene returns to its old place.
    if (auto* rect = Engine::RectTransform::Of(scene)) rect->SetPivot({0.45f, 0.25f});
    Engine::NodeTweens::Scale(scene, scale, kZoomSeconds).OnComplete(std::move(onDone));
}

void Phase::InitBellyState() {
    if (!bellyPharse || bellyShown_) return;
    if (quitBtn) quitBtn->GetNode()->SetActive(false);
    SetBlock(true);
    // Held for the whole visit and removed when StopBellyState has zoomed out.
    ResiterTaskRunning();
    bellyShown_ = true;
    Ref<Phase> self(this);
    Zoom(kZoom, [self] {
        if (!self || !self->bellyPharse) return;
        BathGameController::lastStep = "wipe_body";
        // Opened only when the zoom is over, with the stored flag passed in and StopBellyState as
        // the way out.
        self->OpenCloseUp(self->bellyPharse.Get(), self->listCleanCheck[2], [self] {
            if (self) self->StopBellyState();
        });
    });
}

void Phase::StopBellyState() {
    // Once per visit: a quit during the belly's own finish must not leave it twice.
    if (!bellyShown_ || !bellyPharse) return;
    bellyShown_ = false;
    BellyPharse* belly = bellyPharse.Get();
    belly->OnFinish();
    if (character) character->ChangeClean();
    belly->GetNode()->SetActive(false);
    if (quitBtn) quitBtn->GetNode()->SetActive(false);
    SetBlock(true);
    Ref<Phase> self(this);
    Zoom(1, [self] {
        if (!self) return;
        self->RemoveTaskRunning();
        self->SetBlock(false);
        if (self->quitBtn) {
            self->quitBtn->GetNode()->SetActive(true);
            self->quitBtn->Stop_RePlaceQuitAction();
        }
        // The tool can be tapped again but stays in curChooseitems, so the next tap on a tool
        // hides it first.
        if (self->curChooseitems) self->curChooseitems->clicked = false;
        // Read after OnFinish and stored before CheckEndRegion, which needs it if the belly was
        // the last area.
        self->listCleanCheck[2] = self->bellyPharse && self->bellyPharse->IsClean();
        self->CheckEndRegion();
    });
}

// ---- bubbles

void Phase::CallBubble() {
    Ref<Phase> self(this);
    // Kept in toolStep_, so that tapping the wand back while this waits drops the step before the
    // panel appears.
    toolStep_ = WaitUntilTaskFinish([self] {
        if (!self || !self->bubbleBlowing) return;
        // The task and the block cover the panel's way in; both end in MoveIn's callback, where
        // the first blow starts.
        self->ResiterTaskRunning();
        self->SetBlock(true);
        self->ShowWandOnShelf(false);
        self->bubbleBlowing->MoveIn([self] {
            if (!self) return;
            Sound(SoundName::BongBong);
            BathGameController::lastStep = "blow_bubbles";
            self->bubbleBlowing->onClickTrigger = [self] {
                if (self) self->OnBubbleClick();
            };
            self->SetBlock(false);
            self->bubbleBlowing->Play();
            if (self->character) self->character->PlayBlow();
            self->RemoveTaskRunning();
        });
    });
}

// A tap repeats the sound and his blow; the panel itself is already playing.
void Phase::OnBubbleClick() {
    Sound(SoundName::BongBong);
    if (character) character->PlayBlow();
}

void Phase::ReturnBubble() {
    // Also right if the waiting step was dropped and the wand never left: its alpha is just set to
    // 1 again.
    ShowWandOnShelf(true);
    if (bubbleBlowing) bubbleBlowing->MoveOut();
}

void Phase::ShowWandOnShelf(bool shown) {
    // Out in the panel, the wand leaves only a faint outline on the shelf, still there to be tapped back.
    if (bathItems.size() < 4 || !bathItems[3]) return;
    // Changes only the picture's alpha and leaves the node active, so the faint wand can still
    // take taps.
    if (auto* picture = bathItems[3]->GetNode()->GetComponent<Engine::Image>())
        picture->color.a = shown ? 1 : kWandOutAlpha;
}

// ---- shower

void Phase::StopWater() {
    Tobbin_WaterBath* water = character ? character->Water() : nullptr;
    // Worked out before the water is cancelled and stopped, because those calls change what it
    // asks. A start still pending counts as his water too.
    const bool his = water != nullptr && (water->IsWatering() || water->IsStarting());
    if (water != nullptr) {
        water->CancelStart();
        water->PlayStop();
    }
    if (his && character) character->PlayIdle();
    // The spray too, whenever it is on: a puff's rinse leaves it on with no water of his to stop.
    if (shower && (his || shower->isWater)) shower->StopWater();
}

void Phase::PlayNormalWater() {
    Tobbin_WaterBath* water = character ? character->Water() : nullptr;
    // Water already running is left as it is, so a second rinse does not restart it.
    if (water == nullptr || water->IsWatering()) return;
    BathGameController::lastStep = "rinse_water";
    StopPointer();
    water->PlayWater();
    if (character) character->PlayIdle();
    // The spray has a state of its own and may already be on, so it is called only when it is off.
    if (shower && !shower->isWater) shower->CallWater();
}

void Phase::OnwaterClick(bool) {
    if (BathGameController* game = BathGameController::Instance()) game->CallBlockImg(1.5f);
    // A tool in use goes home first, together with its waiting step, before the water is switched.
    ReturnAllItem();
    if (character) character->PlayIdle();
    Tobbin_WaterBath* water = character ? character->Water() : nullptr;
    if (water == nullptr) return;
    // Switches by the state of his water; the value passed by the shower is not used.
    if (water->IsWatering())
        water->PlayStop();
    else
        water->PlayWater();
}

void Phase::OnTempClick(ShowerTempEnum temp) {
    ReturnAllItem();
    // Stored at the tap, not after the wait, so that an older hot timer sees the newest choice.
    // Hot followed by cold leaves Cold here, and the hot timer then leaves the water alone.
    lastTemp_ = temp;
    if (character && character->Water()) character->Water()->PlayWater();
    Ref<Phase> self(this);
    // His reaction waits for running tasks, while the water above starts at once. The wait is not
    // kept in toolStep_, so putting a tool away does not drop it.
    WaitUntilTaskFinish([self, temp] {
        if (!self || !self->character) return;
        TobbinBathCharacter* t = self->character.Get();
        if (temp == ShowerTempEnum::Cold) {
            BathGameController::lastStep = "rinse_water";
            Voice(VoiceName::Bath_ColdTB);
            t->PlayCold();
            if (t->Water()) t->Water()->PlayWater();
        } else if (temp == ShowerTempEnum::Hot) {
            BathGameController::lastStep = "rinse_water";
            Voice(VoiceName::Bath_HotTB);
            t->PlayHot();
            if (t->Water()) t->Water()->PlayWater();
            if (self->smokeSteam) {
                self->smokeSteam->GetNode()->SetActive(true);
                // The steam counts as a task until its callback, so waiting steps and the idle
                // animation hold off while it shows.
                self->ResiterTaskRunning();
                self->smokeSteam->Call([self] {
                    if (self) self->RemoveTaskRunning();
                });
            }
            // The hot water stops itself, unless another temperature has been chosen since.
            CoroutineManager::StartNewDelayTime(kHotStopSeconds, self.Get(), [self] {
                if (self && self->lastTemp_ == ShowerTempEnum::Hot && self->shower && self->shower->IsHotOn())
                    self->StopWater();
            });
        }
    });
}

// ---- the end of the washing

void Phase::CheckEndRegion() {
    // Called as each area ends, so any order works: {true, true, false} returns, and the belly
    // then brings the button.
    if (!listCleanCheck[0] || !listCleanCheck[1] || !listCleanCheck[2]) return;
    CallBtn();
    BathGameController::progress = "50";
}

void Phase::InitDance() {
    if (!dancePharse) return;
    // The dance node is switched on before OnInit runs on it.
    dancePharse->GetNode()->SetActive(true);
    dancePharse->OnInit();
}

void Phase::PlayDancing() {
    if (character) character->PlayDancing();
}
