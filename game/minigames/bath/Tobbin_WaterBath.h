// Tobbin_WaterBath: the water running down Tobbin, a skeleton of its own (none, starting, running,
// stopping). A start waits 0.25 s of scaled time; the stop acts only on running water.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/toolkit/AnimationSkeletonController.h"

class Tobbin_WaterBath : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    static constexpr float kStartDelay = 0.25f;  // seconds, scaled

    Engine::Ref<Veko::Animation::AnimationSkeletonController> skeletonController;
    SkeletonAnim noneAnim;
    SkeletonAnim idleAnim;
    SkeletonAnim openAnim;
    SkeletonAnim closeAnim;
    bool isWatering = false;

    bool IsWatering() const { return isWatering; }
    void SetIsWatering(bool value) { isWatering = value; }
    // A start is waiting out its delay.
    bool IsStarting() const { return starting_; }

    // When the water is not running (nor already starting): after 0.25 s it runs, opening then looping.
    void PlayWater();
    // When the water is running: it stops at once, closing then showing none. A start still waiting is
    // not touched (see CancelStart).
    void PlayStop();
    // Drops a start that is still waiting; the water then never comes.
    void CancelStart();

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static Engine::Routine StartAfterDelay(Engine::Ref<Tobbin_WaterBath> self);
    Engine::RoutineHandle start_;
    bool starting_ = false;
};
