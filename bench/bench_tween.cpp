// 10,000 concurrent float tweens with eases, advanced frame by frame: the engine's library and, in the
// same run, Debian's tweeny on the same workload. Two workloads: ten eases mixed (each tween its own,
// round robin: the realistic case) and one ease (OutQuad) for all. Prints ns_per_tween_update for each
// and the ratios (tweeny's time over ours: 4 or more with the eases mixed meets the target).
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

// The best ns per tween update seen, by workload ([0] mixed eases, [1] one ease), over every run of a
// benchmark (repetitions included): the machine is shared, and the least disturbed run is the figure.
double gEngineNs[2] = {0, 0};
double gTweenyNs[2] = {0, 0};
void KeepBest(double& best, double ns) {
    best = best > 0 ? std::min(best, ns) : ns;
}

template <class Frame>
double TimeFrames(benchmark::State& state, Frame frame) {
    double ns = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perTween = ns / (static_cast<double>(state.iterations()) * kTweens);
    state.counters["ns_per_tween_update"] = perTween;
    return perTween;
}

// state.range(0): 0 mixed eases, 1 one ease.
int EaseKind(const benchmark::State& state, int i) {
    return state.range(0) == 0 ? i % kEaseKinds : 1;
}

void BM_EngineFloatTweens(benchmark::State& state) {
    Engine::Tweens::Clear();
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* slot = &values[static_cast<size_t>(i)];
        Engine::Tweens::To([slot] { return *slot; }, [slot](float v) { *slot = v; }, 1.0f, kDurationSeconds)
            .SetEase(kEases[EaseKind(state, i)])
            .SetLoops(-1, Engine::LoopType::Restart);
    }
    KeepBest(gEngineNs[state.range(0)],
             TimeFrames(state, [] { Engine::Tweens::Update(kFrameSeconds, kFrameSeconds); }));
    if (Engine::Tweens::ActiveCount() != kTweens) state.SkipWithError("tweens ended early");
    benchmark::DoNotOptimize(values.data());
    Engine::Tweens::Clear();
}

void BM_TweenyFloatTweens(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) tweens.push_back(TweenyWithEase(EaseKind(state, i)));
    KeepBest(gTweenyNs[state.range(0)], TimeFrames(state, [&] {
                 for (size_t i = 0; i < tweens.size(); ++i) {
                     values[i] = tweens[i].step(kFrameMs);
                     if (tweens[i].progress() >= 1.0f) tweens[i].seek(0);  // loop, as the engine's tweens do
                 }
             }));
    benchmark::DoNotOptimize(values.data());
}
}  // namespace

BENCHMARK(BM_EngineFloatTweens)->Arg(0)->Arg(1)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenyFloatTweens)->Arg(0)->Arg(1)->Repetitions(5)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* const workloads[2] = {"ten eases mixed", "one ease"};
    for (int w = 0; w < 2; ++w) {
        if (gEngineNs[w] <= 0 || gTweenyNs[w] <= 0) continue;
        std::printf("%s: engine %.2f ns, tweeny %.2f ns per tween update; ratio (tweeny / engine) %.2fx\n",
                    workloads[w], gEngineNs[w], gTweenyNs[w], gTweenyNs[w] / gEngineNs[w]);
    }
    return 0;
}
