/*
 * Accumulates play time from differences between real-time readings: StartTiming sets the first
 * mark, Update adds the span since the mark and moves it on, and StopTiming adds the remainder.
 */
#include "game/shell/GameTracker.h"

#include "engine/core/Time.h"

namespace {
float Now() {
    return static_cast<float>(Engine::Time::RealtimeSinceStartup());
}
}  // namespace

void GameTracker::Update() {
    if (!isTiming || Engine::Time::TimeScale() <= 0) return;
    const float now = Now();
    playTime += now - startTime;
    startTime = now;
}

void GameTracker::StartTiming() {
    if (isTiming) return;
    isTiming = true;
    playTime = 0;
    startTime = Now();
}

int GameTracker::StopTiming() {
    if (isTiming) {
        playTime += Now() - startTime;
        isTiming = false;
    }
    return static_cast<int>(playTime);
}
