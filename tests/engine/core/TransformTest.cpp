/*
 * Checks the maths that links a node's local transform to its place in the world, in both
 * directions. Small trees are built, a local or world value is set at one level and values are
 * read at another, then compared with figures worked out by hand or by a slow reference walk up
 * the parents. Comparisons allow a small error, since the values pass through float rotations.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

class TransformTest : public Testing::TestWorld {};

TEST_F(TransformTest, WorldPositionComposesParentScaleRotationAndPosition) {
    Node* parent = Node::Create("p");
    parent->SetLocalPosition({1, 2, 0});
    parent->SetLocalScale({2, 2, 1});
    parent->SetLocalEulerAngles({0, 0, 90});
    Node* child = Node::Create("c", parent);
    child->SetLocalPosition({1, 0, 0});
    ExpectNear(child->Position(), {1, 4, 0});  // (1,0) scaled to (2,0), turned to (0,2), moved
    ExpectNear(child->EulerAngles(), {0, 0, 90});
    ExpectNear(child->LossyScale(), {2, 2, 1});
    // The way back: (3,2) less the parent's (1,2) is (2,0), turned by -90 degrees is (0,-2), and
    // divided by the scale of 2 is (0,-1).
    child->SetPosition({3, 2, 0});
    ExpectNear(child->LocalPosition(), {0, -1, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldValuesOrLocalValuesAsAsked) {
    Node* a = Node::Create("a");
    a->SetLocalPosition({5, 0, 0});
    a->SetLocalScale({2, 2, 2});
    Node* n = Node::Create("n");
    n->SetLocalPosition({7, 1, 0});
    // World values are kept by default, so the local ones change: (7 - 5) / 2 = 1, 1 / 2 = 0.5,
    // and a scale of 1 / 2.
    n->SetParent(a);
    ExpectNear(n->Position(), {7, 1, 0});
    ExpectNear(n->LocalPosition(), {1, 0.5f, 0});
    ExpectNear(n->LocalScale(), {0.5f, 0.5f, 0.5f});
    Node* b = Node::Create("b");
    b->SetLocalPosition({-1, 0, 0});
    // With false the local position stays (1, 0.5), so the node jumps to -1 + 1 = 0 in x.
    n->SetParent(b, false);
    ExpectNear(n->LocalPosition(), {1, 0.5f, 0});
    ExpectNear(n->Position(), {0, 0.5f, 0});
}

TEST_F(TransformTest, WorldToLocalSurvivesAZeroZScale) {
    Node* flat = Node::Create("flat");
    flat->SetLocalScale({2, 4, 0});
    flat->SetLocalPosition({1, 1, 0});
    // x is (3 - 1) / 2 = 1 and y is (5 - 1) / 4 = 1. A scale of 0 cannot be undone, so z must come
    // out as 0 and not as the result of a division by zero.
    Vec3 local = flat->InverseTransformPoint({3, 5, 7});
    ExpectNear(local, {1, 1, 0});
    EXPECT_FALSE(std::isnan(local.z));
    Node* child = Node::Create("child", flat);
    child->SetPosition({3, 5, 0});
    ExpectNear(child->LocalPosition(), {1, 1, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTripThroughRotations) {
    const Vec3 cases[] = {{0, 0, 45}, {30, 0, 0}, {0, 60, 0}, {10, 20, 30}, {0, 180, 0}};
    for (Vec3 e : cases) {
        // One rotation can be written as several sets of angles, so the angles that come back may
        // differ from those put in; the rotations are compared instead. For unit quaternions a dot
        // product of 1 or -1 means the same rotation.
        Vec3 back = Quat::Euler(e).ToEuler();
        Quat again = Quat::Euler(back);
        Quat original = Quat::Euler(e);
        // Same rotation (q or -q).
        float dot = again.x * original.x + again.y * original.y + again.z * original.z + again.w * original.w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(TransformTest, TransformVersionChangesWithAnyAncestor) {
    Node* p = Node::Create("p");
    Node* c = Node::Create("c", p);
    // Nothing of the child's own changes below, yet its version must. The test asks only that it
    // differs, not by how much.
    uint64_t v = c->TransformVersion();
    p->SetLocalPosition({1, 0, 0});
    EXPECT_NE(c->TransformVersion(), v);
}

namespace {
// The world point of `local` worked out afresh from the local transforms, level by level.
Vec3 Reference(const Node* n, Vec3 local) {
    // Goes from the node up to its root, applying scale, then rotation, then position at each
    // level. With scale 2, a turn of 90 degrees and position (1,2), the point (1,0) becomes (2,0),
    // (0,2) and (1,4).
    for (; n != nullptr; n = n->GetParent())
        local = n->LocalPosition() + n->LocalRotation().Rotate(Vec3::Scale(n->LocalScale(), local));
    return local;
}
}  // namespace

// The world maps are kept between reads: each change to a node, an ancestor or the chain of parents
// must show in the next read of any descendant, whichever nodes were read in between.
TEST_F(TransformTest, KeptWorldMapsFollowEveryChangeAboveThem) {
    // A chain of four, a above b above c above d. No frame is run in this test, which lets the
    // destroyed node be read at the end.
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    Node* c = Node::Create("c", b);
    Node* d = Node::Create("d", c);
    d->SetLocalPosition({0, 2, 0});
    Node* other = Node::Create("other");
    other->SetLocalPosition({-3, 2, 0});
    other->SetLocalScale({0.5f, 2, 1});
    struct Step {
        const char* change;
        std::function<void()> apply;
        std::vector<const Node*> read;  // read after the change; the others are left unread
    };
    // The steps build on each other, so their order matters: each starts from the tree, and from
    // the mix of read and unread nodes, that the one before left behind.
    const std::vector<Step> steps = {
        {"the root moves",
         [&] {
             a->SetLocalPosition({1, 2, 0});
         },
         {c}},
        {"the root scales",
         [&] {
             // Uneven scale above a turned child skews the child's map, which one position,
             // rotation and scale could not describe; the reference goes level by level and so
             // keeps the skew.
             a->SetLocalScale({2, 3, 1});
         },
         {b}},
        {"the root turns with the leaf unread",
         [&] {
             a->SetLocalEulerAngles({0, 0, 30});
         },
         {c}},
        {"the middle turns",
         [&] {
             // Only the root is read after this, so the nodes below go into the next step with the
             // turn still unread.
             b->SetLocalEulerAngles({0, 0, -75});
         },
         {a}},
        {"the leaf moves under an unread middle",
         [&] {
             // The next read of c must take in both its own move and the earlier turn of b.
             c->SetLocalPosition({4, -1, 0});
         },
         {c}},
        {"the middle moves to another parent", [&] { b->SetParent(other, false); }, {c, b}},
        {"the new parent moves",
         [&] {
             other->SetLocalPosition({6, 0, 0});
         },
         {c}},
        {"the middle is placed by world position",
         [&] {
             b->SetPosition({-2, 5, 0});
         },
         {b, c}},
        {"the middle becomes a root keeping its place", [&] { b->SetParent(nullptr); }, {a, b, c, d, other}},
        // Destroyed at once, a node leaves its parent but is still read until the end of the frame.
        {"the leaf is destroyed at once", [&] { DestroyImmediate(c); }, {c, d}},
    };
    // Lies off the origin so that turns and scales show in it; the check of Position() covers the
    // origin.
    const Vec3 probe{1.5f, -0.5f, 0};
    for (const Step& s : steps) {
        s.apply();
        for (const Node* n : s.read) {
            SCOPED_TRACE(std::string(s.change) + ", node " + n->name);
            const Vec3 world = Reference(n, probe);
            ExpectNear(n->InverseTransformPoint(world), probe);  // the way back first: it is kept apart
            ExpectNear(n->TransformPoint(probe), world);
            ExpectNear(n->Position(), Reference(n, {}));
        }
    }
}
