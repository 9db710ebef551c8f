// The game's own screens through the offscreen rasteriser at 1280x720: the intro, the menu, the album and
// the moments each mini-game's play script names, each caught once as a frame's draw list while the whole
// game runs headless (its pictures copied as they were then), then redrawn. For each screen it prints the
// frame's work estimate (and the one-core time it expects), the threads the rasteriser chose for it, its draw
// time on one core (this thread confined to the first of the process's processors) and with the threads
// chosen, measured side by side in one run, and their ratio. Run on the two processors measured:
//   taskset -c 4,5 build/release/bench/bench_screens
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <sched.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/Content.h"
#include "content/MiniGames.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"
#include "engine/ui/Presentation.h"
#include "game/autoplay/ChildDriver.h"
#include "game/autoplay/InputDriver.h"
#include "game/autoplay/Player.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Screen {
    std::string name;
    Engine::DrawList list;
    Engine::Color background;
};

// A picture's pixels as they are now, in a texture of its own, so that the game changing the picture
// later does not change the frame caught. Null when the picture has no pixels (the frame skips it).
Engine::TexturePtr CopyOf(const Engine::Texture& picture) {
    SDL_Surface* from = picture.Surface();
    if (from == nullptr) return nullptr;
    Engine::TexturePtr copy = Engine::Texture::Create(from->w, from->h, picture.Name());
    SDL_Surface* to = copy->Surface();
    for (int y = 0; y < from->h; ++y)
        std::memcpy(static_cast<uint8_t*>(to->pixels) + y * to->pitch,
                    static_cast<const uint8_t*>(from->pixels) + y * from->pitch,
                    static_cast<size_t>(from->w) * 4);
    copy->MarkChanged();
    return copy;
}

// The scene's frame as it would be drawn now (every picture at the size it is drawn at, as a frame shows
// them once settled), with copies of its pictures.
Screen Catch(Engine::World& world, std::string name) {
    Engine::DrawList live;
    Engine::Presentation::Of(world).BuildDrawList(live, true);
    Screen screen{std::move(name), {}, Engine::Camera::Background()};
    std::unordered_map<const Engine::Texture*, Engine::TexturePtr> copies;
    int clip = -1;
    for (const Engine::DrawList::Command& c : live.Commands()) {
        Engine::TexturePtr texture;
        if (c.texture) {
            auto [at, fresh] = copies.try_emplace(c.texture.get());
            if (fresh) at->second = CopyOf(*c.texture);
            if (!at->second) continue;
            texture = at->second;
        }
        if (c.clip != clip) {
            if (clip >= 0) screen.list.PopClip();
            if (c.clip >= 0) screen.list.PushClip(live.Clips()[static_cast<size_t>(c.clip)]);
            clip = c.clip;
        }
        screen.list.SetSortKey(c.key);
        screen.list.AddTriangles(texture, {live.Vertices().data() + c.firstVertex, c.vertexCount},
                                 {live.Indices().data() + c.firstIndex, c.indexCount});
    }
    if (clip >= 0) screen.list.PopClip();
    return screen;
}

constexpr const char* kCardNames[] = {"Laundry", "Bath", "Dining", "Bedtime"};
constexpr const char* kGameNames[] = {"laundry", "bath", "dining", "bedtime"};
constexpr MiniGameName kGames[] = {MiniGameName::WashingMiniGame, MiniGameName::BathMiniGame,
                                   MiniGameName::DiningMiniGame, MiniGameName::SleepMiniGame};

// The whole game from launch, played as bench_game plays it, with the album looked at from the menu; the
// screens caught on the way.
struct GameScreens {
    GameScreens() {
        Engine::Log::SetEcho(false);
        Engine::Network::SetReachabilityOverride(true);
        const auto dir = std::filesystem::temp_directory_path() / "rt-bench-screens";
        std::filesystem::remove_all(dir);
        Engine::Platform::SetDataDirectory(dir);
        Engine::Random::Seed(7);
        Content::RegisterAll(world);
        world.LoadScene(Content::kFirstScene);
        Engine::Screen::SetSize(kWidth, kHeight);
        Engine::Presentation::Of(world);
        Engine::AudioSystem::Attach(world);
        input.SetStepper([this] {
            world.Step();
            // A moment the play script names: the frame after it (the menu each ends on is caught once,
            // on the way in).
            for (; noted < player.Shots().size(); ++noted) {
                const std::string& shot = player.Shots()[noted];
                if (shot != "menu") screens.push_back(Catch(world, game + " " + shot));
            }
        });
        if (!Play()) failure = "the run stopped: " + (player.Failure().empty() ? why : player.Failure());
        std::filesystem::remove_all(dir);
    }

    bool Reached(const char* path, const char* what) {
        if (child.WaitUntil(
                [&] {
                    Engine::Node* n = child.Find(path);
                    return n != nullptr && child.Reachable(n);
                },
                30)) {
            child.Wait(1);  // what comes in has come in
            return true;
        }
        why = std::string(what) + " did not come";
        return false;
    }

    bool Play() {
        if (!Reached("Screens/Intro/PlayButton", "the intro")) return false;
        screens.push_back(Catch(world, "intro"));
        child.Tap("Screens/Intro/PlayButton");
        if (!Reached("Screens/Menu/ItemLaundry", "the menu")) return false;
        screens.push_back(Catch(world, "menu"));
        child.Tap("Screens/Menu/AlbumButton");
        if (!Reached("Screens/Album/QuitButton", "the album")) return false;
        screens.push_back(Catch(world, "album"));
        child.Tap("Screens/Album/QuitButton");
        for (size_t i = 0; i < std::size(kGames); ++i) {
            if (!Reached("Screens/Menu/ItemLaundry", "the menu")) return false;
            noted = player.Shots().size();
            game = kGameNames[i];
            child.Tap(std::string("Screens/Menu/Item") + kCardNames[i]);
            if (!child.WaitUntil([&] { return Content::OpenPanel(child, kGames[i]) != nullptr; }, 30)) {
                why = game + " did not open";
                return false;
            }
            const Autoplay::PlayScript& script = Autoplay::PlayScripts::Of(kGames[i]);
            if (!script || !script(player)) return false;
        }
        return true;
    }

    Engine::World world;
    Autoplay::InputDriver input{world};
    Autoplay::Child child{world, input};
    Autoplay::Player player{world, input, child};
    std::vector<Screen> screens;
    std::string game, why, failure;
    size_t noted = 0;
};

void DrawScreen(benchmark::State& state, const Screen& screen) {
    cpu_set_t all, one;
    CPU_ZERO(&one);
    if (sched_getaffinity(0, sizeof all, &all) != 0) {
        state.SkipWithError("no processor set");
        return;
    }
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    CPU_SET(first, &one);
    auto target = Engine::RenderTarget::Offscreen(kWidth, kHeight);
    SDL_Surface* surface = target->Surface();
    const uint32_t clear =
        SDL_MapRGB(surface->format, static_cast<uint8_t>(Engine::Clamp01(screen.background.r) * 255),
                   static_cast<uint8_t>(Engine::Clamp01(screen.background.g) * 255),
                   static_cast<uint8_t>(Engine::Clamp01(screen.background.b) * 255));
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    double oneMs = 0, chosenMs = 0;
    Engine::RenderStats chosen;
    for (auto _ : state) {
        sched_setaffinity(0, sizeof one, &one);
        auto t0 = Clock::now();
        Engine::RasterizeDrawList(surface, screen.list, true, clear);
        oneMs += since(t0);
        sched_setaffinity(0, sizeof all, &all);
        t0 = Clock::now();
        chosen = Engine::RasterizeDrawList(surface, screen.list, true, clear);
        chosenMs += since(t0);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["work_K"] = chosen.work / 1000;
    // What the estimate expects one core to take.
    state.counters["estimate_ms"] = chosen.work / Engine::PixelsPerMillisecond(Engine::RasterPath::kFast);
    state.counters["threads"] = chosen.threads;
    state.counters["one_core_ms"] = oneMs / n;
    state.counters["chosen_ms"] = chosenMs / n;
    state.counters["chosen_over_one_core"] = chosenMs / oneMs;
    state.counters["triangles"] = chosen.triangles;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static GameScreens game;
    if (!game.failure.empty()) std::fprintf(stderr, "bench_screens: %s\n", game.failure.c_str());
    for (const Screen& screen : game.screens) {
        std::string name = "BM_Screen/" + screen.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        benchmark::RegisterBenchmark(name.c_str(), [&screen](benchmark::State& s) {
            DrawScreen(s, screen);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return game.failure.empty() ? 0 : 1;
}
