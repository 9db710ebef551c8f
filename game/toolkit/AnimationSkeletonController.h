// AnimationSkeletonController: the one component through which game code drives a skeleton. It plays one
// named animation at a time on track 0, tells when a one-shot has ended, raises timed events, switches
// skins and pauses. Its timers are routines on a host component and measure scaled frame time.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/skeleton/SkeletonComponent.h"

namespace Veko::Animation {

class AnimationSkeletonController : public Engine::Component {
public:
    struct SkeletonAnim {
        std::string animName;
        std::vector<float> eventTime;  // seconds from the animation's start, ascending
    };
    struct SkinAnim {
        std::string skinName;
    };

    Engine::Event<std::string, bool> OnEndAnim;  // (name, interrupted)
    Engine::Event<std::string, int> OnEvent;     // (name, index from 0)
    Engine::Event<std::string> OnStartAnim;
    Engine::Ref<Engine::WorldSkeleton> skeletonAnimation;
    Engine::Ref<Engine::UISkeleton> skeletonGraphic;
    bool isPause = false;
    bool loop = false;
    Engine::RoutineHandle eventAnimCorou;
    Engine::RoutineHandle endAnimCorou;
    std::string currentAnim;
    float timeScaleDefault = 1;
    Engine::Ref<Engine::Component> mono;
    bool isInit = false;

    // The runtime objects of the skeleton component found at set-up; null before it or once it is gone.
    Engine::AnimationState* AnimationState() const;
    Engine::Skeleton* Skeleton() const;
    const std::string& CurrentAnim() const { return currentAnim; }

    void InitValue(Engine::Component* host = nullptr);
    void PlayAnimation(const SkeletonAnim& skeletonAnim, bool isLoop, bool hasEvent = false,
                       Engine::Action<> onComplete = nullptr);
    void StopCurrentAnimation();
    void SetSkin(const std::string& skin);
    void PauseAnim(bool _isPause);
    void SetAnimOrder(const std::string& layerName, int sortingOrder);
    void SetAnimOrder(const std::string& layerName);

private:
    Engine::SkeletonComponent* SkeletonSource() const;
    static Engine::Routine CompleteNextFrame(Engine::Ref<AnimationSkeletonController> self,
                                             Engine::Action<> onComplete);
    static Engine::Routine WaitEventAnim(Engine::Ref<AnimationSkeletonController> self,
                                         std::vector<float> animTime, std::string animName);
    static Engine::Routine WaitEventEnd(Engine::Ref<AnimationSkeletonController> self, float animTime,
                                        std::string animName, Engine::Action<> onComplete);
};

}  // namespace Veko::Animation
