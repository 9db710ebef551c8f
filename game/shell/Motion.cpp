/*
 * Turns elapsed time into eased progress and feeds it to a callback once per frame.
 */
#include "game/shell/Motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"

namespace Motion {

float Apply(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutSine:
            return static_cast<float>(0.5 - 0.5 * std::cos(t * std::numbers::pi));
        // Overshoots before settling: t = 0.5 gives u = -0.5 and a result of about 1.09, so
        // `apply` must accept values above 1.
        case Ease::OutBack: {
            constexpr float c = 1.70158f;
            const float u = t - 1;
            return 1 + (c + 1) * u * u * u + c * u * u;
        }
    }
    return t;
}

Engine::Routine Over(float seconds, std::function<void(float)> apply, Engine::Action<> onDone, Ease ease) {
    float t = 0;
    while (t < seconds) {
        apply(Apply(ease, seconds > 0 ? t / seconds : 1));
        co_await Engine::NextFrame();
        t += Engine::Time::DeltaTime();
    }
    // The loop ends short of 1; with zero seconds it is skipped and this is the only call.
    apply(1);
    if (onDone) onDone();
}

}  // namespace Motion
