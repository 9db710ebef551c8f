// TutorialManager: the persistent hand pointer and focus overlay, built on first use from the "Tutorial
// Canvas" template under the persistent host. An armed pointer shows after an idle time (real seconds)
// until the child touches the screen, then comes back after a longer one, until the phase stops it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/effects/Animators.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenCore.h"
#include "engine/ui/Graphic.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/tutorial/FocusController.h"
#include "game/tutorial/PointerAnimName.h"
#include "game/tutorial/TutorialSettings.h"
#include "game/tutorial/TutorialTypes.h"

namespace Veko::Tutorial {

class TutorialManager : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "Tutorial Canvas";

    // The manager, set up on first access. A missing template or settings asset logs an error and gives
    // a manager whose calls do nothing, so the game goes on without a pointer.
    static TutorialManager* Instance();
    void Preload() {}

    std::shared_ptr<TutorialSettings> setting;
    Engine::Ref<Engine::Node> pointerTrans;  // the hand; its first child is the hand picture
    Engine::Ref<Engine::Node> parTrans;      // parent of the sparkles
    std::vector<Engine::Ref<Engine::ParticleSystem>> pars;
    Engine::Ref<Veko::Animation::AnimationSkeletonController> pointerAnim;
    Engine::Ref<PointerAnimName> animName;
    Engine::Ref<Engine::Node> spinArrowTrans;
    Engine::Ref<Engine::FrameAnimationPlayer> spinAnimation;  // "SpinArrow", "SpinArrowFlat"
    std::vector<Engine::Ref<Engine::Image>> arrowImage;
    Engine::Ref<FocusController> focusController;
    bool isFirstTime = false;  // armed and not yet shown
    Engine::RoutineHandle waitUserNoReactCorou;

    TutorialSettings* Setting() const { return setting.get(); }
    // False for the inert manager left by a missing template or settings asset.
    bool IsReady() const { return ready_; }

    // Arm the pointer; each call replaces the pointer armed before. Positions are world units; `isRight`
    // false mirrors the hand (and the arrow).
    void StartPointer(Engine::Vec3 pos, Gesture gesture, bool isRight = true);
    // On a node, following it while shown.
    void StartPointer(Engine::Node* transform, Gesture gesture, bool isRight = true);
    // A drag demonstration between two places at pointerVelocity: Restart repeats start-to-end passes,
    // Yoyo goes back and forth.
    void StartPointer(Engine::Vec3 startPos, Engine::Vec3 endPos, Gesture gesture, bool isRight = true,
                      Engine::LoopType loopType = Engine::LoopType::Restart);
    // Passes between two nodes, their positions read at the start of every pass.
    void StartPointer(Engine::Node* startTrans, Engine::Node* endTrans, Gesture gesture, bool isRight = true);
    // Disarms at the end of this frame: every routine of the manager stops (a pointer armed later in the
    // same frame too), the hand hides and its tweens die. The spin arrow and sparkles are left as they are.
    void Stop();

    // Dims the screen around a user-interface node (stopping the pointer), and removes the dimming.
    void StartFocus(Engine::Node* target, bool hasAnim = true, Engine::Action<> onComplete = nullptr);
    void StopFocus(bool hasAnim = true, Engine::Action<> onComplete = nullptr);

    // What the pointer demonstrates while it is on screen, for whoever plays along (the tests' child).
    struct Demonstration {
        enum class Kind { AtPosition, OnNode, BetweenPositions, BetweenNodes };
        Kind kind = Kind::AtPosition;
        Gesture gesture = Gesture::PointAt;
        bool isRight = true;
        Engine::Vec3 pos, startPos, endPos;  // world units
        Engine::Ref<Engine::Node> node, startTrans, endTrans;
        Engine::LoopType loopType = Engine::LoopType::Restart;
    };
    // The demonstration on screen now (the hand or the arrow is showing); nullptr when none is.
    const Demonstration* Showing() const;

protected:
    void LateUpdate() override;

private:
    void Setup();
    void Arm(const Demonstration& demo);
    void ShowPointer(const Demonstration& demo);
    void SetupPointer(Engine::Vec3 position, Gesture gesture, bool isRight);
    void RemovePointer();
    void Sparkles(bool on);
    void Pass(const Demonstration& demo);
    Engine::Node* Hand() const { return pointerTrans.Get(); }
    static Engine::Routine PointerCycle(Engine::Ref<TutorialManager> self, Demonstration demo);
    static Engine::Routine StopAtEndOfFrame(Engine::Ref<TutorialManager> self);

    bool ready_ = false;
    bool shown_ = false;
    Demonstration shownDemo_;
    std::unordered_map<std::string, Engine::SpritePtr> arrowPictures_;  // flip-book frames by name
    static inline Engine::Ref<TutorialManager> instance_;
};

}  // namespace Veko::Tutorial
