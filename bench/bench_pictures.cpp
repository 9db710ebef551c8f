// Vector pictures: what one rasterisation of the shell's button costs at two sizes, and what building a
// frame's quads for 20 vector pictures costs when they zoom (their size changes every frame, so the
// sprites pick, and now and then make, rasterisations) against the same pictures held still. Prints
// ms_per_raster, ms_per_frame and ms_worst_frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace {
constexpr int kPictures = 20;

Engine::SpritePtr Button() {
    Engine::Log::SetEcho(false);
    Engine::Sprites::SetAssetsDirectory({});  // the game's assets
    return Engine::Sprites::Get("Shell/button");
}

void Raster(benchmark::State& state) {
    const Engine::SpritePtr button = Button();
    if (!button->vector) {
        state.SkipWithError("no Shell/button.svg in the assets");
        return;
    }
    const int scale = static_cast<int>(state.range(0));
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            Engine::Sprites::Rasterise(*button->vector, 420 * scale, 200 * scale, "bench"));
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ms_per_raster"] = ms;
}

void Frames(benchmark::State& state) {
    const bool zoom = state.range(0) != 0;
    const Engine::SpritePtr button = Button();
    if (!button->vector) {
        state.SkipWithError("no Shell/button.svg in the assets");
        return;
    }
    // Twenty sprites of one picture, each with its own rasterisations.
    std::vector<Engine::SpritePtr> sprites;
    for (int i = 0; i < kPictures; ++i) {
        auto s = std::make_shared<Engine::Sprite>(*button);
        s->vector = std::make_shared<Engine::VectorPicture>(*button->vector);
        sprites.push_back(s);
    }
    Engine::DrawList list;
    double total = 0, worst = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Engine::Sprites::BeginFrame();
        list.Clear();
        // A zoom from 0.5 to 1.5 of the reference size over 120 frames, then again.
        const float scale = zoom ? 0.5f + static_cast<float>(frames % 120) / 120.0f : 0.58f;
        for (int i = 0; i < kPictures; ++i) {
            const float w = 420 * scale, h = 200 * scale, x = static_cast<float>(i * 40);
            const Engine::Vec2 corners[4] = {{x, 0}, {x + w, 0}, {x + w, h}, {x, h}};
            const Engine::SpriteFrame f = sprites[static_cast<size_t>(i)]->At(list.View(), corners);
            list.AddQuad(f.texture, corners, Engine::Color::White(), f.uv);
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        total += ms;
        worst = std::max(worst, ms);
        ++frames;
    }
    state.counters["ms_per_frame"] = total / frames;
    state.counters["ms_worst_frame"] = worst;
    state.counters["rasters_kept"] = static_cast<double>(sprites[0]->vector->rasters.size());
}
}  // namespace

BENCHMARK(Raster)->Arg(1)->Arg(2)->Name("raster/button_420x200_times")->Unit(benchmark::kMillisecond);
BENCHMARK(Frames)->Arg(0)->Name("frame/20_pictures_still")->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(Frames)->Arg(1)->Name("frame/20_pictures_zooming")->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
