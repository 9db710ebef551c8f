/*
 * Builds the tweens that move, scale, turn, hop and shake a scene node, and hands each to the
 * tween manager. Position and scale go through NodeValue, which wraps a getter and setter pair
 * around a weak node reference. Rotation, jumps and shakes have their own tweener classes: Startup
 * captures the start state when the tween first runs, after any delay, and Apply computes the pose
 * from that state and the eased progress. Settings made on the returned handle before that first
 * step therefore still count.
 */
#include "engine/tween/NodeTweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/Random.h"

namespace Engine {

namespace {

// Base of the node tween kinds: the node held weakly, read only while it lives.
class NodeTweener : public detail::TweenCore {
public:
    // Makes the node's block the owner, which lets the manager end the tween once the node is
    // destroyed. A null node gives no owner; Startup then returns false and the tween ends quietly
    // at its first step.
    explicit NodeTweener(Node* node) : node_(node) { SetOwner(node != nullptr ? node->Block() : nullptr); }

protected:
    // Null once the node is gone. Callers check it even though the manager checks the owner,
    // because SetTarget on the handle can replace the owner while node_ stays the same.
    Node* Target() const { return node_.Get(); }

private:
    Ref<Node> node_;
};

// Turns a node either by interpolating Euler angles (the Fast modes) or by composing a growing
// turn with the saved rotation (the Add modes). The Add modes read neither `relative` nor `from`.
class RotateTweener final : public NodeTweener {
public:
    RotateTweener(Node* node, Vec3 to, RotateMode mode, Space space)
        : NodeTweener(node), to_(to), mode_(mode), space_(space) {}

    bool Startup() override {
        Node* node = Target();
        if (node == nullptr) return false;
        switch (mode_) {
            case RotateMode::WorldAxisAdd:
                // Must match the setter Apply uses for this mode: world rotation here, local
                // rotation for LocalAxisAdd. Mixing them would make a node under a rotated parent
                // jump at the first step.
                startRotation_ = node->Rotation();
                break;
            case RotateMode::LocalAxisAdd:
                startRotation_ = node->LocalRotation();
                break;
            case RotateMode::Fast:
            case RotateMode::FastBeyond360: {
                Vec3 current = space_ == Space::Local ? node->LocalEulerAngles() : node->EulerAngles();
                Vec3 target = relative ? current + to_ : to_;
                // Swapped after the relative sum, so a relative From starts at current + to_ and
                // ends at the current angles.
                if (from) std::swap(current, target);
                start_ = current;
                // From 350 to 10 degrees, Fast changes by +20 through 360, while FastBeyond360
                // changes by -340.
                change_ = mode_ == RotateMode::Fast
                              ? Vec3{DeltaAngle(current.x, target.x), DeltaAngle(current.y, target.y),
                                     DeltaAngle(current.z, target.z)}
                              : target - current;
                break;
            }
        }
        return true;
    }

    void Apply(float factor) override {
        Node* node = Target();
        if (node == nullptr) return;
        switch (mode_) {
            case RotateMode::WorldAxisAdd:
                // The turn is on the left, so it acts about the world axes. The amount is scaled
                // before it becomes a quaternion, which keeps whole turns: 720 degrees at factor
                // 0.25 gives 180, whereas blending between the two end rotations would show no
                // motion. Starting from startRotation_ each time avoids accumulating error.
                node->SetRotation(Quat::Euler(to_ * factor) * startRotation_);
                break;
            case RotateMode::LocalAxisAdd:
                // The turn is on the right here, so it acts about the node's own axes.
                node->SetLocalRotation(startRotation_ * Quat::Euler(to_ * factor));
                break;
            case RotateMode::Fast:
            case RotateMode::FastBeyond360: {
                Vec3 angles = start_ + change_ * factor;
                if (space_ == Space::Local)
                    node->SetLocalEulerAngles(angles);
                else
                    node->SetEulerAngles(angles);
                break;
            }
        }
    }

private:
    Vec3 to_;
    RotateMode mode_;
    Space space_;
    Vec3 start_, change_;
    Quat startRotation_;
};

Vec3 ReadPosition(const Node& node, Space space) {
    return space == Space::Local ? node.LocalPosition() : node.Position();
}
void WritePosition(Node& node, Space space, Vec3 p) {
    if (space == Space::Local)
        node.SetLocalPosition(p);
    else
        node.SetPosition(p);
}

// Adds a row of equal hops to the y of a straight line between two points; the line itself may
// also rise or fall.
class JumpTweener final : public NodeTweener {
public:
    JumpTweener(Node* node, Vec3 to, float power, int jumps, Space space)
        : NodeTweener(node), to_(to), power_(power), jumps_(std::max(1, jumps)), space_(space) {}

    bool Startup() override {
        Node* node = Target();
        if (node == nullptr) return false;
        start_ = ReadPosition(*node, space_);
        end_ = relative ? start_ + to_ : to_;
        if (from) std::swap(start_, end_);
        return true;
    }

    void Apply(float factor) override {
        Node* node = Target();
        if (node == nullptr) return;
        // Each hop is the parabola 4 s (1 - s) over its share s of the progress: 0 at both ends, 1 halfway.
        float hops = factor * static_cast<float>(jumps_);
        // With 3 jumps at factor 0.5, hops is 1.5 and s is 0.5: the top of the second hop, where
        // the added height is exactly power_.
        float s = hops - std::floor(hops);
        // An ease that overshoots 1 would otherwise begin an extra hop past the landing point.
        if (factor >= 1.0f) s = 0;
        Vec3 p = Vec3::Lerp(start_, end_, factor);
        p.y += power_ * 4.0f * s * (1.0f - s);
        WritePosition(*node, space_, p);
    }

private:
    Vec3 to_;
    float power_;
    int jumps_;
    Space space_;
    Vec3 start_, end_;
};

// Draws a path of random points around the start position once, in Startup, then walks it in
// straight legs of equal progress. It reads neither `relative` nor `from`.
class ShakeTweener final : public NodeTweener {
public:
    ShakeTweener(Node* node, float strength, int vibrato, float randomness, bool snapping, bool fadeOut)
        : NodeTweener(node),
          strength_(strength),
          vibrato_(std::max(1, vibrato)),
          randomness_(std::clamp(randomness, 0.0f, 180.0f)),
          snapping_(snapping),
          fadeOut_(fadeOut) {}

    bool Startup() override {
        Node* node = Target();
        if (node == nullptr) return false;
        start_ = node->LocalPosition();
        // `duration` is already set by Tweens::Start. Vibrato 10 over 0.5 seconds gives 5 legs: 4
        // to random points and one back. The minimum of 2 keeps at least one random point and
        // keeps the fade's divisor above zero.
        const int segments = std::max(2, static_cast<int>(std::lround(vibrato_ * duration)));
        points_.clear();
        float angle = Random::Range(0.0f, 360.0f);
        for (int i = 0; i < segments - 1; ++i) {
            // Half a turn sends each point to roughly the opposite side of the last; randomness_
            // widens the angle to either side of that.
            if (i > 0) angle += 180.0f + Random::Range(-randomness_, randomness_);
            // With 5 legs the fading amplitudes are 1, 0.75, 0.5 and 0.25 times strength_, and the
            // return to start_ completes the series.
            float amplitude =
                fadeOut_ ? strength_ * (1.0f - static_cast<float>(i) / static_cast<float>(segments - 1))
                         : strength_;
            float radians = angle * kDeg2Rad;
            points_.push_back(start_ + Vec3{std::cos(radians), std::sin(radians), 0} * amplitude);
        }
        points_.push_back(start_);
        return true;
    }

    void Apply(float factor) override {
        Node* node = Target();
        if (node == nullptr || points_.empty()) return;
        const float segments = static_cast<float>(points_.size());
        float at = std::clamp(factor, 0.0f, 1.0f) * segments;
        // At factor 1, `at` equals the number of points, so the index is held at the last leg,
        // whose share then comes out as 1. With 5 points at factor 0.5, `at` is 2.5: halfway from
        // points_[1] to points_[2].
        int i = std::min(static_cast<int>(at), static_cast<int>(points_.size()) - 1);
        // The first leg leaves from start_, which is stored in points_ only as the last point.
        // This local hides the tween's `from` flag.
        Vec3 from = i == 0 ? start_ : points_[static_cast<size_t>(i - 1)];
        Vec3 p =
            Vec3::Lerp(from, points_[static_cast<size_t>(i)], std::min(1.0f, at - static_cast<float>(i)));
        if (snapping_) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
        node->SetLocalPosition(p);
    }

private:
    float strength_;
    int vibrato_;
    float randomness_;
    bool snapping_;
    bool fadeOut_;
    Vec3 start_;
    std::vector<Vec3> points_;
};

// Adapts a getter and setter that take a live Node& to a value tween. Both closures hold the node
// weakly and check it on each call, so `get` and `set` need no null check of their own.
template <class T, class Get, class Set>
Tween NodeValue(Node* node, T to, float duration, Get get, Set set) {
    Ref<Node> ref = node;
    return Tweens::To<T>(
        node,
        [ref, get]() -> T {
            Node* n = ref.Get();
            return n != nullptr ? get(*n) : T{};
        },
        [ref, set](T v) {
            if (Node* n = ref.Get()) set(*n, v);
        },
        to, duration);
}

template <int Axis>
float& AxisOf(Vec3& v) {
    if constexpr (Axis == 0)
        return v.x;
    else if constexpr (Axis == 1)
        return v.y;
    else
        return v.z;
}

// Tweens one coordinate as a float, so tweens of different axes can run on one node together.
template <int Axis>
Tween MoveAxis(Node* node, float to, float duration, Space space) {
    return NodeValue<float>(
        node, to, duration,
        [space](Node& n) {
            Vec3 p = ReadPosition(n, space);
            // The lambda returns a float by value, so the reference into the local `p` does not
            // outlive it.
            return AxisOf<Axis>(p);
        },
        [space](Node& n, float v) {
            // Read again at each step: writing back a position saved earlier would undo what other
            // tweens or game code did to the other two axes.
            Vec3 p = ReadPosition(n, space);
            AxisOf<Axis>(p) = v;
            WritePosition(n, space, p);
        });
}

}  // namespace

Tween NodeTweens::Move(Node* node, Vec3 to, float duration, Space space) {
    return NodeValue<Vec3>(
        node, to, duration, [space](Node& n) { return ReadPosition(n, space); },
        [space](Node& n, Vec3 v) { WritePosition(n, space, v); });
}
Tween NodeTweens::MoveX(Node* node, float to, float duration, Space space) {
    return MoveAxis<0>(node, to, duration, space);
}
Tween NodeTweens::MoveY(Node* node, float to, float duration, Space space) {
    return MoveAxis<1>(node, to, duration, space);
}
Tween NodeTweens::MoveZ(Node* node, float to, float duration, Space space) {
    return MoveAxis<2>(node, to, duration, space);
}

Tween NodeTweens::Scale(Node* node, Vec3 to, float duration) {
    return NodeValue<Vec3>(
        node, to, duration, [](Node& n) { return n.LocalScale(); },
        [](Node& n, Vec3 v) { n.SetLocalScale(v); });
}
Tween NodeTweens::Scale(Node* node, float to, float duration) {
    return Scale(node, Vec3{to, to, to}, duration);
}
Tween NodeTweens::ScaleY(Node* node, float to, float duration) {
    return NodeValue<float>(
        node, to, duration, [](Node& n) { return n.LocalScale().y; },
        [](Node& n, float v) {
            // The current scale is read at each step for the same reason as in MoveAxis, leaving x
            // and z to others.
            Vec3 s = n.LocalScale();
            s.y = v;
            n.SetLocalScale(s);
        });
}

Tween NodeTweens::Rotate(Node* node, Vec3 to, float duration, RotateMode mode, Space space) {
    auto core = std::make_shared<RotateTweener>(node, to, mode, space);
    Tween tween = Tweens::Start(core, duration);
    // Stores the key by which Tweens::Kill, Pause and the other calls on a node find this tween.
    tween.SetTarget(node);
    return tween;
}

Sequence NodeTweens::Jump(Node* node, Vec3 to, float power, int numJumps, float duration, Space space) {
    auto core = std::make_shared<JumpTweener>(node, to, power, numJumps, space);
    Tween jump = Tweens::Start(core, duration);
    // Linear progress gives every hop the same time. An ease set on the returned sequence bends
    // the timeline as a whole instead.
    jump.SetTarget(node).SetEase(Ease::Linear);
    Sequence sequence = Tweens::NewSequence();
    // Appended before the sequence starts, as a started one refuses changes. From here the
    // sequence drives the jump, and its length becomes `duration`.
    sequence.Append(jump);
    // The sequence needs the owner as well: while it waits out a delay of its own it does not
    // drive the jump, and would not notice there that the node was destroyed.
    sequence.SetTarget(node);
    return sequence;
}

Tween NodeTweens::ShakePosition(Node* node, float duration, float strength, int vibrato, float randomness,
                                bool snapping, bool fadeOut) {
    auto core = std::make_shared<ShakeTweener>(node, strength, vibrato, randomness, snapping, fadeOut);
    Tween tween = Tweens::Start(core, duration);
    tween.SetTarget(node).SetEase(Ease::Linear);
    return tween;
}

}  // namespace Engine
