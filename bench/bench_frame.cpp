// One frame of 10,000 nodes, each carrying a component that updates every frame.
// Prints ns_per_node: the frame's time divided by the node count.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace {
class Spinner : public Engine::Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += 90.0f * Engine::Time::DeltaTime(); }
};

void BM_FrameOfUpdatingNodes(benchmark::State& state) {
    Engine::Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    Engine::World world;
    Engine::Node* root = Engine::Node::Create("root");
    for (int i = 0; i < count; ++i) Engine::Node::Create("n", root)->AddComponent<Spinner>();
    world.Step();  // Start everything outside the timing
    double ns = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world.Step();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ns_per_node"] = ns / (static_cast<double>(state.iterations()) * count);
}
}  // namespace

BENCHMARK(BM_FrameOfUpdatingNodes)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
