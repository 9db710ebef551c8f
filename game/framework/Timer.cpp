/*
 * Counts whole seconds down in a coroutine run by the host component and reports through
 * callbacks. Start first stops the old run, then launches Countdown with a fresh run number.
 * OnStart and OnTimeChange may themselves call Start or Stop, so the coroutine compares its number
 * with run_ after each of them and ends if they differ.
 */
#include "game/framework/Timer.h"

namespace Veko::Common {

Timer::Timer(Engine::Component* mono) : _mono(mono) {}

Timer::~Timer() {
    if (Engine::Component* mono = _mono.Get(); mono != nullptr && _corou) mono->StopRoutine(_corou);
}

void Timer::Start(int _time, bool isUsingUnScaleTime) {
    Stop(false);
    Engine::Component* mono = _mono.Get();
    if (mono == nullptr) return;
    _corou = mono->StartRoutine(Countdown(_time, isUsingUnScaleTime, ++run_));
}

void Timer::Stop(bool callDone) {
    IsRunning = false;
    currentTime = 0;
    ++run_;
    if (Engine::Component* mono = _mono.Get(); mono != nullptr && _corou) mono->StopRoutine(_corou);
    _corou = {};
    if (callDone && OnDone) OnDone();
}

Engine::Routine Timer::Countdown(int time, bool unscaled, int run) {
    // A callback may stop or restart the timer; after each one, end quietly if that happened.
    auto replaced = [this, run] { return run_ != run; };
    auto wait = [unscaled] { return unscaled ? Engine::RealSeconds(1) : Engine::Seconds(1); };
    PauseClock = false;
    IsRunning = true;
    if (OnStart) OnStart();
    if (replaced()) co_return;
    currentTime = time;
    if (OnTimeChange) OnTimeChange(currentTime);
    if (replaced()) co_return;
    for (;;) {
        // A time of 3 reports 3, 2, 1, 0 and then OnDone; a time of 0 or less gets here without
        // any wait.
        if (currentTime <= 0) {
            IsRunning = false;
            if (OnDone) OnDone();
            co_return;
        }
        co_await wait();
        // The flag is read only at the end of a second, so a pause lifted within that same second
        // has no effect.
        if (PauseClock) {
            auto resumed = [this] { return !PauseClock; };
            co_await Engine::Until(resumed);
            co_await wait();
        }
        currentTime -= 1;
        if (OnTimeChange) OnTimeChange(currentTime);
        if (replaced()) co_return;
    }
}

}  // namespace Veko::Common
