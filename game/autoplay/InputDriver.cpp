/*
 * Turns node paths and world points into screen points, queues them as touch events, and runs one
 * frame per event. The named gestures go through ScreenOfNode, which finds a node's centre and
 * picks the right projection, then through PressScreen, MoveScreen or ReleaseScreen. Those queue
 * first and call Step second, because the frame being run is the one meant to dispatch the event.
 * An unknown node makes a gesture return false before anything is queued.
 */
#include "game/autoplay/InputDriver.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"

namespace Autoplay {

namespace {
// Splits at the first slash: "Menu/Bar/Play" looks for a root called "Menu" and asks it for
// "Bar/Play", while a path without a slash matches a root alone. Several roots may share a name,
// so a failed lookup under one goes on to the next.
Engine::Node* FindPath(Engine::World& world, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Engine::Scene* scene : world.LoadedScenes()) {
        for (Engine::Node* root : scene->Roots()) {
            if (root->name != head) continue;
            if (slash == std::string::npos) return root;
            if (Engine::Node* n = root->Find(path.substr(slash + 1))) return n;
        }
    }
    return nullptr;
}
}  // namespace

void InputDriver::Step() {
    if (halted_) return;
    if (stepper_)
        stepper_();
    else
        world_.Step();
}

Engine::Vec2 InputDriver::ScreenOf(Engine::Vec3 world) {
    return Engine::Camera::WorldToScreen(world);
}

void InputDriver::PressScreen(Engine::Vec2 s) {
    Engine::Presentation::Of(world_).Events().QueuePress(s);
    Step();
}
void InputDriver::MoveScreen(Engine::Vec2 s) {
    Engine::Presentation::Of(world_).Events().QueueMove(s);
    Step();
}
void InputDriver::ReleaseScreen(Engine::Vec2 s) {
    Engine::Presentation::Of(world_).Events().QueueRelease(s);
    Step();
}
void InputDriver::PressAt(Engine::Vec3 w) {
    PressScreen(ScreenOf(w));
}
void InputDriver::MoveTo(Engine::Vec3 w) {
    MoveScreen(ScreenOf(w));
}
void InputDriver::ReleaseAt(Engine::Vec3 w) {
    ReleaseScreen(ScreenOf(w));
}

bool InputDriver::Find(const std::string& path, Engine::Vec3& out) const {
    Engine::Node* n = FindPath(world_, path);
    if (n == nullptr) return false;
    out = CentreOf(n);
    return true;
}

Engine::Vec3 InputDriver::CentreOf(const Engine::Node* n) {
    if (const Engine::RectTransform* rt = Engine::RectTransform::Of(n)) {
        const Engine::Rect r = rt->LocalRect();
        return n->TransformPoint({r.Center().x, r.Center().y, 0});
    }
    return n->Position();
}

Engine::Vec2 InputDriver::ScreenOfNode(const std::string& path, bool& found) const {
    Engine::Vec3 w;
    found = Find(path, w);
    if (!found) return {};
    Engine::Node* n = FindPath(world_, path);
    const Engine::Canvas* canvas = n->GetComponentInParent<Engine::Canvas>();
    // World units on an overlay canvas are already screen pixels, so projecting them through the
    // camera would move the touch off the node.
    if (canvas != nullptr && canvas->IsOverlay()) return w.xy();
    return ScreenOf(w);
}

bool InputDriver::Press(const std::string& node) {
    bool found = false;
    const Engine::Vec2 s = ScreenOfNode(node, found);
    if (found) PressScreen(s);
    return found;
}

bool InputDriver::Move(const std::string& node) {
    bool found = false;
    const Engine::Vec2 s = ScreenOfNode(node, found);
    if (found) MoveScreen(s);
    return found;
}

bool InputDriver::Release(const std::string& node) {
    bool found = false;
    const Engine::Vec2 s = ScreenOfNode(node, found);
    if (found) ReleaseScreen(s);
    return found;
}

bool InputDriver::Tap(const std::string& node) {
    bool found = false;
    const Engine::Vec2 s = ScreenOfNode(node, found);
    if (!found) return false;
    PressScreen(s);
    ReleaseScreen(s);
    return true;
}

// Both ends are resolved before the press, so a missing target leaves no touch held down, and the
// path does not follow a node that moves during the drag.
bool InputDriver::Drag(const std::string& from, const std::string& to, int steps) {
    bool a = false, b = false;
    const Engine::Vec2 s0 = ScreenOfNode(from, a);
    const Engine::Vec2 s1 = ScreenOfNode(to, b);
    if (!a || !b) return false;
    PressScreen(s0);
    steps = std::max(1, steps);
    // Counting from 1 to steps puts the last move on s1 itself: with 4 steps the fractions are
    // 0.25, 0.5, 0.75 and 1.
    for (int i = 1; i <= steps; ++i) {
        MoveScreen(Engine::Vec2::Lerp(s0, s1, static_cast<float>(i) / static_cast<float>(steps)));
    }
    ReleaseScreen(s1);
    return true;
}

}  // namespace Autoplay
