#include "app/App.h"

#include <SDL2/SDL.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <random>
#include <sstream>

#include "content/Content.h"
#include "content/Layout.h"
#include "content/MiniGames.h"
#include "content/Shell.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Host.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "engine/platform/Storage.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/GAManager.h"
#include "game/autoplay/Player.h"
#include "game/shell/Panel.h"

namespace App {

namespace {
// Without a display the game still runs, headless, for a few seconds: enough to see it start.
constexpr double kFallbackSeconds = 3.0;

// The pixels of pictures uploaded ahead of their first draw each windowed frame (about 2 MB): a small
// share of a frame on any device, and a screen's worth of new pictures is up within a few frames.
constexpr int64_t kUploadAheadPixels = 512 * 1024;

// The bars around a letterboxed game: the ink of the outlines.
const Engine::Color kBars = Engine::Color::Hex(0x2E2A3A);

// Renders the scene offscreen at the game's size, in its viewport of the `output`-sized picture, and
// writes it; false (logged) on failure.
bool TakeScreenshot(const std::string& path, int outputWidth, int outputHeight) {
    auto target = Engine::RenderTarget::Offscreen(Engine::Screen::Width(), Engine::Screen::Height());
    if (!target) return false;
    Engine::Presentation::Of(*Engine::World::Current()).RenderStill(*target);
    const Viewport vp = GameViewport(outputWidth, outputHeight);
    if (vp.width != outputWidth || vp.height != outputHeight) {
        auto framed = Engine::RenderTarget::Offscreen(outputWidth, outputHeight);
        if (!framed) return false;
        framed->Clear(kBars);
        target->Flush();
        SDL_Rect to{vp.x, vp.y, vp.width, vp.height};
        SDL_BlitSurface(target->Surface(), nullptr, framed->Surface(), &to);
        target = std::move(framed);
    }
    const bool ok = target->SavePng(path);
    if (ok) Engine::Log::Info("Screenshot written: " + path);
    return ok;
}

// The screen point of the node at `path` (scene root name, then child names separated by '/'), its
// rectangle's centre when it has one; false when there is no such node.
bool ScreenPointOf(Engine::World& world, const std::string& path, Engine::Vec2& out) {
    const size_t slash = path.find('/');
    Engine::Node* node = nullptr;
    for (Engine::Scene* scene : world.LoadedScenes()) {
        for (Engine::Node* root : scene->Roots()) {
            if (node != nullptr || root->IsDestroyed() || root->name != path.substr(0, slash)) continue;
            node = slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
        }
    }
    if (node == nullptr) return false;
    Engine::Vec3 world3 = node->Position();
    if (const Engine::RectTransform* rt = Engine::RectTransform::Of(node)) {
        const Engine::Rect r = rt->LocalRect();
        world3 = node->TransformPoint({r.Center().x, r.Center().y, 0});
    }
    const Engine::Canvas* canvas = node->GetComponentInParent<Engine::Canvas>();
    out = canvas != nullptr && canvas->IsOverlay() ? world3.xy() : Engine::Camera::WorldToScreen(world3);
    return true;
}

// Seconds since this process was started by exec, from the kernel's record of its start (clock ticks
// since boot, so to a hundredth of a second); negative when that cannot be read.
double SecondsSinceExec() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name come the state (field 3) and the rest; the start time is field 22.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - static_cast<double>(startTicks) / ticks;
}

// Where one windowed frame's time went, in seconds: the event pump (and the audio hand-over), the world's
// step without its drawing, the drawing through the renderer (of which the waits for pictures being
// painted and the texture uploads), the uploads and warm-up ahead of later frames, and presenting.
struct FrameSplit {
    double events = 0, update = 0, draw = 0, painting = 0, uploading = 0, ahead = 0, present = 0;
    int uploads = 0;
    int64_t uploadedPixels = 0;
};

// With --timings: start-up milestones, and the longest frame (wall clock, the whole loop iteration) of
// the first five seconds of game time, with its split when windowed. Printed to standard error.
class Timings {
public:
    explicit Timings(bool on) : on_(on), atMain_(on ? SecondsSinceExec() : 0), start_(Clock()) {}
    double Now() const { return atMain_ + (Clock() - start_); }  // seconds since exec
    double SinceMain() const { return Clock() - start_; }

    void Milestone(const char* what, double seconds) const {
        if (on_) std::fprintf(stderr, "timings: %-28s %8.1f ms\n", what, seconds * 1000);
    }
    void Frame(double wallSeconds, double gameTime, uint64_t frame, const FrameSplit* split = nullptr) {
        if (!on_ || gameTime > 5.0 + 1e-9 || wallSeconds <= longest_) return;
        longest_ = wallSeconds;
        longestFrame_ = frame;
        longestAt_ = gameTime;
        split_ = split != nullptr ? std::optional<FrameSplit>(*split) : std::nullopt;
    }
    ~Timings() {
        if (!on_) return;
        std::fprintf(stderr, "timings: longest frame of the first 5 s: %.1f ms (frame %llu, at %.2f s)\n",
                     longest_ * 1000, static_cast<unsigned long long>(longestFrame_), longestAt_);
        if (!split_) return;
        const FrameSplit& s = *split_;
        std::fprintf(
            stderr,
            "timings: its split: events %.1f, update %.1f, draw %.1f (painting %.1f, uploading %.1f: "
            "%d textures, %lld pixels), ahead %.1f, present %.1f ms\n",
            s.events * 1000, s.update * 1000, s.draw * 1000, s.painting * 1000, s.uploading * 1000, s.uploads,
            static_cast<long long>(s.uploadedPixels), s.ahead * 1000, s.present * 1000);
    }
    static double Clock() {
        return static_cast<double>(SDL_GetPerformanceCounter()) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

private:
    bool on_;
    double atMain_;
    double start_;
    double longest_ = 0;
    uint64_t longestFrame_ = 0;
    double longestAt_ = 0;
    std::optional<FrameSplit> split_;
};

// Fills what lies outside the game's viewport of a `width` x `height` output with the bars' colour.
void DrawBars(SDL_Renderer* renderer, int width, int height, const Viewport& vp) {
    SDL_RenderSetViewport(renderer, nullptr);
    if (vp.width == width && vp.height == height) return;
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(kBars.r * 255), static_cast<Uint8>(kBars.g * 255),
                           static_cast<Uint8>(kBars.b * 255), 255);
    const SDL_Rect bars[] = {{0, 0, width, vp.y},
                             {0, vp.y + vp.height, width, height - vp.y - vp.height},
                             {0, vp.y, vp.x, vp.height},
                             {vp.x + vp.width, vp.y, width - vp.x - vp.width, vp.height}};
    for (const SDL_Rect& r : bars) {
        if (r.w > 0 && r.h > 0) SDL_RenderFillRect(renderer, &r);
    }
}

// The physical back (Escape, a phone's back key): the back action of the panel stack, when the game
// scene has one.
void PhysicalBack() {
    if (HUDSystem* hud = Engine::FindObjectOfType<HUDSystem>()) hud->Back();
}

bool ShouldStop(const Options& o, const Engine::World& world) {
    if (world.QuitRequested()) return true;
    if (o.frames && static_cast<int64_t>(world.Clock().frameCount) >= *o.frames) return true;
    if (o.seconds && world.Clock().unscaledTime + 1e-9 >= *o.seconds) return true;
    return false;
}
// The speakers in the window build, the headless backend otherwise; --audio-out records the mix, and
// `recorder` is then the backend writing it. False when the mix file cannot be opened. The device opens
// on a worker thread (a failing one can take a tenth of a second, waiting on SDL's device detection):
// until it is handed over the game plays on the headless backend.
struct DeviceOpening {
    std::future<std::unique_ptr<Engine::AudioBackend>> device;
    std::string error;
};
bool StartAudio(const Options& o, Engine::World& world, Engine::HeadlessAudioBackend*& recorder,
                DeviceOpening& opening) {
    recorder = nullptr;
    if (!o.audioOut.empty()) {
        auto backend = std::make_unique<Engine::HeadlessAudioBackend>();
        if (!backend->RecordTo(o.audioOut)) return false;
        recorder = backend.get();
        Engine::AudioSystem::SetBackend(std::move(backend));
    } else if (!o.headless) {
        // Without threads the device opens at the first poll, on the main thread.
        opening.device = std::async(Engine::Host::kThreads ? std::launch::async : std::launch::deferred,
                                    [&opening] { return Engine::AudioSystem::OpenDevice(opening.error); });
    }
    Engine::AudioSystem::Attach(world);
    return true;
}

// A seed of the system's, so that each install and launch plays its own sequence.
uint64_t SystemSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device() ^
           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
// Main thread, once a frame: takes the device once it has opened (or says why there is none).
void PollAudio(DeviceOpening& opening, const Timings& timings) {
    if (!opening.device.valid() ||
        opening.device.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
        return;
    if (auto device = opening.device.get()) {
        Engine::AudioSystem::HandOver(std::move(device));
        timings.Milestone("audio device handed over", timings.Now());
    } else {
        std::fprintf(stderr, "rude-tobbin: no audio device (%s); playing silently\n", opening.error.c_str());
        timings.Milestone("audio device failed", timings.Now());
    }
}
// --minigame: through the intro and the menu into the mini-game, as a child's taps would; with
// --autoplay, its play script too. Returns an exit status to end with, or -1 to go on running.
int PlayFromLaunch(const Options& o, Engine::World& world, const std::function<bool()>& frame) {
    const MiniGameName game = *Content::MiniGameByName(o.minigame);
    Autoplay::InputDriver input(world);
    Autoplay::Child child(world, input);
    Autoplay::Player player(world, input, child, o.shots);
    input.SetStepper([&] {
        if (!frame()) input.Halt();
    });
    auto halted = [&](const char* what) {
        std::fprintf(stderr, "rude-tobbin: the run stopped before %s\n", what);
        return 1;
    };
    if (!Content::OpenMiniGame(player, game)) {
        if (input.Halted()) return halted(("the " + o.minigame + " panel opened").c_str());
        std::fprintf(stderr, "rude-tobbin: could not open %s: %s\n", o.minigame.c_str(),
                     player.Failure().c_str());
        return 1;
    }
    Engine::Log::Info("Opened the mini-game " + o.minigame);
    if (!o.autoplay) return -1;
    const bool played = Autoplay::PlayScripts::Of(game)(player);
    if (input.Halted()) return halted("the play script ended");
    if (!played) {
        std::fprintf(stderr, "rude-tobbin: autoplay of %s failed: %s\n", o.minigame.c_str(),
                     player.Failure().c_str());
        return 1;
    }
    Engine::Log::Info("Autoplay: " + o.minigame + " played to its end, " +
                      std::to_string(player.Shots().size()) + " shots");
    return -1;
}
}  // namespace

Viewport GameViewport(int width, int height) {
    constexpr double kNarrowest = 4.0 / 3.0, kWidest = 21.0 / 9.0;
    width = std::max(width, 1);
    height = std::max(height, 1);
    const double aspect = static_cast<double>(width) / height;
    Viewport vp{0, 0, width, height};
    if (aspect < kNarrowest) vp.height = std::max(1, static_cast<int>(width / kNarrowest));
    if (aspect > kWidest) vp.width = std::max(1, static_cast<int>(height * kWidest));
    vp.x = (width - vp.width) / 2;
    vp.y = (height - vp.height) / 2;
    return vp;
}

int Run(const Options& input) {
    Options options = input;
    Timings timings(options.timings);
    timings.Milestone("libraries (exec to main)", timings.Now());
    if (!options.dataDir.empty()) Engine::Platform::SetDataDirectory(options.dataDir);
    const uint64_t seed = options.seed ? *options.seed : SystemSeed();
    Engine::Random::Seed(seed);
    Engine::Log::Info(Engine::Format("Random seed: {0}", seed));  // --seed with it replays the run
    if (options.offline) Engine::Network::SetReachabilityOverride(false);

    std::unique_ptr<Engine::Window> window;
    if (!options.headless) {
        std::string error;
        window = Engine::Window::Open("Rude & Tobbin", options.width, options.height, error);
        if (window) {
            timings.Milestone("video", window->Times().video);
            timings.Milestone("window", window->Times().window);
            timings.Milestone("renderer", window->Times().renderer);
        } else {
            std::fprintf(stderr, "rude-tobbin: no display (%s); running headless for %.0f seconds instead\n",
                         error.c_str(), kFallbackSeconds);
            options.headless = true;
            if (!options.frames && !options.seconds) options.seconds = kFallbackSeconds;
        }
    }

    // Analytics stay on the device: one JSON line per event in the data directory.
    GAManager::SetService(std::make_shared<Analytics::JsonLinesService>(
        Engine::Platform::DataDirectory() / "analytics.jsonl", options.headless));

    // A run that will draw has its pictures painted ahead of their first draw, off the frame.
    Engine::Sprites::SetPaintAhead(!options.headless || !options.screenshot.empty() ||
                                   !options.shots.empty());
    struct PaintAheadOff {
        ~PaintAheadOff() { Engine::Sprites::SetPaintAhead(false); }
    } paintAheadOff;

    Engine::WorldConfig config;
    config.headless = options.headless;
    Engine::World world(config);
    Content::RegisterAll(world);
    const std::string first = options.scene.empty() ? Content::kFirstScene : options.scene;
    if (!world.HasScene(first)) {
        std::fprintf(stderr, "rude-tobbin: no scene named '%s'\n", first.c_str());
        return 2;
    }
    if (first == Content::kGameScene) {
        std::fprintf(
            stderr,
            "rude-tobbin: the scene '%s' is reached through the loading scene and cannot start on its "
            "own; start without --scene\n",
            first.c_str());
        return 2;
    }
    if (!options.minigame.empty() && options.autoplay &&
        !Autoplay::PlayScripts::Of(*Content::MiniGameByName(options.minigame))) {
        std::fprintf(stderr, "rude-tobbin: no play script is registered for the mini-game '%s'\n",
                     options.minigame.c_str());
        return 2;
    }
    world.LoadScene(first);
    const Viewport headlessView = GameViewport(options.width, options.height);
    Engine::Screen::SetSize(headlessView.width, headlessView.height);
    Engine::Presentation::Of(world);

    std::unique_ptr<Engine::RenderTarget> windowTarget;
    bool screenshotPending = !options.screenshot.empty();
    int exitCode = 0;
    bool stopNow = false;  // a scripted tap found no node: the run cannot do what it was asked
    size_t nextTap = 0;
    // After a frame: the scripted taps whose time has come (played in the next frame), then the screenshot.
    auto afterFrame = [&] {
        while (nextTap < options.taps.size() &&
               world.Clock().unscaledTime + 1e-9 >= options.taps[nextTap].second) {
            Engine::Vec2 screen;
            if (ScreenPointOf(world, options.taps[nextTap].first, screen)) {
                auto& events = Engine::Presentation::Of(world).Events();
                events.QueuePress(screen);
                events.QueueRelease(screen);
            } else {
                std::fprintf(stderr, "rude-tobbin: no node to tap at %s: %s\n",
                             Engine::Format("{0}", options.taps[nextTap].second).c_str(),
                             options.taps[nextTap].first.c_str());
                exitCode = 2;
                stopNow = true;
            }
            ++nextTap;
        }
        if (!screenshotPending || world.Clock().unscaledTime + 1e-9 < options.screenshotAt) return;
        screenshotPending = false;
        const int outW = window ? windowTarget->Width() : options.width;
        const int outH = window ? windowTarget->Height() : options.height;
        if (!TakeScreenshot(options.screenshot, outW, outH)) exitCode = 1;
    };
    Engine::HeadlessAudioBackend* recorder = nullptr;
    DeviceOpening opening;
    if (!StartAudio(options, world, recorder, opening)) {
        std::fprintf(stderr, "rude-tobbin: cannot write the audio mix to %s\n", options.audioOut.c_str());
        return 1;
    }
    struct AudioStop {
        // The mix file is finished while the world's clock still reads the end time.
        ~AudioStop() { Engine::AudioSystem::SetBackend(nullptr); }
    } audioStop;
    const uint64_t failedWrites = Engine::Storage::FailedWrites();
    // Quits the world (which saves) and tells whether what the run had to write was written.
    auto finish = [&] {
        world.Quit();
        if (recorder != nullptr && !recorder->StopRecording()) {
            std::fprintf(stderr, "rude-tobbin: the audio mix %s is incomplete\n", options.audioOut.c_str());
            if (exitCode == 0) exitCode = 1;
        }
        if (Engine::Storage::FailedWrites() != failedWrites) {
            std::fprintf(stderr, "rude-tobbin: saved data could not be written (see the log)\n");
            if (exitCode == 0) exitCode = 1;
        }
        return exitCode;
    };

    if (options.frames && *options.frames == 0) return finish();

    Viewport view = headlessView;
    if (!options.headless) {
        windowTarget = Engine::RenderTarget::ForRenderer(window->Renderer());
        Engine::Presentation::Of(world).SetTarget(windowTarget.get());
        view = GameViewport(windowTarget->Width(), windowTarget->Height());
        // Pictures loaded before the first canvas is laid out (the loading scene's, the shell's) are
        // painted, and uploaded ahead, at the scale the game's reference canvas (width and height
        // weighed alike: Content::Layout::ReferenceCanvas) has in this window, not at one pixel a unit:
        // a third of the pixels in a 1280 x 720 window.
        constexpr Engine::Vec2 kReference = Content::Layout::kReferenceScreen;
        Engine::Sprites::SetScreenScale(std::sqrt(static_cast<float>(view.width) / kReference.x *
                                                  static_cast<float>(view.height) / kReference.y));
        window->onPointer = [&](Engine::Window::PointerAction action, Engine::Vec2 output) {
            // Output points (origin bottom-left) to the game's screen points inside its viewport.
            const Engine::Vec2 screen{
                output.x - static_cast<float>(view.x),
                output.y - static_cast<float>(windowTarget->Height() - view.y - view.height)};
            auto& events = Engine::Presentation::Of(world).Events();
            switch (action) {
                case Engine::Window::PointerAction::Press:
                    events.QueuePress(screen);
                    break;
                case Engine::Window::PointerAction::Move:
                    events.QueueMove(screen);
                    break;
                case Engine::Window::PointerAction::Release:
                    events.QueueRelease(screen);
                    break;
            }
        };
        window->onBack = [] { PhysicalBack(); };
        window->onSuspend = [](bool suspended) { Engine::AudioSystem::Backend().SetPaused(suspended); };
    }
    struct TargetStop {
        Engine::World& world;
        ~TargetStop() { Engine::Presentation::Of(world).SetTarget(nullptr); }
    } targetStop{world};

    uint64_t last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double nextFrame = 0;  // performance-counter seconds when the next frame is due
    // One frame of the run; false once it must stop (a limit reached, the window closed, a tap that
    // found no node).
    auto frame = [&]() -> bool {
        const double t0 = Timings::Clock();
        if (options.headless) {
            world.Step();
            afterFrame();
            timings.Frame(Timings::Clock() - t0, world.Clock().unscaledTime, world.Clock().frameCount);
            if (world.Clock().frameCount == 1) timings.Milestone("first frame (after exec)", timings.Now());
            return !stopNow && !ShouldStop(options, world);
        }
        PollAudio(opening, timings);
        if (!window->PumpEvents(world)) return false;
        if (window->Suspended()) {
            // Unfocused or minimised: the clock stands, nothing is drawn, the loop sleeps on events.
            window->WaitForEvent(250);
            last = SDL_GetPerformanceCounter();
            return !stopNow && !ShouldStop(options, world);
        }
        const uint64_t now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / frequency;
        last = now;
        view = GameViewport(windowTarget->Width(), windowTarget->Height());
        const SDL_Rect viewport{view.x, view.y, view.width, view.height};
        SDL_RenderSetViewport(window->Renderer(), &viewport);
        Engine::Screen::SetSize(view.width, view.height);
        const double t1 = Timings::Clock();
        world.Step(dt);  // its draw phase renders into the window's viewport
        afterFrame();
        const double ahead0 = Timings::Clock();
        // The first frame goes out at once; the next ones warm the renderer up and upload ahead.
        if (world.Clock().frameCount >= 2) {
            windowTarget->WarmUpNext();
            windowTarget->UploadAhead(kUploadAheadPixels);
        }
        const double ahead = Timings::Clock() - ahead0;
        DrawBars(window->Renderer(), windowTarget->Width(), windowTarget->Height(), view);
        const double t2 = Timings::Clock();
        window->Present();
        const double t3 = Timings::Clock();
        if (world.Clock().frameCount == 1) {
            timings.Milestone("first frame presented", timings.Now());
            const Engine::Window::OpenTimes& open = window->Times();
            // Everything from main to here but SDL's start of video, the window and the renderer; the
            // first present (the driver's first frame) is in it, and also on its own.
            timings.Milestone("ours before the first frame",
                              timings.SinceMain() - open.video - open.window - open.renderer);
            timings.Milestone("of which the first present", t3 - t2);
        }
        const Engine::RenderTarget::DrawCost& drawn = windowTarget->LastDraw();
        const FrameSplit split{t1 - t0,
                               t2 - t1 - drawn.seconds - ahead,
                               drawn.seconds,
                               drawn.painting,
                               drawn.uploading,
                               ahead,
                               t3 - t2,
                               drawn.uploads,
                               drawn.uploadedPixels};
        timings.Frame(t3 - t0, world.Clock().unscaledTime, world.Clock().frameCount, &split);
        // Frames follow the display (vsync); where presenting does not wait for it (no vsync, a virtual
        // display), sleep to the next frame's slot at the display's rate or the game's, the lower.
        int fps = world.Clock().targetFrameRate;
        if (const int refresh = window->RefreshRate(); refresh > 0)
            fps = fps > 0 ? std::min(fps, refresh) : refresh;
        if (fps > 0 && !Engine::Host::PacesFrames()) {
            const double period = 1.0 / fps;
            const double t = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
            nextFrame += period;
            if (nextFrame < t) {
                nextFrame = t;  // late: go on at once, and do not catch up after a stall
            } else {
                SDL_Delay(static_cast<Uint32>((nextFrame - t) * 1000.0));
            }
        }
        return !stopNow && !ShouldStop(options, world);
    };

    if (!options.minigame.empty()) {
        const int status = PlayFromLaunch(options, world, frame);
        if (status >= 0) {
            exitCode = status;
            return finish();
        }
        // Autoplay done and no limit to run to: a headless run ends here.
        if (options.autoplay && options.headless && !options.frames && !options.seconds) return finish();
    }

    const bool untilScreenshot = options.headless && screenshotPending && !options.frames && !options.seconds;
    if (stopNow || ShouldStop(options, world)) return finish();
    // In a browser this hands the frames over and does not return; the run ends with `finish` there.
    Engine::Host::RunFrames([&] { return frame() && !(untilScreenshot && !screenshotPending); },
                            [&] { finish(); });
    return exitCode;
}

}  // namespace App
