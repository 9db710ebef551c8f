// 5,000 live particles (ten systems of 500, long lifetimes, gravity, colour and size over life) simulated
// and turned into quads each frame. Prints ms_per_frame (target: under 3 ms including drawing, which the
// renderer adds later; this measures simulation and quad building).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/World.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/Log.h"

namespace {

void BM_Update5000Particles(benchmark::State& state) {
    Engine::Log::SetEcho(false);
    Engine::World world;
    std::vector<Engine::ParticleSystem*> systems;
    for (int i = 0; i < 10; ++i) {
        auto* ps = Engine::Node::Create("fx")->AddComponent<Engine::ParticleSystem>();
        ps->def.rateOverTime = 0;
        ps->def.maxParticles = 500;
        ps->def.startLifetime = 1e6f;
        ps->def.startSpeed = {0.5f, 2};
        ps->def.startRotation = {0, 360};
        ps->def.angularVelocity = {-90, 90};
        ps->def.gravity = {0, -0.1f};
        ps->def.shape = Engine::EmitShape::Circle;
        ps->def.colorOverLifetimeEnd = Engine::Color(1, 1, 1, 0);
        ps->def.sizeOverLifetimeEnd = 2;
        ps->Play();
        ps->Emit(500);
        systems.push_back(ps);
    }
    world.Step();
    double ms = 0;
    size_t live = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world.Step();
        size_t quads = 0;
        for (auto* ps : systems) quads += ps->Quads().size();
        benchmark::DoNotOptimize(quads);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    for (auto* ps : systems) live += ps->ParticleCount();
    state.counters["ms_per_frame"] = ms / static_cast<double>(state.iterations());
    state.counters["live_particles"] = static_cast<double>(live);
}

}  // namespace

BENCHMARK(BM_Update5000Particles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
