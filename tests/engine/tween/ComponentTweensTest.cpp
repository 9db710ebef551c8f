#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/tween/ComponentTweens.h"
#include "tests/engine/tween/WidgetStandIn.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
namespace CT = Engine::ComponentTweens;

using Testing::Widget;

class ComponentTweensTest : public Testing::TestWorld {};

TEST_F(ComponentTweensTest, EachAdapterDrivesItsMember) {
    auto* p = Node::Create("painted")->AddComponent<Widget>();
    auto* l = Node::Create("laid")->AddComponent<Widget>();
    p->color = Engine::Color(1, 0, 0, 1);
    CT::Alpha(p, 0.0f, 0.5f);
    CT::FillAmount(p, 0.25f, 0.5f);
    CT::GroupAlpha(p, 0.5f, 0.5f);
    CT::OrthoSize(p, 3.0f, 0.5f);
    CT::AnchorPosAxis(l, 1, -10.0f, 0.5f);
    CT::SizeDelta(l, Vec2{50, 20}, 0.5f);
    RunFor(0.5);
    EXPECT_EQ(p->color, Engine::Color(1, 0, 0, 0));  // alpha only
    EXPECT_FLOAT_EQ(p->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(p->alpha, 0.5f);
    EXPECT_FLOAT_EQ(p->orthographicSize, 3);
    EXPECT_EQ(l->anchored, Vec2(0, -10));
    EXPECT_EQ(l->size, Vec2(50, 20));

    CT::Color(p, Engine::Color(0, 0, 1, 1), 0.5f).SetEase(Ease::Linear);
    CT::AnchorPos(l, Vec2{4, 4}, 0.5f);
    RunFor(0.25);
    EXPECT_NEAR(p->color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p->color.b, 0.5f, 1e-3f);
    RunFor(0.25);
    EXPECT_EQ(l->anchored, Vec2(4, 4));
}

TEST_F(ComponentTweensTest, TypedTextRevealsLettersAndKeepsTagsWhole) {
    auto* label = Node::Create("label")->AddComponent<Widget>();
    label->text = "old";
    CT::TypeText(label, "Hi <color=red>Bob</color>", 0.6f);  // 6 letters, one each 0.1 s
    Step();
    EXPECT_EQ(label->text, "");
    RunFor(0.4);
    EXPECT_EQ(label->text, "Hi <color=red>B</color>");
    RunFor(0.2);
    EXPECT_EQ(label->text, "Hi <color=red>Bob</color>");
}

TEST_F(ComponentTweensTest, AComponentDestroyedMidwayEndsItsTweenQuietlyAndIsATarget) {
    auto* p = Node::Create("painted")->AddComponent<Widget>();
    bool completed = false;
    Tween t = CT::FillAmount(p, 0.0f, 1).OnComplete([&] { completed = true; });
    EXPECT_TRUE(Tweens::IsTweening(p));
    RunFor(0.5);
    Destroy(p);
    RunFor(1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());
}
