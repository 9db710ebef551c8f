/*
 * Takes the characters through the sink one at a time, with charIndex choosing the pair from two
 * parallel lists. CallCharacter starts a coroutine that waits for the walk and opens the close-up;
 * the close-up's OnComplete leads to the lathering, and the water button to the rinse and the walk
 * off. The chain is carried by animation, tween and delay callbacks, and the delays are stopped
 * when the component is disabled or destroyed. PlayMoveOut then calls the next character or ends
 * the phase.
 */
#include "game/minigames/dining/WashHandState.h"

#include <memory>

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "game/framework/CoroutineManager.h"
#include "game/minigames/dining/DiningGameManager.h"
#include "game/minigames/dining/DiningSound.h"
#include "game/toolkit/ParticleCall.h"

using Engine::Node;
using Engine::Ref;

void WashHandState::Awake() {
    if (waterBtn) waterBtn->onClick.AddListener(this, [this] { PlayWater(); });
}

void WashHandState::OnDisable() {
    CoroutineManager::Stop_All_Cur_Coroutines(this);
}

void WashHandState::OnDestroy() {
    CoroutineManager::Stop_All_Cur_Coroutines(this);
}

void WashHandState::OnInit() {
    DiningGameManager::lastStep = "wash_hand";
    DiningGameManager::progress = "0";
    ended_ = false;
    if (directState) directState->GetNode()->SetActive(false);
    charIndex = 0;
    CallCharacter();
}

void WashHandState::OnFinish() {
    Engine::Tweens::KillInSubtree(GetNode());
}

void WashHandState::HideAllHand() {
    for (const auto& h : hands) {
        if (h) h->SetHandAble(false);
    }
}

void WashHandState::CallCharacter() {
    HideAllHand();
    // The button stays locked until the lathering delay in PlayFinishClean is over, so a tap
    // cannot start the rinse early.
    if (waterBtn) waterBtn->interactable = false;
    const auto i = static_cast<size_t>(charIndex);
    if (i >= characters.size() || i >= hands.size() || !characters[i] || !hands[i]) return;
    chooseCharacter = characters[i];
    chooseHand = hands[i];
    chooseHand->SetHandAble(true);
    // Active but transparent: the hands' animation can start on arrival, and PlayStartClean
    // reveals the picture later.
    chooseHand->SetHandVisible(false);
    Dining::Play(charIndex == 0 ? VoiceName::Eat_StartWashHandTB : VoiceName::Eat_StartWashHandRude);
    StartRoutine(PlayStartClean(this));
    Ref<WashHandState> self = this;
    if (directState) {
        // Setting this after the coroutine has started is in time, since the close-up opens after
        // the one-second walk and the dirty-hands animation.
        directState->OnComplete = [self](bool) {
            if (self) self->PlayFinishClean();
        };
    }
}

Engine::Tween WashHandState::MoveCharacterIn() {
    chooseCharacter->PlayMove();
    return Engine::NodeTweens::MoveX(chooseCharacter->GetNode(), moveIn->Position().x, kWalkSeconds,
                                     Engine::Space::World);
}

// Static, with the owner passed as a Ref by value, so after the wait the coroutine can find out
// that the component is gone instead of using a dead `this`.
Engine::Routine WashHandState::PlayStartClean(Ref<WashHandState> self) {
    if (!self || !self->chooseCharacter || !self->chooseHand || !self->moveIn) co_return;
    // The flag is shared by the tween's callback and the wait condition, so it lives as long as
    // either needs it.
    auto arrived = std::make_shared<bool>(false);
    self->MoveCharacterIn().OnComplete([arrived] { *arrived = true; });
    auto walkedIn = [arrived] { return *arrived; };
    co_await Engine::Until(walkedIn);
    if (!self || !self->chooseCharacter || !self->chooseHand) co_return;
    Ref<WashHand_HandCharacter> hand = self->chooseHand;
    CoroutineManager::StartNewDelayTime(kHandsAfterArrival, self.Get(), [hand] {
        if (hand) hand->SetHandVisible(true);
    });
    // Starts at once, while the picture appears 0.5 s after arrival. The close-up waits for the
    // body's animation and not for the hands' one, which is why no callback is passed here.
    hand->Hand_PlayHandDirty(nullptr);
    self->chooseCharacter->Character_PlayHandDirty([self] {
        if (!self || !self->directState) return;
        self->directState->GetNode()->SetActive(true);
        self->directState->OnInit(self->charIndex == 0);
        Dining::Play(SoundName::PopUp);
    });
}

void WashHandState::PlayFinishClean() {
    if (botRuatay) botRuatay->SetActive(true);
    if (chooseCharacter) chooseCharacter->Character_PlayhandCleanLoop();
    if (chooseHand) chooseHand->Hand_HandCleanLoop();
    Ref<WashHandState> self = this;
    CoroutineManager::StartNewDelayTime(kLatherSeconds, this, [self] {
        if (!self || !self->waterBtn) return;
        self->waterBtn->interactable = true;
        self->ScaleWater();
    });
}

void WashHandState::ScaleWater() {
    if (!waterBtn) return;
    Node* button = waterBtn->GetNode();
    // Killing an earlier pulse runs its OnKill, which puts the scale back to 1, so the new pulse
    // swings between 1 and 1.2 and not from a half-grown size.
    Engine::Tweens::Kill(button);
    Ref<Node> b = button;
    Engine::NodeTweens::Scale(button, kPulseScale, kPulseSeconds)
        .SetEase(Engine::Ease::InOutBack)
        .SetLoops(-1, Engine::LoopType::Yoyo)
        .OnKill([b] {
            if (b) b->SetLocalScale({1, 1, 1});
        });
}

void WashHandState::PlayWater() {
    if (!waterBtn || !waterBtn->interactable) return;
    Engine::Tweens::Kill(waterBtn->GetNode());
    // Locking the button before the delay starts makes a second tap return at the check above, so
    // one character gets one rinse.
    waterBtn->interactable = false;
    if (waterPar) waterPar->Play();
    Dining::Play(SoundName::XaNuocVoi, true);
    Ref<WashHandState> self = this;
    CoroutineManager::StartNewDelayTime(kRinseSeconds, this, [self] {
        if (!self) return;
        Dining::Stop(SoundName::XaNuocVoi);
        self->PlayMoveOut();
    });
}

void WashHandState::StopWater() {
    if (waterPar) waterPar->Stop();
}

void WashHandState::PlayMoveOut() {
    if (chooseHand) chooseHand->SetHandAble(false);
    Ref<WashHandState> self = this;
    // The sound has stopped by now, but the lather and the water's particles last 0.2 s longer, so
    // they go together with the sparkle.
    CoroutineManager::StartNewDelayTime(kSparkleAfter, this, [self] {
        if (!self) return;
        Dining::Play(SoundName::Blink);
        if (auto* effects = ParticleCall::Instance())
            effects->CallNonMovingParticle(ParticleAimNonMoveName::Sao);
        if (self->botRuatay) self->botRuatay->SetActive(false);
        self->StopWater();
    });
    Dining::Play(charIndex == 0 ? SoundName::Hooray_Tobbin : SoundName::Hooray_Rude);
    if (!chooseCharacter) return;
    chooseCharacter->Character_PlayHandClean([self] {
        if (!self) return;
        self->MoveCharacterOut();
        // The walk off takes 1 s and the next call comes after 0.5 s, so the two characters
        // overlap for half a second. With two characters, index 0 becomes 1 and calls the second;
        // 1 becomes 2 and ends the phase.
        CoroutineManager::StartNewDelayTime(kNextAfterWalkOut, self.Get(), [self] {
            if (!self) return;
            ++self->charIndex;
            if (static_cast<size_t>(self->charIndex) < self->characters.size()) {
                self->CallCharacter();
            } else {
                self->OnEndState();
            }
        });
    });
}

void WashHandState::MoveCharacterOut() {
    if (!chooseCharacter || !moveOut) return;
    // The one that walks out is hidden at the end, whoever is at the sink by then.
    Ref<WashHandCharacter> leaving = chooseCharacter;
    leaving->PlayMove();
    Engine::NodeTweens::MoveX(leaving->GetNode(), moveOut->Position().x, kWalkSeconds, Engine::Space::World)
        .OnComplete([leaving] {
            if (leaving) leaving->GetNode()->SetActive(false);
        });
}

void WashHandState::OnEndState() {
    // OnInit clears the flag, so each opening of the phase can hand over once.
    if (ended_) return;
    ended_ = true;
    if (auto* game = DiningGameManager::Instance()) game->OnFinishCleaning();
}
