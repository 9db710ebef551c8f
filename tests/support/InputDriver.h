// InputDriver: plays touches into a world like a child would: press, move and release at world
// positions or on named nodes, tap a node, drag one node onto another. Each call queues the touch and
// runs one frame, so the events are dispatched in that frame's input phase.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace Engine {
class Node;
}

namespace Testing {

class InputDriver {
public:
    explicit InputDriver(Engine::World& world) : world_(world) {}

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
};

}  // namespace Testing
