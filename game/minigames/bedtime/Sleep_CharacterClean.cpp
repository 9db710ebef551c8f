/*
 * Wipes the dirt spots off a face and plays the character's bathroom animations. Awake gathers the
 * spots, OnWashTrigger fades them one at a time, and the last one gone makes StopClean dispatch
 * Sleep_FinishFaceClean. The animation half is built on PlayLoop and PlayOnce, and PlayGargleAnim
 * chains its further steps from PlayOnce. Waits are started under the character itself, so
 * OnDisable and OnDestroy can stop them.
 */
#include "game/minigames/bedtime/Sleep_CharacterClean.h"

#include "engine/core/Node.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/EventDispatcher.h"
#include "game/minigames/bedtime/BedtimeCommon.h"

using Veko::ActionLib::RectDetection;

void SleepCharacter_FaceCleanController::Awake() {
    _listDirtyFaceImg.clear();
    listdirtyFaceDetection.clear();
    if (!dirtyFaceHolder) return;
    for (size_t i = 0; i < dirtyFaceHolder->ChildCount(); ++i) {
        // A child without an image is left out of both lists, which must keep the same length
        // because OnWashTrigger uses one index for both.
        if (auto* image = dirtyFaceHolder->GetChild(i)->GetComponent<Engine::Image>()) {
            _listDirtyFaceImg.emplace_back(image);
            listdirtyFaceDetection.emplace_back();
        }
    }
}

void SleepCharacter_FaceCleanController::OnWashTrigger(const Engine::RectTransform* rect) {
    if (rect == nullptr) return;
    for (size_t i = 0; i < _listDirtyFaceImg.size(); ++i) {
        Engine::Image* spot = _listDirtyFaceImg[i].Get();
        if (spot == nullptr) continue;
        const RectDetection area =
            listdirtyFaceDetection[i] ? *listdirtyFaceDetection[i] : Bedtime::AreaOf(spot->GetNode());
        if (!area.CheckIn(rect)) continue;
        // A spot at full opacity 1 takes about ten strokes of 0.1. The return below ends the call
        // after one hit, so where spots overlap the earlier child fades first, and the loop
        // doesn't go on after an erase.
        spot->color.a -= kWipePerStroke;
        Bedtime::Play(SoundName::Lau, true);
        if (spot->color.a <= 0) {
            _listDirtyFaceImg.erase(_listDirtyFaceImg.begin() + static_cast<std::ptrdiff_t>(i));
            listdirtyFaceDetection.erase(listdirtyFaceDetection.begin() + static_cast<std::ptrdiff_t>(i));
            if (_listDirtyFaceImg.empty()) StopClean();
        }
        return;
    }
}

void SleepCharacter_FaceCleanController::StopClean() {
    Veko::EventDispatcher::Instance()->Dispatch<Veko::EventKey::Sleep_FinishFaceClean>();
}

void Sleep_CharacterClean::Awake() {
    if (controller) controller->InitValue(this);
}

void Sleep_CharacterClean::OnDisable() {
    CoroutineManager::Stop_All_Cur_Coroutines(this);
}
void Sleep_CharacterClean::OnDestroy() {
    CoroutineManager::Stop_All_Cur_Coroutines(this);
}

const RectDetection& Sleep_CharacterClean::DirkDection() {
    // drinkTrigger must be set by now; OnCupDrop tests it before asking for the area.
    if (!dirkDection) dirkDection = Bedtime::AreaOf(drinkTrigger.Get());
    return *dirkDection;
}

void Sleep_CharacterClean::PlayLoop(const SkeletonAnim& anim) {
    if (controller) controller->PlayAnimation(anim, true);
}

void Sleep_CharacterClean::PlayOnce(const SkeletonAnim& anim, Engine::Action<> then) {
    if (!controller) return;
    Engine::Ref<Sleep_CharacterClean> self = this;
    controller->PlayAnimation(anim, false, false, [self, then] {
        if (!self) return;
        // Waiting for the end of the frame lets the animation's own end handler return before
        // `then` starts another one. A character hidden meanwhile drops `then`.
        CoroutineManager::StartNewDelayEndFrame(self.Get(), [self, then] {
            if (self && self->GetNode()->ActiveInHierarchy() && then) then();
        });
    });
}

void Sleep_CharacterClean::PlayIdle() {
    PlayLoop(idleAnim);
}
void Sleep_CharacterClean::PlayMove() {
    PlayLoop(moveAnim);
}
void Sleep_CharacterClean::PlayTeeth() {
    PlayLoop(teethIdleAnim);
}
void Sleep_CharacterClean::PlayIdleFaceDirty() {
    PlayLoop(cleanDirtyFaceIdleAnim);
}

void Sleep_CharacterClean::PlayFaceDirty(Engine::Action<> onComplete) {
    PlayOnce(cleanDirtyFaceAnim, std::move(onComplete));
}

void Sleep_CharacterClean::PlayFaceClean(Engine::Action<> onComplete) {
    Engine::Ref<Sleep_CharacterClean> self = this;
    PlayOnce(cleanFaceAnim, [self, onComplete] {
        self->PlayIdle();
        if (onComplete) onComplete();
    });
}

void Sleep_CharacterClean::PlayGargleAnim(Engine::Action<> onComplete) {
    Engine::Ref<Sleep_CharacterClean> self = this;
    PlayOnce(drinkAnim, [self, onComplete] {
        Bedtime::Play(SoundName::SucMieng);
        if (self->controller) {
            self->controller->PlayAnimation(self->gargleAnim, false, false, [self, onComplete] {
                // Called before the loop starts, and `self` is tested afterwards because the
                // callback may have destroyed the character.
                if (onComplete) onComplete();
                if (self) self->PlayLoop(self->teethCleanAnim);
            });
        }
        // Counted from the start of the gargle, not its end: with a 2 s gargle the water plays
        // 0.55 s before `onComplete`.
        CoroutineManager::StartNewDelayTime(kWaterAfterGargle, self.Get(), [self] {
            if (self && self->water) self->water->Play();
        });
    });
}
