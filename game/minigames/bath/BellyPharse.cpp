/*
 * Runs one cleaning visit from OnInit to OnFinish, in one of two modes picked by isClean. In a
 * dirty visit each drag report of the soap feeds SoapDrag and OnBuubleDrag: the first shortens the
 * lists of patches and germs still to do, the second grows the lather, and OnDragup reads the
 * lists to see whether the work is done. In a clean visit the scratch surface writes
 * cleanWaterProgress and OnDragup compares it. A finished dirty visit sets isClean, so the next
 * OnInit opens the wet one unless SetIsClean changes it.
 */
#include "game/minigames/bath/BellyPharse.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/advertising/AdsManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/toolkit/ScratchManager.h"

using Engine::Node;
using Engine::Ref;
using Veko::ActionLib::RectDetection;
using Veko::Audio::AudioPlayer;

namespace {

void Play(SoundName name, bool loop = false, bool ignoreIfPlaying = false) {
    if (AudioPlayer* player = AudioPlayer::Instance())
        player->PlaySound(SoundManager::GetSound(name), loop, false, nullptr, ignoreIfPlaying);
}

void Stop(SoundName name) {
    if (AudioPlayer* player = AudioPlayer::Instance()) player->StopSound(SoundManager::GetSound(name));
}

}  // namespace

// The rest place has to be read before the first drag moves the soap; OnFinish puts it back there.
void BellyPharse::Awake() {
    if (soap) soapFirstPos = soap->GetNode()->Position();
}

float BellyPharse::CanvasScale() const {
    return GetNode()->Root()->LocalScale().x;
}

void BellyPharse::OnInit() {
    // An OnInit that follows another without OnFinish would otherwise hook the soap twice, and one
    // drag report would fade a patch by 0.8 instead of 0.4.
    RemoveHandlers();
    ++visit_;
    finishDelay_.Kill();
    finishing_ = false;
    if (waterHolder) waterHolder->GetNode()->SetActive(isClean);
    if (soapHolder) soapHolder->SetActive(!isClean);
    if (cleanHolder) cleanHolder->SetActive(!isClean);
    TobbinBellyState_Soap* s = soap.Get();
    // Without a soap the layers are switched, but no patch, germ or handler is set up.
    if (s == nullptr) return;
    s->ReInit();
    Ref<BellyPharse> self(this);

    if (isClean) {
        upId_ = s->OnPointerUpAction.Add(this, [this](TobbinBellyState_Soap* x) { OnDragup(x); });
        // A fresh wipe: a let-go before the surface's first report must not read an old visit's value.
        cleanWaterProgress = 0;
        if (waterHolder) {
            ScratchManager* scratch = ScratchManager::Instance();
            scratch->InitScratchErase(waterHolder->GetNode(), s->GetNode());
            scratch->OnProgressTrigger1 = [self](float p) {
                if (self) self->cleanWaterProgress = p;
            };
        }
        // No drag handlers in a clean visit: the scratch surface follows the soap's node by
        // itself, and OnDragup ignores the patch and germ lists while isClean is set.
        return;
    }

    _listDirtyImg.clear();
    if (dirtyHolder) {
        for (Engine::Image* patch : dirtyHolder->GetComponentsInChildren<Engine::Image>(true)) {
            patch->color.a = 1;
            _listDirtyImg.emplace_back(patch);
        }
    }
    _listViKhuan.clear();
    if (Node* germs = viKhuanHolder.Get()) {
        for (size_t i = 0; i < germs->ChildCount(); ++i) {
            Node* child = germs->GetChild(i);
            auto* germ = child->GetComponent<TobbinBellyState_ViKhuan>();
            if (germ == nullptr) continue;
            child->SetActive(true);
            germ->PlayHappy();
            _listViKhuan.emplace_back(germ);
        }
    }
    // The hum loops until SoapDrag touches the last germ or OnFinish stops it, so it starts only
    // when there is a germ.
    if (!_listViKhuan.empty()) Play(SoundName::BotrongTolet, true);

    // The set-up scales are read on the first visit only: later ones find the bubbles at 0.
    const bool firstRead = lastSoapScale.empty();
    listSoap.clear();
    listSoapRect.clear();
    soapNodes_.clear();
    if (Node* lather = soapHolder.Get()) {
        const float canvasScale = CanvasScale();
        for (size_t i = 0; i < lather->ChildCount(); ++i) {
            Node* bubble = lather->GetChild(i);
            // Stored even when the bubble has no animator, so that one index fits listSoap,
            // soapNodes_, listSoapRect and lastSoapScale.
            listSoap.emplace_back(bubble->GetComponent<Engine::StateAnimator>());
            soapNodes_.emplace_back(bubble);
            if (firstRead) lastSoapScale.push_back(bubble->LocalScale());
            listSoapRect.emplace_back(Engine::RectTransform::Of(bubble), canvasScale);
        }
        for (size_t i = 0; i < soapNodes_.size(); ++i) {
            // A grow still running from an earlier visit would bring the bubble back after it is
            // set to 0.
            Engine::Tweens::Kill(soapNodes_[i].Get());
            if (listSoap[i]) listSoap[i]->SetEnabled(false);
            soapNodes_[i]->SetLocalScale({0, 0, 0});
        }
    }

    dragSoap_ = s->OnPointerDragAction.Add(this, [this](TobbinBellyState_Soap* x) { SoapDrag(x); });
    dragBubble_ = s->OnPointerDragAction.Add(this, [this](TobbinBellyState_Soap* x) { OnBuubleDrag(x); });
    upId_ = s->OnPointerUpAction.Add(this, [this](TobbinBellyState_Soap* x) { OnDragup(x); });
}

// One drag report touches at most one patch and one germ, the first of each list found under the
// soap.
void BellyPharse::SoapDrag(TobbinBellyState_Soap* s) {
    if (s == nullptr) return;
    rectDetection = RectDetection(s->RectTrans(), CanvasScale());
    for (size_t i = 0; i < _listDirtyImg.size(); ++i) {
        Engine::Image* patch = _listDirtyImg[i].Get();
        if (patch == nullptr || !rectDetection.CheckIn(patch->GetNode())) continue;
        // From 1 the opacity goes to 0.6, 0.2 and -0.2, so the third touch takes the patch off the
        // list.
        patch->color.a -= kPatchStep;
        if (patch->color.a <= 0) _listDirtyImg.erase(_listDirtyImg.begin() + static_cast<long>(i));
        // Leaving the loop here also keeps it from going on with indices shifted by the erase.
        break;
    }
    for (size_t i = 0; i < _listViKhuan.size(); ++i) {
        TobbinBellyState_ViKhuan* germ = _listViKhuan[i].Get();
        if (germ == nullptr || !rectDetection.CheckIn(germ->GetNode())) continue;
        germ->PlaySad();
        // Off the list before it hops, so the next drag report cannot touch the same germ again.
        _listViKhuan.erase(_listViKhuan.begin() + static_cast<long>(i));
        germ->JumpToY(viKhuanMoveOut.Get());
        Play(SoundName::Dapbo);
        if (_listViKhuan.empty()) Stop(SoundName::BotrongTolet);
        break;
    }
}

// The test runs the other way round from SoapDrag: the soap's node is checked against the area
// stored for each bubble.
void BellyPharse::OnBuubleDrag(TobbinBellyState_Soap* s) {
    if (s == nullptr) return;
    const Node* at = s->GetNode();
    for (size_t i = 0; i < soapNodes_.size() && i < listSoapRect.size(); ++i) {
        Node* bubble = soapNodes_[i].Get();
        // A scale of exactly 0 marks a bubble not yet raised. One whose grow has just begun may
        // still be at 0, so the tween check keeps it from being started twice.
        if (bubble == nullptr || bubble->LocalScale().x != 0 || Engine::Tweens::IsTweening(bubble)) continue;
        if (!listSoapRect[i].CheckIn(at)) continue;
        Play(SoundName::ChaXaPhong, false, true);
        Ref<Engine::StateAnimator> animator =
            i < listSoap.size() ? listSoap[i] : Ref<Engine::StateAnimator>();
        const Engine::Vec3 scale = i < lastSoapScale.size() ? lastSoapScale[i] : Engine::Vec3{1, 1, 1};
        // The animator wakes only when the grow has ended, so the two do not work on the bubble at
        // the same time.
        Engine::NodeTweens::Scale(bubble, scale, kLatherGrowSeconds).OnComplete([animator] {
            if (animator) animator->SetEnabled(true);
        });
        break;
    }
}

void BellyPharse::OnDragup(TobbinBellyState_Soap* s) {
    // A second let-go during the wait must not play the stars again or start another finish.
    if (finishing_ || s == nullptr) return;
    if (isClean) {
        if (cleanWaterProgress <= kCleanWipe) return;
        Play(SoundName::Blink);
        if (startPar) startPar->Play();
        if (waterHolder) waterHolder->GetNode()->SetActive(false);
        s->SetAble(false);
        FinishLater();
        return;
    }
    // Every germ must be gone, but one patch may be left: with 1 in the list the visit ends, with
    // 2 it goes on. Hiding dirtyHolder takes the leftover out of view.
    if (!_listViKhuan.empty() || _listDirtyImg.size() >= 2) return;
    s->SetAble(false);
    if (dirtyHolder) dirtyHolder->SetActive(false);
    if (startPar) startPar->Play();
    isClean = true;
    FinishLater();
}

// Two waits follow each other, the delay and then the interstitial. Killing finishDelay_ stops
// only the first, so the inner callback compares visit numbers: if visit_ was 3 at the let-go and
// OnFinish has made it 4, OnFinishAction is not called.
void BellyPharse::FinishLater() {
    finishing_ = true;
    const uint64_t visit = visit_;
    Ref<BellyPharse> self(this);
    finishDelay_ = Engine::Tweens::DelayedCall(
        kFinishDelay,
        [self, visit] {
            AdsManager::Instance()->ShowInterstitial([self, visit] {
                if (!self || self->visit_ != visit) return;
                self->finishing_ = false;
                if (self->OnFinishAction) self->OnFinishAction();
            });
        },
        Engine::UpdateType::Scaled, this);
}

void BellyPharse::RemoveHandlers() {
    if (TobbinBellyState_Soap* s = soap.Get()) {
        // A clean visit hooks only upId_, so Remove is also called with ids that are still 0.
        s->OnPointerDragAction.Remove(dragSoap_);
        s->OnPointerDragAction.Remove(dragBubble_);
        s->OnPointerUpAction.Remove(upId_);
    }
    dragSoap_ = dragBubble_ = upId_ = 0;
}

void BellyPharse::OnFinish() {
    RemoveHandlers();
    ++visit_;
    finishDelay_.Kill();
    finishing_ = false;
    Stop(SoundName::BotrongTolet);
    if (soap) soap->GetNode()->SetPosition(soapFirstPos);
}
