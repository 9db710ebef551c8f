/*
 * Opens the SDL window and its renderer, turns SDL's event queue into pointer, back and suspend
 * callbacks, and keeps the three separate reasons for being suspended. Open builds the object step
 * by step, and the destructor undoes whatever steps were reached. PumpEvents drains the queue on
 * each call; a focus, minimise or background event goes to SetSuspended with one reason changed
 * and the other two passed through. Only a change of the combined answer reaches the world and
 * then onSuspend.
 */
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Host.h"
#include "engine/platform/Log.h"

namespace Engine {

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
    // Each lap returns the seconds since the previous one and restarts the clock, so the three
    // times are separate parts of the start, not running totals.
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t mark = SDL_GetPerformanceCounter();
    auto lap = [&] {
        const uint64_t now = SDL_GetPerformanceCounter();
        const double seconds = static_cast<double>(now - mark) / frequency;
        mark = now;
        return seconds;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to a driver that draws nowhere: a window there is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy") {
        error = "SDL's video driver is '" + name + "', which shows nothing";
        // No Window exists yet whose destructor could balance the init above, so this path has to
        // do it by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // A touch is our one pointer; SDL's synthetic mouse events from touches would deliver it twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // From here the object owns the subsystem init: an early return runs the destructor, which
    // frees what exists so far. The error text is copied before that, since the destructor's own
    // SDL calls could replace it.
    std::unique_ptr<Window> w(new Window());
    w->times_.video = lap();
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w->window_ == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, kMinWidth, kMinHeight);
    w->times_.window = lap();
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_PRESENTVSYNC);
    // Where no renderer with vsync can be had, one without it is accepted; presenting then need
    // not wait for the display. The renderer time covers both attempts.
    if (w->renderer_ == nullptr) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    w->times_.renderer = lap();
    if (w->renderer_ == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    return w;
}

Window::~Window() {
    // The renderer goes before the window it draws into. Either can be null when Open gave up
    // halfway.
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PumpEvents(World& world) {
    SDL_Event event;
    bool keepRunning = true;
    // Sizes are read once per call, so a resize met in the queue below affects positions only from
    // the next call on.
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // Window coordinates (y down) to screen points of the renderer's output (y up).
    auto fromWindow = [&](float x, float y) {
        // With an 800x600 window and a 1600x1200 output, a click at (100, 50) becomes (200, 1100).
        // The max guards against dividing by a zero size.
        return Vec2{
            x * static_cast<float>(outW) / static_cast<float>(std::max(winW, 1)),
            static_cast<float>(outH) - y * static_cast<float>(outH) / static_cast<float>(std::max(winH, 1))};
    };
    auto send = [&](PointerAction action, Vec2 p) {
        if (onPointer) onPointer(action, p);
    };
    while (SDL_PollEvent(&event) != 0) {
        // A press or a key in the window means someone is here, even where no window manager hands
        // the focus back (a kiosk, a virtual display).
        if (unfocused_ && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN ||
                           event.type == SDL_KEYDOWN)) {
            // Clears only the focus reason, so a minimised window stays suspended. It runs before
            // the switch, so the world has resumed by the time the press itself is delivered.
            SetSuspended(world, false, minimised_, background_);
        }
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events made from a touch are dropped here as well as by the hint in Open,
                // because the finger events already carry that touch.
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
                send(event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Press : PointerAction::Release,
                     fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                // Sent whether or not the button is down, so a receiver can't take a Move to mean
                // that a Press came before it.
                send(PointerAction::Move,
                     fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // The first finger down claims the tracking until it lifts. A second finger still
                // down at that point stays ignored, since only a new FINGERDOWN can claim.
                if (fingerId_ == -1 && event.type == SDL_FINGERDOWN) fingerId_ = event.tfinger.fingerId;
                if (event.tfinger.fingerId != fingerId_) break;  // one tracked touch
                // Finger positions are fractions of the window with y down, so they scale by the
                // output size directly: (0.25, 0.25) on 1600x1200 is (400, 900).
                send(event.type == SDL_FINGERDOWN ? PointerAction::Press
                     : event.type == SDL_FINGERUP ? PointerAction::Release
                                                  : PointerAction::Move,
                     Vec2{event.tfinger.x * static_cast<float>(outW),
                          (1 - event.tfinger.y) * static_cast<float>(outH)});
                if (event.type == SDL_FINGERUP) fingerId_ = -1;
                break;
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                // Polling goes on after a quit, so the events queued behind it are still handled.
                keepRunning = false;
                break;
            case SDL_KEYDOWN:
                // Without this a held F11 would keep flipping full screen, and a held Escape would
                // go back again and again.
                if (event.key.repeat != 0) break;
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                    if (onBack) onBack();
                } else if (event.key.keysym.sym == SDLK_F11) {
                    ToggleFullScreen();
                }
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        SetSuspended(world, true, minimised_, background_);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        SetSuspended(world, false, minimised_, background_);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        // Hidden and minimised share one flag, so restored, shown or maximised
                        // clears it whichever of the two set it.
                        SetSuspended(world, unfocused_, true, background_);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        SetSuspended(world, unfocused_, false, background_);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetSuspended(world, unfocused_, minimised_, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetSuspended(world, unfocused_, minimised_, false);
                break;
            default:
                break;
        }
    }
    return keepRunning;
}

// Takes the whole new state and reports only when the combined answer flips. Losing focus
// suspends; minimising after that reports nothing, nor does regaining focus while minimised; the
// restore then resumes.
void Window::SetSuspended(World& world, bool unfocused, bool minimised, bool background) {
    const bool was = Suspended();
    unfocused_ = unfocused;
    minimised_ = minimised;
    background_ = background;
    if (Suspended() == was) return;
    Log::Info(Suspended()
                  ? Format("Window suspended (unfocused {0}, minimised {1}, background {2})",
                           unfocused_ ? "yes" : "no", minimised_ ? "yes" : "no", background_ ? "yes" : "no")
                  : std::string("Window resumed"));
    // The application pause saves the data file on the way out.
    world.SetPaused(Suspended());
    if (onSuspend) onSuspend(Suspended());
}

void Window::WaitForEvent(int milliseconds) {
    if (Host::PacesFrames()) return;  // the browser calls again when it has a frame to give
    // With no event to fill in, SDL leaves the one that ended the wait in the queue for the next
    // PumpEvents.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Window::ToggleFullScreen() {
    // The desktop full-screen flag includes the plain full-screen bit, so this test recognises the
    // mode set below.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    // A failed query and a rate SDL doesn't know both give 0, so callers must check before
    // dividing by it.
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Window::Clear(const Color& c) {
    // Channels are expected in 0 to 1 and the fraction is cut off: 0.5 becomes 127.
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                           static_cast<Uint8>(c.b * 255), 255);
    SDL_RenderClear(renderer_);
}

void Window::Present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace Engine
