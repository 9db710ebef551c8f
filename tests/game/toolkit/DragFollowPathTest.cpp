#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/toolkit/DragFollowPath.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Veko::ActionLib::CustomPath;
using Veko::ActionLib::DragFollowPath;
using Veko::ActionLib::PointDir;
using Dir = PointDir::DirOption;

class DragFollowPathTest : public Testing::TestWorld {
protected:
    // A straight path from `a` to `b` (handles a third of the way along), its first point marked `dir`.
    // The dragged object is `object`, or a new plain node.
    DragFollowPath* Make(Vec3 a, Vec3 b, Dir dir, int breakPoint, Node* object = nullptr) {
        Node* root = Node::Create("Path");
        auto* path = root->AddComponent<CustomPath>();
        for (auto [p, towards] : {std::pair{a, b}, std::pair{b, a}}) {
            Node* point = Node::Create("P", root);
            point->SetPosition(p);
            Node::Create("in", point)->SetPosition(p + (towards - p) / 3);
            Node::Create("out", point)->SetPosition(p + (towards - p) / 3);
        }
        root->GetChild(0)->AddComponent<PointDir>()->dir = dir;
        path->Measure(16);
        item = object ? object : Node::Create("Item");
        auto* drag = Node::Create("Drag")->AddComponent<DragFollowPath>();
        drag->dragObject = item;
        drag->movePath = path;
        drag->breakPoint = breakPoint;
        drag->OnProgress = [this](float p) { progress.push_back(p); };
        drag->Init();
        return drag;
    }
    // Drags from `from` in `count` moves of `step`.
    void Drag(DragFollowPath* d, Vec3 from, Vec3 step, int count) {
        d->OnPointerDown(from);
        for (int i = 1; i <= count; ++i) d->OnDrag(from + step * static_cast<float>(i));
    }
    Node* item = nullptr;
    std::vector<float> progress;
};

TEST_F(DragFollowPathTest, ThirtyStepsCompleteThePathWithAProgressReportEach) {
    auto* d = Make({0, 0, 0}, {3, 0, 0}, Dir::Right, 30);
    EXPECT_EQ(item->Position(), (Vec3{0, 0, 0}));
    Drag(d, {0, 0, 0}, {0.05f, 0, 0}, 200);
    ASSERT_EQ(progress.size(), 30u);
    for (int k = 1; k <= 30; ++k) EXPECT_NEAR(progress[k - 1], static_cast<float>(k) / 30, 1e-6) << k;
    EXPECT_EQ(d->Progress(), 1);
    EXPECT_NEAR(item->Position().x, 3, 1e-4);
    Drag(d, {5, 0, 0}, {0.05f, 0, 0}, 20);  // finished: further drags do nothing
    EXPECT_EQ(progress.size(), 30u);
    EXPECT_NEAR(item->Position().x, 3, 1e-4);
    d->Reset();
    EXPECT_EQ(d->Progress(), 0);
    EXPECT_EQ(item->Position(), (Vec3{0, 0, 0}));
}

TEST_F(DragFollowPathTest, DraggingAgainstTheAllowedDirectionMovesNothing) {
    auto* d = Make({0, 0, 0}, {0, 3, 0}, Dir::Up, 3);
    Drag(d, {0, 0, 0}, {0, -0.1f, 0}, 5);
    Drag(d, {0, 0, 0}, {0.1f, 0, 0}, 5);  // sideways on a vertical step: no upward part
    EXPECT_EQ(item->Position(), (Vec3{0, 0, 0}));
    Drag(d, {0, 0, 0}, {0.3f, 0.2f, 0}, 1);
    EXPECT_NEAR(item->Position().x, 0, 1e-6);
    EXPECT_NEAR(item->Position().y, 0.2f, 1e-5);
}

TEST_F(DragFollowPathTest, ADiagonalStepFollowsOnlyTheAllowedPartOfASidewaysDrag) {
    auto* d = Make({0, 0, 0}, {3, 3, 0}, Dir::Right, 1);
    Drag(d, {0, 0, 0}, {0.3f, 0.5f, 0}, 1);
    EXPECT_NEAR(item->Position().x, 0.3f, 1e-5);
    EXPECT_NEAR(item->Position().y, 0.3f, 1e-5);
    // A long horizontal drag is capped at its own length along the step.
    Drag(d, {0, 0, 0}, {1, 0, 0}, 1);
    EXPECT_NEAR(item->Position().x, 0.3f + 0.70711f, 1e-4);
    EXPECT_NEAR(item->Position().y, 0.3f + 0.70711f, 1e-4);
    EXPECT_TRUE(progress.empty());
}

TEST_F(DragFollowPathTest, ATouchDragOnTheObjectMovesItAlongThePath) {
    // The item is a picture on a camera canvas, so the touch can hit it.
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Node* picture = Node::Create("Picture", canvas);
    picture->AddComponent<Image>();
    RectTransform::Of(picture)->SetSizeDelta({60, 60});
    auto* d = Make({0, 0, 0}, {3, 0, 0}, Dir::Right, 10, picture);
    Step();
    ASSERT_EQ(picture->Position(), (Vec3{0, 0, 0}));
    input().PressAt({0, 0, 0});
    for (int i = 1; i <= 40; ++i) input().MoveTo({0.1f * static_cast<float>(i), 0.05f, 0});
    input().ReleaseAt({4, 0.05f, 0});
    EXPECT_EQ(d->Progress(), 1);
    EXPECT_EQ(progress.size(), 10u);
    EXPECT_NEAR(picture->Position().x, 3, 1e-3);
    EXPECT_NEAR(picture->Position().y, 0, 1e-5);

    // Once the path component is gone the trigger no longer calls into it.
    d->Reset();
    Destroy(d->GetNode());
    Step();
    input().PressAt({0, 0, 0});
    input().MoveTo({1, 0, 0});
    input().ReleaseAt({1, 0, 0});
    EXPECT_EQ(picture->Position(), (Vec3{0, 0, 0}));
    for (const auto& entry : picture->GetComponent<EventTrigger>()->triggers)
        EXPECT_EQ(entry.callback.Count(), 0u);
}
