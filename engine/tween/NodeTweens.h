// Tweens of scene nodes: position, scale, rotation, jumps and shakes. Each tween holds its node through
// a weak reference, has the node as its target (Tweens::Kill(node) stops it), and ends quietly when the
// node is destroyed. Positions are in world units of the chosen space; angles in degrees.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"

namespace Engine {

// The space a position or rotation is read and written in: the parent's (local) or the world's.
enum class Space { Local, World };

// How a rotation reaches its angles.
enum class RotateMode {
    Fast,           // each Euler angle the shortest way (never more than 180 degrees)
    FastBeyond360,  // the full difference of the Euler angles, even beyond 360 degrees
    WorldAxisAdd,   // the angles are an amount turned around the world axes
    LocalAxisAdd,   // the angles are an amount turned around the node's own axes
};

class NodeTweens {
public:
    // Position to `to` over `duration` seconds.
    static Tween Move(Node* node, Vec3 to, float duration, Space space = Space::Local);
    // One axis of the position to `to`; the other axes are left as they are at each step.
    static Tween MoveX(Node* node, float to, float duration, Space space = Space::Local);
    static Tween MoveY(Node* node, float to, float duration, Space space = Space::Local);
    static Tween MoveZ(Node* node, float to, float duration, Space space = Space::Local);

    // Local scale to `to`.
    static Tween Scale(Node* node, Vec3 to, float duration);
    // Uniform local scale to (to, to, to).
    static Tween Scale(Node* node, float to, float duration);
    // Local scale y only.
    static Tween ScaleY(Node* node, float to, float duration);

    // Euler angles to `to` (degrees) by `mode`. In WorldAxisAdd and LocalAxisAdd `to` is the amount
    // turned and `space` does not matter; Fast and FastBeyond360 read the start angles in `space`
    // (local angles as last set, world angles in [0, 360)).
    static Tween Rotate(Node* node, Vec3 to, float duration, RotateMode mode = RotateMode::Fast,
                        Space space = Space::Local);

    // A straight move to `to` with `numJumps` hops (at least 1) of `power` world or local units on top,
    // each hop a parabola; returned as a sequence (ease Linear) whose target is the node.
    static Sequence Jump(Node* node, Vec3 to, float power, int numJumps, float duration,
                         Space space = Space::Local);

    // Shakes the local position around where it is when the shake starts, in the x-y plane, and ends
    // there. `strength` is the largest offset (local units), `vibrato` the shakes per second,
    // `randomness` how far (degrees, 0 to 180) each shake's direction may stray from reversing the last
    // one, `snapping` rounds positions to whole units, `fadeOut` lets the offsets die away. Directions
    // are drawn from Engine::Random. Ease Linear.
    static Tween ShakePosition(Node* node, float duration, float strength = 1.0f, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
};

}  // namespace Engine
