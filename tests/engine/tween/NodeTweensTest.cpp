/*
 * Checks the tweens that move, scale, rotate, jump and shake nodes, and the killing of tweens by
 * node or by subtree. Each test creates nodes, starts tweens on them, advances the clock and
 * compares the transform at a known moment. Where a test looks at the middle of a movement, the
 * expected value depends on the ease, so the rotation tests ask for a linear one. Several tests
 * place a node under a moved and scaled parent so that a mix-up of local and world space would
 * show.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/NodeTweens.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class NodeTweensTest : public Testing::TestWorld {
protected:
    // A parent moved and scaled so that local and world coordinates differ.
    Node* Child() {
        // With the parent at x 10 and scale 2, a child at local x 1 is at world x 12.
        Node* parent = Node::Create("parent");
        parent->SetLocalPosition({10, 0, 0});
        parent->SetLocalScale({2, 2, 2});
        return Node::Create("child", parent);
    }
    // Positions that pass through a parent's transform pick up rounding, so they are compared per
    // axis with a tolerance.
    static void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }
};

TEST_F(NodeTweensTest, MovesInLocalOrWorldSpace) {
    Node* local = Child();
    Node* world = Child();
    NodeTweens::Move(local, {1, 0, 0}, 0.5f);
    NodeTweens::Move(world, {12, 0, 0}, 0.5f, Space::World);
    // This overlaps the move above, which also drives y, towards 0. The expected y of 4 means that
    // the tween started later has the last word.
    NodeTweens::MoveY(world, 4, 0.5f, Space::World);
    RunFor(0.5);
    ExpectNear(local->LocalPosition(), {1, 0, 0});
    ExpectNear(world->Position(), {12, 4, 0});
    // The same place seen from the parent: (12 - 10) / 2 = 1 and 4 / 2 = 2.
    ExpectNear(world->LocalPosition(), {1, 2, 0});
}

TEST_F(NodeTweensTest, ScalesAsAVectorUniformlyOrInYOnly) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    // The uneven start shows that ScaleY leaves x at 3 instead of making the scale uniform.
    a->SetLocalScale({3, 1, 1});
    NodeTweens::ScaleY(a, 2, 0.25f);
    NodeTweens::Scale(b, 0.5f, 0.25f);
    RunFor(0.25);
    EXPECT_EQ(a->LocalScale(), Vec3(3, 2, 1));
    EXPECT_EQ(b->LocalScale(), Vec3(0.5f, 0.5f, 0.5f));
}

TEST_F(NodeTweensTest, FullAngleTurnsTheLongWayAndShortestDoesNot) {
    struct Case {
        RotateMode mode;
        float halfwayToMinus200, afterMinus200, halfwayToMinus360, afterMinus360;
    };
    // Beyond 360 the angle runs straight from 0 to -200 and on to -360, passing -100 and -280, and
    // is read back without wrapping. Fast takes the short way: -200 is the same direction as 160,
    // reached through 80, and from there -360 equals 0, again through 80.
    const Case cases[] = {
        {RotateMode::FastBeyond360, -100, -200, -280, -360},
        {RotateMode::Fast, 80, 160, 80, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Node* node = Node::Create("node");
        NodeTweens::Rotate(node, {0, 0, -200}, 1, c.mode).SetEase(Ease::Linear);
        RunFor(0.5);
        EXPECT_NEAR(node->LocalEulerAngles().z, c.halfwayToMinus200, 1e-2f);
        RunFor(0.5);
        EXPECT_NEAR(node->LocalEulerAngles().z, c.afterMinus200, 1e-2f);
        // This starts from where the first rotation ended, so the node must not be reset in
        // between.
        NodeTweens::Rotate(node, {0, 0, -360}, 1, c.mode).SetEase(Ease::Linear);
        RunFor(0.5);
        EXPECT_NEAR(node->LocalEulerAngles().z, c.halfwayToMinus360, 1e-2f);
        RunFor(0.5);
        EXPECT_NEAR(node->LocalEulerAngles().z, c.afterMinus360, 1e-2f);
    }
}

TEST_F(NodeTweensTest, AddedRotationsTurnAroundWorldOrLocalAxes) {
    // From a quarter turn about z, a quarter turn about x: around the node's own x axis the node's x
    // axis stays where the z turn put it; around the world's x axis it is carried up into z.
    struct Case {
        RotateMode mode;
        Vec3 xAxisEndsAt;
    };
    // After the z turn the node's x axis points along (0, 1, 0). Turning about that axis itself
    // leaves it there, while a quarter turn about the world's x axis takes it to (0, 0, 1).
    const Case cases[] = {{RotateMode::LocalAxisAdd, {0, 1, 0}}, {RotateMode::WorldAxisAdd, {0, 0, 1}}};
    for (const Case& c : cases) {
        Node* node = Node::Create("node");
        node->SetLocalEulerAngles({0, 0, 90});
        NodeTweens::Rotate(node, {90, 0, 0}, 0.5f, c.mode);
        RunFor(0.5);
        ExpectNear(node->Rotation().Rotate({1, 0, 0}), c.xAxisEndsAt);
    }
    Node* spinner = Node::Create("spinner");
    // Added turns keep their full angle: 720 degrees cut down to the shortest equivalent would be
    // no turn at all.
    NodeTweens::Rotate(spinner, {0, 0, 720}, 1, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    RunFor(0.25);
    ExpectNear(spinner->Rotation().Rotate({1, 0, 0}), {-1, 0, 0});  // 180 degrees in
}

TEST_F(NodeTweensTest, JumpsHopOnTopOfAStraightMoveInLocalOrWorldSpace) {
    Node* local = Child();
    Node* world = Child();
    // The three numbers after the target are height, number of hops and duration.
    Sequence a = NodeTweens::Jump(local, {1, 0, 0}, 1, 1, 1);
    // The node starts at world x 10, so halfway to 14 is 12. Its hop of 1 is measured in the world
    // and must not be doubled by the parent's scale.
    Sequence b = NodeTweens::Jump(world, {14, 0, 0}, 1, 1, 1, Space::World);
    EXPECT_TRUE(a.IsSequence());
    RunFor(0.5);
    ExpectNear(local->LocalPosition(), {0.5f, 1, 0});  // the top of the hop, in local units
    ExpectNear(world->Position(), {12, 1, 0});         // the top of the hop, in world units
    RunFor(0.5);
    ExpectNear(local->LocalPosition(), {1, 0, 0});
    ExpectNear(world->Position(), {14, 0, 0});
    EXPECT_TRUE(a.IsComplete());
    EXPECT_TRUE(b.IsComplete());

    Node* twice = Node::Create("twice");
    // Two hops in 1 s last 0.5 s each. At 0.25 s the node is at the top of the first, a quarter of
    // the way along; at 0.5 s it touches the ground at x 2 before the second.
    NodeTweens::Jump(twice, {4, 0, 0}, 2, 2, 1);
    RunFor(0.25);
    ExpectNear(twice->LocalPosition(), {1, 2, 0});
    RunFor(0.25);
    ExpectNear(twice->LocalPosition(), {2, 0, 0});
    EXPECT_TRUE(Tweens::IsTweening(twice));
    // Half the jump is still to come, so there is one running tween to kill.
    EXPECT_EQ(Tweens::Kill(twice), 1);  // the sequence, found through its node
}

TEST_F(NodeTweensTest, ShakeStaysWithinItsStrengthFadesAndEndsWhereItStarted) {
    Node* node = Node::Create("node");
    node->SetLocalPosition({1, 2, 0});
    NodeTweens::ShakePosition(node, 1, 0.5f, 10);
    // Largest offsets in the first 20 frames and in the 40 after them; comparing the two shows the
    // fade without relying on the path of the shake.
    float early = 0, late = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        Vec3 offset = node->LocalPosition() - Vec3{1, 2, 0};
        EXPECT_LE(offset.Length(), 0.5f + 1e-4f);
        EXPECT_FLOAT_EQ(offset.z, 0);
        (frame < 20 ? early : late) = std::max(frame < 20 ? early : late, offset.Length());
    }
    EXPECT_GT(early, 0.25f);
    EXPECT_LT(late, early);
    // Sixty frames make up the full second, so the shake is over, and the exact comparison
    // requires the start position itself, not one close to it.
    EXPECT_EQ(node->LocalPosition(), Vec3(1, 2, 0));

    Node* snapped = Node::Create("snapped");
    // The strength of 3 leaves room for offsets that are still whole numbers other than 0 after
    // rounding.
    NodeTweens::ShakePosition(snapped, 0.5f, 3, 10, 90, true, false);
    bool moved = false;
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        Vec3 p = snapped->LocalPosition();
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
        moved = moved || p.Length() > 0;
    }
    // A node that never left the origin would pass the rounding checks too.
    EXPECT_TRUE(moved);
}

TEST_F(NodeTweensTest, ASubtreeKillEndsTheTweensOfThatSubtreeOnly) {
    Node* panel = Node::Create("panel");
    // The node lies two levels below the panel, so the kill has to search the whole subtree and
    // not just direct children.
    Node* inside = Node::Create("inside", Node::Create("phase", panel));
    Node* outside = Node::Create("curtain");
    auto* onInside = inside->AddComponent<Component>();
    int killed = 0, otherEnded = 0;
    // Each OnKill gets its own copy of this lambda, but they all refer to the same counter.
    auto count = [&killed] { ++killed; };
    NodeTweens::Move(panel, {1, 0, 0}, 1).OnKill(count);
    NodeTweens::Move(inside, {1, 0, 0}, 1).OnKill(count);
    Tweens::DelayedCall(
        1, [] {}, UpdateType::Scaled, onInside)
        .OnKill(count);
    // A sequence on an outside node that holds one tween of the subtree goes too, as a whole.
    Tweens::NewSequence()
        .Append(NodeTweens::Move(outside, {2, 0, 0}, 0.5f))
        .Append(NodeTweens::Scale(inside, 2.0f, 0.5f))
        .OnKill(count);
    NodeTweens::Move(outside, {3, 0, 0}, 1).OnComplete([&] { ++otherEnded; });
    int plain = 0;
    // The cast hands the panel over as a bare address, with nothing to tell the tween system that
    // it is a node.
    Tweens::DelayedCall(1, [&] { ++plain; }).SetTarget(static_cast<const void*>(panel));
    // Lets the tweens get under way, so that running ones are killed and not just ones still
    // waiting to start.
    RunFrames(2);
    // The four are the panel's move, the inner node's move, the delayed call tied to the inner
    // component, and the sequence, which counts once despite its two children.
    EXPECT_EQ(Tweens::KillInSubtree(panel), 4);
    EXPECT_EQ(killed, 4);
    EXPECT_EQ(Tweens::KillInSubtree(nullptr), 0);
    RunFor(1.1);
    EXPECT_EQ(otherEnded, 1);
    EXPECT_EQ(plain, 1);  // a plain-pointer target names no node: left alone
    // Time has run well past the 1 s the move would have taken, so a value under 1 shows that it
    // stopped where it was killed.
    EXPECT_LT(inside->LocalPosition().x, 1);
}
