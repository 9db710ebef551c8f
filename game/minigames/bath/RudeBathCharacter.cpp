/*
 * Plays the bath character's animations, keeps the hand holder at the end of her arm and runs the
 * washing of her hair. Start finds the dirt picture and the lather holder, which the hair methods
 * then share. A wash runs InitCleanHead, OnCleanHead for the puff's drags, then StopCleanHead,
 * which tells whether the dirt is gone. LateUpdate works apart from this, from the skeleton's
 * current pose. RudeWaterAnim, at the end, is a separate component that hands looping animations
 * to its own controller.
 */
#include "game/minigames/bath/RudeBathCharacter.h"

#include <cmath>
#include <numbers>

#include "engine/core/Node.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/minigames/bath/BathItem.h"
#include "game/minigames/bath/HeadLather.h"

using Engine::Node;
using Engine::Ref;

void RudeBathCharacter::Awake() {
    // Hosted here: a one-shot's completion runs on this component.
    if (skeletonController) skeletonController->InitValue(this);
}

void RudeBathCharacter::Start() {
    // Child order matters here: swapping the two children would fade the wrong node. A missing
    // child leaves its field as it was, and the hair methods test both fields for null.
    if (Node* head = headHolder.Get()) {
        if (head->ChildCount() > 0) diryHeadImg = head->GetChild(0)->GetComponent<Engine::CanvasGroup>();
        if (head->ChildCount() > 1) soapHolder = head->GetChild(1);
    }
    if (soapHolder) soapHolder->SetActive(false);
}

void RudeBathCharacter::LateUpdate() {
    Node* holder = handHolder.Get();
    const auto* skeleton = GetComponent<Engine::UISkeleton>();
    const Engine::Skeleton* pose = skeleton ? skeleton->GetSkeleton() : nullptr;
    if (holder == nullptr || pose == nullptr) return;
    const int slot = pose->Data().FindSlot(handSlot);
    const Engine::AttachmentData* arm = slot < 0 ? nullptr : pose->ShownAttachment(slot);
    if (arm == nullptr) return;
    // The arm picture lies along its own x axis; the hand is its far end.
    const size_t bone = static_cast<size_t>(pose->Data().slots[static_cast<size_t>(slot)].bone);
    const Engine::BoneAffine armLocal = Engine::BoneAffine::Compose(arm->x, arm->y, arm->rotation, 1, 1);
    const Engine::BoneAffine armToSkeleton = pose->Bones()[bone].world * armLocal;
    // The picture's origin is its middle, so the far end is half the width along x: a width of 100
    // puts the hand at (50, 0) before the bone moves it.
    const Engine::Vec2 hand = armToSkeleton.Apply({arm->width * 0.5f, 0});
    const Engine::Vec3 at = GetNode()->TransformPoint({hand.x, hand.y, 0});
    holder->SetPosition({at.x, at.y, holder->Position().z});
    // The holder turns as her hand turns from where it is in her setup pose, so a held toy keeps its
    // angle to her hand.
    if (restArm_ != arm) {
        // A second skeleton on the same data takes the setup pose, so the live pose stays
        // untouched. It is built only when the shown arm picture changes, the first frame
        // included, as restArm_ starts null.
        Engine::Skeleton setup(pose->DataPtr());
        setup.SetToSetupPose();
        setup.UpdateWorldTransform();
        restArm_ = arm;
        restArmAngle_ = WorldAngle(setup.Bones()[bone].world * armLocal);
    }
    // With a rest angle of 30 and the arm now at 75, the holder turns to 45; in the setup pose it
    // stands at 0.
    holder->SetEulerAngles({0, 0, WorldAngle(armToSkeleton) - restArmAngle_});
}

// Sends two points one unit apart through the node's transform, so the node's own turn or
// mirroring counts too. atan2 keeps the result within -180 to 180.
float RudeBathCharacter::WorldAngle(const Engine::BoneAffine& armToSkeleton) const {
    const Engine::Vec2 from = armToSkeleton.Apply({0, 0}), to = armToSkeleton.Apply({1, 0});
    const Engine::Vec3 a = GetNode()->TransformPoint({from.x, from.y, 0});
    const Engine::Vec3 b = GetNode()->TransformPoint({to.x, to.y, 0});
    return std::atan2(b.y - a.y, b.x - a.x) * 180.0f / std::numbers::pi_v<float>;
}

BathItem* RudeBathCharacter::TryGetBathItemInHand() const {
    for (const Ref<Node>& holder : {handHolder, ballHolder}) {
        // The first holder with a child decides: if that child has no BathItem, the ball holder is
        // not looked at.
        if (holder && holder->ChildCount() > 0) return holder->GetChild(0)->GetComponent<BathItem>();
    }
    return nullptr;
}

void RudeBathCharacter::ChangeDancingSkin() {
    if (skeletonController) skeletonController->SetSkin(skirtSkin.skinName);
}

// ---- animations

void RudeBathCharacter::Play(const SkeletonAnim& anim, bool loop, Engine::Action<> onComplete) {
    if (skeletonController) skeletonController->PlayAnimation(anim, loop, false, std::move(onComplete));
}

// Idle is requested after onComplete, so an animation started inside onComplete gives way to idle.
// self is tested last because onComplete may have destroyed her.
void RudeBathCharacter::OnceThenIdle(const SkeletonAnim& anim, Engine::Action<> onComplete) {
    Ref<RudeBathCharacter> self(this);
    Play(anim, false, [self, onComplete] {
        if (onComplete) onComplete();
        if (self) self->PlayIdleAnim();
    });
}

void RudeBathCharacter::PlayIdleAnim() {
    Play(idleAnim, true);
}
void RudeBathCharacter::PlayBallAnim() {
    Play(ballAnim, true);
}
void RudeBathCharacter::PlayPlayAnim() {
    Play(playAnim, true);
}
void RudeBathCharacter::PlayHot() {
    Play(hotAnim, true);
}
void RudeBathCharacter::PlayCold() {
    Play(coldAnim, true);
}
void RudeBathCharacter::PlayDancing() {
    Play(dancingAnim, true);
}
void RudeBathCharacter::PlayBlow(Engine::Action<> onComplete) {
    Play(blowAnim, false, std::move(onComplete));
}
void RudeBathCharacter::PlayShakeHead(Engine::Action<> onComplete) {
    OnceThenIdle(shakeAnim, std::move(onComplete));
}
void RudeBathCharacter::PlayWao(Engine::Action<> onComplete) {
    OnceThenIdle(woaAnim, std::move(onComplete));
}

// ---- the hair

void RudeBathCharacter::InitCleanHead() {
    // Refills the three lists together, so one index means the same bubble in each. Without a
    // lather holder they end up empty and OnCleanHead does nothing.
    PrepareHeadLather(soapHolder.Get(), listSoap, soapRect, soapNodes_);
}

void RudeBathCharacter::OnCleanHead(const Node* puff) {
    if (puff == nullptr) return;
    for (size_t i = 0; i < soapRect.size() && i < soapNodes_.size(); ++i) {
        if (!soapRect[i].CheckIn(puff)) continue;
        if (auto* player = Veko::Audio::AudioPlayer::Instance())
            player->PlaySound(SoundManager::GetSound(SoundName::ChaXaPhong), false, false, nullptr, true);
        Ref<Node> bubble = soapNodes_[i];
        // Drag events arrive faster than a bubble grows, so one already growing is left alone
        // rather than restarted. The animator wakes only on completion, since it keys the same
        // scale the tween drives.
        if (bubble && bubble->LocalScale().x < 1 && !Engine::Tweens::IsTweening(bubble.Get())) {
            Ref<Engine::StateAnimator> animator = i < listSoap.size() ? listSoap[i] : nullptr;
            Engine::NodeTweens::Scale(bubble.Get(), 1.0f, kLatherGrowSeconds).OnComplete([animator] {
                if (!animator) return;
                animator->SetEnabled(true);
                animator->Play("SoapBubble2");
            });
        }
        // The dirt fades on a touch of a full-grown bubble too; from 1, nine touches bring it to
        // about 0.1, low enough for StopCleanHead.
        if (diryHeadImg && diryHeadImg->alpha >= 0) diryHeadImg->alpha -= kDirtStep;
        return;
    }
}

// StopCleanHead hides the holder but keeps the scales, so a true answer lasts until InitCleanHead
// shrinks the bubbles again.
bool RudeBathCharacter::CheckheadBubble() const {
    if (!soapHolder) return false;
    for (size_t i = 0; i < soapHolder->ChildCount(); ++i)
        if (soapHolder->GetChild(i)->LocalScale().x > 0.5f) return true;
    return false;
}

bool RudeBathCharacter::StopCleanHead() {
    if (soapHolder) soapHolder->SetActive(false);
    // A remainder of up to 0.1 counts as clean and is set to exactly 0, which also lifts a level
    // that the last step took below 0. Without a dirt picture the answer is false.
    if (!diryHeadImg || static_cast<double>(diryHeadImg->alpha) > 0.1) return false;
    diryHeadImg->alpha = 0;
    return true;
}

// ---- water under a toy

void RudeWaterAnim::Awake() {
    if (skeletonController) skeletonController->InitValue(this);
}

void RudeWaterAnim::Play(const SkeletonAnim& anim) {
    if (idleAnim.animName.empty() || !skeletonController) return;
    skeletonController->PlayAnimation(anim, true);
}

void RudeWaterAnim::PlayIldeAnim() {
    Play(idleAnim);
}
void RudeWaterAnim::PlayNoneAnim() {
    Play(noneAnim);
}
void RudeWaterAnim::PlayOpen() {
    Play(openAnim);
}
