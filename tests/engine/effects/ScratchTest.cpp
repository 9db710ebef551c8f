#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Node.h"
#include "engine/effects/ScratchSurface.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "tests/support/SoftwareWindow.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

TEST(ScratchMask, AStampErasesItsDiskAndTheRunningCountMatchesARecount) {
    ScratchMask mask(100, 100);
    EXPECT_TRUE(mask.Stamp({50, 50}, 10, 10, ScratchBrushMode::Erase));
    EXPECT_NEAR(mask.ErasedFraction(), kPi * 100 / 10000, 0.003);
    EXPECT_FLOAT_EQ(mask.ErasedFraction(), mask.RecountErasedFraction());
    // Stamping the same place again changes nothing.
    EXPECT_FALSE(mask.Stamp({50, 50}, 10, 10, ScratchBrushMode::Erase));
    // A brush half outside the mask counts only what is inside.
    mask.Stamp({0, 50}, 10, 10, ScratchBrushMode::Erase);
    EXPECT_NEAR(mask.ErasedFraction(), 1.5 * kPi * 100 / 10000, 0.004);
    EXPECT_FLOAT_EQ(mask.ErasedFraction(), mask.RecountErasedFraction());
}

TEST(ScratchMask, RestorePaintsBackWhatEraseTookAndFillClearAreTheEnds) {
    ScratchMask mask(64, 32);
    mask.Stamp({20, 16}, 8, 8, ScratchBrushMode::Erase);
    mask.Stamp({20, 16}, 8, 8, ScratchBrushMode::Restore);
    EXPECT_EQ(mask.ErasedFraction(), 0);
    mask.Fill();
    EXPECT_EQ(mask.ErasedFraction(), 1);
    mask.Stamp({32, 16}, 4, 4, ScratchBrushMode::Restore);
    EXPECT_LT(mask.ErasedFraction(), 1);
    EXPECT_FLOAT_EQ(mask.ErasedFraction(), mask.RecountErasedFraction());
    mask.Clear();
    EXPECT_EQ(mask.ErasedFraction(), 0);
    EXPECT_EQ(mask.RecountErasedFraction(), 0);
}

TEST(ScratchMask, TheDirtyRegionCoversOnlyWhatChanged) {
    ScratchMask mask(200, 200);
    mask.TakeDirty();
    mask.Stamp({100, 40}, 5, 5, ScratchBrushMode::Erase);
    const PixelRect d = mask.TakeDirty();
    EXPECT_GE(d.x0, 94);
    EXPECT_LE(d.x1, 106);
    EXPECT_GE(d.y0, 34);
    EXPECT_LE(d.y1, 46);
    EXPECT_TRUE(mask.Dirty().Empty());
    mask.Stamp({100, 40}, 5, 5, ScratchBrushMode::Erase);
    EXPECT_TRUE(mask.Dirty().Empty());
    mask.Fill();
    EXPECT_EQ(mask.Dirty().x1 - mask.Dirty().x0, 200);
}

TEST(ScratchMask, ALongStrokeLeavesNoGapAlongItsPath) {
    ScratchMask mask(400, 40);
    mask.StampLine({10, 20}, {390, 20}, 3, 3, ScratchBrushMode::Erase);
    for (int x = 10; x < 390; ++x) {
        for (int dy = -2; dy <= 1; ++dy) ASSERT_EQ(mask.At(x, 20 + dy), 255) << x << "," << 20 + dy;
    }
}

class ScratchSurfaceTest : public Testing::TestWorld {
protected:
    // A 4 x 2 unit picture at the origin over a 200 x 100 mask: 50 pixels per unit.
    ScratchSurface* Make() {
        auto* s = Node::Create("Surface")->AddComponent<ScratchSurface>();
        s->Initialize({4, 2}, 200, 100);
        s->brushRadius = 0.2f;
        s->OnProgress.Add([this](float p) { reports.push_back(p); });
        return s;
    }
    std::vector<float> reports;
};

TEST_F(ScratchSurfaceTest, ATouchStrokeErasesAlongItsPathAndReportsEachChangedFrame) {
    auto* s = Make();
    s->SetInput(true);
    input().PressAt({-1.5f, 0, 0});
    ASSERT_EQ(reports.size(), 1u);
    // One frame later the finger is far away: the whole path between is scratched.
    input().MoveTo({1.5f, 0, 0});
    ASSERT_EQ(reports.size(), 2u);
    for (float x = -1.5f; x <= 1.5f; x += 0.02f) {
        const Vec2 m = s->ToMask({x, 0});
        ASSERT_EQ(s->Mask()->At(static_cast<int>(m.x), static_cast<int>(m.y)), 255) << x;
    }
    // Expected area: a 3 x 0.4 band plus the round ends, over the 8 unit picture.
    EXPECT_NEAR(reports.back(), (3 * 0.4 + kPi * 0.04) / 8, 0.01);
    // A still finger changes nothing and reports nothing.
    Step();
    EXPECT_EQ(reports.size(), 2u);
    // A lift and a press elsewhere start a new stroke, not a line joining the two.
    input().ReleaseAt({1.5f, 0, 0});
    input().PressAt({1.5f, 0.8f, 0});
    EXPECT_EQ(reports.size(), 3u);
    const Vec2 between = s->ToMask({1.5f, 0.4f});
    EXPECT_EQ(s->Mask()->At(static_cast<int>(between.x), static_cast<int>(between.y)), 0);
}

TEST_F(ScratchSurfaceTest, InputOffMeansTouchesScratchNothing) {
    auto* s = Make();
    input().PressAt({0, 0, 0});
    input().MoveTo({1, 0, 0});
    EXPECT_TRUE(reports.empty());
    // Switched on mid-touch: the stroke starts where the finger is now, not where it was pressed.
    s->SetInput(true);
    input().MoveTo({1.2f, 0, 0});
    const Vec2 pressed = s->ToMask({0, 0});
    EXPECT_EQ(s->Mask()->At(static_cast<int>(pressed.x), static_cast<int>(pressed.y)), 0);
    EXPECT_GT(s->Progress(), 0);
    s->SetInput(false);
    const float before = s->Progress();
    input().MoveTo({-1.5f, 0.5f, 0});
    EXPECT_EQ(s->Progress(), before);
    input().ReleaseAt({-1.5f, 0.5f, 0});
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ScratchSurfaceTest, AStrokeAcrossAndBeyondThePictureErasesOnlyInsideItsRectangle) {
    auto* s = Make();
    s->SetInput(true);
    // From far left to far right through the middle, in three big steps: a full-width band 0.4 high.
    input().PressAt({-5, 0, 0});
    input().MoveTo({0, 0, 0});
    input().MoveTo({5, 0, 0});
    input().ReleaseAt({5, 0, 0});
    EXPECT_NEAR(s->Progress(), 0.4f * 4 / 8, 0.01);
    EXPECT_FLOAT_EQ(s->Progress(), s->Mask()->RecountErasedFraction());
}

TEST_F(ScratchSurfaceTest, AutoScratchFollowsANodeWithNoTouch) {
    auto* s = Make();
    Node* hand = Node::Create("Hand");
    hand->SetPosition({-1.8f, 0.5f, 0});
    s->SetFollow(hand);
    s->SetAutoScratch(true);
    for (int i = 0; i <= 36; ++i) {
        hand->SetPosition({-1.8f + 0.1f * static_cast<float>(i), 0.5f, 0});
        Step();
    }
    EXPECT_NEAR(s->Progress(), (3.6 * 0.4 + kPi * 0.04) / 8, 0.01);
    const Vec2 mid = s->ToMask({0, 0.5f});
    EXPECT_EQ(s->Mask()->At(static_cast<int>(mid.x), static_cast<int>(mid.y)), 255);
}

TEST_F(ScratchSurfaceTest, BrushScaleAndRestoreModeApply) {
    auto* s = Make();
    s->Fill();
    EXPECT_EQ(reports.back(), 1);
    s->SetMode(ScratchBrushMode::Restore);
    s->SetBrushScale({2, 2});
    s->ScratchLine({0, 0}, {0, 0});
    Step();
    EXPECT_NEAR(reports.back(), 1 - kPi * 0.16 / 8, 0.005);
    s->Clear();
    EXPECT_EQ(reports.back(), 0);
}

TEST_F(ScratchSurfaceTest, ASurfaceOnAMovedNodeMapsWorldPointsIntoItsMask) {
    auto* s = Make();
    s->GetNode()->SetPosition({10, 5, 0});
    const Vec2 centre = s->ToMask({10, 5});
    EXPECT_NEAR(centre.x, 100, 1e-3);
    EXPECT_NEAR(centre.y, 50, 1e-3);
    const Vec2 corner = s->ToMask({8, 4});
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
}

// A coarse mask on a large screen: the shown picture has the screen's pixels, and an erased disc's edge
// fades over several of them instead of jumping in the mask's enlarged steps.
TEST_F(ScratchSurfaceTest, ACoarseMaskShowsSmoothEdgesAtTheScreensOwnPixels) {
    Testing::ScreenRestorer restore;
    struct Case {
        int width, height;
        int shownWidth;  // the 4-unit picture across a 10-unit-high view
    };
    for (const Case c : {Case{1280, 720, 288}, Case{2560, 1440, 576}}) {
        SCOPED_TRACE(c.width);
        Screen::SetSize(c.width, c.height);
        auto* s = Node::Create("Surface")->AddComponent<ScratchSurface>();
        s->Initialize({4, 2}, 32, 16);  // 9 or 18 screen pixels a mask pixel
        s->Mask()->Stamp({16, 8}, 6, 6, ScratchBrushMode::Erase);
        const Texture& shown = *s->SyncPicture()->texture;
        EXPECT_EQ(shown.Width(), c.shownWidth);
        EXPECT_EQ(shown.Height(), c.shownWidth / 2);
        // Along the middle row, screen pixel by screen pixel.
        float largestStep = 0, previous = shown.AlphaAt(0.5f / c.shownWidth, 0.5f);
        for (int i = 1; i < c.shownWidth; ++i) {
            const float alpha = shown.AlphaAt((static_cast<float>(i) + 0.5f) / c.shownWidth, 0.5f);
            largestStep = std::max(largestStep, std::fabs(alpha - previous));
            previous = alpha;
        }
        EXPECT_LT(largestStep, 0.2f);
        EXPECT_EQ(shown.AlphaAt(0.02f, 0.5f), 1);  // untouched at the left
        EXPECT_EQ(shown.AlphaAt(0.5f, 0.5f), 0);   // erased in the middle
        Destroy(s->GetNode());
    }
}

// A stroke changes a small part of the mask: the window uploads that part of the picture again, not the
// whole, and shows what a whole upload of the scratched picture shows.
TEST_F(ScratchSurfaceTest, AStrokeUploadsOnlyItsRectangleToTheWindow) {
    auto* s = Make();
    Testing::SoftwareWindow window(200, 100);
    const TexturePtr texture = s->SyncPicture()->texture;
    window.Draw(texture);
    const std::vector<uint8_t> before = s->Mask()->Pixels();
    s->ScratchLine({-1, 0.5f}, {0.5f, 0.5f});
    Step();
    // The box round the pixels the stroke changed, in texture rows (top down) and in the texture's own
    // pixels, which are the screen's (`k` of them a mask pixel); a shown pixel mixes its nearest mask
    // pixels, so the box may grow by a mask pixel and two shown pixels of rounding.
    PixelRect changed;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (s->Mask()->At(x, y) != before[static_cast<size_t>(y) * 200 + x])
                changed.Include({x, 99 - y, x + 1, 100 - y});
    ASSERT_FALSE(changed.Empty());
    const float k = static_cast<float>(texture->Width()) / 200;
    auto scaled = [k](int v) { return static_cast<int>(std::lround(static_cast<float>(v) * k)); };
    const PixelRect shown{scaled(changed.x0), scaled(changed.y0), scaled(changed.x1), scaled(changed.y1)};
    const std::vector<uint32_t> drawn = window.Draw(texture);
    const int64_t uploaded = window.target->LastDraw().uploadedPixels;
    EXPECT_GE(uploaded, shown.Area());
    const PixelRect grown{scaled(changed.x0 - 1) - 2, scaled(changed.y0 - 1) - 2, scaled(changed.x1 + 1) + 2,
                          scaled(changed.y1 + 1) + 2};
    EXPECT_LE(uploaded, grown.Area());
    EXPECT_LT(uploaded, texture->Width() * texture->Height() / 4);
    Testing::SoftwareWindow whole(200, 100);
    EXPECT_EQ(drawn, whole.Draw(texture));
}
