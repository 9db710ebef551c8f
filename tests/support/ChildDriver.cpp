/*
 * Turns node names, world positions and tutorial hints into touches, moving the finger at a
 * limited speed. Named gestures look their node up first and return false, with no touch sent,
 * when it is missing. Drags, scrubs, spins and demonstrated drags all become lists of points for
 * Trace, which splits them into moves of one frame. The world steps while a gesture plays, so the
 * game may have changed by the time a call returns, and positions are read before the touch
 * begins.
 */
#include "tests/support/ChildDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/platform/Format.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/TutorialManager.h"

namespace Testing {

using Engine::Node;
using Engine::Vec3;
using Veko::Tutorial::Gesture;
using Veko::Tutorial::TutorialManager;

namespace {

// Searches depth first for a node named head and resolves rest beneath it. A match on head without
// rest below does not end the search: for "A/B", an outer A with no B still lets an inner A with a
// B be found. A destroyed node hides its whole subtree.
Node* FindDown(Node* node, const std::string& head, const std::string& rest) {
    if (node == nullptr || node->IsDestroyed()) return nullptr;
    if (node->name == head) {
        if (rest.empty()) return node;
        if (Node* found = node->Find(rest)) return found;
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        if (Node* found = FindDown(node->GetChild(i), head, rest)) return found;
    }
    return nullptr;
}

std::string Text(Vec3 p) {
    return Engine::Format("({0}, {1})", std::round(p.x * 100) / 100, std::round(p.y * 100) / 100);
}

}  // namespace

Node* Child::Find(const std::string& path) const {
    // Unlike a path from the root, the first name may sit at any depth. The first match in scene
    // and root order wins, so a name used twice needs a longer path to be told apart.
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    for (Engine::Scene* scene : world_.LoadedScenes()) {
        for (Node* root : scene->Roots()) {
            if (Node* found = FindDown(root, head, rest)) return found;
        }
    }
    return nullptr;
}

bool Child::Where(const std::string& path, Vec3& out) const {
    Node* n = Find(path);
    if (n == nullptr) return false;
    // Written on success alone; after false the caller's value is unchanged.
    out = InputDriver::CentreOf(n);
    return true;
}

bool Child::Tap(const std::string& node) {
    Vec3 at;
    if (!Where(node, at)) return false;
    TapAt(at);
    return true;
}

void Child::TapAt(Vec3 world) {
    input_.PressAt(world);
    input_.ReleaseAt(world);
}

bool Child::Hold(const std::string& node, double seconds) {
    Vec3 at;
    if (!Where(node, at)) return false;
    HoldAt(at, seconds);
    return true;
}

void Child::HoldAt(Vec3 world, double seconds) {
    input_.PressAt(world);
    // The finger stays down while the world steps. Press and release run a frame of their own, so
    // the touch lasts slightly longer than asked.
    Wait(seconds);
    input_.ReleaseAt(world);
}

DragGesture Child::Drag(const std::string& node) {
    Vec3 at;
    const bool found = Where(node, at);
    // Nothing is touched yet. The start is fixed here, and a missing node is remembered, so that
    // Onto, To or Along returns false later.
    return {*this, found, at};
}

bool DragGesture::Onto(const std::string& target) {
    Vec3 to;
    if (!found_ || !child_.Where(target, to)) return false;
    child_.Trace({from_, to});
    return true;
}

bool DragGesture::To(Vec3 world) {
    if (!found_) return false;
    child_.Trace({from_, world});
    return true;
}

bool DragGesture::Along(const std::vector<Vec3>& path) {
    if (!found_) return false;
    // The start is put in front, so callers give just the points after it. An empty path becomes a
    // press and release on the spot.
    std::vector<Vec3> all{from_};
    all.insert(all.end(), path.begin(), path.end());
    child_.Trace(all);
    return true;
}

void Child::Trace(const std::vector<Vec3>& path) {
    if (path.empty()) return;
    input_.PressAt(path.front());
    const float perFrame = kFingerSpeed * world_.Config().fixedFrameTime;
    for (size_t i = 1; i < path.size(); ++i) {
        const Vec3 a = path[i - 1], b = path[i];
        // Rounds up so that no step is longer than perFrame: at 0.2 a frame, a leg of 0.5 takes 3
        // steps of about 0.17. The minimum of 1 sends a move even between equal points.
        const int steps = std::max(1, static_cast<int>(std::ceil(Vec3::Distance(a, b) / perFrame)));
        for (int s = 1; s <= steps; ++s)
            input_.MoveTo(Vec3::Lerp(a, b, static_cast<float>(s) / static_cast<float>(steps)));
    }
    input_.ReleaseAt(path.back());
}

bool Child::Scrub(const std::string& area, int times) {
    Node* n = Find(area);
    if (n == nullptr) return false;
    // A node without a rectangle is rubbed over a unit square around its centre.
    Engine::Rect r{InputDriver::CentreOf(n).x - 0.5f, InputDriver::CentreOf(n).y - 0.5f, 1, 1};
    if (const Engine::RectTransform* rt = Engine::RectTransform::Of(n)) r = rt->WorldRect();
    // A little inside the edges, and a small zigzag, as a hand rubbing does.
    const float x0 = r.x + r.width * 0.1f, x1 = r.XMax() - r.width * 0.1f;
    const float cy = r.Center().y, wobble = r.height * 0.15f;
    std::vector<Vec3> path{{x0, cy, 0}};
    for (int i = 0; i < times; ++i) {
        const bool right = i % 2 == 0;
        // Strokes go right, left, right, left, with the first two above the middle and the next
        // two below. For a width of 10 from x = 0 they run between 1 and 9. With times at 0 the
        // path is one point, which Trace plays as a tap.
        path.push_back({right ? x1 : x0, cy + (i % 4 < 2 ? wobble : -wobble), 0});
    }
    Trace(path);
    return true;
}

bool Child::Spin(const std::string& node, int turns) {
    Node* n = Find(node);
    if (n == nullptr) return false;
    float radius = 1;
    if (const Engine::RectTransform* rt = Engine::RectTransform::Of(n)) {
        const Engine::Rect r = rt->WorldRect();
        // Keeps a circle in a square area inside its edges, and not too small to count as a turn:
        // a longest side of 2 gives 0.8, while 0.5 would give 0.2 and is raised to 0.3.
        radius = std::max(0.3f, std::max(r.width, r.height) * 0.4f);
    }
    SpinAt(InputDriver::CentreOf(n), radius, turns);
    return true;
}

void Child::SpinAt(Vec3 centre, float radius, int turns) {
    constexpr int kPointsPerTurn = 24;
    std::vector<Vec3> path;
    // The limit is inclusive so that the circle closes: one turn has 25 points, the last back on
    // the first. Turns below 1 are played as one.
    for (int i = 0; i <= kPointsPerTurn * std::max(1, turns); ++i) {
        const float a = 2 * Engine::kPi * static_cast<float>(i) / kPointsPerTurn;
        path.push_back(centre + Vec3{std::cos(a) * radius, std::sin(a) * radius, 0});
    }
    Trace(path);
}

void Child::Wait(double seconds) {
    const double end = RealNow() + seconds;
    while (RealNow() < end) world_.Step();
}

// Needs an existing TutorialManager. True means that the hint was played, not that the game
// accepted it; lastHint_ tells what was tried or why nothing was.
bool Child::FollowHint(double patience) {
    TutorialManager* tutorial = TutorialManager::Instance();
    const double giveUp = RealNow() + patience;
    while (tutorial->Showing() == nullptr && RealNow() < giveUp) world_.Step();
    const TutorialManager::Demonstration* shown = tutorial->Showing();
    if (shown == nullptr) {
        lastHint_ = "no hint";
        return false;
    }
    // Copied because playing the gesture steps the world, during which the manager may change or
    // drop what it is showing.
    const TutorialManager::Demonstration demo = *shown;
    using Kind = TutorialManager::Demonstration::Kind;
    if (demo.kind == Kind::BetweenPositions || demo.kind == Kind::BetweenNodes) {
        Vec3 from = demo.startPos, to = demo.endPos;
        if (demo.kind == Kind::BetweenNodes) {
            // Nodes can go away while their hint is still up, so both are tested before their
            // positions are read.
            if (!demo.startTrans || !demo.endTrans) {
                lastHint_ = "drag between nodes that are gone";
                return false;
            }
            from = demo.startTrans->Position();
            to = demo.endTrans->Position();
        }
        lastHint_ = "drag " + Text(from) + " -> " + Text(to);
        Trace({from, to});
        return true;
    }
    Vec3 at = demo.pos;
    if (demo.kind == Kind::OnNode) {
        if (!demo.node) {
            lastHint_ = "point at a node that is gone";
            return false;
        }
        at = demo.node->Position();
    }
    switch (demo.gesture) {
        case Gesture::Hold:
            lastHint_ = "hold " + Text(at);
            HoldAt(at);
            break;
        case Gesture::Spin:
        case Gesture::SpinFlat:
            lastHint_ = "spin " + Text(at);
            SpinAt(at, 1);
            break;
        case Gesture::Click:
        case Gesture::PointAt:
            lastHint_ = "tap " + Text(at);
            TapAt(at);
            break;
    }
    return true;
}

}  // namespace Testing
