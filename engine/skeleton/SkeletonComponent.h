// Skeleton components: a skeleton instance and its animation state on a node, advanced by scaled frame
// time in Update and posed into world-space quads (SpriteQuad) that the renderer draws. WorldSkeleton
// lives in the world scene; UISkeleton lives on a canvas and can be redrawn at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/effects/SpriteQuad.h"
#include "engine/skeleton/AnimationState.h"

namespace Engine {

class SkeletonComponent : public Component {
public:
    SkeletonComponent() = default;
    SkeletonComponent(const SkeletonComponent& other);  // a fresh instance of the same data and settings

    // Builds the skeleton and its state from `data`; null clears them.
    void SetData(std::shared_ptr<const SkeletonData> data);
    // Loads "Skeletons/<name>" from the resources; logs an error and returns false when absent.
    bool SetDataByName(const std::string& name);

    Skeleton* GetSkeleton() const { return skeleton_.get(); }
    AnimationState* GetAnimationState() const { return state_.get(); }

    // Recomputes world transforms and the posed quads from the current pose.
    void Pose();
    // The quads of the last pose, in draw order (world units).
    const std::vector<SpriteQuad>& Posed() const { return posed_; }

    SortingKey sorting;
    bool freeze = false;  // when set, Update neither advances nor re-poses

protected:
    void Update() override;
    // Posed again on activation: a skeleton shown after the update phase is otherwise drawn in the
    // pose (and at the place) it had when it was last updated, maybe before its canvas was fitted.
    void OnEnable() override { Pose(); }

private:
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    std::vector<SpriteQuad> posed_;
};

class WorldSkeleton : public SkeletonComponent {};

class UISkeleton : public SkeletonComponent {
public:
    // Re-poses now instead of waiting for the next frame (after a skin change, for instance).
    void Redraw() { Pose(); }
};

}  // namespace Engine
