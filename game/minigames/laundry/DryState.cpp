/*
 * Runs the hanging game from the dealt garments to the closing animation. OnInit dresses the
 * garments and measures the pegs; once the basket has slid in, picks and drops reach OnPick and
 * OnDrop. A drop on a free peg raises dryIndex, and when that equals the number of pegs CallSun
 * takes over. Peg rectangles are matched to pegs by index, so both lists must keep the same order.
 * Delayed callbacks hold a Ref and test it, as the screen may be gone by then.
 */
#include "game/minigames/laundry/DryState.h"

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/laundry/LaundryAudio.h"
#include "game/minigames/laundry/WashClothesController.h"
#include "game/toolkit/ParticleCall.h"
#include "game/tutorial/TutorialManager.h"

using Engine::Node;
using Engine::Ref;
using Veko::Tutorial::TutorialManager;

// ---- the peg

void MocAnim::PlayAnim() {
    // A call during a swing restarts it, so two sequences never turn the same nodes. Join turns
    // the layer beside the peg, so the three steps take 3 x 0.8 = 2.4 s.
    animSequence.Kill();
    Node* h = holder.Get();
    Node* l = layer.Get();
    auto turn = [](Node* n, float z, float seconds) {
        return Engine::NodeTweens::Rotate(n, {0, 0, z}, seconds);
    };
    animSequence = Engine::Tweens::NewSequence();
    animSequence.SetTarget(this);
    animSequence.Append(turn(h, -20, 0.8f).SetEase(Engine::Ease::Linear));
    animSequence.Join(turn(l, -20, 0.8f).SetEase(Engine::Ease::Linear));
    animSequence.Append(turn(h, 20, 0.8f).SetEase(Engine::Ease::Linear));
    animSequence.Join(turn(l, 20, 0.8f).SetEase(Engine::Ease::Linear));
    animSequence.Append(turn(h, 0, 0.8f));
    animSequence.Join(turn(l, 0, 0.8f));
}

void MocAnim::OnDisable() {
    animSequence.Kill();
}

// ---- the sun

void SunAnim::Awake() {
    if (controller) controller->InitValue();
}

void SunAnim::PlayAnim() {
    if (controller) controller->PlayAnimation(anim, true);
}

void SunAnim::PlayIlde() {
    if (controller) controller->PlayAnimation(idle, true);
}

// ---- the drying screen

void DryState::Start() {
    if (sunAnim) sunAnim->GetNode()->SetActive(false);
}

void DryState::OnDisable() {
    clothesDrySequence.Kill();
}

void DryState::OnInit() {
    WashClothesController::lastStep = "air-dry";
    WashClothesController::progress = "75";
    std::vector<int> ids;
    // The pool holds 0 to n - 1 for n garments: four garments draw from 0, 1, 2 and 3. The laundry
    // data must therefore have at least as many kinds as this screen has garments.
    for (size_t i = 0; i < listClothesDry.size(); ++i) ids.push_back(static_cast<int>(i));
    randonlistID.emplace(ids);
    for (const auto& clothes : listClothesDry) {
        if (!clothes) continue;
        // InitClothes comes first because it makes the skeleton and the dirt node the calls below
        // work on; InitDryState notes the parent a missed drop returns to.
        clothes->InitClothes(randonlistID->Random());
        clothes->InitDryState();
        clothes->PlayIdleNhau();
        clothes->HideDirty();
    }
    // Emptied so that a repeated OnInit measures anew; a null peg still adds an entry, which keeps
    // the indices aligned.
    listHolderRect.clear();
    const float canvasScaler = GetNode()->Root()->LocalScale().x;
    for (const auto& peg : listClothesHolder)
        listHolderRect.emplace_back(Engine::RectTransform::Of(peg.Get()), canvasScaler);
    Laundry::Play(VoiceName::Clothes_StartDry);
    Ref<DryState> self(this);
    Engine::ComponentTweens::AnchorPosAxis(Engine::RectTransform::Of(gio.Get()), 0, -350.0f, 1)
        .OnComplete([self] {
            if (!self) return;
            for (const auto& clothes : self->listClothesDry) {
                if (!clothes) continue;
                clothes->DryState_PickTrigger = [self](ClothesWash* c) {
                    if (self) self->OnPick(c);
                };
                clothes->DryState_DropTrigger = [self](ClothesWash* c) {
                    if (self) self->OnDrop(c);
                };
            }
            self->TutorialStep();
        });
    dryIndex = 0;
}

void DryState::TutorialStep() {
    auto* tutorial = TutorialManager::Instance();
    if (tutorial == nullptr) return;
    if (dryIndex >= static_cast<int>(listClothesHolder.size())) {
        tutorial->Stop();
        return;
    }
    Node* peg = listClothesHolder[static_cast<size_t>(dryIndex)].Get();
    if (peg && gio) tutorial->StartPointer(gio.Get(), peg, Veko::Tutorial::Gesture::PointAt);
}

void DryState::OnPick(ClothesWash* clothes) {
    clothes->PlayIldeWet();
    // Passing true keeps the world position, so the garment does not jump when it changes parent.
    clothes->GetNode()->SetParent(GetNode(), true);
}

// Takes the first peg in list order that has no child and whose rectangle accepts the garment. A
// child is the only mark of a taken peg, so peg nodes must carry none of their own. A miss leaves
// dryIndex alone.
void DryState::OnDrop(ClothesWash* clothes) {
    Node* peg = nullptr;
    for (size_t i = 0; i < listHolderRect.size() && i < listClothesHolder.size(); ++i) {
        Node* candidate = listClothesHolder[i].Get();
        if (candidate == nullptr || candidate->ChildCount() > 0) continue;
        if (!listHolderRect[i].CheckIn(clothes->RectTrans())) continue;
        peg = candidate;
        break;
    }
    if (peg == nullptr) {
        clothes->Return();
        clothes->PlayIdleNhau();
        return;
    }
    Laundry::Play(SoundName::PhoiDo);
    if (auto* tutorial = TutorialManager::Instance()) tutorial->Stop();
    if (ParticleCall* effects = ParticleCall::Instance()) effects->CallObjectParicle(clothes->GetNode());
    if (auto* moc = peg->GetComponentInParent<MocAnim>()) moc->PlayAnim();
    clothes->GetNode()->SetParent(peg, false);
    clothes->GetNode()->SetLocalPosition({0, 0, 0});
    // A hung garment can't be picked again, so its peg stays taken and it counts once in dryIndex.
    clothes->SetInteractAble(false);
    ++dryIndex;
    if (dryIndex == static_cast<int>(listClothesHolder.size())) CallSun();
}

// Starts two independent timelines. The sun travels for 5 s and the controller is told 1 s later;
// the garments start drying one per second, with four pegs at 1, 2, 3 and 4 s.
void DryState::CallSun() {
    Ref<DryState> self(this);
    if (sunAnim) {
        sunAnim->GetNode()->SetActive(true);
        sunAnim->PlayAnim();
        Laundry::Play(SoundName::MatTroi, true);
        const Engine::Vec3 rest = sunMoveIn ? sunMoveIn->Position() : sunAnim->GetNode()->Position();
        Engine::NodeTweens::Move(sunAnim->GetNode(), rest, 5, Engine::Space::World).OnComplete([self] {
            if (!self) return;
            if (self->sunAnim) self->sunAnim->PlayIlde();
            Laundry::Stop(SoundName::MatTroi);
            CoroutineManager::StartNewDelayTime(1, self.Get(), [self] {
                if (self && self->controller) self->controller->OnFinish();
            });
        });
    }
    clothesDrySequence = Engine::Tweens::NewSequence();
    clothesDrySequence.SetTarget(this);
    for (const auto& peg : listClothesHolder) {
        Ref<Node> p = peg;
        clothesDrySequence.AppendInterval(1);
        clothesDrySequence.AppendCallback([p] {
            if (!p) return;
            if (auto* clothes = p->GetComponentInChildren<ClothesWash>()) clothes->PlayWetToDry();
        });
    }
}
