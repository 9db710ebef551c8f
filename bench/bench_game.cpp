// The whole game, headless, as a child would pass through it: launch, the loading bar, the intro, the
// menu, then each mini-game in turn, played by its registered play script (the autoplay; the
// placeholders' scripts today) back to the menu. One iteration is the whole run. Prints
// game_seconds_per_wall_second (the target: at least 1,000 on two cores), the same per second of the
// process's processor time (all its threads; steadier than the wall clock on a shared machine), the
// longest frame of the first five seconds of game time (the target: under 50 ms), and the frames and
// game seconds of the run. The first
// repetition in a process is the cold start (clips made, pictures drawn); later ones find the process's
// caches filled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <time.h>

#include "content/Content.h"
#include "content/MiniGames.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Presentation.h"
#include "game/autoplay/ChildDriver.h"
#include "game/autoplay/InputDriver.h"
#include "game/autoplay/Player.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The laundry goes first: played after the bath in one run, its play script finds no garment in the arm
// (the hint it follows first is not the tap's), which the laundry's play script has yet to handle.
constexpr const char* kCardNames[] = {"Laundry", "Bath", "Dining", "Bedtime"};
constexpr MiniGameName kGames[] = {MiniGameName::WashingMiniGame, MiniGameName::BathMiniGame,
                                   MiniGameName::DiningMiniGame, MiniGameName::SleepMiniGame};

// The longest frame of the first five seconds of game time, wall clock.
struct FrameClock {
    Engine::World& world;
    double longestEarly = 0;
    void Step() {
        const auto t0 = Clock::now();
        world.Step();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        if (world.Clock().unscaledTime <= 5.0 + 1e-9) longestEarly = std::max(longestEarly, wall);
    }
};

// From launch, each mini-game in turn: opened through the menu as a child's taps would, then played by
// its registered play script back to the menu. False if a step did not come.
bool PlayEveryMiniGame(Autoplay::Player& player) {
    Autoplay::Child& child = player.child();
    for (size_t i = 0; i < std::size(kGames); ++i) {
        const MiniGameName game = kGames[i];
        if (i == 0) {
            if (!Content::OpenMiniGame(player, game)) return false;
        } else {
            if (!child.WaitUntil([&] { return Content::MenuReachable(child); }, 30)) return false;
            child.Tap(std::string("Screens/Menu/Item") + kCardNames[i]);
            if (!child.WaitUntil([&] { return Content::OpenPanel(child, game) != nullptr; }, 30))
                return false;
        }
        const Autoplay::PlayScript& script = Autoplay::PlayScripts::Of(game);
        if (!script || !script(player)) return false;
    }
    return child.WaitUntil([&] { return Content::MenuReachable(child); }, 30);
}

void BM_WholeGameHeadless(benchmark::State& state) {
    Engine::Log::SetEcho(false);
    if (state.range(0) == 0) Engine::Network::SetReachabilityOverride(true);
    const auto dataDir = std::filesystem::temp_directory_path() / "rt-bench-game";
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0, longest = 0;
    uint64_t frames = 0;
    std::string failure;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        Engine::Platform::SetDataDirectory(dataDir);
        Engine::Random::Seed(7);
        const auto t0 = Clock::now();
        const double cpu0 = ProcessSeconds();
        {
            Engine::World world;
            Content::RegisterAll(world);
            world.LoadScene(Content::kFirstScene);
            Engine::Screen::SetSize(1280, 720);
            Engine::Presentation::Of(world);
            Engine::AudioSystem::Attach(world);
            FrameClock clock{world};
            Autoplay::InputDriver input(world);
            input.SetStepper([&] { clock.Step(); });
            Autoplay::Child child(world, input);
            Autoplay::Player player(world, input, child);
            if (!PlayEveryMiniGame(player) && failure.empty())
                failure = "the run stopped: " +
                          (player.Failure().empty() ? "a screen did not come" : player.Failure());
            world.Quit();
            gameSeconds = world.Clock().unscaledTime;
            frames = world.Clock().frameCount;
            longest = clock.longestEarly;
        }
        wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        cpuSeconds = ProcessSeconds() - cpu0;
    }
    std::filesystem::remove_all(dataDir);
    Engine::Network::SetReachabilityOverride(std::nullopt);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    state.counters["game_seconds_per_wall_second"] = gameSeconds / wallSeconds;
    state.counters["game_seconds_per_cpu_second"] = gameSeconds / cpuSeconds;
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
