// PointerAnimName: the names of the tutorial hand's three animations, set on the hand in the template.
#pragma once

#include "engine/core/Component.h"
#include "game/toolkit/AnimationSkeletonController.h"

namespace Veko::Tutorial {

class PointerAnimName : public Engine::Component {
public:
    using SkeletonAnim = Veko::Animation::AnimationSkeletonController::SkeletonAnim;

    SkeletonAnim idle;   // resting, pointing (shown while the hand moves)
    SkeletonAnim hold;   // pressing and holding down
    SkeletonAnim click;  // tapping, looped

    const SkeletonAnim& Idle() const { return idle; }
    const SkeletonAnim& Hold() const { return hold; }
    const SkeletonAnim& Click() const { return click; }
};

}  // namespace Veko::Tutorial
