// The whole game, headless, as a child would pass through it: launch, the loading bar, the intro, the
// menu, then each mini-game in turn (five seconds of play; the panels are placeholders today) and back
// to the menu. One iteration is the whole run. Prints game_seconds_per_wall_second (the target: at
// least 1,000 on two cores), the longest frame of the first five seconds of game time (the target:
// under 50 ms), and the frames and game seconds of the run. The first repetition in a process is the
// cold start (clips made, pictures drawn); later ones find the process's caches filled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "content/Content.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"

namespace {

using Clock = std::chrono::steady_clock;

Engine::Node* Find(Engine::World& world, const std::string& path) {
    const size_t slash = path.find('/');
    for (Engine::Scene* scene : world.LoadedScenes()) {
        for (Engine::Node* root : scene->Roots()) {
            if (root->name != path.substr(0, slash)) continue;
            return slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

bool Shown(Engine::World& world, const std::string& path) {
    Engine::Node* n = Find(world, path);
    return n != nullptr && n->ActiveInHierarchy();
}

// A press and release at the centre of the node's rectangle, as the app's --tap does.
void Tap(Engine::World& world, Engine::Node* node) {
    Engine::Vec3 at = node->Position();
    if (const Engine::RectTransform* rt = Engine::RectTransform::Of(node)) {
        const Engine::Rect r = rt->LocalRect();
        at = node->TransformPoint({r.Center().x, r.Center().y, 0});
    }
    const Engine::Canvas* canvas = node->GetComponentInParent<Engine::Canvas>();
    const Engine::Vec2 screen =
        canvas != nullptr && canvas->IsOverlay() ? at.xy() : Engine::Camera::WorldToScreen(at);
    auto& events = Engine::Presentation::Of(world).Events();
    events.QueuePress(screen);
    events.QueueRelease(screen);
}

// The quit button of the mini-game panel on show, if any.
Engine::Node* PanelQuit(Engine::World& world) {
    Engine::Node* hud = Find(world, "HUDSystem");
    if (hud == nullptr) return nullptr;
    for (size_t i = 0; i < hud->ChildCount(); ++i) {
        Engine::Node* panel = hud->GetChild(i);
        if (panel->IsDestroyed() || !panel->ActiveInHierarchy()) continue;
        if (Engine::Node* quit = panel->Find("QuitButton"); quit && quit->ActiveInHierarchy()) return quit;
    }
    return nullptr;
}

struct Run {
    Engine::World& world;
    double longestEarlyFrame = 0;  // seconds of wall clock, within the first 5 s of game time
    bool failed = false;

    void Step() {
        const auto t0 = Clock::now();
        world.Step();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        if (world.Clock().unscaledTime <= 5.0 + 1e-9) longestEarlyFrame = std::max(longestEarlyFrame, wall);
    }
    // Steps until `done`; every half second, `act` (a tap, which the curtain may swallow until it lifts).
    void Until(const std::function<bool()>& done, const std::function<void()>& act = {}) {
        const double give = world.Clock().unscaledTime + 30;
        double nextAct = world.Clock().unscaledTime;
        while (!done()) {
            if (world.Clock().unscaledTime > give) {
                failed = true;
                return;
            }
            if (act && world.Clock().unscaledTime >= nextAct) {
                act();
                nextAct = world.Clock().unscaledTime + 0.5;
            }
            Step();
        }
    }
    void For(double seconds) {
        const double end = world.Clock().unscaledTime + seconds;
        while (world.Clock().unscaledTime + 1e-9 < end) Step();
    }
};

// state.range(0): 1 asks the network for real each time the game checks the connection, as the game
// does; 0 answers "reachable" without asking, to show what the rest of the game costs.
void BM_WholeGameHeadless(benchmark::State& state) {
    Engine::Log::SetEcho(false);
    if (state.range(0) == 0) Engine::Network::SetReachabilityOverride(true);
    const auto dataDir = std::filesystem::temp_directory_path() / "rt-bench-game";
    double gameSeconds = 0, wallSeconds = 0, longest = 0;
    uint64_t frames = 0;
    bool failed = false;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        Engine::Platform::SetDataDirectory(dataDir);
        Engine::Random::Seed(7);
        const auto t0 = Clock::now();
        {
            Engine::World world;
            Content::RegisterAll(world);
            world.LoadScene(Content::kFirstScene);
            Engine::Screen::SetSize(1280, 720);
            Engine::Presentation::Of(world);
            Engine::AudioSystem::Attach(world);
            Run run{world};
            auto menuUp = [&] { return Shown(world, "Screens/Menu") && PanelQuit(world) == nullptr; };
            run.Until([&] { return Shown(world, "Screens/Intro/PlayButton"); });
            run.Until(menuUp, [&] {
                if (Engine::Node* play = Find(world, "Screens/Intro/PlayButton")) Tap(world, play);
            });
            for (const char* item : {"ItemBath", "ItemLaundry", "ItemDining", "ItemBedtime"}) {
                run.Until([&] { return PanelQuit(world) != nullptr; },
                          [&] {
                              if (Engine::Node* n = Find(world, std::string("Screens/Menu/") + item))
                                  Tap(world, n);
                          });
                run.For(5);
                run.Until(menuUp, [&] {
                    if (Engine::Node* quit = PanelQuit(world)) Tap(world, quit);
                });
                run.For(1);
            }
            world.Quit();
            gameSeconds = world.Clock().unscaledTime;
            frames = world.Clock().frameCount;
            longest = run.longestEarlyFrame;
            failed = failed || run.failed;
        }
        wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    std::filesystem::remove_all(dataDir);
    Engine::Network::SetReachabilityOverride(std::nullopt);
    if (failed) state.SkipWithError("the run did not reach a screen it waited for");
    state.counters["game_seconds_per_wall_second"] = gameSeconds / wallSeconds;
    state.counters["longest_frame_first_5s_ms"] = longest * 1000;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["game_seconds"] = gameSeconds;
}

}  // namespace

BENCHMARK(BM_WholeGameHeadless)
    ->ArgName("asks_network")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
