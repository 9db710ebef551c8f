// The frame clock of the current world: scaled and unscaled frame time, the time scale, real time.
// All values are seconds. Headless worlds step a fixed frame time and count it as real time too.
#pragma once

#include <cstdint>

namespace Engine {

struct TimeState {
    double time = 0;              // scaled game time since the world started
    double unscaledTime = 0;      // unscaled time since the world started
    double realtime = 0;          // real time since the world started (equals unscaledTime headless)
    float deltaTime = 0;          // scaled duration of this frame
    float unscaledDeltaTime = 0;  // unscaled duration of this frame
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.1f;  // a longer frame (a stall, a breakpoint) counts as this long
    double fixedTime = 0;           // scaled time reached by the fixed steps
    uint64_t frameCount = 0;        // frames begun; the first frame is 1
    int targetFrameRate = 60;
};

// Static accessors to the current world's clock.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double TimeSinceStart();  // scaled
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values count as 0
    static float FixedDeltaTime();
    static uint64_t FrameCount();
};

class Application {
public:
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();
    // Multi-touch switch; the engine tracks one touch either way.
    static void SetMultiTouchEnabled(bool enabled);
    static bool MultiTouchEnabled();
};

}  // namespace Engine
