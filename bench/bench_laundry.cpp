// The laundry's soap step: frames while a scripted stroke paints the foam on the close-up, against the
// same screen held still, in one run. Prints ms_per_frame for each and, on the stroke run, the ratio
// (target: painting costs at most 1.25 times a still frame). Frames are drawn offscreen at 1280x720.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "bench/FrameBench.h"
#include "content/Content.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/Player.h"
#include "game/minigames/laundry/RubState.h"

namespace {

// The game from launch to the first close-up with the soap in the hand; built once for both runs.
struct SoapStep {
    SoapStep() {
        Engine::Log::SetEcho(false);
        const auto dir = std::filesystem::temp_directory_path() / "rt-bench-laundry";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Engine::Platform::SetDataDirectory(dir);
        Content::RegisterAll(world);
        world.LoadScene(Content::kFirstScene);
        if (!Content::OpenMiniGame(player, MiniGameName::WashingMiniGame)) return;
        if (!child.FollowHint()) return;
        Engine::Node* garment = nullptr;
        child.WaitUntil([&] {
            garment = child.Find("WashClothesController(Clone)/WashScreen/Outside/Hand/Garment0");
            return garment != nullptr && garment->ActiveInHierarchy();
        });
        child.Wait(1.5);
        if (garment == nullptr) return;
        child.TapAt(Autoplay::InputDriver::CentreOf(garment));
        child.WaitUntil([&] {
            rub = Engine::FindObjectOfType<RubState>();
            return rub != nullptr && rub->IsSoaping();
        });
        child.Wait(0.5);
        if (rub == nullptr || !rub->IsSoaping()) return;
        soap = rub->soap->GetNode();
        suds = Engine::RectTransform::Of(rub->soapImg->GetNode())->WorldRect();
        target = Bench::DrawOffscreen(world, true);
        // Outside the timing: the pictures rasterised at their sizes, the finger down and up once.
        for (int i = 0; i < 120; ++i) world.Step();
        input.PressAt(soap->Position());
        for (int i = 0; i < 30; ++i) input.MoveTo(StrokeAt(i));
        input.ReleaseAt(StrokeAt(30));
        for (int i = 0; i < 60; ++i) world.Step();
        soap = Engine::FindObjectOfType<RubState>()->soap->GetNode();
        ready = rub->IsSoaping();
    }
    // The finger's place at stroke step `i`: back and forth along one row across the middle, which stays
    // below the coverage that ends the step.
    Engine::Vec3 StrokeAt(int i) const {
        const float t = 0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.08f);
        return {suds.x + suds.width * (0.1f + 0.8f * t), suds.y + suds.height * 0.5f, 0};
    }

    Engine::World world{Engine::WorldConfig{true, 1.0f / 60.0f}};
    Autoplay::InputDriver input{world};
    Autoplay::Child child{world, input};
    Autoplay::Player player{world, input, child};
    RubState* rub = nullptr;
    Engine::Node* soap = nullptr;
    Engine::Rect suds;
    std::unique_ptr<Engine::RenderTarget> target;
    bool ready = false;
};

SoapStep& Scene() {
    static SoapStep scene;
    return scene;
}

double stillMs = 0;

void BM_SoapStepStill(benchmark::State& state) {
    SoapStep& s = Scene();
    if (!s.ready) {
        state.SkipWithError("the laundry did not reach its soap step");
        return;
    }
    stillMs = Bench::TimeFrames(state, s.world);
    state.counters["ms_per_frame"] = stillMs;
}

void BM_SoapStepPainting(benchmark::State& state) {
    SoapStep& s = Scene();
    if (!s.ready) {
        state.SkipWithError("the laundry did not reach its soap step");
        return;
    }
    s.input.PressAt(s.soap->Position());
    int i = 0;
    double ms = 0;
    for (auto _ : state) {
        const Engine::Vec3 at = s.StrokeAt(i++);
        auto t0 = std::chrono::steady_clock::now();
        s.input.MoveTo(at);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    s.input.ReleaseAt(s.StrokeAt(i));
    const double painting = ms / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = painting;
    if (stillMs > 0) state.counters["painting_over_still"] = painting / stillMs;
    if (!s.rub->IsSoaping())
        state.SkipWithError("the stroke ended the soap step: the figure is not of painting");
}

}  // namespace

BENCHMARK(BM_SoapStepStill)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_SoapStepPainting)->Unit(benchmark::kMillisecond)->Iterations(300);

BENCHMARK_MAIN();
