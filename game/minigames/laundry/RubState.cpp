/*
 * Chains the close-up's steps through callbacks: OnInit resets the picture, SoapStep lets the soap
 * paint until SoapProgress sees enough foam, BrushStep hands over the brush, Scrub grows the
 * bubbles, and StopRubber reports the garment through OnComplete. The flags soaping_ and
 * scrubbing_ open and close the two steps, so late events fall through. Start has to run before
 * OnInit, as it collects the bubbles, hit areas and starting dirt that the steps read. Both tools
 * share one hand, which each step brings in and a press sends back.
 */
#include "game/minigames/laundry/RubState.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/CoroutineManager.h"
#include "game/toolkit/ParticleCall.h"
#include "game/toolkit/ScratchManager.h"
#include "game/toolkit/TweenPresets.h"

using Engine::Ref;
using Veko::Common::TweenPresets;

// ---- the brush

void RubState_Rubber::Awake() {
    DragObject::Awake();
    lastParent = GetNode()->GetParent();
}

void RubState_Rubber::OnPointerDown(Engine::PointerEventData& data) {
    DragObject::OnPointerDown(data);
    if (OnDown) OnDown();
}

void RubState_Rubber::OnPointerDrag(Engine::PointerEventData& data) {
    DragObject::OnPointerDrag(data);
    if (OnDrag) OnDrag();
}

void RubState_Rubber::Return(Engine::Vec3 moveOutPos) {
    RubState_Soap::SlideOut(*this, lastParent, moveOutPos);
}

// ---- the close-up

void RubState::Start() {
    // The surface must be set up before the soap step asks for it.
    scratch_ = ScratchManager::Instance();
    if (handRect) handfirstPos = handRect->Position();
    if (clothesHolder) clothesHolder->SetActive(false);
    // The hit areas are snapshots: the close-up stands at its full size and place now.
    const float canvasScaler = GetNode()->Root()->LocalScale().x;
    if (bubbleHolder) {
        for (size_t i = 0; i < bubbleHolder->ChildCount(); ++i) {
            Engine::Node* b = bubbleHolder->GetChild(i);
            b->SetLocalScale({0, 0, 0});
            listBubble.emplace_back(b);
            listBubbleRectDetection.emplace_back(Engine::RectTransform::Of(b), canvasScaler);
        }
    }
    // One alpha is stored per entry, 0 where there is no picture or no dirt, so that the index
    // stays the garment ID.
    for (const auto& picture : listClothes) {
        auto* dirt = picture ? picture->GetComponentInChildren<Engine::CanvasGroup>(true) : nullptr;
        startAlpha_.push_back(dirt ? dirt->alpha : 0);
    }
}

void RubState::OnInit(int clothesID) {
    curClothesID = clothesID;
    if (clothesID < 0 || static_cast<size_t>(clothesID) >= listClothes.size() || !listClothes[clothesID]) {
        Engine::Log::Error(Engine::Format("RubState: no close-up picture for garment {0}", clothesID));
        Ref<RubState> self(this);
        // Waiting for the end of the frame lets OnInit return first, so a caller that sets
        // OnComplete after the call is still told.
        CoroutineManager::StartNewDelayEndFrame(this, [self, clothesID] {
            if (self && self->OnComplete) self->OnComplete(clothesID);
        });
        return;
    }
    for (const auto& picture : listClothes) {
        if (picture) picture->SetActive(false);
    }
    curClothes = listClothes[static_cast<size_t>(clothesID)];
    curClothes->SetActive(true);
    ban = curClothes->GetComponentInChildren<Engine::CanvasGroup>(true);
    // A kind seen twice starts dirty again.
    if (ban && static_cast<size_t>(clothesID) < startAlpha_.size()) ban->alpha = startAlpha_[clothesID];
    clothesHolder->SetActive(true);
    clothesHolder->SetLocalScale({0, 0, 0});
    for (const auto& b : listBubble) {
        if (b) b->SetLocalScale({0, 0, 0});
    }
    if (soapImg) soapImg->GetNode()->SetActive(false);
    Ref<RubState> self(this);
    TweenPresets::Instance()->ScaleToShow(clothesHolder.Get()).OnComplete([self] {
        if (self) self->SoapStep();
    });
}

Engine::Tween RubState::BringHand() {
    // Ends a return that is still running, which would otherwise pull the hand the other way.
    Engine::Tweens::Kill(handRect.Get());
    return Veko::Common::CT::AnchorPosAxis(Engine::RectTransform::Of(handRect.Get()), 0, -250.0f, 0.5f);
}

// Runs on each press of a tool, so it has to bear repeats. A hand that is being tweened but stands
// within 0.0001 of its first x is left alone; otherwise its tween is dropped and a new 0.5 s move
// starts.
void RubState::ReturnHand() {
    Engine::Node* hand = handRect.Get();
    if (hand == nullptr) return;
    if (Engine::Tweens::IsTweening(hand) && std::fabs(hand->Position().x - handfirstPos.x) < 1e-4f) return;
    Engine::Tweens::Kill(hand);
    Engine::NodeTweens::MoveX(hand, handfirstPos.x, 0.5f, Engine::Space::World);
}

void RubState::SoapStep() {
    if (!soap) return;
    soap->GetNode()->SetActive(true);
    if (rubber) rubber->GetNode()->SetActive(false);
    soap->SetAble(false);
    Ref<RubState> self(this);
    BringHand().OnComplete([self] {
        if (!self || !self->soap) return;
        RubState* s = self.Get();
        s->soap->OnDown = [self] {
            if (!self) return;
            if (self->bubble && !self->bubble->IsEmitting()) self->bubble->Play();
            // Taken out of its parent before the hand leaves, or it would travel along; true keeps
            // its world position.
            self->soap->GetNode()->SetParent(self->GetNode(), true);
            self->ReturnHand();
        };
        if (s->soapImg) s->soapImg->GetNode()->SetActive(true);
        s->soaping_ = true;
        if (ScratchManager* scratch = s->scratch_.Get()) {
            scratch->InitScratchRestore(s->soapImg ? s->soapImg->GetNode() : nullptr, s->soap->GetNode());
            // After the set-up, which clears the previous subscriber.
            scratch->OnProgressTrigger1 = [self](float value) {
                if (self) self->SoapProgress(value);
            };
        }
        CoroutineManager::StartNewDelayTime(0.2f, s, [self] {
            if (self && self->soap) self->soap->SetAble(true);
        });
    });
}

// The reported value falls as foam is painted: 0.75 goes on, 0.59 ends the step. The flag drops
// before FillScratch, so a further report stops at the guard and the brush step starts once.
void RubState::SoapProgress(float value) {
    if (!soaping_ || value >= 0.6f) return;
    soaping_ = false;
    if (scratch_) scratch_->FillScratch();
    if (soap) {
        soap->StopTrigger();
        soap->Return(handfirstPos);
    }
    BrushStep();
}

void RubState::BrushStep() {
    if (!rubber) return;
    rubber->GetNode()->SetActive(true);
    rubber->SetAble(false);
    Ref<RubState> self(this);
    BringHand().OnComplete([self] {
        if (!self || !self->rubber) return;
        self->rubber->SetAble(true);
        self->scrubbing_ = true;
        self->rubber->OnDown = [self] {
            if (!self) return;
            self->rubber->GetNode()->SetParent(self->GetNode(), true);
            self->ReturnHand();
        };
        self->rubber->OnDrag = [self] {
            if (self) self->Scrub();
        };
    });
}

// Grows at most one bubble per drag event. Bubbles fully grown or still growing are passed over,
// so each takes kDirtStep off the dirt once. With dirt at 0.9 and ten bubbles, the tenth leaves
// about 0.6 and finds fresh at 1, which ends the step although dirt remains.
void RubState::Scrub() {
    if (!scrubbing_ || !rubber) return;
    const Engine::RectTransform* brush = rubber->RectTrans();
    // Counted before this hit grows anything, so 1 means the hit uses up the last fresh bubble.
    size_t fresh = 0;
    for (const auto& b : listBubble) {
        if (b && b->LocalScale().x < 1 && !Engine::Tweens::IsTweening(b.Get())) ++fresh;
    }
    for (size_t i = 0; i < listBubbleRectDetection.size() && i < listBubble.size(); ++i) {
        Engine::Node* b = listBubble[i].Get();
        if (b == nullptr || b->LocalScale().x >= 1 || Engine::Tweens::IsTweening(b)) continue;
        if (!listBubbleRectDetection[i].CheckIn(brush)) continue;
        Engine::NodeTweens::Scale(b, 1.0f, 0.5f);
        if (ban) ban->alpha -= kDirtStep;
        // Clean, or no fresh bubble left to take the rest: the step ends either way.
        if (!ban || ban->alpha <= kClean || fresh == 1) StopRubber();
        return;
    }
}

void RubState::StopRubber() {
    scrubbing_ = false;
    if (rubber) {
        rubber->OnDrag = nullptr;
        rubber->StopTrigger();
        rubber->Return(handfirstPos);
    }
    if (ParticleCall* effects = ParticleCall::Instance())
        effects->CallNonMovingParticle(ParticleAimNonMoveName::Sao, clothesHolder.Get());
    Ref<RubState> self(this);
    // The brush's 1 s slide fits into these 2 s, so it is away before the close-up shrinks.
    // OnComplete does not wait for the shrinking to end.
    CoroutineManager::StartNewDelayTime(2, this, [self] {
        if (!self) return;
        TweenPresets::Instance()->ScaleToHide(self->clothesHolder.Get());
        if (self->OnComplete) self->OnComplete(self->curClothesID);
        self->OnFinish();
    });
}

void RubState::OnFinish() {
    // A press of the soap starts this emission, and it runs on through the brush step until here.
    if (bubble) bubble->Stop();
}

void RubState::OnDestroy() {
    // Leaving mid-soap: the persistent surface must not go on painting over a dead close-up.
    if (soaping_ && scratch_) scratch_->OnEndGame();
}
