/*
 * Takes the entries of characterCleans through washing, brushing and rinsing one at a time, with
 * curCharIndex and chooseCharacter holding whose turn it is. The first half is a chain of
 * completions: walk in, dirty-face animation, zoom, hand slides in, and only then does the towel
 * get its handlers. Bus events drive the rest: the clean face hands over to teethCleanState, the
 * first teeth event zooms out and starts the rinse, and the last one sends the character out and
 * brings in the next or ends the cleaning. Each link starts the next, so a link that returns early
 * also stops what follows it.
 */
#include "game/minigames/bedtime/Sleep_WashFaceState.h"

#include "engine/core/Node.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "game/framework/Callback.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/EventDispatcher.h"
#include "game/framework/Master.h"
#include "game/minigames/bedtime/BedtimeCommon.h"
#include "game/minigames/bedtime/SleepGameManager.h"
#include "game/toolkit/ParticleCall.h"

using Engine::Node;
using Veko::EventKey;

namespace {
constexpr float kWalkSeconds = 1;
constexpr float kZoomInSeconds = 2;
constexpr float kHandSeconds = 1;
constexpr float kHoldZoomSeconds = 0.5f;
constexpr float kZoomOutSeconds = 0.5f;
constexpr float kPauseSeconds = 1;
}  // namespace

void Sleep_WashFaceState::Start() {
    // World position, read before any slide. ReTurnHand and EndClean both send things back to it.
    if (handRect) handfirstPos = handRect->Position();
}

void Sleep_WashFaceState::Awake() {
    auto* bus = Veko::EventDispatcher::Instance();
    // OnDestroy builds these callbacks again from the same object and methods, so a listener added
    // or changed here needs the same change there.
    bus->RegisterListener<EventKey::Sleep_FinishFaceClean>(
        Veko::Callback<>(this, &Sleep_WashFaceState::EndClean));
    bus->RegisterListener<EventKey::Sleep_FinishTeethCleanFirst>(
        Veko::Callback<>(this, &Sleep_WashFaceState::OnEndBrush));
    bus->RegisterListener<EventKey::Sleep_FinishTeethCleanEnd>(
        Veko::Callback<>(this, &Sleep_WashFaceState::OnEndTeeth));
}

void Sleep_WashFaceState::OnDestroy() {
    auto* bus = Veko::EventDispatcher::Instance();
    bus->RemoveListener<EventKey::Sleep_FinishFaceClean>(
        Veko::Callback<>(this, &Sleep_WashFaceState::EndClean));
    bus->RemoveListener<EventKey::Sleep_FinishTeethCleanFirst>(
        Veko::Callback<>(this, &Sleep_WashFaceState::OnEndBrush));
    bus->RemoveListener<EventKey::Sleep_FinishTeethCleanEnd>(
        Veko::Callback<>(this, &Sleep_WashFaceState::OnEndTeeth));
}

void Sleep_WashFaceState::OnInit() {
    curCharIndex = 0;
    InitCharacter();
}

void Sleep_WashFaceState::OnFinish() {
    // Only the bathroom's own motions: the curtain and the reward are not ours to cut.
    if (SleepGameManager* game = SleepGameManager::Instance()) game->KillVisitTweens();
}

void Sleep_WashFaceState::InitCharacter() {
    // An empty list or an index past the end starts nothing.
    if (curCharIndex < 0 || static_cast<size_t>(curCharIndex) >= characterCleans.size()) return;
    SleepGameManager::lastStep = "wash_face";
    chooseCharacter = characterCleans[static_cast<size_t>(curCharIndex)];
    if (!chooseCharacter) return;
    // CallHand later reads this index back to choose the towel's layer, so it has to be set before
    // the chain starts.
    chooseCharacter->SetIndex(curCharIndex);
    chooseCharacter->GetNode()->SetActive(true);
    if (khanItems) khanItems->GetNode()->SetActive(true);
    Bedtime::Play(curCharIndex == 0 ? VoiceName::Sleep_CleanFaceTB : VoiceName::Sleep_CleanFaceRude);
    CallCharacter();
}

void Sleep_WashFaceState::MoveCharacterIn(Engine::Action<> onArrived) {
    // Without a character or a target, onArrived is dropped, not run.
    if (!chooseCharacter || !moveIn) return;
    chooseCharacter->PlayMove();
    // Only x is tweened, in world space, so the character keeps its own height.
    Engine::NodeTweens::MoveX(chooseCharacter->GetNode(), moveIn->Position().x, kWalkSeconds,
                              Engine::Space::World)
        .OnComplete(std::move(onArrived));
}

void Sleep_WashFaceState::CallCharacter() {
    Engine::Ref<Sleep_WashFaceState> self = this;
    Engine::Ref<Sleep_CharacterClean> who = chooseCharacter;
    MoveCharacterIn([self, who] {
        if (!self || !who) return;
        who->PlayFaceDirty([self, who] {
            if (!self || !who) return;
            who->PlayIdle();
            if (!self->insideHolder) return;
            // The pivot is set before the scaling because the holder grows around it.
            Veko::Common::Master::SetPivot(Engine::RectTransform::Of(self->insideHolder.Get()), kZoomPivot);
            Engine::NodeTweens::Scale(self->insideHolder.Get(), kZoom, kZoomInSeconds).OnComplete([self] {
                if (self) self->CallHand();
            });
        });
    });
}

void Sleep_WashFaceState::CallHand() {
    if (!khanItems || !handRect || !chooseCharacter) return;
    khanItems->ChangerLayer(chooseCharacter->Index());
    // Locked while the hand slides in; the completion below unlocks the towel as it gets its
    // handlers.
    khanItems->SetAble(false);
    Engine::Ref<Sleep_WashFaceState> self = this;
    Engine::ComponentTweens::AnchorPosAxis(Engine::RectTransform::Of(handRect.Get()), 0, kHandInX,
                                           kHandSeconds)
        .OnComplete([self] {
            if (!self || !self->khanItems) return;
            Sleep_KhanItems* towel = self->khanItems.Get();
            towel->SetAble(true);
            // Assigned anew for each character. The handlers read chooseCharacter when they run,
            // so they act on whoever is being washed.
            towel->OnDrag = [self](Sleep_KhanItems* items) {
                if (self) self->OnKhanDrag(items);
            };
            towel->OnDown = [self] {
                if (self) self->OnKhanDown();
            };
            towel->OnUp = [self] {
                if (self) self->OnKhanUp();
            };
        });
}

void Sleep_WashFaceState::ReTurnHand() {
    Bedtime::ReturnHand(handRect.Get(), handfirstPos);
}

void Sleep_WashFaceState::OnKhanDown() {
    // The towel moves to this panel, keeping its place on screen, before the hand is sent off, so
    // the hand can't carry it away.
    if (khanItems) khanItems->GetNode()->SetParent(GetNode(), true);
    if (chooseCharacter) chooseCharacter->PlayIdleFaceDirty();
    ReTurnHand();
}

void Sleep_WashFaceState::OnKhanDrag(Sleep_KhanItems* items) {
    if (items == nullptr || !chooseCharacter || !chooseCharacter->FaceCleanController()) return;
    // This state doesn't count the dirt: it learns that the face is clean only through
    // Sleep_FinishFaceClean.
    chooseCharacter->FaceCleanController()->OnWashTrigger(items->RectTrans());
}

void Sleep_WashFaceState::OnKhanUp() {
    if (chooseCharacter) chooseCharacter->PlayIdle();
}

void Sleep_WashFaceState::EndClean() {
    if (auto* effects = ParticleCall::Instance())
        effects->CallNonMovingParticle(ParticleAimNonMoveName::Sao, GetNode());
    Bedtime::Play(SoundName::Blink);
    if (khanItems) {
        // Stopped and locked before it goes back to the hand's waiting place; CallHand unlocks it
        // for the next character.
        khanItems->StopTrigger();
        khanItems->SetAble(false);
        khanItems->Return(handfirstPos);
    }
    Engine::Ref<Sleep_WashFaceState> self = this;
    // chooseCharacter is read when the pause ends. It is still the same one, as the turn changes
    // only in OnEndTeeth.
    CoroutineManager::StartNewDelayTime(kPauseSeconds, this, [self] {
        if (self && self->teethCleanState) self->teethCleanState->OnInit(self->chooseCharacter.Get());
    });
}

void Sleep_WashFaceState::ReScale(Engine::Action<> onFinish) {
    if (!insideHolder) return;
    Engine::Ref<Sleep_WashFaceState> self = this;
    // With the holder already at kZoom this tween changes nothing and serves as a hold: 0.5 s of
    // hold and 0.5 s of zooming out, so onFinish comes after about 1 s. Without insideHolder it is
    // not called.
    Engine::NodeTweens::Scale(insideHolder.Get(), kZoom, kHoldZoomSeconds).OnComplete([self, onFinish] {
        if (!self || !self->insideHolder) return;
        Veko::Common::Master::SetPivot(Engine::RectTransform::Of(self->insideHolder.Get()), kZoomPivot);
        Engine::NodeTweens::Scale(self->insideHolder.Get(), 1, kZoomOutSeconds).OnComplete(onFinish);
    });
}

void Sleep_WashFaceState::OnEndBrush() {
    Engine::Ref<Sleep_WashFaceState> self = this;
    ReScale([self] {
        if (self && self->teethCleanState) self->teethCleanState->IniWater();
    });
}

void Sleep_WashFaceState::MoveCharacterOut() {
    if (!chooseCharacter || !moveOut) return;
    // The one that walks out is hidden at the end, whoever is in the bathroom by then.
    Engine::Ref<Sleep_CharacterClean> leaving = chooseCharacter;
    leaving->PlayMove();
    Engine::NodeTweens::MoveX(leaving->GetNode(), moveOut->Position().x, kWalkSeconds, Engine::Space::World)
        .OnComplete([leaving] {
            if (leaving) leaving->GetNode()->SetActive(false);
        });
}

void Sleep_WashFaceState::OnEndTeeth() {
    // Must come before InitCharacter, which replaces chooseCharacter with the next one.
    MoveCharacterOut();
    ++curCharIndex;
    // With two characters the first call makes the index 1, sets "15" and starts the second; the
    // next call makes it 2, sets "30" and finishes.
    if (static_cast<size_t>(curCharIndex) < characterCleans.size()) {
        SleepGameManager::progress = "15";
        InitCharacter();
        return;
    }
    SleepGameManager::progress = "30";
    // The pause lasts as long as the walk out, 1 s, so the last character has time to leave.
    CoroutineManager::StartNewDelayTime(kPauseSeconds, this, [] {
        if (SleepGameManager* game = SleepGameManager::Instance()) game->FinishCleaning();
    });
}
