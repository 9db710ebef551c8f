// Motion: timed changes driven frame by frame by a routine on the caller's host component, so a motion
// ends quietly (no completion) when its host dies or its node is deactivated. Used by the shell's screens
// for fades, fills, pops and moves.
#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace Motion {

enum class Ease { Linear, OutQuad, InOutSine, OutBack };

float Apply(Ease ease, float t);  // t in 0..1

// Calls `apply` with the eased progress (0..1) each frame for `seconds` (scaled game time), ending with
// exactly 1; then `onDone` if given.
Engine::Routine Over(float seconds, std::function<void(float)> apply, Engine::Action<> onDone = nullptr,
                     Ease ease = Ease::OutQuad);

}  // namespace Motion
