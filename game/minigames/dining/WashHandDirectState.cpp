/*
 * Runs the soaping game on lists built once and reused at each opening. Awake collects the
 * bubbles, germs and dirt spots together with their hit areas, index by index; OnInit rewinds them
 * and pops the holder open, then InitSoap brings the hand in and connects the soap's events. Drag
 * events move the counters vikhuanIndex and dirtyIndex, and letting go compares them with the list
 * sizes. Once both are full, a delay on this component leads to OnFinish, which reports through
 * OnComplete.
 */
#include "game/minigames/dining/WashHandDirectState.h"

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/dining/DiningSound.h"
#include "game/toolkit/ParticleCall.h"
#include "game/toolkit/TweenPresets.h"

using Engine::Node;
using Engine::Ref;
using Veko::ActionLib::RectDetection;
using Veko::Common::TweenPresets;

void WashHandDirectState::Awake() {
    // The hand's resting place in world space, taken before any tween moves it. ReTurnHand uses
    // its x, and the soap is sent to it at the end.
    if (handRect) handfirstPos = handRect->Position();
    if (holder) holder->SetActive(false);
    const float canvasScaler = GetNode()->Root()->LocalScale().x;
    // Each area is the rectangle as drawn: a germ's node carries its skeleton's scale.
    const auto areaOf = [canvasScaler](Node* n) {
        // The two scales multiply: with a root scale of 0.01 and a germ scaled to 0.5, the factor
        // is 0.005. Only the node's own scale and the root's are counted, not those of nodes
        // between them.
        return RectDetection(Engine::RectTransform::Of(n), canvasScaler * n->LocalScale().x);
    };
    if (bubbleHolder) {
        for (size_t i = 0; i < bubbleHolder->ChildCount(); ++i) {
            Node* b = bubbleHolder->GetChild(i);
            // The area must be taken before the next line sets the scale to 0, because areaOf
            // multiplies by that scale and would measure nothing.
            listBubbleRectDetection.push_back(areaOf(b));
            b->SetLocalScale({0, 0, 0});
            _listBubble.emplace_back(b);
        }
    }
    if (viKhuanHolder) {
        for (size_t i = 0; i < viKhuanHolder->ChildCount(); ++i) {
            Node* g = viKhuanHolder->GetChild(i);
            // All three germ lists grow together, so one index serves the germ, its area and its
            // start position. A child without the component leaves a null entry, which keeps the
            // indexes in step.
            _listViKhuan.emplace_back(g->GetComponent<TobbinBellyState_ViKhuan>());
            listviKhuanDetection.push_back(areaOf(g));
            viKhuanStartPos.push_back(g->LocalPosition());
        }
    }
    if (dirtyHolder) {
        for (size_t i = 0; i < dirtyHolder->ChildCount(); ++i) {
            Node* d = dirtyHolder->GetChild(i);
            _listDirtyImg.emplace_back(d->GetComponent<Engine::Image>());
            listdirtyDetection.push_back(areaOf(d));
        }
    }
}

void WashHandDirectState::OnDisable() {
    CoroutineManager::Stop_All_Cur_Coroutines(this);
}

void WashHandDirectState::OnDestroy() {
    CoroutineManager::Stop_All_Cur_Coroutines(this);
}

void WashHandDirectState::OnInit(bool isTB) {
    if (!holder) return;
    holder->SetActive(true);
    holder->SetLocalScale({0, 0, 0});
    isTobbin = isTB;
    if (tbHand) tbHand->SetActive(false);
    if (rudeHand) rudeHand->SetActive(false);
    if (Node* shown = (isTB ? tbHand : rudeHand).Get()) shown->SetActive(true);
    for (const auto& b : _listBubble) {
        if (!b) continue;
        // A growth tween left from the last opening would go on writing the scale after the reset,
        // so it is killed first.
        Engine::Tweens::Kill(b.Get());
        b->SetLocalScale({0, 0, 0});
    }
    // The counter doubles as the loop index here and is set back to 0 afterwards, since during
    // play it holds the number of germs knocked off.
    for (vikhuanIndex = 0; static_cast<size_t>(vikhuanIndex) < _listViKhuan.size(); ++vikhuanIndex) {
        TobbinBellyState_ViKhuan* germ = _listViKhuan[static_cast<size_t>(vikhuanIndex)].Get();
        if (germ == nullptr) continue;
        Node* n = germ->GetNode();
        // The germ goes back under its holder before its position is set, because the start
        // position was read as a local one under that holder.
        if (viKhuanHolder) n->SetParent(viKhuanHolder.Get(), false);
        n->SetActive(true);
        germ->available = true;
        n->SetLocalPosition(viKhuanStartPos[static_cast<size_t>(vikhuanIndex)]);
        germ->PlayHappy();
    }
    vikhuanIndex = 0;
    isEnd = false;
    dirtyIndex = 0;
    for (const auto& spot : _listDirtyImg) {
        if (!spot) continue;
        spot->GetNode()->SetActive(true);
        spot->color.a = 1;
    }
    Ref<WashHandDirectState> self = this;
    // The soap is set up when the pop has ended, so the close-up is at full size again, as it was
    // when the hit areas were measured.
    TweenPresets::Instance()->ScaleToShow(holder.Get()).OnComplete([self] {
        if (!self) return;
        Dining::Play(SoundName::BoRun, true);
        self->InitSoap();
    });
}

void WashHandDirectState::InitSoap() {
    if (!soap || !handRect) return;
    RubState_Soap* s = soap.Get();
    s->GetNode()->SetActive(true);
    s->SetAble(false);
    // The soap outlives an opening. Without this clear, the handlers added last time would stay
    // beside the new ones, and one drag event would fade a spot by 0.4 instead of 0.2.
    s->OnDrag.Clear();
    Ref<WashHandDirectState> self = this;
    // Axis 0 is x. The soap is made usable and its handlers are attached when the hand arrives, so
    // a press during the slide does not reach these handlers.
    Engine::ComponentTweens::AnchorPosAxis(Engine::RectTransform::Of(handRect.Get()), 0, kHandInX,
                                           kHandSeconds)
        .OnComplete([self] {
            if (!self || !self->soap) return;
            RubState_Soap* soap = self->soap.Get();
            soap->SetAble(true);
            soap->OnDown = [self] {
                if (self) self->SoapDown();
            };
            soap->OnUp = [self] {
                if (self) self->SoapUp();
            };
            // Every drag event: the germs, then the dirt, then the bubbles.
            soap->OnDrag.Add(self.Get(), [self](RubState_Soap* x) {
                if (self) self->TriggerViKhuan(x);
            });
            soap->OnDrag.Add(self.Get(), [self](RubState_Soap* x) {
                if (self) self->TriggerDirty(x);
            });
            soap->OnDrag.Add(self.Get(), [self](RubState_Soap* x) {
                if (self) self->TriggerBubble(x);
            });
        });
}

void WashHandDirectState::SoapDown() {
    // Keeping the world position stops the soap from jumping under the finger, and the new parent
    // means that its former parent's movements no longer carry it.
    if (soap) soap->GetNode()->SetParent(GetNode(), true);
    ReTurnHand();
}

void WashHandDirectState::ReTurnHand() {
    Node* hand = handRect.Get();
    if (hand == nullptr) return;
    // Both targets are checked because InitSoap tweens the hand's RectTransform while this method
    // tweens its node. A press is ignored here only if a tween is running and the hand's x is
    // already the resting x; otherwise a move back is started.
    const bool tweening =
        Engine::Tweens::IsTweening(hand) || Engine::Tweens::IsTweening(Engine::RectTransform::Of(hand));
    if (tweening && hand->Position().x == handfirstPos.x) return;
    Engine::NodeTweens::MoveX(hand, handfirstPos.x, kHandBackSeconds, Engine::Space::World);
}

void WashHandDirectState::TriggerViKhuan(RubState_Soap* s) {
    if (s == nullptr) return;
    const Node* at = s->GetNode();
    // Looks for the first germ still available whose area holds the soap, and returns after it, so
    // overlapping germs need one drag event each. Clearing `available` keeps a germ from being
    // counted twice.
    for (size_t i = 0; i < _listViKhuan.size() && i < listviKhuanDetection.size(); ++i) {
        TobbinBellyState_ViKhuan* germ = _listViKhuan[i].Get();
        if (germ == nullptr || !germ->available || !listviKhuanDetection[i].CheckIn(at)) continue;
        germ->PlaySad();
        if (auto* effects = ParticleCall::Instance()) effects->CallObjectParicle(s->GetNode());
        germ->available = false;
        germ->JumpToY(viKhuanMoveOut.Get());
        ++vikhuanIndex;
        Dining::Play(SoundName::Dapbo);
        // The looping sound started at the opening ends with the last germ: with four germs, when
        // the counter reaches 4.
        if (static_cast<size_t>(vikhuanIndex) == _listViKhuan.size()) Dining::Stop(SoundName::BoRun);
        return;
    }
}

void WashHandDirectState::TriggerDirty(RubState_Soap* s) {
    if (s == nullptr) return;
    const Node* at = s->GetNode();
    for (size_t i = 0; i < _listDirtyImg.size() && i < listdirtyDetection.size(); ++i) {
        Engine::Image* spot = _listDirtyImg[i].Get();
        if (spot == nullptr || !spot->GetNode()->ActiveSelf() || !listdirtyDetection[i].CheckIn(at)) continue;
        // Alpha runs 1, 0.8, 0.6, 0.4, 0.2 and then about 0. Float rounding can leave a tiny
        // remainder above 0, in which case one more drag event finishes the spot. A finished spot
        // is deactivated, and the ActiveSelf test above then keeps it from being counted again.
        spot->color.a -= kDirtStep;
        if (spot->color.a <= 0) {
            spot->GetNode()->SetActive(false);
            ++dirtyIndex;
        }
    }
}

void WashHandDirectState::TriggerBubble(RubState_Soap* s) {
    if (s == nullptr) return;
    const Node* at = s->GetNode();
    for (size_t i = 0; i < _listBubble.size() && i < listBubbleRectDetection.size(); ++i) {
        Node* b = _listBubble[i].Get();
        // A bubble that is full size or still growing is passed over, so the next drag event can
        // start another one in the same place. Bubbles have no counter and do not hold up the
        // ending.
        if (b == nullptr || b->LocalScale().x >= 1 || Engine::Tweens::IsTweening(b)) continue;
        if (!listBubbleRectDetection[i].CheckIn(at)) continue;
        Dining::Play(SoundName::ChaXaPhong);
        Engine::NodeTweens::Scale(b, 1.0f, kBubbleSeconds);
        return;
    }
}

void WashHandDirectState::SoapUp() {
    CheckEnd();
}

void WashHandDirectState::CheckEnd() {
    // Tested on release, so cleaning the last spot does not end the game while the soap is still
    // held. With four germs and three spots, counters of 4 and 2 return here, and 4 and 3 go on.
    // isEnd lets the ending start once per opening.
    if (static_cast<size_t>(vikhuanIndex) < _listViKhuan.size() ||
        static_cast<size_t>(dirtyIndex) < _listDirtyImg.size() || isEnd)
        return;
    isEnd = true;
    if (soap) {
        soap->StopTrigger();
        soap->Return(handfirstPos);
    }
    Ref<WashHandDirectState> self = this;
    CoroutineManager::StartNewDelayTime(kLeaveSeconds, this, [self] {
        if (self) self->OnFinish();
    });
}

void WashHandDirectState::OnFinish() {
    Dining::Play(SoundName::FinishStep);
    if (holder) {
        // The callback holds the node itself, so the holder is still switched off if this
        // component is gone before the shrink ends.
        Ref<Node> shrinking = holder;
        TweenPresets::Instance()->ScaleToHide(holder.Get()).OnComplete([shrinking] {
            if (shrinking) shrinking->SetActive(false);
        });
    }
    if (OnComplete) OnComplete(isTobbin);
}
