// One frame of 500 rotated, alpha-blended 64x64 sprites at 1280x720 through the offscreen software
// target, batched by texture and with batching switched off, in one run. Prints ms_per_frame for both,
// its parts (build_ms, clear_ms, draw_ms) and the threads that drew. The batched run also draws every frame
// with the pixel-by-pixel reference spans (the same pixels) and prints that figure and the ratio of the two,
// measured side by side. BM_OneCoreWork prints the work each span path does in a millisecond on one core.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"

namespace {
constexpr int kWidth = 1280, kHeight = 720, kSprites = 500, kSide = 64;

Engine::TexturePtr MakeSpriteTexture() {
    Engine::TexturePtr t = Engine::Texture::Create(kSide, kSide, "bench");
    SDL_Surface* s = t->Surface();
    for (int y = 0; y < kSide; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < kSide; ++x) {
            const float dx = (static_cast<float>(x) - 31.5f) / 32.0f,
                        dy = (static_cast<float>(y) - 31.5f) / 32.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            row[x * 4 + 0] = static_cast<uint8_t>(x * 4);
            row[x * 4 + 1] = static_cast<uint8_t>(y * 4);
            row[x * 4 + 2] = 200;
            row[x * 4 + 3] = d < 1 ? static_cast<uint8_t>(255 * (1 - d * 0.5f)) : 0;
        }
    }
    t->MarkChanged();
    return t;
}

void BuildFrame(Engine::DrawList& list, const Engine::TexturePtr& texture) {
    list.Clear();
    for (int i = 0; i < kSprites; ++i) {
        const float x = static_cast<float>((i * 97) % kWidth), y = static_cast<float>((i * 61) % kHeight);
        list.AddSprite(texture, {x, y}, {kSide, kSide}, static_cast<float>(i * 7 % 360),
                       Engine::Color(1, 1, 1, 0.8f));
    }
}

void RunFrames(benchmark::State& state, bool batched, bool sdlSoftware, bool withReference = false) {
    Engine::Log::SetEcho(false);
    auto target = Engine::RenderTarget::Offscreen(kWidth, kHeight, sdlSoftware);
    if (!target) {
        state.SkipWithError("no software renderer");
        return;
    }
    Engine::TexturePtr texture = MakeSpriteTexture();
    Engine::DrawList list;
    double ms = 0, referenceMs = 0, buildMs = 0, clearMs = 0, drawMs = 0;
    Engine::RenderStats stats;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto since = [](Clock::time_point t) {
            return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        };
        auto t0 = Clock::now();
        BuildFrame(list, texture);
        buildMs += since(t0);
        auto t1 = Clock::now();
        target->Clear(Engine::Color::Hex(0x336699));
        clearMs += since(t1);
        t1 = Clock::now();
        stats = target->Draw(list, batched);
        target->Flush();
        drawMs += since(t1);
        ms += since(t0);
        if (withReference) {
            t0 = Clock::now();
            BuildFrame(list, texture);
            target->Clear(Engine::Color::Hex(0x336699));
            Engine::RasterizeDrawList(target->Surface(), list, batched, std::nullopt,
                                      Engine::RasterPath::kReference);
            referenceMs += since(t0);
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = ms / n;
    // Where a frame's time goes: making the list, clearing the target, drawing the list.
    state.counters["build_ms"] = buildMs / n;
    state.counters["clear_ms"] = clearMs / n;
    state.counters["draw_ms"] = drawMs / n;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["threads"] = stats.threads;
    if (withReference) {
        state.counters["reference_ms_per_frame"] = referenceMs / n;
        state.counters["reference_over_fast"] = referenceMs / ms;
    }
}

void BM_SoftwareFrame_Batched(benchmark::State& state) {
    RunFrames(state, true, false, true);
}
void BM_SoftwareFrame_Unbatched(benchmark::State& state) {
    RunFrames(state, false, false);
}
// The frame's work (RenderStats::work) over its draw time, cleared and drawn on one core by each path
// (0 AVX-512, 1 AVX2, 2 SSE2, 3 the reference; one the processor lacks draws with the next one down):
// the figures PixelsPerMillisecond gives. Run with taskset on one processor.
void BM_OneCoreWork(benchmark::State& state) {
    constexpr Engine::RasterPath kPaths[] = {Engine::RasterPath::kAvx512, Engine::RasterPath::kAvx2,
                                             Engine::RasterPath::kSse2, Engine::RasterPath::kReference};
    const Engine::RasterPath path = kPaths[state.range(0)];
    Engine::Log::SetEcho(false);
    auto target = Engine::RenderTarget::Offscreen(kWidth, kHeight);
    Engine::TexturePtr texture = MakeSpriteTexture();
    Engine::DrawList list;
    BuildFrame(list, texture);
    Engine::RenderStats stats;
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        stats = Engine::RasterizeDrawList(target->Surface(), list, true, 0xFF336699u, path);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    if (stats.threads != 1) state.SkipWithError("drawn by more than one thread: run on one processor");
    state.counters["work_per_ms"] = stats.work * static_cast<double>(state.iterations()) / ms;
    state.counters["ms_per_frame"] = ms / static_cast<double>(state.iterations());
    state.counters["estimate_per_ms"] = Engine::PixelsPerMillisecond(path);
}

// The same frame through SDL's own software renderer, for comparison.
void BM_SdlSoftwareFrame_Batched(benchmark::State& state) {
    RunFrames(state, true, true);
}
void BM_SdlSoftwareFrame_Unbatched(benchmark::State& state) {
    RunFrames(state, false, true);
}
}  // namespace

BENCHMARK(BM_SoftwareFrame_Batched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrame_Unbatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCoreWork)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlSoftwareFrame_Batched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlSoftwareFrame_Unbatched)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
