// 10,000 concurrent float tweens with eases, advanced frame by frame: the engine's library and, side by
// side in the same benchmark, Debian's tweeny on the same workload. Two workloads: ten eases mixed (each
// tween its own, round robin: the realistic case) and one ease (OutQuad) for all. The two libraries take
// turns, a round of 64 frames each, within every repetition (see BM_FloatTweensSideBySide); each
// repetition gives both figures and their ratio. Prints, per workload, the medians of the ns per tween
// update and of the ratios over five repetitions (tweeny's time over ours: 4 or more with the eases
// mixed meets the target), and the lowest ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>  // tweeny's headers use the fixed-width types without including this
#include <cstdio>
#include <vector>

#include <tweeny/tweeny.h>

#include "engine/tween/Tween.h"

namespace {
constexpr int kTweens = 10000;
constexpr float kFrameSeconds = 0.016f;
constexpr int32_t kFrameMs = 16;
constexpr float kDurationSeconds = 2.0f;
constexpr uint16_t kDurationMs = 2000;

constexpr Engine::Ease kEases[] = {Engine::Ease::Linear,   Engine::Ease::OutQuad,   Engine::Ease::InOutQuad,
                                   Engine::Ease::OutCubic, Engine::Ease::InOutSine, Engine::Ease::OutExpo,
                                   Engine::Ease::OutCirc,  Engine::Ease::OutBack,   Engine::Ease::OutElastic,
                                   Engine::Ease::OutBounce};
constexpr int kEaseKinds = static_cast<int>(std::size(kEases));

tweeny::tween<float> TweenyWithEase(int kind) {
    auto t = tweeny::from(0.0f).to(1.0f).during(kDurationMs);
    switch (kind) {
        case 0:
            t.via(tweeny::easing::linear);
            break;
        case 1:
            t.via(tweeny::easing::quadraticOut);
            break;
        case 2:
            t.via(tweeny::easing::quadraticInOut);
            break;
        case 3:
            t.via(tweeny::easing::cubicOut);
            break;
        case 4:
            t.via(tweeny::easing::sinusoidalInOut);
            break;
        case 5:
            t.via(tweeny::easing::exponentialOut);
            break;
        case 6:
            t.via(tweeny::easing::circularOut);
            break;
        case 7:
            t.via(tweeny::easing::backOut);
            break;
        case 8:
            t.via(tweeny::easing::elasticOut);
            break;
        default:
            t.via(tweeny::easing::bounceOut);
            break;
    }
    return t;
}

// Both libraries run side by side in one benchmark per workload: each iteration steps the engine's
// tweens for a round of frames, then tweeny's for as many, and a repetition's ratio is taken between its
// own two sums. The machine is shared and its speed swings by half within seconds; measured side by
// side, both libraries see the same swings. The first frame after each switch warms the caches again
// and is not counted.
constexpr int kFramesPerRound = 64;

struct Figures {
    std::vector<double> engineNs, tweenyNs, ratio;  // one of each per repetition
};
Figures gFigures[2];  // [0] mixed eases, [1] one ease

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Runs `frame` once untimed, then kFramesPerRound times timed; returns the timed nanoseconds.
template <class Frame>
double TimeRound(Frame& frame) {
    frame();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) frame();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

// state.range(0): 0 mixed eases, 1 one ease.
int EaseKind(const benchmark::State& state, int i) {
    return state.range(0) == 0 ? i % kEaseKinds : 1;
}

void BM_FloatTweensSideBySide(benchmark::State& state) {
    // The engine: every tween through the public API, a getter and a setter lambda each.
    Engine::Tweens::Clear();
    std::vector<float> engineValues(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* slot = &engineValues[static_cast<size_t>(i)];
        Engine::Tweens::To([slot] { return *slot; }, [slot](float v) { *slot = v; }, 1.0f, kDurationSeconds)
            .SetEase(kEases[EaseKind(state, i)])
            .SetLoops(-1, Engine::LoopType::Restart);
    }
    auto engineFrame = [] { Engine::Tweens::Update(kFrameSeconds, kFrameSeconds); };

    std::vector<float> tweenyValues(kTweens, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) tweens.push_back(TweenyWithEase(EaseKind(state, i)));
    auto tweenyFrame = [&] {
        for (size_t i = 0; i < tweens.size(); ++i) {
            tweenyValues[i] = tweens[i].step(kFrameMs);
            if (tweens[i].progress() >= 1.0f) tweens[i].seek(0);  // loop, as the engine's tweens do
        }
    };

    double engineNs = 0;
    double tweenyNs = 0;
    for (auto _ : state) {
        engineNs += TimeRound(engineFrame);
        tweenyNs += TimeRound(tweenyFrame);
    }
    if (Engine::Tweens::ActiveCount() != kTweens) state.SkipWithError("tweens ended early");
    benchmark::DoNotOptimize(engineValues.data());
    benchmark::DoNotOptimize(tweenyValues.data());
    Engine::Tweens::Clear();

    const double updates = static_cast<double>(state.iterations()) * kFramesPerRound * kTweens;
    Figures& figures = gFigures[state.range(0)];
    figures.engineNs.push_back(engineNs / updates);
    figures.tweenyNs.push_back(tweenyNs / updates);
    figures.ratio.push_back(tweenyNs / engineNs);
    state.counters["engine_ns"] = engineNs / updates;
    state.counters["tweeny_ns"] = tweenyNs / updates;
    state.counters["ratio"] = tweenyNs / engineNs;
}
}  // namespace

// A fixed count of rounds (about half a second a repetition), so that every call is a repetition.
BENCHMARK(BM_FloatTweensSideBySide)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(40)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* const workloads[2] = {"ten eases mixed", "one ease"};
    for (int w = 0; w < 2; ++w) {
        const Figures& f = gFigures[w];
        if (f.ratio.empty()) continue;
        std::printf(
            "%s: engine %.2f ns, tweeny %.2f ns per tween update; ratio (tweeny / engine) %.2fx"
            " (median of %zu side-by-side repetitions, lowest %.2fx)\n",
            workloads[w], Median(f.engineNs), Median(f.tweenyNs), Median(f.ratio), f.ratio.size(),
            *std::min_element(f.ratio.begin(), f.ratio.end()));
    }
    return 0;
}
