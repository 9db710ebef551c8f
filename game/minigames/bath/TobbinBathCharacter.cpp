/*
 * Plays the character's animations and keeps the state of his head and back. Turning away is a
 * timed routine held in turn_; turning to the front instead listens for the end of its animation
 * and then starts a second routine that restores the head and idles him. Washing the head consumes
 * three lists that share one index, while the dirt level falls separately with each call. Start
 * must find the back and head children before the methods that show or fade them have something to
 * work on.
 */
#include "game/minigames/bath/TobbinBathCharacter.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/minigames/bath/HeadLather.h"

using Engine::Node;
using Engine::Ref;
using Veko::Audio::AudioPlayer;

namespace {

void PlaySoundOnce(SoundName name) {
    if (AudioPlayer* player = AudioPlayer::Instance()) player->PlaySound(SoundManager::GetSound(name));
}

}  // namespace

void TobbinBathCharacter::Awake() {
    if (skeletonController) skeletonController->InitValue(this);
}

void TobbinBathCharacter::Start() {
    if (Node* holder = backImgHoder.Get()) {
        // Only pictures not already assigned are looked up, and each child is counted first, so a
        // holder with one child supplies just the dirty back.
        if (!dirtyImg && holder->ChildCount() > 0)
            dirtyImg = holder->GetChild(0)->GetComponent<Engine::Image>();
        if (!waterImg && holder->ChildCount() > 1)
            waterImg = holder->GetChild(1)->GetComponent<Engine::Image>();
    }
    DisableAllBackImg();
    if (Node* head = headHolder.Get()) {
        if (head->ChildCount() > 0) diryHeadImg = head->GetChild(0)->GetComponent<Engine::CanvasGroup>();
        if (head->ChildCount() > 1) soapHolder = head->GetChild(1);
    }
    if (soapHolder) soapHolder->SetActive(false);
}

void TobbinBathCharacter::OnDisable() {
    StopAllRoutines();
    // Stopping the routines skips the line that clears the handle in TurnAround, so it is cleared
    // here; otherwise IsTurningAround could go on reporting a dead turn.
    turn_ = {};
}

// ---- animations

void TobbinBathCharacter::Play(const SkeletonAnim& anim, bool loop, Engine::Action<> onComplete) {
    if (skeletonController) skeletonController->PlayAnimation(anim, loop, false, std::move(onComplete));
}

void TobbinBathCharacter::OnceThenIdle(const SkeletonAnim& anim) {
    Ref<TobbinBathCharacter> self(this);
    Play(anim, false, [self] {
        if (self) self->PlayIdle();
    });
}

bool TobbinBathCharacter::CheckIfIdle() const {
    return skeletonController && skeletonController->CurrentAnim() == idleAnim.animName;
}

void TobbinBathCharacter::ChangeDirty() {
    if (skeletonController) skeletonController->SetSkin(dirtySkin.skinName);
}

void TobbinBathCharacter::ChangeClean() {
    if (skeletonController) skeletonController->SetSkin(cleanSkin.skinName);
}

void TobbinBathCharacter::PlayIdle() {
    // Without an idle name the current animation is left as it is.
    if (idleAnim.animName.empty()) return;
    Play(idleAnim, true);
}

void TobbinBathCharacter::PlayBigHead() {
    Play(bigHeadAnim, true);
}
void TobbinBathCharacter::PlayHot() {
    Play(hotAnim, true);
}
void TobbinBathCharacter::PlayCold() {
    Play(fzeeAnim, true);
}
void TobbinBathCharacter::PlayDancing() {
    Play(dancingAnim, true);
}
void TobbinBathCharacter::PlayBlow() {
    OnceThenIdle(blowAnim);
}

void TobbinBathCharacter::PlayFoolAnim() {
    PlaySoundOnce(SoundName::WoaBoy);
    OnceThenIdle(foolAnim);
}

// ---- turning around

void TobbinBathCharacter::PlayTurnAround(Engine::Action<> onComplete) {
    if (backTurnAnim.animName.empty()) return;
    Play(backTurnAnim, false);
    // A second request replaces the first: the earlier routine is stopped, its callback is
    // dropped, and the 0.5 s start again.
    CancelTurnAround();
    turn_ = StartRoutine(TurnAround(this, std::move(onComplete)));
}

bool TobbinBathCharacter::CancelTurnAround() {
    if (!turn_) return false;
    StopRoutine(turn_);
    turn_ = {};
    return true;
}

Engine::Routine TobbinBathCharacter::TurnAround(Ref<TobbinBathCharacter> self, Engine::Action<> onComplete) {
    // The turn is cut at 0.5 s: from there he stands still with his back turned.
    co_await Engine::Seconds(0.5);
    // The routine holds its own copy of the reference and tests it after each wait, because the
    // character may go away in between.
    if (!self) co_return;
    if (self->skeletonController) self->skeletonController->StopCurrentAnimation();
    if (self->headHolder) self->headHolder->SetActive(false);
    co_await Engine::EndOfFrame();
    if (!self) co_return;
    // Cleared before the callback, so that code run from it sees no turn in progress and can start
    // a new one without stopping this routine.
    self->turn_ = {};
    self->Play(self->backTurnIldleAnim, true);
    if (onComplete) onComplete();
}

void TobbinBathCharacter::StopTurnAround(Engine::Action<> onComplete) {
    auto* controller = skeletonController.Get();
    // With no front animation or no controller nothing is played and onComplete does not run.
    if (backTurnFrontAnim.animName.empty() || controller == nullptr) return;
    Play(backTurnFrontAnim, false);
    // Any end counts: a tap that idles him, or a new turn, cuts this one-shot, whose own completion
    // would then never come and leave him (and whoever waits on him) stuck with his head hidden.
    auto id = std::make_shared<uint64_t>(0);
    const std::string name = backTurnFrontAnim.animName;
    Ref<TobbinBathCharacter> self(this);
    *id = controller->OnEndAnim.Add(this, [self, id, name, onComplete](const std::string& ended, bool) {
        // Ends of other animations are ignored and the listener stays until the front turn's own
        // name arrives.
        if (ended != name || !self) return;
        // The listener removes itself so one request is answered once. Its id is shared through a
        // pointer because the lambda has to be built before Add can return the number.
        if (self->skeletonController) self->skeletonController->OnEndAnim.Remove(*id);
        self->StartRoutine(FacingFront(self, onComplete));
    });
}

Engine::Routine TobbinBathCharacter::FacingFront(Ref<TobbinBathCharacter> self, Engine::Action<> onComplete) {
    // Waiting until the frame ends lets the change that raised the event settle first. PlayIdle
    // then replaces whatever animation cut the turn.
    co_await Engine::EndOfFrame();
    if (!self) co_return;
    if (self->headHolder) self->headHolder->SetActive(true);
    self->PlayIdle();
    if (onComplete) onComplete();
}

// ---- the head

void TobbinBathCharacter::InitCleanHead() {
    PrepareHeadLather(soapHolder.Get(), listSoap, soapRect, soapNodes_);
}

void TobbinBathCharacter::OnCleanHead(const Node* puff) {
    // The shortest list sets the limit, so 6 areas with 5 animators and 6 nodes check only 5
    // entries.
    const size_t count = std::min({soapRect.size(), listSoap.size(), soapNodes_.size()});
    for (size_t i = 0; puff != nullptr && i < count; ++i) {
        if (!soapRect[i].CheckIn(puff)) continue;
        // Both references are copied out before the erases, since the tween below still needs
        // them. The same index leaves all three lists, which keeps the remaining bubbles matched
        // to their areas.
        Ref<Engine::StateAnimator> animator = listSoap[i];
        Ref<Node> bubble = soapNodes_[i];
        listSoap.erase(listSoap.begin() + static_cast<long>(i));
        soapRect.erase(soapRect.begin() + static_cast<long>(i));
        soapNodes_.erase(soapNodes_.begin() + static_cast<long>(i));
        PlaySoundOnce(SoundName::ChaXaPhong);
        if (bubble) {
            // The bubble grows to full size over 0.5 s and only then is its animator switched on.
            Engine::NodeTweens::Scale(bubble.Get(), 1.0f, 0.5f).OnComplete([animator] {
                if (!animator) return;
                animator->SetEnabled(true);
                animator->Play("SoapBubble2");
            });
        }
        // One bubble per call; leaving also matters because the erase has moved the next entry
        // into index i and made count out of date.
        break;
    }
    // The dirt fades whether or not a bubble was hit: from 1, five calls leave about 0.5. The last
    // step may go slightly below 0, after which the test stops further fading.
    if (diryHeadImg && diryHeadImg->alpha >= 0) diryHeadImg->alpha -= 0.1f;
}

bool TobbinBathCharacter::CheckHeadClean() {
    if (!diryHeadImg) return false;
    // The comparison is made in double, where the float 0.1f is a little more than 0.1, so an
    // alpha of exactly 0.1f does not yet count as clean.
    if (static_cast<double>(diryHeadImg->alpha) > 0.1) return false;
    diryHeadImg->alpha = 0;
    return true;
}

void TobbinBathCharacter::StopCleanHead() {
    if (soapHolder) soapHolder->SetActive(false);
}

// ---- the back

Engine::Image* TobbinBathCharacter::GetBackDirtyImg(bool isClean) {
    // Both pictures are switched before returning, so the result may be null, with the other
    // picture already hidden, when the wanted one is absent.
    if (waterImg) waterImg->GetNode()->SetActive(isClean);
    if (dirtyImg) dirtyImg->GetNode()->SetActive(!isClean);
    return isClean ? waterImg.Get() : dirtyImg.Get();
}

void TobbinBathCharacter::DisableAllBackImg() {
    if (waterImg) waterImg->GetNode()->SetActive(false);
    if (dirtyImg) dirtyImg->GetNode()->SetActive(false);
}
