// Ready-made waiting routines: do this after t seconds, at the end of the frame, after n frames, or
// repeatedly. Each function returns a new routine; nothing runs until it is started.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace Veko::Common {

using Engine::Action;

class DelayCallMaster {
public:
    // Waits `time` seconds (real time when `isUsingUnscaleTime`), then calls OnComplete.
    static Engine::Routine WaitAndDoIE(float time, Action<> OnComplete, bool isUsingUnscaleTime = false);
    // Forever: action(n) with n = 0, 1, 2, ..., `timeRate` seconds apart; the first call is immediate.
    static Engine::Routine RepeatCall(float timeRate, Action<int> action, bool isUsingUnscaleTime = false);
    static Engine::Routine RepeatCall(float timeRate, Action<> action, bool isUsingUnscaleTime = false);
    // action(0) .. action(callTimes - 1), `timeRate` seconds apart; finishes one interval after the last.
    static Engine::Routine RepeatCall(float timeRate, int callTimes, Action<int> action,
                                      bool isUsingUnscaleTime = false);
    static Engine::Routine WaitForEndOfFrame(Action<> action);
    // Waits `frame` frames (none if 0 or less), then calls action.
    static Engine::Routine WaitForFrame(Action<> action, int frame = 1);
};

}  // namespace Veko::Common
