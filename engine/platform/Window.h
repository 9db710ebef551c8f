// The desktop window: an SDL window with a renderer, and the event pump that turns SDL's events into
// world notifications (quit, going to the background and back) and the desktop's habits: Escape or a
// phone's back key is the back action, F11 toggles full screen, and losing focus or being minimised
// suspends the game until it comes back. Absent in headless runs.
#pragma once

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace Engine {

class World;
struct Color;
struct Vec2;

class Window {
public:
    // Opens a resizable window; nullptr (with the reason in `error`) when no display can be had.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The one tracked touch: a finger, or the left mouse button. Positions are screen points (pixels of
    // the renderer's output, origin bottom-left). SDL's mouse events made from touches are ignored.
    enum class PointerAction { Press, Move, Release };
    std::function<void(PointerAction, Vec2)> onPointer;
    // Escape, or the back key of a phone or a remote.
    std::function<void()> onBack;
    // Called when the window is suspended (unfocused, minimised or sent to the background: true) and
    // when it is back (false), after the world's application pause notification.
    std::function<void(bool)> onSuspend;

    static constexpr int kMinWidth = 480, kMinHeight = 360;  // window pixels

    // Handles pending events; returns false once the user asked to quit.
    bool PumpEvents(World& world);
    // Nothing should advance or draw while suspended.
    bool Suspended() const { return unfocused_ || minimised_ || background_; }
    // Sleeps until an event arrives, at most `milliseconds`.
    void WaitForEvent(int milliseconds);
    void ToggleFullScreen();
    // The display's refresh rate in Hz, 0 when unknown.
    int RefreshRate() const;
    void Clear(const Color& color);
    void Present();
    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Window* Handle() const { return window_; }

    // What opening took, seconds: SDL's video start, the window, the renderer.
    struct OpenTimes {
        double video = 0, window = 0, renderer = 0;
    };
    const OpenTimes& Times() const { return times_; }

private:
    Window() = default;
    OpenTimes times_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    void SetSuspended(World& world, bool unfocused, bool minimised, bool background);
    int64_t fingerId_ = -1;  // the finger being tracked, -1 for none
    bool unfocused_ = false, minimised_ = false, background_ = false;
};

}  // namespace Engine
