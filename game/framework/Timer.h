// Timer: a countdown in whole seconds that can be paused, run as a routine on a host component.
// OnTimeChange reports the seconds left (start value down to 0, one second apart); OnDone follows 0.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Veko::Common {

class Timer {
public:
    explicit Timer(Engine::Component* mono);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();  // stops the countdown: it must not outlive the timer it reports on

    Engine::Action<> OnStart;
    Engine::Action<int> OnTimeChange;
    Engine::Action<> OnDone;
    bool PauseClock = false;  // while true the countdown holds; resuming adds one more second
    bool IsRunning = false;

    // Starts (or restarts, without OnDone) a countdown of `_time` seconds; unscaled uses real time.
    void Start(int _time, bool isUsingUnScaleTime);
    // Ends the countdown; OnDone only when `callDone`. OnTimeChange is not called.
    void Stop(bool callDone = false);
    int CurrentTime() const { return currentTime; }

private:
    Engine::Routine Countdown(int time, bool unscaled, int run);

    Engine::Ref<Engine::Component> _mono;
    Engine::RoutineHandle _corou;
    int currentTime = 0;
    int run_ = 0;  // bumped by Start and Stop, so a countdown that was replaced ends at its next step
};

}  // namespace Veko::Common
