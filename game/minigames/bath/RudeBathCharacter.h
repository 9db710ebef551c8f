// RudeBathCharacter: Rude in the tub. Holds her skeletal animations and dancing skin, the two holders her
// toys sit in (hand and ball), and her hair: a dirt layer (a canvas group whose opacity is the dirt level,
// 1 dirty to 0 clean) with the lather bubbles that grow where the puff touches them. RudeWaterAnim is the
// small water animation (ripples or a splash) under a floating toy.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/effects/Animators.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/ui/Canvas.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/RectDetection.h"

class BathItem;

class RudeBathCharacter : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;
    using SkinAnim = Veko::Animation::AnimationSkeletonController::SkinAnim;

    static constexpr float kLatherGrowSeconds = 0.5f;
    static constexpr float kDirtStep = 0.1f;  // hair-dirt opacity lost per touch of a bubble

    Engine::Ref<Veko::Animation::AnimationSkeletonController> skeletonController;
    Engine::Ref<Engine::Node> handHolder;  // a held duck or wand; kept at the end of her holding arm
    Engine::Ref<Engine::Node> ballHolder;  // the ball while she plays with it
    Engine::Ref<Engine::Node> headHolder;  // child 0: the hair dirt, child 1: the lather holder
    std::vector<Engine::Ref<Engine::StateAnimator>> listSoap;  // the lather bubbles, in child order
    std::vector<Veko::ActionLib::RectDetection> soapRect;      // their areas, same order
    Engine::Ref<Engine::Node> soapHolder;
    Engine::Ref<Engine::CanvasGroup> diryHeadImg;  // alpha = the hair's dirt level
    SkeletonAnim idleAnim;
    SkeletonAnim shakeAnim;
    SkeletonAnim woaAnim;
    SkeletonAnim fzeeAnim;  // not played in the bath
    SkeletonAnim blowAnim;
    SkeletonAnim playAnim;
    SkeletonAnim hotAnim;
    SkeletonAnim coldAnim;
    SkeletonAnim ballAnim;
    SkeletonAnim dancingAnim;
    SkinAnim skirtSkin;
    std::string handSlot = "armR";  // the arm slot whose far end handHolder follows

    Engine::Node* HandHolder() const { return handHolder.Get(); }
    Engine::Node* BallHolder() const { return ballHolder.Get(); }

    // The toy on handHolder's first child, else the one on ballHolder's first child, else none.
    BathItem* TryGetBathItemInHand() const;
    void ChangeDancingSkin();

    // Looping.
    void PlayIdleAnim();
    void PlayBallAnim();
    void PlayPlayAnim();
    void PlayHot();
    void PlayCold();
    void PlayDancing();
    // Once, then onComplete; she stays in the blow's last pose unless onComplete plays something else.
    void PlayBlow(Engine::Action<> onComplete);
    // Once, then onComplete, then idle.
    void PlayShakeHead(Engine::Action<> onComplete = nullptr);
    void PlayWao(Engine::Action<> onComplete = nullptr);

    // ---- the hair
    // Shows the lather, every bubble shrunk to nothing; runs at each pick-up of the puff.
    void InitCleanHead();
    // One drag event of the puff at `puff`'s world position: the first bubble under it grows (when it has
    // not yet) and the dirt fades by 0.1; no bubble under it, nothing.
    void OnCleanHead(const Engine::Node* puff);
    // Some bubble grew past half size.
    bool CheckheadBubble() const;
    // Hides the lather; true (and the dirt gone) when the dirt is at most 0.1.
    bool StopCleanHead();
    float HeadDirt() const { return diryHeadImg ? diryHeadImg->alpha : 0; }

protected:
    void Awake() override;
    void Start() override;
    // After her pose for the frame: handHolder to her hand, so a held toy rises with her arm.
    void LateUpdate() override;

private:
    void Play(const SkeletonAnim& anim, bool loop, Engine::Action<> onComplete = nullptr);
    void OnceThenIdle(const SkeletonAnim& anim, Engine::Action<> onComplete);
    // The direction of the arm's picture in the world, degrees counter-clockwise from +x.
    float WorldAngle(const Engine::BoneAffine& armToSkeleton) const;
    std::vector<Engine::Ref<Engine::Node>> soapNodes_;  // the bubbles of listSoap, same order
    const Engine::AttachmentData* restArm_ = nullptr;   // the arm picture restArmAngle_ was taken for
    float restArmAngle_ = 0;                            // its WorldAngle in her setup pose
};

class RudeWaterAnim : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    Engine::Ref<Veko::Animation::AnimationSkeletonController> skeletonController;
    SkeletonAnim idleAnim;  // ripples
    SkeletonAnim noneAnim;  // nothing
    SkeletonAnim openAnim;  // a splash

    // Each loops; none does anything while idleAnim is not set.
    void PlayIldeAnim();
    void PlayNoneAnim();
    void PlayOpen();

protected:
    void Awake() override;

private:
    void Play(const SkeletonAnim& anim);
};
