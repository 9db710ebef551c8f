/*
 * Runs Rude's bath from taps: the callbacks bound in Start and OnInit lead into one activity each,
 * which moves an item, plays animation and sound, and carries on through tween, timer or animation
 * callbacks. Start collects the child nodes that the later steps use, and OnInit resets the
 * progress and binds the items. Progress lives in listCleanCheck, written when the puff is put
 * away and when the legs close-up has zoomed out, and CheckEndRegion reads it after each. Long
 * steps register a running task and remove it at their end, so that work passed to
 * WaitUntilTaskFinish comes after them. Callbacks capture a Ref and test it first, since the phase
 * or the item may be gone when they run.
 */
#include "game/minigames/bath/BathGame_RudePharse_Controller.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/NodeTweens.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/bath/BathGameController.h"
#include "game/toolkit/TweenPresets.h"

using Engine::Node;
using Engine::Ref;
using Phase = BathGame_RudePharse_Controller;
using Veko::Audio::AudioPlayer;

namespace {

// Silent when there is no player. The fixed false is the argument that Voice passes on as `alone`,
// so an effect plays over whatever is already sounding.
void Sound(SoundName name, bool loop = false, bool ignoreIfPlaying = false) {
    if (AudioPlayer* p = AudioPlayer::Instance())
        p->PlaySound(SoundManager::GetSound(name), loop, false, nullptr, ignoreIfPlaying);
}

// Needed for the laughs, which are started with loop set and go on until they are stopped by name
// here.
void StopSound(SoundName name) {
    if (AudioPlayer* p = AudioPlayer::Instance()) p->StopSound(SoundManager::GetSound(name));
}

// A voice line; `alone` stops every other sound first.
void Voice(VoiceName name, bool alone = false) {
    if (AudioPlayer* p = AudioPlayer::Instance()) p->PlaySound(SoundManager::GetVoice(name), false, alone);
}

// The target position is read when the tween is built, not when it starts. Inside a sequence the
// item therefore flies to where `to` stood at build time, even if `to` has moved since. `to` must
// not be null.
Engine::Tween Hop(Node* node, Node* to) {
    return Veko::Common::TweenPresets::Instance()->JumpTo(node, to->Position());
}

}  // namespace

void Phase::Start() {
    BathWashPharse::Start();
    // Cleared before filling, so that a second Start does not list the same particle systems
    // twice. An entry can be empty, which is why InitBathBoom tests each one before playing it.
    bathboomPar.clear();
    if (particleHolder)
        for (size_t i = 0; i < particleHolder->ChildCount(); ++i)
            bathboomPar.emplace_back(particleHolder->GetChild(i)->GetComponent<Engine::ParticleSystem>());
    Ref<Phase> self(this);
    if (showerAction)
        showerAction->OnTempClick = [self](ShowerTempEnum t) {
            if (self) self->OnTempClick(t);
        };
    // Both ends are taken together or not at all. While they are empty, CallDuck and CLickDuck
    // return early and the duck stays where it is.
    if (duckPlayholder && duckPlayholder->ChildCount() > 1) {
        moveDuck1Holder = duckPlayholder->GetChild(0);
        moveDuck2Holder = duckPlayholder->GetChild(1);
    }
    listSoapAnim.clear();
    if (soapHolder)
        for (size_t i = 0; i < soapHolder->ChildCount(); ++i)
            listSoapAnim.emplace_back(soapHolder->GetChild(i)->GetComponent<Engine::StateAnimator>());
    if (footHolder && footHolder->ChildCount() > 0) {
        // The start position has to be read here, before InitFootState slides the panel to y 0.
        // StopFootState slides it back to this y: a panel that starts at -600 goes to 0 and
        // returns to -600.
        footRect = Engine::RectTransform::Of(footHolder->GetChild(0));
        if (footRect) {
            const Engine::Vec2 at = footRect->AnchoredPosition();
            footStartPos = {at.x, at.y, 0};
        }
    }
    boomIndex = 0;
}

void Phase::OnInit() {
    Voice(VoiceName::Bath_StartBathRude);
    if (changeParse) changeParse->GetNode()->SetActive(false);
    if (dancePharse) dancePharse->GetNode()->SetActive(false);
    listTaskRunning.clear();
    // Both areas count as dirty again before StartTutorial reads the flags at the end, so the
    // first hint falls on bathItems[0].
    listCleanCheck = {false, false};
    Ref<Phase> self(this);
    // Empty slots are skipped but keep their place, because StartTutorial pairs bathItems[i] with
    // listCleanCheck[i].
    for (auto& item : bathItems) {
        if (!item) continue;
        item->Init(this);
        item->OnClickAction = [self](BathItem* tapped) {
            if (self) self->OnbathClickItems(tapped);
        };
    }
    for (auto& toy : bathToyItems) {
        if (!toy) continue;
        toy->Init(this);
        toy->OnClickAction = [self](BathItem* tapped) {
            if (self) self->OnBathToyClickItems(tapped);
        };
    }
    if (soapHolder) soapHolder->SetActive(false);
    if (character) character->PlayIdleAnim();
    // Without a game controller bathbomData is not set here; InitBathBoom checks for that and
    // sends the bomb home.
    if (BathGameController* game = BathGameController::Instance()) bathbomData = game->DataSO();
    StartTutorial();
}

// ---- tools

void Phase::OnbathClickItems(BathItem* items) {
    // The puff has just been let go and is not free yet: a tool tapped now would put it away again.
    if (isPauseClick) {
        // The cast gives null for the other tools, whose tap is simply dropped; a bomb is also
        // sent home.
        if (auto* bomb = dynamic_cast<BathBomItems*>(items)) bomb->Return();
        return;
    }
    // The tool in use is put away first, whichever tool was tapped. With the puff out, a tap on
    // the legs item hides the puff and goes on to call the legs item. A tap on the puff itself
    // ends here if CanselfClick allows it; otherwise the puff is called again below.
    if (BathItem* cur = curChooseitems.Get()) {
        cur->OnHide();
        cur->clicked = false;
        StartTutorial();
        if (cur->CanselfClick() && cur == items) {
            curChooseitems = {};
            return;
        }
    }
    // Water, steam and the shower animation end before a new tool starts. This also happens when
    // items is null.
    OnStopWater();
    if (items == nullptr) return;
    // Ends the pulse that StartTutorial may have started a few lines above, now that a tool is
    // being taken up.
    StopScale();
    curChooseitems = items;
    // Set before OnCall, so that whatever OnCall does to the flag stands.
    items->clicked = true;
    Sound(SoundName::PopUp);
    items->OnCall();
}

// Pulses the tool of the first area not yet clean: {true, false} gives bathItems[1], and {true,
// true} starts no pulse. The return comes after the first dirty area even if its slot is empty, so
// a later tool is never hinted in its place.
void Phase::StartTutorial() {
    for (size_t i = 0; i < listCleanCheck.size(); ++i) {
        if (listCleanCheck[i]) continue;
        if (i < bathItems.size() && bathItems[i]) StartScaleObj(bathItems[i]->GetNode());
        return;
    }
}

// ---- the hair

void Phase::CallHeadClean(RudeHeadItems* items) {
    BathGameController::lastStep = "lather_soap";
    // Toys go home before the puff is taken up, even when items is null and nothing else follows.
    ReturnAllBathToyItems();
    if (character) character->PlayIdleAnim();
    if (items == nullptr) return;
    if (headHolder) {
        items->GetNode()->SetParent(headHolder.Get());
        if (headHolder->ChildCount() > 0) items->InitBoundary(headHolder->GetChild(0));
    }
    items->InitClean();
    if (character) character->InitCleanHead();
    Ref<Phase> self(this);
    // Each drag report goes through OnCleanHead, which hands the puff's node to the character; the
    // character keeps the score that StopHeadClean asks for.
    items->OnDragTrigger = [self](RudeHeadItems* puff) {
        if (self) self->OnCleanHead(puff);
    };
}

void Phase::OnCleanHead(RudeHeadItems* items) {
    if (character && items != nullptr) character->OnCleanHead(items->GetNode());
}

void Phase::StopHeadClean(RudeHeadItems* items) {
    // Without a character the hair counts as not clean, since the && stops before the call.
    const bool clean = character && character->StopCleanHead();
    // A separate test from the one for clean: the tub foam can appear while the hair flag is still
    // false.
    if (character && character->CheckheadBubble()) {
        character->PlayShakeHead();
        if (soapHolder) soapHolder->SetActive(true);
        for (auto& foam : listSoapAnim)
            if (foam) foam->Play("SoapBubble2");
    }
    ResiterTaskRunning();
    // The flag is overwritten each time the puff is put away, so the latest result counts, not the
    // best one.
    listCleanCheck[0] = clean;
    // The pause and the task registered above begin together and end together in the delayed step,
    // 0.2 seconds later. Until then OnbathClickItems drops taps on tools.
    isPauseClick = true;
    Ref<Phase> self(this);
    Ref<RudeHeadItems> puff(items);
    CoroutineManager::StartNewDelayTime(kPuffLetGoSeconds, this, [self, puff] {
        if (!self) return;
        self->isPauseClick = false;
        self->curChooseitems = {};
        // The puff's flag is cleared through the captured Ref, because curChooseitems has just
        // been emptied and can no longer lead to it.
        if (puff) puff->clicked = false;
        self->RemoveTaskRunning();
        // The task is removed and the hair flag is already stored by now, so the end check and the
        // next hint both see the finished state.
        self->CheckEndRegion();
        self->StartTutorial();
    });
}

// ---- the legs

void Phase::Zoom(float scale, Engine::Action<> onDone) {
    Node* scene = bathPharse.Get();
    // onDone is run by the tween's end, so bathPharse must be set for anything in it to happen.
    if (scene == nullptr) return;
    // Scaling works outward from the pivot, here the middle of the width and a tenth of the
    // height. At scale 5 a point 0.2 scene heights above the pivot ends up 1.0 above it. Zooming
    // out uses the same pivot, so the scene shrinks back to its old place.
    if (auto* rect = Engine::RectTransform::Of(scene)) rect->SetPivot({0.5f, 0.1f});
    Engine::NodeTweens::Scale(scene, scale, kZoomSeconds).OnComplete(std::move(onDone));
}

// Opens the legs close-up in three steps: the panel slides up (0.2 seconds), the scene zooms to 5
// (0.4 seconds), then OpenCloseUp starts the cleaning with StopFootState as its way out.
// footShown_ is set before any of them, so a second call during the slide does nothing.
void Phase::InitFootState() {
    if (!footPharse || footShown_) return;
    footShown_ = true;
    BathGameController::lastStep = "wipe_legs";
    ReturnAllBathToyItems();
    if (quitBtn) quitBtn->GetNode()->SetActive(false);
    if (footHolder) footHolder->SetActive(true);
    // Zoom sets the same pivot again, so the two values have to be changed together.
    if (auto* rect = bathPharse ? Engine::RectTransform::Of(bathPharse.Get()) : nullptr)
        rect->SetPivot({0.5f, 0.1f});
    SetBlock(true);
    // This task lasts for the whole visit; it is removed when StopFootState has zoomed out again.
    ResiterTaskRunning();
    Ref<Phase> self(this);
    // Kept in one closure because both branches below need it: with no panel to slide, the visit
    // goes straight to the zoom.
    auto zoomIn = [self] {
        if (!self) return;
        self->Zoom(kZoom, [self] {
            if (!self || !self->footPharse) return;
            // The stored flag is passed in, so that a repeat visit can start from whether the legs
            // were already clean.
            self->OpenCloseUp(self->footPharse.Get(), self->listCleanCheck[1], [self] {
                if (self) self->StopFootState();
            });
        });
    };
    if (footRect)
        Engine::ComponentTweens::AnchorPosAxis(footRect.Get(), 1, 0, kPanelUpSeconds).OnComplete(zoomIn);
    else
        zoomIn();
}

void Phase::StopFootState() {
    // Once per visit: a quit during the close-up's own finish must not leave it twice.
    if (!footShown_ || !footPharse) return;
    footShown_ = false;
    BellyPharse* legs = footPharse.Get();
    // OnFinish comes before IsClean is asked, both for the panel just below and for the progress
    // flag after the zoom.
    legs->OnFinish();
    legs->GetNode()->SetActive(false);
    if (quitBtn) quitBtn->GetNode()->SetActive(false);
    SetBlock(true);
    if (footRect) {
        // The panel's first child stays visible only while the legs are not clean.
        if (footRect->GetNode()->ChildCount() > 0)
            footRect->GetNode()->GetChild(0)->SetActive(!legs->IsClean());
        Ref<Node> holder = footHolder;
        Engine::ComponentTweens::AnchorPosAxis(footRect.Get(), 1, footStartPos.y, kPanelDownSeconds)
            .OnComplete([holder] {
                if (holder) holder->SetActive(false);
            });
    }
    Ref<Phase> self(this);
    Zoom(1, [self] {
        if (!self) return;
        self->RemoveTaskRunning();
        // The zoom takes 0.4 seconds and the panel's slide 0.5, both started in the same call, so
        // the holder is hidden here first, before the slide's own callback.
        if (self->footHolder) self->footHolder->SetActive(false);
        self->SetBlock(false);
        if (self->quitBtn) {
            self->quitBtn->GetNode()->SetActive(true);
            self->quitBtn->Stop_RePlaceQuitAction();
        }
        // The legs item's own flag: whatever is picked up by now, the legs item is free again.
        for (auto& item : self->bathItems)
            if (auto* legsItem = dynamic_cast<RudeFootitems*>(item.Get())) legsItem->clicked = false;
        // Stored before the two calls below, since both the hint and the end check read it.
        self->listCleanCheck[1] = self->footPharse && self->footPharse->IsClean();
        self->StartTutorial();
        self->CheckEndRegion();
    });
}

// ---- the shower

void Phase::OnStopWater() {
    if (character) character->PlayIdleAnim();
    if (showerAction) showerAction->ForceStop();
    if (steamPar) steamPar->Stop();
    // Back to Normal so that the next tap on hot or cold switches it on. If Cold were left here,
    // the next tap on cold would be taken by OnTempClick as switching it off.
    curEnum = ShowerTempEnum::Normal;
}

// Each temperature is a toggle: cold, cold ends at Normal, while cold, hot goes straight to Hot.
// The work waits for running tasks, and curEnum is compared when it runs, not at the moment of the
// tap.
void Phase::OnTempClick(ShowerTempEnum temp) {
    Ref<Phase> self(this);
    WaitUntilTaskFinish([self, temp] {
        if (!self || !self->character) return;
        RudeBathCharacter* rude = self->character.Get();
        if (temp == ShowerTempEnum::Cold) {
            if (self->curEnum == ShowerTempEnum::Cold) {
                // No steam to stop here: switching to cold has already stopped it.
                rude->PlayIdleAnim();
                self->curEnum = ShowerTempEnum::Normal;
                return;
            }
            BathGameController::lastStep = "rinse_tub";
            Voice(VoiceName::Bath_ColdRude);
            rude->PlayCold();
            if (self->steamPar) self->steamPar->Stop();
            self->ReturnAllBathToyItems();
            self->curEnum = ShowerTempEnum::Cold;
        } else if (temp == ShowerTempEnum::Hot) {
            if (self->curEnum == ShowerTempEnum::Hot) {
                rude->PlayIdleAnim();
                if (self->steamPar) self->steamPar->Stop();
                self->curEnum = ShowerTempEnum::Normal;
                return;
            }
            BathGameController::lastStep = "rinse_tub";
            Voice(VoiceName::Bath_HotRude);
            rude->PlayHot();
            if (self->steamPar) self->steamPar->Play();
            self->ReturnAllBathToyItems();
            self->curEnum = ShowerTempEnum::Hot;
        }
    });
}

// ---- toys

void Phase::OnBathToyClickItems(BathItem* items) {
    // The tub foam left by StopHeadClean disappears as soon as a toy is tapped.
    if (soapHolder) soapHolder->SetActive(false);
    OnStopWater();
    // The held toy is asked from the character rather than from curChooseitems, so toys and tools
    // are tracked apart. It is put away before the next one comes, which keeps her hand to one
    // toy.
    if (BathItem* held = GetToyItemsInHand()) {
        held->OnHide();
        held->clicked = false;
    }
    if (items == nullptr) return;
    Sound(SoundName::PopUp);
    items->clicked = true;
    items->OnCall();
}

// OnHide reaches every toy in the list, also those already at home, so a toy's OnHide has to bear
// being called when there is nothing to put away.
void Phase::ReturnAllBathToyItems() {
    for (auto& toy : bathToyItems) {
        if (!toy) continue;
        toy->OnHide();
        toy->clicked = false;
    }
}

BathItem* Phase::GetToyItemsInHand() const {
    return character ? character->TryGetBathItemInHand() : nullptr;
}

void Phase::KillAllSequence() {
    ballMoveSequence.Kill();
    bubbleMoveSequence.Kill();
    duckMoveSequence.Kill();
    duckMoveTween.Kill();
}

void Phase::ReturnAllItem() {
    // The flights are ended before the toys go home; otherwise a step still to come in a sequence
    // could put a toy back under her hand.
    KillAllSequence();
    ReturnAllBathToyItems();
}

void Phase::CallBall(BallItems* ballItems) {
    if (ballItems == nullptr || !character || !moveHolder) return;
    BathGameController::lastStep = "interact_toys_ball";
    Voice(VoiceName::Bath_RudePlayWithBall, true);
    // Taps stay off during the flight and come back in the sequence's last step, when the ball is
    // in place.
    ballItems->SetAbleClick(false);
    Node* ball = ballItems->GetNode();
    ball->SetParent(moveHolder.Get());
    Ref<Phase> self(this);
    Ref<BallItems> item(ballItems);
    ballMoveSequence = Engine::Tweens::NewSequence();
    ballMoveSequence.Append(Hop(ball, character->HandHolder()))
        .Join(Engine::NodeTweens::Scale(ball, 0.8f, 0.3f))
        .AppendCallback([self, item] {
            if (!self || !item || !self->character) return;
            // The hop ends at the hand holder, but the ball is then hung on its own holder and set
            // to that holder's origin, so that it moves with her from there.
            item->GetNode()->SetParent(self->character->BallHolder());
            item->GetNode()->SetLocalPosition({0, 0, 0});
        })
        .AppendInterval(0.1f)
        .AppendCallback([self, item] {
            if (!self || !item) return;
            Sound(SoundName::LaughGirls, true);
            item->SetAbleClick(true);
            if (self->character) self->character->PlayBallAnim();
        });
    ballMoveSequence.SetTarget(ball);
}

// Both halves are needed: stopping the sound ends a laugh already looping, and killing the
// sequence keeps a ball still in flight from starting one later.
void Phase::StopCallBall() {
    StopSound(SoundName::LaughGirls);
    ballMoveSequence.Kill();
}

void Phase::CallBubble(RudeBubbleItems* bubbleItems) {
    if (bubbleItems == nullptr || !character || !moveHolder) return;
    BathGameController::lastStep = "blow_bubbles";
    Voice(VoiceName::Bath_RudeBlow, true);
    bubbleItems->SetAbleClick(false);
    // Remembered for OnBubbleClick, which gets no argument and needs the wand to restart the
    // routine.
    bubbleItems_ = bubbleItems;
    Node* wand = bubbleItems->GetNode();
    wand->SetParent(moveHolder.Get());
    Ref<Phase> self(this);
    Ref<RudeBubbleItems> item(bubbleItems);
    bubbleMoveSequence = Engine::Tweens::NewSequence();
    bubbleMoveSequence.Append(Hop(wand, character->HandHolder()))
        .Join(Engine::NodeTweens::Scale(wand, 0.8f, 0.3f))
        .AppendCallback([self, item] {
            if (!self || !item || !self->character) return;
            self->bubblePlay = CoroutineManager::Start_New_Coroutine(PlayAnimBubble(self, item), self.Get());
            Node* n = item->GetNode();
            n->SetParent(self->character->HandHolder());
            // Makes the wand turn about a point 0.8 along its width and 0.2 along its height, and
            // it is this point that lies at the hand's origin.
            if (auto* rect = Engine::RectTransform::Of(n)) rect->SetPivot({0.8f, 0.2f});
            n->SetLocalPosition({0, 0, 0});
            n->SetLocalEulerAngles({0, 0, 0});  // it takes her hand's angle and turns with it
            item->SetAbleClick(true);
            item->SetPlayAble(true);
        });
    bubbleMoveSequence.SetTarget(wand);
}

// Blows once every 3 seconds until it is stopped or the phase or wand is gone. It is static and
// takes Refs by value, so the coroutine frame holds its own copies and can test them after each
// wait.
Engine::Routine Phase::PlayAnimBubble(Ref<Phase> self, Ref<RudeBubbleItems> bubbleItems) {
    for (;;) {
        if (!self || !bubbleItems) co_return;
        if (bubbleItems->bubble) bubbleItems->bubble->Play();
        Sound(SoundName::BongBong, false, true);
        if (self->character) {
            // The number is taken before the blow and compared when the blow ends. If it was 4 and
            // StopCallBubble has made it 5, the callback returns and starts no laugh that nobody
            // would stop.
            const uint64_t turn = self->blowTurn_;
            self->character->PlayBlow([self, turn] {
                // A wand put away meanwhile has ended this blow's play.
                if (!self || self->blowTurn_ != turn) return;
                Sound(SoundName::LaughGirls, true);
                if (self->character) self->character->PlayPlayAnim();
            });
        }
        co_await Engine::Seconds(kBlowEverySeconds);
    }
}

void Phase::OnBubbleClick() {
    // The old routine is stopped first so that two do not blow in turn. The 3 seconds count
    // afresh: a tap 2 seconds after a blow blows at once and next at 5 seconds, not at 3.
    CoroutineManager::Stop_Cur_Coroutine(bubblePlay);
    // A stopped routine cannot go on: a new one blows at once.
    bubblePlay = CoroutineManager::Start_New_Coroutine(PlayAnimBubble(this, bubbleItems_), this);
}

void Phase::StopCallBubble(RudeBubbleItems* bubbleItems) {
    ++blowTurn_;
    StopSound(SoundName::LaughGirls);
    CoroutineManager::Stop_Cur_Coroutine(bubblePlay);
    bubblePlay = {};
    bubbleMoveSequence.Kill();
    if (bubbleItems != nullptr) bubbleItems->SetPlayAble(false);
}

void Phase::CallDuck(DuckItems* duckItems) {
    // All holders are checked up front because the sequence reads their positions while it is
    // being built, including the landing place it reaches only seconds later.
    if (duckItems == nullptr || !character || !moveHolder || !moveDuck1Holder || !duckPlayholder) return;
    BathGameController::lastStep = "interact_toys_duck";
    duckItems->SetAbleClick(false);
    Node* duck = duckItems->GetNode();
    duck->SetParent(moveHolder.Get());
    Ref<Phase> self(this);
    Ref<DuckItems> item(duckItems);
    duckMoveSequence = Engine::Tweens::NewSequence();
    duckMoveSequence.Append(Hop(duck, character->HandHolder()))
        .Join(Engine::NodeTweens::Scale(duck, 0.8f, 0.3f))
        .AppendCallback([self, item] {
            if (!self || !item || !self->character) return;
            // This laugh loops through the whole 5 second hold; it ends just before the landing,
            // or in StopDuck if the duck is put away sooner.
            Sound(SoundName::LaughGirl2, true);
            item->GetNode()->SetParent(self->character->HandHolder());
            item->GetNode()->SetLocalPosition({0, 0, 0});
        })
        .AppendInterval(0.1f)
        .AppendCallback([self] {
            if (self && self->character) self->character->PlayPlayAnim();
        })
        .AppendInterval(kDuckHoldSeconds)
        .AppendCallback([self, item] {
            // Taken off her hand before the turn and the hop, so that her hand's movement no
            // longer carries the duck along.
            if (self && item && self->moveHolder) item->GetNode()->SetParent(self->moveHolder.Get());
        })
        // The duck turned with her hand: it turns upright again before it hops into the water.
        .Append(Engine::NodeTweens::Rotate(duck, {0, 0, 0}, 0.3f).SetEase(Engine::Ease::Linear))
        .Append(Hop(duck, moveDuck1Holder.Get()))
        .Join(Engine::NodeTweens::Scale(duck, kDuckFloatScale, 0.3f))
        .AppendCallback([self, item] {
            if (!self || !item) return;
            StopSound(SoundName::LaughGirl2);
            if (self->character) self->character->PlayIdleAnim();
            if (self->duckPlayholder) item->GetNode()->SetParent(self->duckPlayholder.Get());
            // Taps wait for the landing animation to end, so a swim cannot start before the duck
            // is afloat.
            item->PlayLandOnWater([item] {
                if (!item) return;
                Sound(SoundName::FallInWater);
                item->SetAbleClick(true);
                item->SetPlayAble(true);
            });
        });
    duckMoveSequence.SetTarget(duck);
}

// With pos1 at x -3, pos2 at x 3 and the duck at 3 on the same height, the distances are 6 and 0:
// pos1 is returned and a duck of x scale 1.3 gets -1.3.
Node* Phase::CheckNearPos(Node* pos1, Node* pos2, Node* obj) {
    auto distance = [obj](const Node* to) {
        const Engine::Vec3 a = obj->Position(), b = to->Position();
        return std::hypot(a.x - b.x, a.y - b.y);
    };
    Engine::Vec3 scale = obj->LocalScale();
    if (distance(pos1) > distance(pos2)) {
        // The sign is put on the absolute value, so it depends on this call alone: a duck already
        // at -1.3 stays there instead of flipping.
        scale.x = -std::fabs(scale.x);
        obj->SetLocalScale(scale);
        return pos1;
    }
    scale.x = std::fabs(scale.x);
    obj->SetLocalScale(scale);
    return pos2;
}

void Phase::CLickDuck(DuckItems* duckItems) {
    // A tap during a swim is ignored, so the target is chosen from a resting place. Having landed
    // at the first end, the duck swims to the second, then back again on the next tap.
    if (duckItems == nullptr || duckMoveTween.IsActive() || !moveDuck1Holder || !moveDuck2Holder) return;
    if (character) character->PlayWao();
    duckItems->SetAbleClick(false);
    duckItems->CallWaterMove();
    Node* target = CheckNearPos(moveDuck1Holder.Get(), moveDuck2Holder.Get(), duckItems->GetNode());
    Ref<DuckItems> item(duckItems);
    // Moves x alone, in world space, so the duck keeps its height even if the two ends differ in
    // y.
    duckMoveTween = Engine::NodeTweens::MoveX(duckItems->GetNode(), target->Position().x, kDuckSwimSeconds,
                                              Engine::Space::World)
                        .OnComplete([item] {
                            if (!item) return;
                            item->SetAbleClick(true);
                            item->StopCallWaterMove();
                        });
}

void Phase::StopDuck(DuckItems* duckItems) {
    StopSound(SoundName::LaughGirl2);
    // The duck has a swim tween and a flight sequence, and either may be running, so both are
    // killed.
    duckMoveTween.Kill();
    duckMoveSequence.Kill();
    if (duckItems != nullptr) duckItems->SetPlayAble(false);
}

// ---- bath bombs

void Phase::InitBathBoom(BathBomItems* bathBom) {
    if (bathBom == nullptr) return;
    if (!bathbomData || bathbomData->listBathItems.empty() || !ballPlayingHolder) {
        // Nothing to drop: the bomb goes home and can be picked up again.
        bathBom->Return();
        bathBom->clicked = false;
        return;
    }
    SetBlock(true);
    ReturnAllBathToyItems();
    const auto& bombs = bathbomData->listBathItems;
    const int count = static_cast<int>(bombs.size());
    // boomIndex lives on between drops, so it is brought into the range of the present list before
    // it is used as an index.
    boomIndex %= count;
    bathBom->ChangeCurBomImg(bombs[static_cast<size_t>(boomIndex)]);
    bathBom->ChangeJumpTrans(bombs[static_cast<size_t>(boomIndex)]);
    // Kept apart because boomIndex moves on before the bomb lands. With three bombs and boomIndex
    // 2, bomb 2 is dropped, boomIndex wraps to 0, the item shows bomb 0, and the landing still
    // colours the bath for 2.
    const int dropped = boomIndex;
    boomIndex = (boomIndex + 1) % count;
    bathBom->ChangeCurBomImg(bombs[static_cast<size_t>(boomIndex)]);
    BathGameController::lastStep = "bath_capsule";
    Ref<Phase> self(this);
    Ref<BathBomItems> bomb(bathBom);
    bathBom->JumpTo(ballPlayingHolder->Position(), moveHolder.Get(), [self, bomb, dropped] {
        if (!self) return;
        self->SetBlock(false);
        // This bomb's own flag: whatever else happened meanwhile, it can be picked up again.
        if (bomb) bomb->clicked = false;
        Sound(SoundName::FallInWater);
        Sound(SoundName::Wow);
        const auto& colours = self->bathbomData->listBathParColor;
        for (auto& par : self->bathboomPar) {
            if (!par) continue;
            Node* n = par->GetNode();
            if (n->ChildCount() > 1 && self->boomIndex < static_cast<int>(colours.size()))
                if (auto* tinted = n->GetChild(1)->GetComponent<Engine::ParticleSystem>())
                    tinted->def.startColor = colours[static_cast<size_t>(self->boomIndex)];
            par->Play();
        }
        self->ChangeBath(dropped);
        if (self->character) self->character->PlayWao();
    });
}

void Phase::ChangeBath(int index) {
    // Each picture list is checked on its own: with index 2, three tub pictures and two layer
    // pictures, the tub changes and the layer keeps its old picture.
    if (!bathbomData || index < 0) return;
    const auto i = static_cast<size_t>(index);
    if (bathImg && i < bathbomData->listBathCube.size()) bathImg->sprite = bathbomData->listBathCube[i];
    if (layerBathImg && i < bathbomData->listBathItemsLayer.size())
        layerBathImg->sprite = bathbomData->listBathItemsLayer[i];
}

// ---- the end of the washing

void Phase::CheckEndRegion() {
    // Called after either area, so the order of cleaning does not matter: with {true, false} it
    // returns, and the second area brings the button.
    if (!listCleanCheck[0] || !listCleanCheck[1]) return;
    CallBtn();
    BathGameController::progress = "50";
}

void Phase::InitDance() {
    if (!dancePharse) return;
    // The dance node is switched on and the character changes skin before OnInit receives her; the
    // bath is hidden last. Without a dance phase nothing changes and the bath stays visible.
    dancePharse->GetNode()->SetActive(true);
    if (character) character->ChangeDancingSkin();
    dancePharse->OnInit(character.Get());
    if (bathHolder) bathHolder->SetActive(false);
}

void Phase::PlayDancing() {
    if (character) character->PlayDancing();
}
