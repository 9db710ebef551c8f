// GameTracker: the one play-time clock of the run, in real seconds, for the analytics end event.
// While the game is frozen (time scale 0) nothing accumulates; the frozen span is added when time runs
// again or the measurement stops. Persistent; created on first use.
#pragma once

#include "game/framework/Singleton.h"

class GameTracker : public SingletonFreeAlive<GameTracker> {
public:
    float playTime = 0;   // seconds accumulated in the current measurement
    float startTime = 0;  // real time since start-up at the last accumulation, seconds
    bool isTiming = false;

    // Starts a measurement unless one is running.
    void StartTiming();
    // Ends the measurement; returns the played seconds, truncated toward zero (the last result again when
    // nothing was running).
    int StopTiming();

protected:
    // Cleared at creation rather than at first activation: a measurement started in the frame the
    // tracker was created must not be wiped by its first activation a frame later.
    void OnAwake() override { isTiming = false; }
    void Update() override;
};
