// 10,000 pending delayed calls resumed: all are started, then the one frame in which they all come due
// is timed.
// Prints ns_per_call. Two forms: the engine's routine wait on one host each, and the game's
// CoroutineManager delayed call (which also keeps its registry of named routines current).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/DelayCallMaster.h"

namespace {
constexpr float kDelay = 0.5f;
constexpr float kFrame = 1.0f / 60.0f;  // the headless frame time

template <class StartAll>
void RunDueFrame(benchmark::State& state, StartAll startAll) {
    Engine::Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    double ns = 0;
    long fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<Engine::World>();
        Engine::Node* root = Engine::Node::Create("root");
        std::vector<Engine::Component*> hosts;
        for (int i = 0; i < count; ++i) {
            hosts.push_back(
                Engine::Node::Create("host" + std::to_string(i), root)->AddComponent<Engine::Component>());
        }
        startAll(hosts, fired);
        // Up to the frame before they come due; every call must fire in the timed frame.
        world->RunFor(kDelay - kFrame);
        const long before = fired;
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        world->Step();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        if (fired - before != count) state.SkipWithError("the calls did not all come due in the timed frame");
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    if (fired != static_cast<long>(state.iterations()) * count) state.SkipWithError("not every call fired");
    state.counters["ns_per_call"] = ns / (static_cast<double>(state.iterations()) * count);
}

void BM_EngineDelayedCalls(benchmark::State& state) {
    RunDueFrame(state, [](const std::vector<Engine::Component*>& hosts, long& fired) {
        for (Engine::Component* host : hosts) {
            host->StartRoutine(Veko::Common::DelayCallMaster::WaitAndDoIE(kDelay, [&fired] { ++fired; }));
        }
    });
}

void BM_CoroutineManagerDelayedCalls(benchmark::State& state) {
    RunDueFrame(state, [](const std::vector<Engine::Component*>& hosts, long& fired) {
        for (Engine::Component* host : hosts) {
            CoroutineManager::StartNewDelayTime(kDelay - kFrame, host, [&fired] { ++fired; });
        }
    });
}
}  // namespace

BENCHMARK(BM_EngineDelayedCalls)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoroutineManagerDelayedCalls)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
