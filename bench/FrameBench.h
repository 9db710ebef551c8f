// Shared by the frame benchmarks: an optional 1280x720 offscreen target that the world draws into each
// frame, and the timing of whole frames.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/Presentation.h"

namespace Bench {

// With `draw`, every frame of `world` is drawn into a new offscreen target, returned to keep it alive.
inline std::unique_ptr<Engine::RenderTarget> DrawOffscreen(Engine::World& world, bool draw) {
    if (!draw) return nullptr;
    Engine::Screen::SetSize(1280, 720);
    auto target = Engine::RenderTarget::Offscreen(1280, 720);
    Engine::Presentation::Of(world).SetTarget(target.get());
    return target;
}

// Steps one frame per benchmark iteration, then runs `afterStep` inside the timing; returns the mean
// frame time in milliseconds.
template <class AfterStep>
double TimeFrames(benchmark::State& state, Engine::World& world, AfterStep afterStep) {
    double ms = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world.Step();
        afterStep();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    return ms / static_cast<double>(state.iterations());
}

inline double TimeFrames(benchmark::State& state, Engine::World& world) {
    return TimeFrames(state, world, [] {});
}

}  // namespace Bench
