/*
 * Checks how CustomPath turns a fraction of its length into a place on a chain of Bezier segments,
 * and how DividePath, DrawPath and LineRenderer build on such places. Some tests write the segment
 * lengths in by hand to test the arithmetic alone; others lay out real nodes with Straight, which
 * measures them. Degenerate paths recur throughout, since a zero length must never turn into NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Node.h"
#include "game/toolkit/CustomPath.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Veko::ActionLib::CustomPath;
using Veko::ActionLib::DrawPath;

class CustomPathTest : public Testing::TestWorld {
protected:
    // A path through `points` whose handles sit a third of the way to the neighbours, so each segment is a
    // straight line travelled at even speed.
    CustomPath* Straight(std::vector<Vec3> points) {
        Node* root = Node::Create("Path");
        auto* path = root->AddComponent<CustomPath>();
        for (size_t i = 0; i < points.size(); ++i) {
            Node* p = Node::Create("P" + std::to_string(i), root);
            p->SetPosition(points[i]);
            // An end point has no neighbour on one side and stands in for it itself, so that
            // handle lies on the point.
            const Vec3 prev = i > 0 ? points[i - 1] : points[i];
            const Vec3 next = i + 1 < points.size() ? points[i + 1] : points[i];
            // The order of creation matters: child 0 is the incoming handle and child 1 the
            // outgoing one. Between x = 0 and x = 3 the handles land on 1 and 2.
            Node::Create("in", p)->SetPosition(points[i] + (prev - points[i]) / 3);
            Node::Create("out", p)->SetPosition(points[i] + (next - points[i]) / 3);
        }
        path->Measure(16);
        return path;
    }
};

TEST_F(CustomPathTest, GetInforPathSplitsByLengthFraction) {
    CustomPath path;
    path.pathLengths = {2, 1};
    path.totalLength = 3;
    struct Case {
        float t;
        int order;
        float delta;
    };
    // With lengths 2 and 1, t = 0.5 is 1.5 along, or 0.75 of the first segment; t = 0.9 is 2.7
    // along, or 0.7 of the second. The joint at 2/3 counts as the end of the first segment, and t
    // above 1 stops at the end.
    for (Case c : {Case{0, 0, 0}, Case{0.5f, 0, 0.75f}, Case{2.0f / 3, 0, 1}, Case{0.9f, 1, 0.7f},
                   Case{1, 1, 1}, Case{1.5f, 1, 1}}) {
        const auto p = path.GetInforPath(c.t);
        EXPECT_EQ(p.pathOrder, c.order) << c.t;
        EXPECT_NEAR(p.delta, c.delta, 1e-5) << c.t;
    }
}

TEST_F(CustomPathTest, AZeroLengthSegmentGivesNoNaN) {
    CustomPath path;
    path.pathLengths = {0, 2};
    path.totalLength = 2;
    for (float t : {0.0f, 0.25f, 1.0f}) {
        const auto p = path.GetInforPath(t);
        EXPECT_FALSE(std::isnan(p.delta)) << t;
    }
    // 0.25 of the total is 0.5, all of it in the second segment, whose length of 2 makes that 0.25
    // again.
    EXPECT_EQ(path.GetInforPath(0.25f).pathOrder, 1);
    EXPECT_NEAR(path.GetInforPath(0.25f).delta, 0.25f, 1e-5);
    CustomPath empty;
    EXPECT_FALSE(std::isnan(empty.GetInforPath(0.5f).delta));
}

TEST_F(CustomPathTest, TheEndsOfThePathAreItsFirstAndLastPoints) {
    auto* path = Straight({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}});
    EXPECT_EQ(path->GetPos(0.0f), (Vec3{0, 0, 0}));
    EXPECT_EQ(path->GetPos(1.0f), (Vec3{2, 3, 0}));
    EXPECT_NEAR(path->TotalLength(), 5, 1e-3);
}

TEST_F(CustomPathTest, TheBezierUsesTheOutgoingAndIncomingHandles) {
    auto* path = Straight({{0, 0, 0}, {3, 0, 0}});
    // Lifts both inner handles to y = 3. The static GetPos works from the nodes directly, so the
    // path needs no new Measure.
    path->GetPoint(0)->GetChild(1)->SetPosition({0, 3, 0});
    path->GetPoint(1)->GetChild(0)->SetPosition({3, 3, 0});
    const Vec3 mid = CustomPath::GetPos(path->GetPoint(0), path->GetPoint(1), 0.5f);
    EXPECT_NEAR(mid.x, 1.5f, 1e-5);
    EXPECT_NEAR(mid.y, 2.25f, 1e-5);  // (3u^2 d + 3u d^2) * 3 at d = 0.5
}

TEST_F(CustomPathTest, DividePathSpreadsPointsEvenlyByWalkedLength) {
    auto* path = Straight({{0, 0, 0}, {4, 0, 0}});
    const auto points = path->DividePath(4);
    ASSERT_EQ(points.size(), 4u);
    // The points start at x = 0 and sit about 1 apart, so the last is near 3; the path's end is
    // not among them.
    for (size_t j = 0; j < points.size(); ++j)
        EXPECT_NEAR(path->GetPos(points[j]).x, static_cast<float>(j), 0.26f) << j;  // within one division
}

TEST_F(CustomPathTest, DividePathEndsOnDegeneratePaths) {
    struct Case {
        std::vector<int> divisions;
        std::vector<float> lengths;
        float total;
    };
    // Zero lengths, a single division, no divisions, and lengths larger than the laid-out curve.
    for (const Case& c :
         {Case{{0, 1}, {0, 0}, 0}, Case{{1, 1}, {2, 2}, 4}, Case{{}, {}, 3}, Case{{8}, {100}, 100}}) {
        auto* path = Straight({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
        // Overwrites what Straight measured, so the stored lengths and divisions no longer match
        // the nodes.
        path->divisionSegments = c.divisions;
        path->pathLengths = c.lengths;
        path->totalLength = c.total;
        const auto points = path->DividePath(5);
        EXPECT_FALSE(points.empty());
        for (const auto& p : points) EXPECT_FALSE(std::isnan(p.delta));
    }
    EXPECT_TRUE(Straight({{0, 0, 0}, {1, 0, 0}})->DividePath(0).empty());
}

TEST_F(CustomPathTest, DrawPathPlacesPointsAtItsFractionsAndTheEnd) {
    auto* path = Straight({{0, 0, 0}, {10, 0, 0}});
    Node* node = Node::Create("Drawer");
    auto* draw = node->AddComponent<DrawPath>();
    draw->line = node->AddComponent<LineRenderer>();
    draw->path = path;
    draw->pointNumb = 5;
    draw->RendererPath();
    ASSERT_EQ(draw->line->PositionCount(), 5u);
    // The first four points lie at k / 5 of the path. The last is put on the end, giving 10 where
    // 4 / 5 would give 8.
    const float expected[] = {0, 2, 4, 6, 10};
    for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(draw->line->GetPosition(k).x, expected[k], 1e-4) << k;
}

TEST(LineRenderer, EachSegmentIsAQuadOfTheLineWidthAndEmptySegmentsAreSkipped) {
    LineRenderer line;
    line.width = 0.5f;
    // The repeated point makes an empty middle segment, so three segments yield two quads. Corner
    // 0 lies half the width, 0.25, to the right of the direction of travel: below the first
    // segment and at x = 2.25 beside the upward one.
    line.SetPositions({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    const auto quads = line.Geometry();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].corners[0].y, -0.25f, 1e-6);
    EXPECT_NEAR(quads[0].corners[2].y, 0.25f, 1e-6);
    EXPECT_NEAR(quads[1].corners[0].x, 2.25f, 1e-6);
}
