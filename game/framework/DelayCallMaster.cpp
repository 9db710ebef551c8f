/*
 * Coroutine bodies that wait on an engine awaiter and then call the given action, skipping an
 * empty one. Parameters are taken by value because the routine's frame must still own them after
 * the caller has returned.
 */
#include "game/framework/DelayCallMaster.h"

namespace Veko::Common {

namespace {
// Lets each timed routine choose its clock at run time with a single co_await.
Engine::detail::WaitAwaiter WaitSeconds(float seconds, bool unscaled) {
    return unscaled ? Engine::RealSeconds(seconds) : Engine::Seconds(seconds);
}
}  // namespace

Engine::Routine DelayCallMaster::WaitAndDoIE(float time, Action<> OnComplete, bool isUsingUnscaleTime) {
    co_await WaitSeconds(time, isUsingUnscaleTime);
    if (OnComplete) OnComplete();
}

Engine::Routine DelayCallMaster::RepeatCall(float timeRate, Action<int> action, bool isUsingUnscaleTime) {
    // Does not end by itself; it runs until it is stopped.
    for (int n = 0;; ++n) {
        if (action) action(n);
        co_await WaitSeconds(timeRate, isUsingUnscaleTime);
        // A zero rate must still give the frame back.
        if (timeRate <= 0) co_await Engine::NextFrame();
    }
}

Engine::Routine DelayCallMaster::RepeatCall(float timeRate, Action<> action, bool isUsingUnscaleTime) {
    for (;;) {
        if (action) action();
        co_await WaitSeconds(timeRate, isUsingUnscaleTime);
        if (timeRate <= 0) co_await Engine::NextFrame();
    }
}

Engine::Routine DelayCallMaster::RepeatCall(float timeRate, int callTimes, Action<int> action,
                                            bool isUsingUnscaleTime) {
    // With callTimes 3 the calls are action(0), action(1), action(2), each followed by a wait; 0
    // or less finishes without a call.
    for (int n = 0; n < callTimes; ++n) {
        if (action) action(n);
        co_await WaitSeconds(timeRate, isUsingUnscaleTime);
    }
}

Engine::Routine DelayCallMaster::WaitForEndOfFrame(Action<> action) {
    co_await Engine::EndOfFrame();
    if (action) action();
}

Engine::Routine DelayCallMaster::WaitForFrame(Action<> action, int frame) {
    for (int i = 0; i < frame; ++i) co_await Engine::NextFrame();
    if (action) action();
}

}  // namespace Veko::Common
