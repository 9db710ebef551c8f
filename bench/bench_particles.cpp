// 5,000 live particles: ten looping systems of 500 at the centre of the screen, each emitting faster than
// its particles die so it stays full, with spin, gravity, colour and size over life. The work is the same
// in every frame: the systems are run until their oldest particles have died before timing starts, and
// no particle lives long enough to leave the screen, and the random generator is seeded, so every run
// covers the same pixels. Two figures, each ms_per_frame: simulated and turned
// into quads; and the same drawn through the draw list into a 1280x720 offscreen target (the target:
// under 3 ms).
#include <benchmark/benchmark.h>

#include "bench/FrameBench.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/effects/Drawers.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"

namespace {

void Run5000Particles(benchmark::State& state, bool draw) {
    Engine::Log::SetEcho(false);
    // One seed for every run and repetition: the same particles, so the same pixels to cover.
    Engine::Random::Seed(20261224);
    Engine::World world;
    auto target = Bench::DrawOffscreen(world, draw);
    std::vector<Engine::ParticleSystem*> systems;
    for (int i = 0; i < 10; ++i) {
        Engine::Node* fx = Engine::Node::Create("fx");
        auto* ps = fx->AddComponent<Engine::ParticleSystem>();
        if (draw) fx->AddComponent<Engine::ParticleDrawer>();
        ps->def.loop = true;
        ps->def.rateOverTime = 600;
        ps->def.maxParticles = 500;
        ps->def.startLifetime = {1.5f, 2};
        ps->def.startSpeed = {0.5f, 2};
        ps->def.startRotation = {0, 360};
        ps->def.angularVelocity = {-90, 90};
        ps->def.gravity = {0, -0.1f};
        ps->def.shape = Engine::EmitShape::Circle;
        ps->def.colorOverLifetimeEnd = Engine::Color(1, 1, 1, 0);
        ps->def.sizeOverLifetimeStart = 0.8f;
        ps->def.sizeOverLifetimeEnd = 1.2f;
        ps->Play();
        ps->Emit(500);
        systems.push_back(ps);
    }
    for (int frame = 0; frame < 150; ++frame) world.Step();
    // Building the quads is part of the frame's work whether or not they are drawn.
    auto buildQuads = [&systems] {
        size_t quads = 0;
        for (auto* ps : systems) quads += ps->Quads().size();
        benchmark::DoNotOptimize(quads);
    };
    const double ms = Bench::TimeFrames(state, world, buildQuads);
    size_t live = 0, onScreen = 0;
    // Pixels the quads cover at 1280x720 with the camera's 10 world units of height: what drawing costs.
    double pixels = 0;
    const double pixelsPerUnit = 720.0 / 10.0;
    for (auto* ps : systems) {
        live += ps->ParticleCount();
        for (const auto& q : ps->Quads()) {
            const Engine::Vec2 a = q.corners[1] - q.corners[0], b = q.corners[3] - q.corners[0];
            pixels += std::fabs(a.x * b.y - a.y * b.x) * pixelsPerUnit * pixelsPerUnit;
            const Engine::Vec2 c = (q.corners[0] + q.corners[2]) * 0.5f;
            if (std::fabs(c.x) < 640 / pixelsPerUnit && std::fabs(c.y) < 5) ++onScreen;
        }
    }
    state.counters["covered_pixels"] = pixels;
    state.counters["on_screen"] = static_cast<double>(onScreen);
    state.counters["ms_per_frame"] = ms;
    state.counters["live_particles"] = static_cast<double>(live);
}

void BM_Update5000Particles(benchmark::State& state) {
    Run5000Particles(state, false);
}
void BM_UpdateAndDraw5000Particles(benchmark::State& state) {
    Run5000Particles(state, true);
}

}  // namespace

BENCHMARK(BM_Update5000Particles)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_UpdateAndDraw5000Particles)->Unit(benchmark::kMillisecond)->Iterations(200);

BENCHMARK_MAIN();
