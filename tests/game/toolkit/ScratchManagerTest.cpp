#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/toolkit/ScratchManager.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class ScratchManagerTest : public Testing::TestWorld {
protected:
    ScratchManagerTest() {
        manager = ScratchManager::Instance();
        manager->maskResolution = 200;
        Step();  // first active: cards taken
        Card()->brushRadius = 0.2f;
        image = MakeImage("Dirt", {1, 1, 0});
    }
    // A 4 x 2 unit image centred on `center` (its pivot at the lower-left corner, to show the surface
    // takes the rectangle's centre rather than the node's position).
    static Image* MakeImage(const char* name, Vec3 center) {
        Node* n = Node::Create(name);
        auto* img = n->AddComponent<Image>();
        img->sprite = Sprites::Get("Dirt/Back");
        RectTransform* rt = RectTransform::Of(n);
        rt->SetSizeDelta({4, 2});
        rt->SetPivot({0, 0});
        n->SetPosition(center - Vec3{2, 1, 0});
        return img;
    }

    ScratchSurface* Card() { return manager->scratchCard.Get(); }
    // Rubs a horizontal band of `length` units through the image's centre with one fast move.
    void Rub(float length) {
        const Vec3 c{1, 1, 0};
        input().PressAt({c.x - 2 + 0.2f, c.y, 0});
        input().MoveTo({c.x - 2 + 0.2f + length, c.y, 0});
        input().ReleaseAt({c.x - 2 + 0.2f + length, c.y, 0});
    }

    ScratchManager* manager;
    Image* image;
    std::vector<float> reports;
};

TEST_F(ScratchManagerTest, EraseSetUpStartsAfterATenthOfASecondAndReportsTheErasedFraction) {
    manager->InitScratchErase(image->GetNode());
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    EXPECT_EQ(Card()->GetNode()->Position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(Card()->picture, "Dirt/Back");
    RunFor(0.05);
    EXPECT_TRUE(reports.empty());
    RunFor(0.1);
    ASSERT_EQ(reports.size(), 1u);  // the clear at set-up
    EXPECT_EQ(reports[0], 0);
    EXPECT_EQ(image->color.a, 1);
    ASSERT_TRUE(Card()->Mask());
    EXPECT_EQ(Card()->Mask()->Width(), 200);  // the image's 4 x 2 rectangle at 200 pixels on the longer side
    EXPECT_EQ(Card()->Mask()->Height(), 100);
    EXPECT_EQ(Card()->Quad().corners[0], (Vec2{-1, 0}));
    // The image now shows the surface's masked picture, still under its own picture's name.
    ASSERT_TRUE(image->sprite && image->sprite->texture);
    EXPECT_EQ(image->sprite->texture, Card()->SyncPicture()->texture);
    EXPECT_EQ(image->sprite->name, "Dirt/Back");
    EXPECT_EQ(image->sprite->texture->AlphaAt(0.5f, 0.5f), 1);
    manager->ChangeBrushSize(5, 5);  // brush radius 1 unit: a band 2 units high, the full picture height
    Rub(3.6f);
    EXPECT_GT(reports.back(), 0.8f);
    EXPECT_GT(manager->lastProgress, 0.8f);
    EXPECT_EQ(image->sprite->texture->AlphaAt(0.5f, 0.5f), 0);  // rubbed away where the finger went
}

TEST_F(ScratchManagerTest, RestoreStartsFullyErasedAndPaintingAFifthGivesAboutPointEight) {
    manager->InitScratchRestore(image->GetNode());
    EXPECT_EQ(image->color.a, 0);
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    RunFor(0.15);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), 1);
    EXPECT_EQ(manager->lastProgress, 1);
    // Brush radius 0.5 (scale 2.5) dragged 0.815 units: 0.815 * 1 + pi * 0.25 = 1.6, a fifth of 8.
    manager->ChangeBrushSize(2.5f, 2.5f);
    input().PressAt({0, 1, 0});
    input().MoveTo({0.815f, 1, 0});
    EXPECT_NEAR(reports.back(), 0.8, 0.01);
    EXPECT_LT(manager->lastProgress, 1);
}

TEST_F(ScratchManagerTest, TwoSetUpsInARowLeaveOneSubscriptionAndOnlyTheNewerRuns) {
    Node* other = MakeImage("Steam", {-3, 0, 0})->GetNode();
    image->color.a = 0.3f;
    manager->InitScratchErase(image->GetNode());
    RunFor(0.05);
    manager->InitScratchErase(other);
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    RunFor(0.3);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(Card()->OnProgress.Count(), 1u);
    EXPECT_EQ(Card()->GetNode()->Position(), (Vec3{-3, 0, 0}));
    EXPECT_EQ(image->color.a, 0.3f);  // the first set-up's delayed half never ran
}

// A mask size given with a set-up is that surface's alone, whether the delay runs out or a fill finishes
// the set-up early; the next set-up without one has the default size again.
TEST_F(ScratchManagerTest, AMaskSizeGivenWithASetUpHoldsForThatSurfaceOnly) {
    for (bool fillEarly : {false, true}) {
        manager->InitScratchErase(image->GetNode(), nullptr, 512);
        if (fillEarly) manager->FillScratch();
        RunFor(0.15);
        ASSERT_TRUE(Card()->Mask());
        EXPECT_EQ(Card()->Mask()->Width(), 512) << fillEarly;
        EXPECT_EQ(Card()->Mask()->Height(), 256) << fillEarly;
        manager->InitScratchErase(image->GetNode());
        RunFor(0.15);
        EXPECT_EQ(Card()->Mask()->Width(), 200) << fillEarly;
    }
}

TEST_F(ScratchManagerTest, AFillWithinTheDelayWinsOverThePendingSetUp) {
    manager->InitScratchErase(image->GetNode());
    RunFor(0.1);
    manager->InitScratchErase(image->GetNode());
    manager->FillScratch();
    RunFor(0.5);
    EXPECT_EQ(Card()->Progress(), 1);
    EXPECT_FALSE(Card()->inputEnabled);
}

// A fill that cancels a set-up still in its delay finishes that set-up's surface, in that set-up's mode,
// whatever the surface before it was.
TEST_F(ScratchManagerTest, AFillWithinTheDelayFollowsTheModeOfTheSetUpItCancels) {
    struct Case {
        bool before, restore;  // the finished surface before, the set-up the fill cancels
        float progress;        // erased fraction after the fill
    };
    for (Case c : {Case{true, false, 1.0f}, Case{false, true, 0.0f}}) {
        SCOPED_TRACE(c.restore ? "restore after erase" : "erase after restore");
        if (c.before) {
            manager->InitScratchRestore(image->GetNode());
        } else {
            manager->InitScratchErase(image->GetNode());
        }
        RunFor(0.3);
        Image* fresh = MakeImage("Fresh", {-2, 0, 0});
        if (c.restore) {
            manager->InitScratchRestore(fresh->GetNode());
        } else {
            manager->InitScratchErase(fresh->GetNode());
        }
        RunFor(0.05);
        manager->FillScratch();
        EXPECT_EQ(Card()->Progress(), c.progress);
        EXPECT_EQ(manager->scratchMode,
                  c.restore ? ScratchManager::ScratchMode::Restore : ScratchManager::ScratchMode::Erase);
        // The fresh image became the surface: shown through its mask, at full alpha.
        ASSERT_TRUE(fresh->sprite && Card()->SyncPicture());
        EXPECT_EQ(fresh->sprite->texture, Card()->SyncPicture()->texture);
        EXPECT_EQ(fresh->color.a, 1.0f);
        RunFor(0.5);
        EXPECT_EQ(Card()->Progress(), c.progress);  // the cancelled set-up does not run later
        EXPECT_FALSE(Card()->inputEnabled);
    }
}

TEST_F(ScratchManagerTest, ADeadImageIsSkippedByTheDelayedSetUp) {
    manager->InitScratchErase(image->GetNode());
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    Destroy(image->GetNode());
    RunFor(0.5);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Card()->OnProgress.Count(), 0u);
}

TEST_F(ScratchManagerTest, FillFinishesBothModesAndSilencesReports) {
    struct Case {
        bool restore;
        float expected;
    };
    for (Case c : {Case{false, 1.0f}, Case{true, 0.0f}}) {
        reports.clear();
        if (c.restore) {
            manager->InitScratchRestore(image->GetNode());
        } else {
            manager->InitScratchErase(image->GetNode());
        }
        manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
        RunFor(0.2);
        const size_t before = reports.size();
        manager->FillScratch();
        EXPECT_EQ(Card()->Progress(), c.expected) << c.restore;
        EXPECT_EQ(reports.size(), before) << c.restore;  // unsubscribed before the fill
        EXPECT_FALSE(Card()->inputEnabled);
    }
}

TEST_F(ScratchManagerTest, AFollowedNodeWithAutoScratchCleansWithoutATouch) {
    Node* hand = Node::Create("Hand");
    hand->SetPosition({-0.6f, 1, 0});
    manager->InitScratchErase(image->GetNode(), hand);
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    RunFor(0.15);
    manager->SetAutoScratch(true);
    for (int i = 0; i < 30; ++i) {
        hand->SetPosition({-0.6f + 0.1f * static_cast<float>(i), 1, 0});
        Step();
    }
    EXPECT_GT(reports.back(), 0.05f);
    EXPECT_GT(manager->lastProgress, 0.05f);
}

TEST_F(ScratchManagerTest, ReportsArePassedOnOnlyWhileScratchingIsAllowed) {
    manager->InitScratchErase(image->GetNode());
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    RunFor(0.15);
    manager->OnEndGame();
    manager->canScratch = false;
    Card()->Fill();
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ScratchManagerTest, ANodeWithoutAnImageIsRefusedWithALogLine) {
    Node* bare = Node::Create("Bare");
    manager->InitScratchErase(bare);
    RunFor(0.2);
    EXPECT_EQ(log.Count(LogLevel::Error, "[ScratchManager] Bare has no image to scratch"), 1);
    EXPECT_FALSE(Card()->Mask());
}

TEST_F(ScratchManagerTest, ScratchLineTakesScreenPoints) {
    manager->InitScratchErase(image->GetNode());
    RunFor(0.15);
    manager->ScratchLine(Camera::WorldToScreen({-0.5f, 1, 0}), Camera::WorldToScreen({2.5f, 1, 0}));
    Step();
    EXPECT_NEAR(Card()->Progress(), (3 * 0.4 + kPi * 0.04) / 8, 0.01);
}

// A manager made by its first use is asked for a surface in that same frame: the surface is set up and
// takes the finger, as the back's first scrub after the loading screen does.
class ScratchOnFirstUseTest : public Testing::TestWorld {};

TEST_F(ScratchOnFirstUseTest, AManagerMadeOnFirstUseSetsUpASurfaceAtOnce) {
    Node* n = Node::Create("Back");
    n->AddComponent<Image>()->sprite = Sprites::Get("Dirt/Back");
    RectTransform::Of(n)->SetSizeDelta({4, 2});
    ScratchManager* manager = ScratchManager::Instance();
    manager->maskResolution = 100;
    manager->InitScratchErase(n);
    ASSERT_NE(manager->scratchCard.Get(), nullptr);
    RunFor(0.2);
    input().PressAt({-1.8f, 0, 0});
    input().MoveTo({0, 0, 0});
    input().ReleaseAt({1.8f, 0, 0});
    EXPECT_GT(manager->scratchCard->Progress(), 0.1f);
}
