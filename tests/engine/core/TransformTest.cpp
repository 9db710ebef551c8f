#include <gtest/gtest.h>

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
    child->SetPosition({3, 2, 0});
    ExpectNear(child->LocalPosition(), {0, -1, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldValuesOrLocalValuesAsAsked) {
    Node* a = Node::Create("a");
    a->SetLocalPosition({5, 0, 0});
    a->SetLocalScale({2, 2, 2});
    Node* n = Node::Create("n");
    n->SetLocalPosition({7, 1, 0});
    n->SetParent(a);
    ExpectNear(n->Position(), {7, 1, 0});
    ExpectNear(n->LocalPosition(), {1, 0.5f, 0});
    ExpectNear(n->LocalScale(), {0.5f, 0.5f, 0.5f});
    Node* b = Node::Create("b");
    b->SetLocalPosition({-1, 0, 0});
    n->SetParent(b, false);
    ExpectNear(n->LocalPosition(), {1, 0.5f, 0});
    ExpectNear(n->Position(), {0, 0.5f, 0});
}

TEST_F(TransformTest, WorldToLocalSurvivesAZeroZScale) {
    Node* flat = Node::Create("flat");
    flat->SetLocalScale({2, 4, 0});
    flat->SetLocalPosition({1, 1, 0});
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
    uint64_t v = c->TransformVersion();
    p->SetLocalPosition({1, 0, 0});
    EXPECT_NE(c->TransformVersion(), v);
}
