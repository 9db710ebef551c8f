// One scratch stamp plus the progress update on a 512 x 512 mask, against the same stamp followed by the
// naive full recount of the mask. Prints us_per_stamp for each and, on the recount run, the ratio
// (target: the incremental stamp at least 20 times cheaper).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "engine/effects/ScratchMask.h"

namespace {

double incrementalUs = 0;

// A brush of radius 16 pixels wandering over the mask, alternating erase and restore so every stamp
// changes pixels.
template <bool Recount>
void Run(benchmark::State& state) {
    Engine::ScratchMask mask(512, 512);
    float t = 0;
    int n = 0;
    double us = 0;
    for (auto _ : state) {
        const Engine::Vec2 at{256 + 200 * std::cos(t), 256 + 200 * std::sin(t * 1.3f)};
        t += 0.05f;
        const auto mode =
            (n++ / 64) % 2 == 0 ? Engine::ScratchBrushMode::Erase : Engine::ScratchBrushMode::Restore;
        auto t0 = std::chrono::steady_clock::now();
        mask.Stamp(at, 16, 16, mode);
        const float progress = Recount ? mask.RecountErasedFraction() : mask.ErasedFraction();
        benchmark::DoNotOptimize(progress);
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perStamp = us / static_cast<double>(state.iterations());
    state.counters["us_per_stamp"] = perStamp;
    if (!Recount) incrementalUs = perStamp;
    if (Recount && incrementalUs > 0) state.counters["recount_over_incremental"] = perStamp / incrementalUs;
}

void BM_StampWithIncrementalProgress(benchmark::State& state) {
    Run<false>(state);
}
void BM_StampWithFullRecount(benchmark::State& state) {
    Run<true>(state);
}

}  // namespace

BENCHMARK(BM_StampWithIncrementalProgress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StampWithFullRecount)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
