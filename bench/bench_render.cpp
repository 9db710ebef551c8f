// One frame of 500 rotated, alpha-blended 64x64 sprites at 1280x720 through the offscreen software
// target, batched by texture and with batching switched off, in one run. Prints ms_per_frame for both,
// its parts (build_ms, clear_ms, draw_ms) and the threads that drew. The batched run also draws every frame
// with the pixel-by-pixel reference spans (the same pixels) and prints that figure and the ratio of the two,
// measured side by side. BM_OneCoreWork prints the work each span path does in a millisecond on one core, and
// BM_PolygonWeights what each kind of polygon costs a pixel there, against a turned picture's pixel.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "engine/platform/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"

namespace {
constexpr int kWidth = 1280, kHeight = 720, kSprites = 500, kSide = 64;

// A picture of `side` texels a side: a disc fading to its rim, transparent outside it, or with `solid`
// nowhere transparent (every texel blended).
Engine::TexturePtr MakeTexture(int side, bool solid) {
    Engine::TexturePtr t = Engine::Texture::Create(side, side, "bench");
    SDL_Surface* s = t->Surface();
    const float half = static_cast<float>(side) * 0.5f;
    for (int y = 0; y < side; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < side; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half,
                        dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            row[x * 4 + 0] = static_cast<uint8_t>(x * 256 / side);
            row[x * 4 + 1] = static_cast<uint8_t>(y * 256 / side);
            row[x * 4 + 2] = 200;
            row[x * 4 + 3] = d < 1 ? static_cast<uint8_t>(255 * (1 - d * 0.5f)) : solid ? 96 : 0;
        }
    }
    t->MarkChanged();
    return t;
}

// The same picture with every texel opaque, as a background is.
Engine::TexturePtr MakeOpaqueTexture(int side) {
    Engine::TexturePtr t = MakeTexture(side, true);
    SDL_Surface* s = t->Surface();
    for (int y = 0; y < side; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < side; ++x) row[x * 4 + 3] = 255;
    }
    t->MarkChanged();
    return t;
}

Engine::TexturePtr MakeSpriteTexture() {
    return MakeTexture(kSide, false);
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

// What a pixel of each kind of polygon costs on one core, against a pixel of a turned picture: the
// weights of the frame's work estimate (SoftwareRaster.cpp). Each kind draws 32 polygons of 256x256
// pixels, all inside the target (so the pixels drawn are known): a picture of 256x256 texels turned
// (drawn smoothly), flat colours opaque and translucent, and translucent colours shaded across the
// corners; copied pixels are three backgrounds of the target's size drawn upright at their size (tinted
// half-transparent, and opaque at a white tint: copy_white), and shrunk
// ones the same read from pictures of 2.25 texels a pixel (the weight for that many). 20,000
// turned pictures of 3x3 pixels give the cost of a polygon beyond its pixels, and a frame of nothing but the
// clear the cost of a cleared pixel. Each path as BM_OneCoreWork (0 AVX-512 ... 3 the reference); run with
// taskset on one processor.
void BM_PolygonWeights(benchmark::State& state) {
    constexpr Engine::RasterPath kPaths[] = {Engine::RasterPath::kAvx512, Engine::RasterPath::kAvx2,
                                             Engine::RasterPath::kSse2, Engine::RasterPath::kReference};
    const Engine::RasterPath path = kPaths[state.range(0)];
    Engine::Log::SetEcho(false);
    auto target = Engine::RenderTarget::Offscreen(kWidth, kHeight);
    constexpr int kBig = 256, kPolygons = 32, kSmall = 3, kSmalls = 20000;
    const Engine::TexturePtr picture = MakeTexture(kBig, true);
    enum Kind { kCopy, kCopyWhite, kShrunk, kSmooth, kSolid, kBlend, kShaded, kSetUp, kClear, kKinds };
    const char* const names[kKinds] = {"copy",  "copy_white", "shrunk",  "smooth", "solid",
                                       "blend", "shaded",     "polygon", "clear"};
    Engine::DrawList lists[kKinds];
    for (int i = 0; i < kPolygons; ++i) {
        // Centres far enough inside for a turned square of kBig to stay within the target.
        const float x = 190 + static_cast<float>(i % 8) * 128, y = 190 + static_cast<float>(i / 8 % 2) * 340;
        const float h = kBig * 0.5f;
        const Engine::Vec2 upright[4] = {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
        lists[kSmooth].AddSprite(picture, {x, y}, {kBig, kBig}, 30, Engine::Color(1, 1, 1, 0.9f));
        lists[kSolid].AddQuad(nullptr, upright, Engine::Color(0.2f, 0.5f, 0.7f, 1));
        lists[kBlend].AddQuad(nullptr, upright, Engine::Color(0.2f, 0.5f, 0.7f, 0.6f));
        const Engine::DrawVertex shaded[4] = {{upright[0], Engine::Color(1, 0, 0, 0.6f), {0, 0}},
                                              {upright[1], Engine::Color(0, 1, 0, 0.8f), {1, 0}},
                                              {upright[2], Engine::Color(0, 0, 1, 0.6f), {1, 1}},
                                              {upright[3], Engine::Color(1, 1, 0, 0.4f), {0, 1}}};
        const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
        lists[kShaded].AddTriangles(nullptr, shaded, quad);
    }
    // Copied: three backgrounds of the target's size, read from pictures too large for the caches.
    // Shrunk: the same from pictures half as large again each way (2.25 texels a pixel, drawn smoothly).
    const Engine::TexturePtr background = MakeTexture(kWidth, true),
                             large = MakeTexture(kWidth * 3 / 2, true), opaque = MakeOpaqueTexture(kWidth);
    constexpr int kBackgrounds = 3;
    for (int i = 0; i < kBackgrounds; ++i) {
        const Engine::Vec2 whole[4] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
        lists[kCopy].AddQuad(background, whole, Engine::Color(1, 1, 1, 0.9f), {0, 0, 1, 720.0f / kWidth});
        lists[kCopyWhite].AddQuad(opaque, whole, Engine::Color::White(), {0, 0, 1, 720.0f / kWidth});
        lists[kShrunk].AddQuad(large, whole, Engine::Color(1, 1, 1, 0.9f), {0, 0, 1, 720.0f / kWidth});
    }
    const Engine::TexturePtr sprite = MakeSpriteTexture();
    for (int i = 0; i < kSmalls; ++i)
        lists[kSetUp].AddSprite(
            sprite, {static_cast<float>(8 + i * 13 % 1264), static_cast<float>(8 + i * 7 % 704)},
            {kSmall, kSmall}, static_cast<float>(i * 7 % 360), Engine::Color(1, 1, 1, 0.8f));
    double ms[kKinds] = {};
    for (auto _ : state) {
        for (int k = 0; k < kKinds; ++k) {
            const auto t0 = std::chrono::steady_clock::now();
            const Engine::RenderStats stats = Engine::RasterizeDrawList(
                target->Surface(), lists[k], true,
                k == kClear ? std::optional<uint32_t>(0xFF336699u) : std::nullopt, path);
            ms[k] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (stats.threads != 1)
                state.SkipWithError("drawn by more than one thread: run on one processor");
        }
    }
    constexpr double kArea = static_cast<double>(kPolygons) * kBig * kBig;
    const double smoothPixelMs = ms[kSmooth] / kArea;
    state.counters["smooth_pixels_per_ms"] = 1 / (smoothPixelMs / static_cast<double>(state.iterations()));
    for (int k = 0; k < kKinds; ++k) {
        double weight = ms[k] / kArea / smoothPixelMs;
        if (k == kCopy || k == kCopyWhite || k == kShrunk)
            weight = ms[k] / (static_cast<double>(kBackgrounds) * kWidth * kHeight) / smoothPixelMs;
        if (k == kSetUp)
            weight = (ms[k] / smoothPixelMs - static_cast<double>(kSmalls) * kSmall * kSmall) / kSmalls;
        if (k == kClear) weight = ms[k] / (static_cast<double>(kWidth) * kHeight) / smoothPixelMs;
        state.counters[std::string(names[k]) + "_weight"] = weight;
    }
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
BENCHMARK(BM_PolygonWeights)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlSoftwareFrame_Batched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlSoftwareFrame_Unbatched)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
