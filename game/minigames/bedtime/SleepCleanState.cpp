/*
 * Runs a scene in which toys are dragged into a basket that slides in and out. SetUp records the
 * basket's start and wires the toys; OnInit starts the skeletons and the slide, which ends by
 * unblocking touch and starting the hint. A pick goes to OnToysPick and a release to OnToysDrop,
 * whose hop ends in Landed. Landed shortens objectCleans, the list that decides both the next hint
 * and the end; once it is empty, the basket's way out leads to OnFinish.
 */
#include "game/minigames/bedtime/SleepCleanState.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundName.h"
#include "game/minigames/bedtime/SleepBedroomController.h"
#include "game/toolkit/ParticleCall.h"
#include "game/toolkit/TweenPresets.h"
#include "game/tutorial/TutorialManager.h"

using Engine::Node;
using Engine::Ref;
using Veko::Tutorial::Gesture;
using Veko::Tutorial::TutorialManager;

namespace {
void Play(SoundName name) {
    if (auto* player = Veko::Audio::AudioPlayer::Instance()) player->PlaySound(SoundManager::GetSound(name));
}
}  // namespace

// ---- a toy

void Sleep_ObjectClean::ChageLayer() {
    // With either one missing the toy keeps its picture. The sprite goes in first because
    // SetNativeSize takes the size from the sprite now set.
    if (!otherLayer || !layer) return;
    layer->sprite = otherLayer;
    layer->SetNativeSize();
}

void Sleep_ObjectClean::OnPointerDown(Engine::PointerEventData& data) {
    DragObject::OnPointerDown(data);
    if (OnPickTrigger) OnPickTrigger(this);
    ChageLayer();
}

void Sleep_ObjectClean::OnPointerUp(Engine::PointerEventData& data) {
    DragObject::OnPointerUp(data);
    if (OnUpTrigger) OnUpTrigger(this);
}

// ---- the scene

void SleepCleanState::Awake() {
    if (controller) controller->InitValue(this);
    if (controllerHand) controllerHand->InitValue(this);
    SetUp();
}

void SleepCleanState::SetUp() {
    // Taken when the scene is created: the scene is shown and its basket set moving in the same call,
    // so a start read on the next frame would already be part of the way in.
    if (setUp_) return;
    setUp_ = true;
    if (gio) {
        toyStartPos = gio->Position();
        if (gio->ChildCount() > 0) toyholder = gio->GetChild(0);
    }
    Ref<SleepCleanState> self = this;
    for (const Ref<Sleep_ObjectClean>& toy : objectCleans) {
        if (!toy) continue;
        toy->OnPickTrigger = [self](Sleep_ObjectClean* t) {
            if (self) self->OnToysPick(t);
        };
        toy->OnUpTrigger = [self](Sleep_ObjectClean* t) {
            if (self) self->OnToysDrop(t);
        };
    }
}

void SleepCleanState::Block(bool isOpen) {
    if (auto* owner = SleepBedroomController::Above(GetNode())) owner->CallBlockImg(isOpen);
}

void SleepCleanState::OnInit() {
    // Does nothing when Awake has already run it. It has to come before StartCallGio, whose slide
    // changes the position SetUp records.
    SetUp();
    if (controller) controller->PlayAnimation(playAnim, true);
    if (controllerHand) controllerHand->PlayAnimation(playAnimHand, true);
    StartCallGio();
    if (auto* settings = TutorialManager::Instance()->Setting()) settings->SetDelayStartTime(kTutorialDelay);
}

void SleepCleanState::OnFinish() {
    if (OnComplete) OnComplete();
}

void SleepCleanState::StartCallGio() {
    if (!gio || !gioMoveIn) return;
    Block(true);
    Ref<SleepCleanState> self = this;
    Engine::NodeTweens::MoveX(gio.Get(), gioMoveIn->Position().x, kBasketTime, Engine::Space::World)
        .OnComplete([self] {
            if (!self) return;
            self->Block(false);
            self->InitTutorial();
        });
}

// Landed calls this again after each toy, so the hint moves to the first toy left; an empty list
// stops it.
void SleepCleanState::InitTutorial() {
    if (objectCleans.empty() || !objectCleans.front()) {
        TutorialManager::Instance()->Stop();
        return;
    }
    TutorialManager::Instance()->StartPointer(objectCleans.front()->GetNode(), gio.Get(), Gesture::PointAt,
                                              true);
}

void SleepCleanState::OnToysPick(Sleep_ObjectClean* objectClean) {
    Node* toy = objectClean->GetNode();
    Node* parent = toy->GetParent();
    // Tested before SetParent below, which takes the toy out of the holder. A toy from the
    // character's hands switches it to the idle animation and hides the hand skeleton; a second
    // pick finds the scene's node as parent and skips this.
    if (parent != nullptr && parent->name == Sleep_ObjectClean::kHeldByCharacter) {
        if (controller) controller->PlayAnimation(ildeAnim, true);
        if (controllerHand) controllerHand->GetNode()->SetActive(false);
    }
    Play(SoundName::DatDo);
    toy->SetParent(GetNode());
}

void SleepCleanState::OnToysDrop(Sleep_ObjectClean* objectClean) {
    if (!toyholder) return;
    // Locked for the hop, and nothing in this class unlocks it again, so a toy lands once.
    objectClean->SetAble(false);
    Ref<SleepCleanState> self = this;
    Ref<Sleep_ObjectClean> toy = objectClean;
    Veko::Common::TweenPresets::Instance()
        ->JumpTo(objectClean->GetNode(), toyholder->Position())
        .OnComplete([self, toy] {
            if (self && toy) self->Landed(toy);
        });
}

void SleepCleanState::Landed(Ref<Sleep_ObjectClean> objectClean) {
    ParticleCall::Instance()->CallObjectParicle(gio.Get());
    Node* toy = objectClean->GetNode();
    toy->SetParent(toyholder.Get());
    toy->SetLocalScale({1, 1, 1});
    // Removed before InitTutorial reads the list. With toys A, B and C, landing B first leaves A
    // and C, and the hint stays on A; landing the last one stops the hint.
    objectCleans.erase(std::remove(objectCleans.begin(), objectCleans.end(), objectClean),
                       objectCleans.end());
    InitTutorial();
    Play(SoundName::Correct);
    if (!objectCleans.empty()) return;

    Block(true);
    if (controller) controller->PlayAnimation(ildeSleepAnim, true);
    Ref<SleepCleanState> self = this;
    Engine::NodeTweens::MoveX(gio.Get(), toyStartPos.x, kBasketTime, Engine::Space::World).OnComplete([self] {
        if (!self) return;
        // The blocker comes down before OnFinish, which hands control to OnComplete.
        self->Block(false);
        self->OnFinish();
    });
}
