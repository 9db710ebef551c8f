// TobbinBathCharacter: Tobbin in the tub. Holds his animations and skins, the dirt on his head (a canvas
// group whose opacity is the dirt level, 1 dirty to 0 clean) with the lather bubbles that come up under
// the puff, and the pictures of his back (dirty, wet). Its timers run on this component.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/effects/Animators.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/bath/Tobbin_WaterBath.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/RectDetection.h"

class TobbinBathCharacter : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;
    using SkinAnim = Veko::Animation::AnimationSkeletonController::SkinAnim;

    Engine::Ref<Veko::Animation::AnimationSkeletonController> skeletonController;
    Engine::Ref<Tobbin_WaterBath> water;
    Engine::Ref<Engine::Node> backImgHoder;  // child 0: dirty back, child 1: wet back
    Engine::Ref<Engine::Image> dirtyImg;     // taken from backImgHoder when empty
    Engine::Ref<Engine::Image> waterImg;
    Engine::Ref<Engine::Node> headHolder;  // child 0: head dirt (a CanvasGroup), child 1: lather holder
    std::vector<Engine::Ref<Engine::StateAnimator>> listSoap;  // lather bubbles not shown yet
    std::vector<Veko::ActionLib::RectDetection> soapRect;      // their areas, same order
    Engine::Ref<Engine::Node> soapHolder;
    Engine::Ref<Engine::CanvasGroup> diryHeadImg;  // alpha = the head's dirt level
    SkeletonAnim moveAnim;
    SkeletonAnim idleAnim;
    SkeletonAnim backTurnAnim;
    SkeletonAnim backTurnFrontAnim;
    SkeletonAnim backTurnIldleAnim;
    SkeletonAnim bigHeadAnim;
    SkeletonAnim hotAnim;
    SkeletonAnim fzeeAnim;
    SkeletonAnim dancingAnim;
    SkeletonAnim foolAnim;
    SkeletonAnim blowAnim;
    SkinAnim dirtySkin;
    SkinAnim cleanSkin;

    Tobbin_WaterBath* Water() const { return water.Get(); }

    bool CheckIfIdle() const;
    void ChangeDirty();
    void ChangeClean();
    void PlayIdle();
    void PlayBigHead();
    void PlayHot();
    void PlayCold();
    void PlayDancing();
    void PlayBlow();      // once, then idle
    void PlayFoolAnim();  // "WoaBoy", once, then idle
    // Turns his back (0.5 s, then the back idle); onComplete once he stands with his back turned. Without
    // a turn animation nothing happens and onComplete is never called.
    void PlayTurnAround(Engine::Action<> onComplete = nullptr);
    // Turns him to the front. However that animation ends (played out, or cut by another animation),
    // at the end of that frame his head shows, he idles, then onComplete runs.
    void StopTurnAround(Engine::Action<> onComplete);
    // Drops a turn to the back still in its first 0.5 s (its onComplete then never runs); true if there
    // was one. Without this, a turn to the front asked for meanwhile would be cut by it.
    bool CancelTurnAround();
    bool IsTurningAround() const { return static_cast<bool>(turn_); }

    void InitCleanHead();
    // One drag event of the puff at `puff`'s world position: at most one lather bubble comes up, and the
    // head dirt fades by 0.1.
    void OnCleanHead(const Engine::Node* puff);
    bool CheckHeadClean();  // dirt at most 0.1: set to 0, true
    void StopCleanHead();

    // Shows the wet back (isClean) or the dirty one, hides the other, and returns the one shown.
    Engine::Image* GetBackDirtyImg(bool isClean);
    void DisableAllBackImg();

    float HeadDirt() const { return diryHeadImg ? diryHeadImg->alpha : 0; }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    void Play(const SkeletonAnim& anim, bool loop, Engine::Action<> onComplete = nullptr);
    void OnceThenIdle(const SkeletonAnim& anim);
    static Engine::Routine TurnAround(Engine::Ref<TobbinBathCharacter> self, Engine::Action<> onComplete);
    static Engine::Routine FacingFront(Engine::Ref<TobbinBathCharacter> self, Engine::Action<> onComplete);
    std::vector<Engine::Ref<Engine::Node>> soapNodes_;  // the bubbles of listSoap, same order
    Engine::RoutineHandle turn_;                        // a turn to the back still running
};
