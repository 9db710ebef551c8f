// InputDriver: plays touches into a world like a child would: press, move and release at world
// positions or on named nodes, tap a node, drag one node onto another. Each call queues the touch and
// runs one frame, so the events are dispatched in that frame's input phase. The frame is run by a
// stepper: the world's Step by default; the app's window build also presents and paces it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace Engine {
class Node;
}

namespace Autoplay {

class InputDriver {
public:
    explicit InputDriver(Engine::World& world) : world_(world) {}

    // Runs one frame through the stepper (the world's Step unless replaced). Does nothing once halted.
    void Step();
    // Replaces how a frame is run; an empty stepper restores the world's Step.
    void SetStepper(std::function<void()> stepper) { stepper_ = std::move(stepper); }
    // Stops every later frame: gestures and waits end at once (the app's time limit was reached).
    void Halt() { halted_ = true; }
    bool Halted() const { return halted_; }
    Engine::World& World() const { return world_; }

    void PressAt(Engine::Vec3 world);
    void MoveTo(Engine::Vec3 world);
    void ReleaseAt(Engine::Vec3 world);
    // Screen points (pixels, origin bottom-left).
    void PressScreen(Engine::Vec2 screen);
    void MoveScreen(Engine::Vec2 screen);
    void ReleaseScreen(Engine::Vec2 screen);

    // The centre of a node found by '/' path from the roots of the loaded scenes (its rectangle's centre
    // if it has one), in world units; false if there is no such node.
    bool Find(const std::string& path, Engine::Vec3& out) const;
    bool Press(const std::string& node);
    bool Move(const std::string& node);
    bool Release(const std::string& node);
    bool Tap(const std::string& node);
    // Press on `from`, move in `steps` equal steps to `to`, release there.
    bool Drag(const std::string& from, const std::string& to, int steps = 8);

    // The centre of a node in world units: its rectangle's centre if it has one, else its position.
    static Engine::Vec3 CentreOf(const Engine::Node* node);
    // Screen point of a world point, for the canvas the point belongs to: overlay nodes use screen points.
    static Engine::Vec2 ScreenOf(Engine::Vec3 world);

private:
    Engine::Vec2 ScreenOfNode(const std::string& path, bool& found) const;
    Engine::World& world_;
    std::function<void()> stepper_;
    bool halted_ = false;
};

}  // namespace Autoplay
