// Child: plays a world in a small child's gestures (tap, drag along or onto, scrub, rub, spin, follow the
// tutorial hand), one finger move a frame at a child's pace. Nodes are named by '/' path from a scene
// root, or by the end of a path anywhere ("Tobbin/belly"). Positions are world units. The child acts on
// what a child sees: the tutorial hand, a pulsing button, visible nodes (active, not transparent, not
// scaled to nothing), never on a phase's private state.
//
//   child.Drag("soap").Onto("Tobbin/belly");
//   child.RubOver("Sponge", {"Germ0", "Germ1"});
//   child.Drag("Apron").OntoWhatAppears();  // onto the outline that shows while it is held
//   while (!done) ASSERT_TRUE(child.FollowHint());
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/autoplay/InputDriver.h"

namespace Autoplay {

class Child;

// A drag in the making: where it goes is said by the call that ends it.
class DragGesture {
public:
    DragGesture(Child& child, bool found, Engine::Vec3 from) : child_(child), found_(found), from_(from) {}
    // Onto the centre of another node; false if either node is missing.
    bool Onto(const std::string& target);
    bool To(Engine::Vec3 world);
    // Through each point in turn, then let go at the last.
    bool Along(const std::vector<Engine::Vec3>& path);
    // Back and forth over each of `targets` that is still visible, round after round, until none is (or
    // after `passes` rounds); then lets go. The point picked up (a brush's bristles, say) is what passes
    // over them. False if the start is missing or some target is still there.
    bool Over(const std::vector<Engine::Node*>& targets, int passes = 12);
    // Sweeps the held item across the node's rectangle in rows a finger apart (kRowSpacing), there and
    // back, `passes` times, then lets go; false if either node is missing.
    bool ScrubOver(const std::string& area, int passes = 1);
    bool ScrubOver(const Engine::Node* area, int passes = 1);
    // Presses, waits a frame (and `settle` seconds more), then drags onto what became visible while the
    // item was held (the first such node a touch could reach, else the first visible one; the item's own
    // parts and its lift shadow do not count) and lets go there. False, letting go where it was lifted,
    // if nothing appeared.
    bool OntoWhatAppears(double settle = 0);

private:
    Child& child_;
    bool found_;
    Engine::Vec3 from_;
};

class Child {
public:
    static constexpr float kFingerSpeed = 9;     // world units per second while dragging
    static constexpr double kHoldSeconds = 1.0;  // how long a hold gesture presses
    static constexpr double kPatience = 30;      // seconds FollowHint waits for the hand by default
    static constexpr float kRowSpacing = 0.5f;   // world units between the rows of a scrub

    Child(Engine::World& world, InputDriver& input) : world_(world), input_(input) {}

    // The node at `path`, or nullptr.
    Engine::Node* Find(const std::string& path) const;
    // Its centre in world units (the rectangle's centre when it has one).
    bool Where(const std::string& path, Engine::Vec3& out) const;

    bool Tap(const std::string& node);
    void TapAt(Engine::Vec3 world);
    bool Hold(const std::string& node, double seconds = kHoldSeconds);
    void HoldAt(Engine::Vec3 world, double seconds = kHoldSeconds);
    DragGesture Drag(const std::string& node);
    DragGesture DragFrom(Engine::Vec3 world) { return {*this, true, world}; }
    // Rubs back and forth across the node's rectangle `times` times (one way is one time).
    bool Scrub(const std::string& area, int times);
    // Circles the node's centre `turns` times, counter-clockwise, at a radius around its size.
    bool Spin(const std::string& node, int turns = 1);
    void SpinAt(Engine::Vec3 centre, float radius, int turns = 1);
    // Lets `seconds` of real time pass without touching.
    void Wait(double seconds);
    // Runs frames until `done` holds; false after `seconds` of real time (or once the run was halted).
    bool WaitUntil(const std::function<bool()>& done, double seconds = kPatience);

    // Picks `item` up and rubs it over each of `targets` in turn until every one is gone (destroyed or no
    // longer visible), at most `passes` rounds; lets go at the end. False if the item is missing or
    // some target is still there.
    bool RubOver(const std::string& item, const std::vector<std::string>& targets, int passes = 12);
    // Presses at `at` and rubs over `targets` as DragGesture::Over does.
    bool RubFrom(Engine::Vec3 at, const std::vector<Engine::Node*>& targets, int passes);
    // Picks `item` up and sweeps it across the rectangle of `area` in `rows` rows, `passes` times.
    bool RubArea(const std::string& item, const std::string& area, int rows = 4, int passes = 1);
    // Waits (up to `patience` real seconds) for a touchable button that pulses (a ScaleBtn, or any that
    // grows and shrinks again on its own), and taps it.
    bool TapPulsing(double patience = kPatience);
    // Waits (up to `patience` real seconds) until one of `nodes` is seen pulsing, as a child follows a
    // pulsing hint; its index in `nodes`, or -1 if none pulsed.
    int WaitForPulse(const std::vector<std::string>& nodes, double patience = kPatience);
    // Waits (up to `patience` real seconds) until the node `find` gives (asked each frame; nullptr while
    // there is none) can be touched and has stopped moving for a few frames, as a child waits for an item
    // being brought. The node, or nullptr if it never settled.
    Engine::Node* WaitSettled(const std::function<Engine::Node*()>& find, double patience = kPatience);
    // Drag(item).OntoWhatAppears(settle).
    bool DragOntoAppearing(const std::string& item, double settle = 0.3);
    // Presses at `from` and drags onto what appears, as DragGesture::OntoWhatAppears does.
    bool PressOntoAppearing(Engine::Vec3 from, double settle);

    // Whether a child could see `node`: alive, active, not fully transparent, not scaled to nothing.
    static bool Visible(const Engine::Node* node);
    // Visible, and a touch at its centre would land on it or inside it (no blocker or curtain above).
    bool Reachable(const Engine::Node* node) const;
    Engine::World& World() const { return world_; }
    // The nearest visible node with a touch handler that a touch at its centre would reach, or nullptr.
    Engine::Node* NearestTouchable(Engine::Vec3 world) const;

    // Waits until the tutorial pointer shows (up to `patience` real seconds), then does what it shows: a
    // tap or a hold where it points, a drag from its start to its end, a spin around the arrow. A drag
    // that starts where nothing can be touched starts from the nearest touchable item. False if the hand
    // never came.
    bool FollowHint(double patience = kPatience);
    // What the last FollowHint did, for failure messages ("drag (-4, 1) -> (5, -2)").
    const std::string& LastHint() const { return lastHint_; }

    // Presses at the first point, moves through the others at the finger's speed, lets go at the last.
    void Trace(const std::vector<Engine::Vec3>& path);
    // Rows across `area` (`rows` of them, at least one), alternating in direction, `passes` times over.
    static std::vector<Engine::Vec3> RowsAcross(const Engine::Node* area, int rows, int passes);
    // Moves a finger that is already down through `path` at the finger's speed, from `from`.
    void MoveThrough(Engine::Vec3 from, const std::vector<Engine::Vec3>& path);

private:
    double RealNow() const { return world_.Clock().unscaledTime; }
    Engine::World& world_;
    InputDriver& input_;
    std::string lastHint_;
};

}  // namespace Autoplay
