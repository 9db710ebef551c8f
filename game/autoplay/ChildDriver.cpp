/*
 * Turns gestures into presses, small finger moves and releases on the InputDriver, and searches
 * the loaded scenes for the nodes to act on. Named gestures look up a node, take its centre and
 * pass world positions to the lower calls, where Trace presses, MoveThrough spreads the motion
 * over steps and the release ends it. The waiting calls step the input until a condition holds,
 * real time runs out or the run is halted. Watching for pulses, settling and newly visible nodes
 * is built on those waits and on Visible and Reachable. Calls that follow a hint or look for a
 * pulse or a drop target leave a description in lastHint_.
 */
#include "game/autoplay/ChildDriver.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/Buttons.h"
#include "game/toolkit/DragLift.h"
#include "game/tutorial/TutorialManager.h"

namespace Autoplay {

using Engine::Node;
using Engine::Vec3;
using Veko::Tutorial::Gesture;
using Veko::Tutorial::TutorialManager;

namespace {

// Depth-first search for a node called `head` from which `rest` can be found. A match on the name
// alone does not end the search: if `rest` is not under it, the children are still tried, so a
// second "Tobbin" deeper down can supply "belly". Inactive nodes are found too, since only
// destroyed ones are skipped.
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

// Rounds to two decimals to keep hint messages short: 1.23456 prints as 1.23.
std::string Text(Vec3 p) {
    return Engine::Format("({0}, {1})", std::round(p.x * 100) / 100, std::round(p.y * 100) / 100);
}

}  // namespace

Node* Child::Find(const std::string& path) const {
    // Only the first slash matters here: "Tobbin/belly" gives head "Tobbin" and rest "belly".
    // Without a slash, substr takes the whole path as head and `rest` stays empty, which FindDown
    // treats as a match on the name alone.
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

// `out` is written only on success, so callers must check the result before using it.
bool Child::Where(const std::string& path, Vec3& out) const {
    Node* n = Find(path);
    if (n == nullptr) return false;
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

// A halted run cuts the wait short, but the release still follows, so the finger is not left down.
void Child::HoldAt(Vec3 world, double seconds) {
    input_.PressAt(world);
    Wait(seconds);
    input_.ReleaseAt(world);
}

// Nothing is pressed yet; only the node's centre at this moment is kept. If the node moves before
// the gesture is ended, the press still goes to the old place. A missing node is remembered in the
// flag, and the ending call then returns false.
DragGesture Child::Drag(const std::string& node) {
    Vec3 at;
    const bool found = Where(node, at);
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
    // Trace presses at its first point, so the pick-up point has to lead the list.
    std::vector<Vec3> all{from_};
    all.insert(all.end(), path.begin(), path.end());
    child_.Trace(all);
    return true;
}

bool DragGesture::ScrubOver(const std::string& area, int passes) {
    // Find may give nullptr here; the overload below turns that into false.
    return ScrubOver(child_.Find(area), passes);
}

bool DragGesture::ScrubOver(const Node* area, int passes) {
    if (!found_ || area == nullptr) return false;
    // One unit matches the square that RowsAcross falls back to when the node has no rectangle.
    float height = 1;
    if (const Engine::RectTransform* rt = Engine::RectTransform::Of(area)) height = rt->WorldRect().height;
    // Rounding up keeps rows at most kRowSpacing apart: a height of 1.2 gives ceil(2.4) = 3 rows,
    // 0.4 apart. A height of zero gives 0 rows, which RowsAcross raises to one.
    const int rows = static_cast<int>(std::ceil(height / Child::kRowSpacing));
    return Along(Child::RowsAcross(area, rows, passes));
}

// A path of one point is a press and a release in the same place, with no move between them.
void Child::Trace(const std::vector<Vec3>& path) {
    if (path.empty()) return;
    input_.PressAt(path.front());
    MoveThrough(path.front(), std::vector<Vec3>(path.begin() + 1, path.end()));
    input_.ReleaseAt(path.back());
}

void Child::MoveThrough(Vec3 from, const std::vector<Vec3>& path) {
    // The distance covered in one step. With a frame time of 1/60 s it is 9 / 60 = 0.15 units, so
    // a stretch of 1 unit takes ceil(6.67) = 7 steps.
    const float perFrame = kFingerSpeed * world_.Config().fixedFrameTime;
    Vec3 a = from;
    for (const Vec3 b : path) {
        // At least one step, so a point equal to the one before it still sends a move. Because the
        // count is rounded up, the last step has a fraction of exactly 1 and lands on `b`.
        const int steps = std::max(1, static_cast<int>(std::ceil(Vec3::Distance(a, b) / perFrame)));
        for (int s = 1; s <= steps && !input_.Halted(); ++s)
            input_.MoveTo(Vec3::Lerp(a, b, static_cast<float>(s) / static_cast<float>(steps)));
        a = b;
    }
}

// Accepts nullptr and destroyed nodes, so Reachable and the searches need no check of their own. A
// node without a Graphic counts as visible once the activity, scale and group alpha tests pass;
// only a Graphic's own colour can still rule it out.
bool Child::Visible(const Node* node) {
    if (node == nullptr || node->IsDestroyed() || !node->ActiveInHierarchy()) return false;
    const Vec3 scale = node->LossyScale();
    if (std::abs(scale.x) < 1e-4f || std::abs(scale.y) < 1e-4f) return false;
    if (Engine::CanvasGroup::AlphaOf(node) <= 0.01f) return false;
    if (const auto* graphic = node->GetComponent<Engine::Graphic>()) return graphic->color.a > 0.01f;
    return true;
}

namespace {
// Every node of the loaded scenes, in tree order.
template <class F>
void EachNode(Engine::World& world, F f) {
    std::vector<Node*> stack;
    for (Engine::Scene* scene : world.LoadedScenes()) {
        for (Node* root : scene->Roots()) {
            stack.push_back(root);
            while (!stack.empty()) {
                Node* n = stack.back();
                stack.pop_back();
                // Skipping a destroyed node skips its whole subtree as well, because its children
                // are never pushed.
                if (n->IsDestroyed()) continue;
                f(n);
                // Pushed last to first, so the first child is popped next and the visit keeps tree
                // order. Callers that take the first match depend on this.
                for (size_t i = n->ChildCount(); i-- > 0;) stack.push_back(n->GetChild(i));
            }
        }
    }
}
}  // namespace

bool Child::Reachable(const Node* node) const {
    if (!Visible(node)) return false;
    // The ray goes through the centre only. A node whose centre is covered by something outside
    // its subtree is not reachable, even if its edges are free.
    Node* hit = Engine::Presentation::Of(world_).Raycast(InputDriver::ScreenOf(InputDriver::CentreOf(node)));
    return hit != nullptr && hit->IsChildOf(node);
}

Node* Child::NearestTouchable(Vec3 world) const {
    Node* best = nullptr;
    float bestDistance = 0;
    EachNode(world_, [&](Node* n) {
        // The handler test comes first so that the raycast inside Reachable runs only for nodes
        // that could take a touch.
        if (n->GetComponent<Engine::PointerHandler>() == nullptr || !Reachable(n)) return;
        const float d = Vec3::Distance(InputDriver::CentreOf(n), world);
        // The strict comparison keeps the earlier node in tree order when two are equally far.
        if (best == nullptr || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    });
    return best;
}

// `done` is asked before the first step and once after each, so a condition that already holds
// succeeds without running a frame, and one met by the last step still counts. Time is the world's
// unscaled clock, so a changed game time scale does not stretch the wait.
bool Child::WaitUntil(const std::function<bool()>& done, double seconds) {
    const double end = RealNow() + seconds;
    while (!done()) {
        if (RealNow() >= end || input_.Halted()) return false;
        input_.Step();
    }
    return true;
}

bool Child::RubOver(const std::string& item, const std::vector<std::string>& targets, int passes) {
    Vec3 at;
    if (!Where(item, at)) return false;
    std::vector<Node*> nodes;
    for (const auto& t : targets) {
        // A target that cannot be found is left out and so counts as already gone. If none is
        // found, the item is pressed and released and the result is true.
        if (Node* n = Find(t)) nodes.push_back(n);
    }
    return DragFrom(at).Over(nodes, passes);
}

bool DragGesture::Over(const std::vector<Node*>& targets, int passes) {
    if (!found_) return false;
    return child_.RubFrom(from_, targets, passes);
}

// Holds the targets through Ref because rubbing may destroy them while frames run. The press is
// kept through all rounds, and `at` follows the finger so that each stretch starts where the last
// one ended.
bool Child::RubFrom(Vec3 at, const std::vector<Node*>& targets, int passes) {
    std::vector<Engine::Ref<Node>> left;
    for (Node* n : targets) {
        if (n != nullptr) left.emplace_back(n);
    }
    auto gone = [](const Engine::Ref<Node>& n) { return !n || !Visible(n.Get()); };
    input_.PressAt(at);
    for (int pass = 0; pass < passes && !input_.Halted(); ++pass) {
        // Cleared between rounds, not inside the loop over `left`, where erasing would break the
        // iteration; targets that vanish during a round are passed over there by the `continue`.
        std::erase_if(left, gone);
        if (left.empty()) break;
        for (const auto& target : left) {
            if (gone(target)) continue;
            const Vec3 c = InputDriver::CentreOf(target.Get());
            // Half-width of the rub when there is no rectangle. Otherwise it is 35% of the shorter
            // side but at least 0.1, so a 2 by 1 target gives 0.35.
            float r = 0.25f;
            if (const Engine::RectTransform* rt = Engine::RectTransform::Of(target.Get()))
                r = std::max(0.1f, std::min(rt->WorldRect().width, rt->WorldRect().height) * 0.35f);
            // Back and forth across the spot, as a hand rubbing does.
            MoveThrough(at, {c + Vec3{-r, 0, 0}, c + Vec3{r, r * 0.5f, 0}, c + Vec3{-r, -r * 0.5f, 0},
                             c + Vec3{r, 0, 0}, c});
            at = c;
        }
    }
    input_.ReleaseAt(at);
    // The last round may have removed targets after the check at its start, so they are dropped
    // again before the result is read.
    std::erase_if(left, gone);
    return left.empty();
}

std::vector<Vec3> Child::RowsAcross(const Node* area, int rows, int passes) {
    // Fallback for a node without a rectangle: a unit square around its centre.
    Engine::Rect r{InputDriver::CentreOf(area).x - 0.5f, InputDriver::CentreOf(area).y - 0.5f, 1, 1};
    if (const Engine::RectTransform* rt = Engine::RectTransform::Of(area)) r = rt->WorldRect();
    // With this and the same lower limit on passes, the path has at least two points, which
    // RubArea needs for path.back().
    rows = std::max(1, rows);
    std::vector<Vec3> path;
    for (int pass = 0; pass < std::max(1, passes); ++pass) {
        for (int row = 0; row < rows; ++row) {
            // Rows run through the middle of equal strips: height 2 in 4 rows gives 0.25, 0.75,
            // 1.25 and 1.75 above r.y.
            const float y = r.y + r.height * (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
            // Counts rows across passes so that the direction keeps alternating. With 3 rows, the
            // second pass starts at count 3 and goes leftward, from the side where the first pass
            // ended.
            const bool rightward = (row + pass * rows) % 2 == 0;
            path.push_back({rightward ? r.x : r.XMax(), y, 0});
            path.push_back({rightward ? r.XMax() : r.x, y, 0});
        }
    }
    return path;
}

bool Child::RubArea(const std::string& item, const std::string& area, int rows, int passes) {
    Vec3 at;
    Node* n = Find(area);
    if (!Where(item, at) || n == nullptr) return false;
    const std::vector<Vec3> path = RowsAcross(n, rows, passes);
    input_.PressAt(at);
    MoveThrough(at, path);
    input_.ReleaseAt(path.back());
    return true;
}

namespace {
// Watches nodes frame by frame for what a child sees as pulsing: growing and shrinking again on its own.
// A node counts once its scale has turned between growing and shrinking twice while it was watched (a
// press swell springs back once; a pulse goes on).
class PulseWatch {
public:
    // Compares the scale with the one from the previous call, so it must be called repeatedly as
    // frames pass. For x scales 1.0, 1.1, 1.2, 1.1, 1.0, 1.1 the fall is the first turn and the
    // new rise the second, so the last call returns true. Once true, it stays true for that node.
    bool Pulsing(const Node* n) {
        const float scale = n->LossyScale().x;
        auto [it, fresh] = watched_.try_emplace(n->GetInstanceID(), Watch{scale, 0, 0});
        Watch& w = it->second;
        // The first sight of a node only records its scale; there is nothing yet to compare with.
        if (fresh) return false;
        const float change = scale - w.scale;
        const int direction = change > 1e-5f ? 1 : (change < -1e-5f ? -1 : 0);
        if (direction != 0 && w.direction != 0 && direction != w.direction) ++w.turns;
        // A frame without change keeps the old direction, so a pause at the top of a pulse neither
        // hides the turn nor counts as one.
        if (direction != 0) w.direction = direction;
        w.scale = scale;
        return w.turns >= 2;
    }

private:
    struct Watch {
        float scale = 0;
        int direction = 0;
        int turns = 0;
    };
    std::unordered_map<uint64_t, Watch> watched_;
};
}  // namespace

bool Child::TapPulsing(double patience) {
    // A ScaleBtn says it pulses at once; any other touchable node once the watch has seen it. The
    // buttons and the touchable nodes are found again only when the tree's structure changed.
    PulseWatch watch;
    Engine::Ref<Node> pulsing;
    std::vector<Engine::Ref<ScaleBtn>> buttons;
    std::vector<Engine::Ref<Node>> touchable;
    bool found = false;
    uint64_t foundAt = 0;
    WaitUntil(
        [&] {
            // The structure version is compared on each pass, so nodes added during the wait are
            // picked up, while the watch keeps the turns counted so far.
            if (!found || foundAt != world_.StructureVersion()) {
                buttons.clear();
                touchable.clear();
                for (ScaleBtn* b : world_.FindObjectsOfType<ScaleBtn>()) buttons.emplace_back(b);
                EachNode(world_, [&](Node* n) {
                    if (n->GetComponent<Engine::PointerHandler>() != nullptr) touchable.emplace_back(n);
                });
                found = true;
                foundAt = world_.StructureVersion();
            }
            for (const Engine::Ref<ScaleBtn>& ref : buttons) {
                ScaleBtn* b = ref.Get();
                if (b == nullptr) continue;
                // The node tapped is that of the `scaleBtn` member when it is set, else the
                // component's own.
                Node* n = b->scaleBtn ? b->scaleBtn->GetNode() : b->GetNode();
                if (b->Pulsing() && Reachable(n)) pulsing = n;
            }
            if (pulsing) return true;
            for (const Engine::Ref<Node>& ref : touchable) {
                Node* n = ref.Get();
                // Nodes that cannot be touched are not sampled either, so their turns are counted
                // only while a tap could reach them.
                if (n == nullptr || !Reachable(n)) continue;
                if (watch.Pulsing(n)) {
                    pulsing = n;
                    break;
                }
            }
            return static_cast<bool>(pulsing);
        },
        patience);
    // The Ref is tested rather than WaitUntil's result, as it is also what the tap below uses.
    if (!pulsing) {
        lastHint_ = "nothing pulses";
        return false;
    }
    lastHint_ = "tap the pulsing " + pulsing->name;
    TapAt(InputDriver::CentreOf(pulsing.Get()));
    return true;
}

Node* Child::WaitSettled(const std::function<Node*()>& find, double patience) {
    Engine::Ref<Node> item;
    Vec3 last;
    int still = 0;
    const bool ok = WaitUntil(
        [&] {
            item = find();
            if (!item || !Reachable(item.Get())) {
                still = 0;
                return false;
            }
            const Vec3 at = item->Position();
            // Counts readings in a row that moved less than 1e-4 from the one before. Any larger
            // move, or a moment out of reach, starts the count again, so an item that pauses
            // briefly on its way is not taken as settled.
            still = Vec3::Distance(at, last) < 1e-4f ? still + 1 : 0;
            last = at;
            return still >= 6;
        },
        patience);
    return ok ? item.Get() : nullptr;
}

int Child::WaitForPulse(const std::vector<std::string>& nodes, double patience) {
    PulseWatch watch;
    int found = -1;
    WaitUntil(
        [&] {
            for (size_t i = 0; i < nodes.size() && found < 0; ++i) {
                // Looked up again on each pass, so a node that appears during the wait is
                // included. If two qualify in the same pass, the lower index wins.
                Node* n = Find(nodes[i]);
                // Visible is enough here, unlike in TapPulsing, because the node is only watched
                // and not touched.
                if (n != nullptr && Visible(n) && watch.Pulsing(n)) found = static_cast<int>(i);
            }
            return found >= 0;
        },
        patience);
    lastHint_ = found >= 0 ? nodes[static_cast<size_t>(found)] + " pulses" : "none of them pulses";
    return found;
}

bool Child::DragOntoAppearing(const std::string& item, double settle) {
    return Drag(item).OntoWhatAppears(settle);
}

bool DragGesture::OntoWhatAppears(double settle) {
    if (!found_) return false;
    return child_.PressOntoAppearing(from_, settle);
}

// Compares what is visible before the press with what is visible during the hold. The snapshot
// must be taken before the press, or the new nodes would be in it and never be chosen.
bool Child::PressOntoAppearing(Vec3 from, double settle) {
    std::vector<uint64_t> before;
    EachNode(world_, [&](Node* n) {
        if (Visible(n)) before.push_back(n->GetInstanceID());
    });
    // Sorted for the binary_search below.
    std::sort(before.begin(), before.end());
    // What the finger takes: the node a press there reaches (the item's own parts and shadow are not
    // what appears).
    Engine::Ref<Node> held = Engine::Presentation::Of(world_).Raycast(InputDriver::ScreenOf(from));
    if (held) {
        // The ray may hit a part inside the item, so this climbs to the node that handles the
        // touch. Otherwise the item's other parts could pass for something new.
        if (auto* handler = held->GetComponentInParent<Engine::PointerHandler>()) held = handler->GetNode();
    }
    input_.PressAt(from);
    input_.Step();
    // The finger also moves about 0.28 units, so whatever answers to a drag rather than a press
    // can show before the scan.
    const Vec3 lifted = from + Vec3{0.2f, 0.2f, 0};
    MoveThrough(from, {lifted});
    Wait(settle);
    const Node* shadow = nullptr;
    if (held) {
        if (auto* lift = held->GetComponent<DragLift>()) shadow = lift->Shadow();
    }
    Engine::Ref<Node> target, reachable;
    EachNode(world_, [&](Node* n) {
        // Once a reachable node is found the rest are skipped, so the first in tree order wins.
        if (reachable || n == shadow || (held && n->IsChildOf(held.Get())) || !Visible(n)) return;
        if (std::binary_search(before.begin(), before.end(), n->GetInstanceID())) return;
        // A node with neither a Graphic nor a rectangle is not taken as a drop target.
        if (n->GetComponent<Engine::Graphic>() == nullptr && Engine::RectTransform::Of(n) == nullptr) return;
        if (!target) target = n;
        if (Reachable(n)) reachable = n;
    });
    if (reachable) target = reachable;
    if (!target) {
        input_.ReleaseAt(lifted);
        lastHint_ = "nothing appeared while " + (held ? held->name : std::string("the item")) + " was held";
        return false;
    }
    lastHint_ = "drag onto " + target->name;
    const Vec3 to = InputDriver::CentreOf(target.Get());
    MoveThrough(lifted, {to});
    input_.ReleaseAt(to);
    return true;
}

// Picks nothing up: the press lands inside the area itself, at its left end.
bool Child::Scrub(const std::string& area, int times) {
    Node* n = Find(area);
    if (n == nullptr) return false;
    Engine::Rect r{InputDriver::CentreOf(n).x - 0.5f, InputDriver::CentreOf(n).y - 0.5f, 1, 1};
    if (const Engine::RectTransform* rt = Engine::RectTransform::Of(n)) r = rt->WorldRect();
    // A little inside the edges, and a small zigzag, as a hand rubbing does.
    const float x0 = r.x + r.width * 0.1f, x1 = r.XMax() - r.width * 0.1f;
    const float cy = r.Center().y, wobble = r.height * 0.15f;
    std::vector<Vec3> path{{x0, cy, 0}};
    for (int i = 0; i < times; ++i) {
        const bool right = i % 2 == 0;
        // The side changes on each stroke and the height on every second one: right and up, left
        // and up, right and down, left and down. For a height of 1 the swing is 0.15 either way.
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
        // 40% of the longer side, but at least 0.3: a 2 by 1 node is circled at 0.8.
        radius = std::max(0.3f, std::max(r.width, r.height) * 0.4f);
    }
    SpinAt(InputDriver::CentreOf(n), radius, turns);
    return true;
}

void Child::SpinAt(Vec3 centre, float radius, int turns) {
    constexpr int kPointsPerTurn = 24;
    std::vector<Vec3> path;
    // The `<=` adds the point that closes the circle: one turn is 25 points, 15 degrees apart, and
    // ends where it began, to the right of the centre.
    for (int i = 0; i <= kPointsPerTurn * std::max(1, turns); ++i) {
        const float a = 2 * Engine::kPi * static_cast<float>(i) / kPointsPerTurn;
        path.push_back(centre + Vec3{std::cos(a) * radius, std::sin(a) * radius, 0});
    }
    Trace(path);
}

void Child::Wait(double seconds) {
    // With zero seconds no frame runs at all.
    const double end = RealNow() + seconds;
    while (RealNow() < end && !input_.Halted()) input_.Step();
}

bool Child::FollowHint(double patience) {
    TutorialManager* tutorial = TutorialManager::Instance();
    const double giveUp = RealNow() + patience;
    // Without a tutorial there is nothing to wait for, so this fails at once instead of using up
    // the patience.
    if (tutorial == nullptr) {
        lastHint_ = "no tutorial";
        return false;
    }
    while (tutorial->Showing() == nullptr && RealNow() < giveUp && !input_.Halted()) input_.Step();
    const TutorialManager::Demonstration* shown = tutorial->Showing();
    if (shown == nullptr) {
        lastHint_ = "no hint";
        return false;
    }
    // Copied because the gesture runs frames, during which the tutorial may change or drop what it
    // shows.
    const TutorialManager::Demonstration demo = *shown;
    using Kind = TutorialManager::Demonstration::Kind;
    if (demo.kind == Kind::BetweenPositions || demo.kind == Kind::BetweenNodes) {
        Vec3 from = demo.startPos, to = demo.endPos;
        if (demo.kind == Kind::BetweenNodes) {
            if (!demo.startTrans || !demo.endTrans) {
                lastHint_ = "drag between nodes that are gone";
                return false;
            }
            from = demo.startTrans->Position();
            to = demo.endTrans->Position();
        }
        // The hand may start beside the item: a child takes the nearest thing it can pick up.
        Node* under = Engine::Presentation::Of(world_).Raycast(InputDriver::ScreenOf(from));
        if (under == nullptr || under->GetComponentInParent<Engine::PointerHandler>() == nullptr) {
            // If nothing touchable is in reach, the drag still starts at the hand's own position.
            if (Node* nearest = NearestTouchable(from)) from = InputDriver::CentreOf(nearest);
        }
        lastHint_ = "drag " + Text(from) + " -> " + Text(to);
        Trace({from, to});
        // True means the drag was made, not that the game accepted it.
        return true;
    }
    Vec3 at = demo.pos;
    if (demo.kind == Kind::OnNode) {
        if (!demo.node) {
            lastHint_ = "point at a node that is gone";
            return false;
        }
        // The node's position now replaces the stored one, so a target that has moved is still
        // hit.
        at = demo.node->Position();
    }
    switch (demo.gesture) {
        case Gesture::Hold:
            lastHint_ = "hold " + Text(at);
            HoldAt(at);
            break;
        case Gesture::Spin:
        case Gesture::SpinFlat: {
            // The finger circles on what the hand circles on, a quarter of its smaller side out, so the
            // circle stays on it whatever the screen's shape makes a world unit.
            float radius = 1;
            if (demo.kind == Kind::OnNode) {
                if (const Engine::RectTransform* rt = Engine::RectTransform::Of(demo.node.Get())) {
                    const Engine::Rect r = rt->WorldRect();
                    // The radius never exceeds 1: a 2 by 1.2 node gives 0.25 * 1.2 = 0.3, while a
                    // 10 by 8 one would give 2 and is held to 1.
                    radius = std::min(radius, 0.25f * std::min(r.width, r.height));
                }
            }
            lastHint_ = "spin " + Text(at);
            SpinAt(at, radius);
            break;
        }
        case Gesture::Click:
        case Gesture::PointAt:
            lastHint_ = "tap " + Text(at);
            TapAt(at);
            break;
    }
    return true;
}

}  // namespace Autoplay
