/*
 * Runs one character's brushing and rinsing. OnInit opens the mouth close-up and slides the brush
 * in; each drag passes the bristles to OnCleanTrigger, which removes dirt and germs and brings up
 * foam until Check finds the mouth clean and dispatches Sleep_FinishTeethCleanFirst. OnTeethFinish
 * hears that event, closes the close-up and calls OnFinishBrushTeeth. IniWater starts the second
 * half, where the cup dropped on the mouth leads to the gargle and then to
 * Sleep_FinishTeethCleanEnd. Brush and cup share one hand, handRect, and cleanCharacter, set in
 * OnInit, picks the pictures for both.
 */
#include "game/minigames/bedtime/Sleep_TeethCleanState.h"

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/EventDispatcher.h"
#include "game/minigames/bedtime/BedtimeCommon.h"
#include "game/minigames/bedtime/SleepGameManager.h"
#include "game/toolkit/TweenPresets.h"

using Engine::Node;
using Veko::EventKey;

// ---- the mouth close-up

void SleepCharacter_TeethCleanController::SetFace(int id) {
    SleepGameManager* game = SleepGameManager::Instance();
    const SleepingDataSO* data = game != nullptr ? game->DataSO().get() : nullptr;
    // Without the game, the data or a face for this id the close-up keeps the face it had.
    if (data == nullptr || id < 0 || static_cast<size_t>(id) >= data->ListMat.size() || !faceImg) return;
    faceImg->sprite = data->ListMat[static_cast<size_t>(id)];
}

void SleepCharacter_TeethCleanController::Init() {
    // Check hides both holders when a mouth is finished, so they are shown again for the next one.
    if (vikhuanHolder) vikhuanHolder->SetActive(true);
    if (dirtyHolder) dirtyHolder->SetActive(true);
    listDirty.clear();
    listSoap.clear();
    listSoapRect.clear();
    listDrityRect.clear();
    listVikhuanRect.clear();
    _listVikhuan.clear();
    if (soapHolder) {
        for (size_t i = 0; i < soapHolder->ChildCount(); ++i) {
            Node* foam = soapHolder->GetChild(i);
            // Foam starts at scale 0 and is brought up by the brush, while dirt starts at 1 and is
            // shrunk away; the lists hold what the brush has still to touch.
            foam->SetLocalScale({0, 0, 0});
            listSoap.emplace_back(foam);
            // The rect lists get empty entries: the tests build each area afresh, and these just
            // keep step with the items by index.
            listSoapRect.emplace_back();
        }
    }
    if (dirtyHolder) {
        for (size_t i = 0; i < dirtyHolder->ChildCount(); ++i) {
            Node* bit = dirtyHolder->GetChild(i);
            bit->SetLocalScale({1, 1, 1});
            listDirty.emplace_back(bit);
            listDrityRect.emplace_back();
        }
    }
    if (vikhuanHolder) {
        for (size_t i = 0; i < vikhuanHolder->ChildCount(); ++i) {
            Node* n = vikhuanHolder->GetChild(i);
            auto* germ = n->GetComponent<TobbinBellyState_ViKhuan>();
            if (germ == nullptr) continue;
            listVikhuanRect.emplace_back();
            n->SetActive(true);  // back where it was made
            germ->PlayHappy();
            // Undoes the mark OnCleanViKhuan leaves on a germ, so that it can die again with this
            // character.
            germ->SetAvailable(true);
            _listVikhuan.emplace_back(germ);
        }
    }
    finished_ = false;
}

void SleepCharacter_TeethCleanController::OnCleanTrigger(Node* trans) {
    if (trans == nullptr) return;
    // One drag event takes at most one dirt bit, one foam and one germ, each the first in child
    // order under the bristles. Check comes last so that it sees this stroke's removals.
    OnDirtyClean(trans);
    OnSoapClean(trans);
    OnCleanViKhuan(trans);
    Check();
}

void SleepCharacter_TeethCleanController::OnDirtyClean(Node* trans) {
    for (size_t i = 0; i < listDirty.size(); ++i) {
        Node* bit = listDirty[i].Get();
        if (bit == nullptr) continue;
        rectDirty = Bedtime::AreaOf(bit);
        if (!rectDirty.CheckIn(trans)) continue;
        // Off the list before the shrinking ends, so later strokes can't hit it again and Check
        // counts it as gone at once.
        listDirty.erase(listDirty.begin() + static_cast<std::ptrdiff_t>(i));
        listDrityRect.erase(listDrityRect.begin() + static_cast<std::ptrdiff_t>(i));
        if (bit->LocalScale().x > 0) Veko::Common::TweenPresets::Instance()->ScaleToHide(bit);
        return;
    }
}

// Foam has no part in Check: the mouth can be finished with some foam still at scale 0.
void SleepCharacter_TeethCleanController::OnSoapClean(Node* trans) {
    for (size_t i = 0; i < listSoap.size(); ++i) {
        Node* foam = listSoap[i].Get();
        if (foam == nullptr || !Bedtime::AreaOf(foam).CheckIn(trans)) continue;
        Bedtime::Play(SoundName::BrushTeeth);
        listSoap.erase(listSoap.begin() + static_cast<std::ptrdiff_t>(i));
        listSoapRect.erase(listSoapRect.begin() + static_cast<std::ptrdiff_t>(i));
        if (foam->LocalScale().x <= 0) Veko::Common::TweenPresets::Instance()->ScaleToShow(foam);
        return;
    }
}

void SleepCharacter_TeethCleanController::OnCleanViKhuan(Node* trans) {
    for (size_t i = 0; i < _listVikhuan.size(); ++i) {
        TobbinBellyState_ViKhuan* germ = _listVikhuan[i].Get();
        // A germ's area is its first child's.
        if (germ == nullptr || germ->GetNode()->ChildCount() == 0) continue;
        if (!Bedtime::AreaOf(germ->GetNode()->GetChild(0)).CheckIn(trans)) continue;
        Bedtime::Play(SoundName::Dapbo);
        _listVikhuan.erase(_listVikhuan.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < listVikhuanRect.size())
            listVikhuanRect.erase(listVikhuanRect.begin() + static_cast<std::ptrdiff_t>(i));
        if (germ->Available()) germ->PlaySelfDead();
        germ->SetAvailable(false);
        return;
    }
}

void SleepCharacter_TeethCleanController::Check() {
    // With no dirt but one germ left this returns; once that germ goes it runs on. finished_ stops
    // later strokes, which still find both lists empty, from announcing again.
    if (!listDirty.empty() || !_listVikhuan.empty() || finished_) return;
    finished_ = true;
    if (vikhuanHolder) vikhuanHolder->SetActive(false);
    if (dirtyHolder) dirtyHolder->SetActive(false);
    Bedtime::Play(SoundName::FinishStep);
    CoroutineManager::StartNewDelayTime(kAnnounceDelay, this, [] {
        Veko::EventDispatcher::Instance()->Dispatch<EventKey::Sleep_FinishTeethCleanFirst>();
    });
}

// ---- brushing and rinsing

void Sleep_TeethCleanState::Start() {
    // ReTurnHand sends the hand back here and OnTeethFinish slides the brush out to its x, so it
    // has to be read before any slide.
    if (handRect) handfirstPos = handRect->Position();
}

void Sleep_TeethCleanState::Awake() {
    Veko::EventDispatcher::Instance()->RegisterListener<EventKey::Sleep_FinishTeethCleanFirst>(
        Veko::Callback<>(this, &Sleep_TeethCleanState::OnTeethFinish));
    if (teethController) teethController->GetNode()->SetActive(false);
}

void Sleep_TeethCleanState::OnDestroy() {
    // Removal goes by an equal Callback, not a kept handle, so object and method must match those
    // registered in Awake.
    Veko::EventDispatcher::Instance()->RemoveListener<EventKey::Sleep_FinishTeethCleanFirst>(
        Veko::Callback<>(this, &Sleep_TeethCleanState::OnTeethFinish));
}

void Sleep_TeethCleanState::OnInit(Sleep_CharacterClean* sleep_CharacterClean) {
    if (sleep_CharacterClean == nullptr) return;
    SleepGameManager::lastStep = "brush_teeth";
    // Set before CallHandTeeth, which reads the index from it to pick the brush.
    cleanCharacter = sleep_CharacterClean;
    if (teethController) teethController->SetFace(cleanCharacter->Index());
    Bedtime::Play(cleanCharacter->Index() == 0 ? VoiceName::Sleep_BrushTeethTB
                                               : VoiceName::Sleep_BrushTeethRude);
    CallHandTeeth();
    cleanCharacter->PlayTeeth();
    if (!teethController) return;
    Node* closeUp = teethController->GetNode();
    closeUp->SetActive(true);
    closeUp->SetLocalScale({0, 0, 0});
    Engine::Ref<SleepCharacter_TeethCleanController> mouth = teethController;
    // Init runs after 0.5 s, while the hand needs 1 s before the brush is unlocked. That order
    // matters, because Check takes empty lists for a clean mouth.
    Engine::NodeTweens::Scale(closeUp, 1, 0.5f).OnComplete([mouth] {
        if (mouth) mouth->Init();
    });
}

void Sleep_TeethCleanState::CallHandTeeth() {
    if (!teethItems || !handRect) return;
    teethItems->GetNode()->SetActive(true);
    teethItems->InitLayer(cleanCharacter ? cleanCharacter->Index() : 0);
    if (cupItems) cupItems->GetNode()->SetActive(false);
    // Locked until the hand has arrived; the callbacks are assigned there too, replacing those
    // from the last character.
    teethItems->SetAble(false);
    Engine::Ref<Sleep_TeethCleanState> self = this;
    Engine::ComponentTweens::AnchorPosAxis(Engine::RectTransform::Of(handRect.Get()), 0, kHandInX, 1)
        .OnComplete([self] {
            if (!self || !self->teethItems) return;
            Sleep_TeethItems* brush = self->teethItems.Get();
            brush->SetAble(true);
            brush->OnDown = [self] {
                if (self) self->OnTeethPick();
            };
            brush->OnDrag = [self](Sleep_TeethItems* items) {
                if (self) self->OnteethDrag(items);
            };
            brush->OnDrop = [self] {
                if (self) self->OnTeethDrop();
            };
        });
}

void Sleep_TeethCleanState::ReTurnHand() {
    Bedtime::ReturnHand(handRect.Get(), handfirstPos);
}

void Sleep_TeethCleanState::OnTeethPick() {
    ReTurnHand();
    // Moved out of the hand with its world position kept, so the brush stays under the finger
    // while the hand withdraws.
    if (teethItems) teethItems->GetNode()->SetParent(GetNode(), true);
}

void Sleep_TeethCleanState::OnteethDrag(Sleep_TeethItems* items) {
    if (teethController && items != nullptr) teethController->OnCleanTrigger(items->TriggerTrans());
}

void Sleep_TeethCleanState::OnTeethFinish() {
    if (teethController) {
        Engine::Ref<Sleep_TeethCleanState> self = this;
        Node* closeUp = teethController->GetNode();
        Engine::NodeTweens::Scale(closeUp, 0, 0.3f).SetEase(Engine::Ease::Linear).OnComplete([self] {
            if (!self) return;
            if (self->teethController) self->teethController->GetNode()->SetActive(false);
            if (self->OnFinishBrushTeeth) self->OnFinishBrushTeeth();
        });
    }
    if (teethItems) {
        teethItems->StopTrigger();
        teethItems->SetAble(false);
        teethItems->Return(handfirstPos);
    }
}

void Sleep_TeethCleanState::IniWater() {
    SleepGameManager::lastStep = "rinse_mouth";
    if (!cupItems) return;
    cupItems->GetNode()->SetActive(true);
    cupItems->SetAble(false);
    CallHandCup();
}

void Sleep_TeethCleanState::CallHandCup() {
    if (!cupItems || !handRect) return;
    // One hand brings both things, so the brush is hidden before the cup is shown.
    if (teethItems) teethItems->GetNode()->SetActive(false);
    cupItems->GetNode()->SetActive(true);
    cupItems->ChangerLayer(cleanCharacter ? cleanCharacter->Index() : 0);
    cupItems->SetAble(false);
    Engine::Ref<Sleep_TeethCleanState> self = this;
    Engine::ComponentTweens::AnchorPosAxis(Engine::RectTransform::Of(handRect.Get()), 0, kHandInX, 1)
        .OnComplete([self] {
            if (!self || !self->cupItems) return;
            Sleep_CupItems* cup = self->cupItems.Get();
            cup->SetAble(true);
            cup->OnPointerUpAction = [self](Sleep_CupItems* items) {
                if (self) self->OnCupDrop(items);
            };
            cup->OnPointerDownAction = [self](Sleep_CupItems* items) {
                if (self) self->OnCupPick(items);
            };
        });
}

void Sleep_TeethCleanState::OnCupPick(Sleep_CupItems* items) {
    if (items != nullptr) items->GetNode()->SetParent(GetNode(), true);
    ReTurnHand();
}

void Sleep_TeethCleanState::OnCupDrop(Sleep_CupItems* items) {
    // DrinkTrigger is tested first because DirkDection builds the mouth's area from it. A drop
    // outside that area leaves the cup unlocked for another try.
    if (items == nullptr || !cleanCharacter || !cleanCharacter->DrinkTrigger()) return;
    if (!cleanCharacter->DirkDection().CheckIn(items->GetNode())) return;
    // Locked from the hop on: a second drop must not start a second rinse.
    items->SetAble(false);
    Engine::Ref<Sleep_TeethCleanState> self = this;
    Engine::Ref<Sleep_CupItems> cup = items;
    Veko::Common::TweenPresets::Instance()
        ->JumpTo(items->GetNode(), cleanCharacter->GetNode()->Position())
        .OnComplete([self, cup] {
            if (!self || !cup || !self->cleanCharacter) return;
            cup->Return();
            cup->GetNode()->SetActive(false);
            self->cleanCharacter->PlayGargleAnim([self] {
                if (!self) return;
                // The event follows 1 s after the gargle ends; with a 2 s gargle that is 3 s after
                // it began, and the water started at 1.45 s.
                CoroutineManager::StartNewDelayTime(1, self.Get(), [] {
                    Veko::EventDispatcher::Instance()->Dispatch<EventKey::Sleep_FinishTeethCleanEnd>();
                });
            });
        });
}
