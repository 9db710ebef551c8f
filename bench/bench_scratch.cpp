// One scratch stamp plus the progress update on a 512 x 512 mask, against the same stamp followed by the
// naive full recount of the mask. Prints us_per_stamp for each and their ratio, recount_over_incremental
// (target: the incremental stamp at least 20 times cheaper).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "engine/effects/ScratchMask.h"

namespace {

// A brush of radius 16 pixels wandering over the mask, alternating erase and restore so every stamp
// changes pixels. Each iteration stamps two masks the same way, one read incrementally and one
// recounted, so both figures and their ratio come from the same moments of the run (and each
// repetition's ratio is its own).
void BM_StampIncrementalAgainstRecount(benchmark::State& state) {
    Engine::ScratchMask incremental(512, 512), recounted(512, 512);
    float t = 0;
    int n = 0;
    double incrementalUs = 0, recountUs = 0;
    for (auto _ : state) {
        const Engine::Vec2 at{256 + 200 * std::cos(t), 256 + 200 * std::sin(t * 1.3f)};
        t += 0.05f;
        const auto mode =
            (n++ / 64) % 2 == 0 ? Engine::ScratchBrushMode::Erase : Engine::ScratchBrushMode::Restore;
        auto t0 = std::chrono::steady_clock::now();
        incremental.Stamp(at, 16, 16, mode);
        benchmark::DoNotOptimize(incremental.ErasedFraction());
        auto t1 = std::chrono::steady_clock::now();
        recounted.Stamp(at, 16, 16, mode);
        benchmark::DoNotOptimize(recounted.RecountErasedFraction());
        auto t2 = std::chrono::steady_clock::now();
        incrementalUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        recountUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["incremental_us_per_stamp"] = incrementalUs / iterations;
    state.counters["recount_us_per_stamp"] = recountUs / iterations;
    state.counters["recount_over_incremental"] = recountUs / incrementalUs;
}

}  // namespace

BENCHMARK(BM_StampIncrementalAgainstRecount)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
