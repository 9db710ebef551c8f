#include <gtest/gtest.h>

#include <map>

#include "engine/core/Node.h"
#include "game/toolkit/ScratchManager.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class ScratchManagerTest : public Testing::TestWorld {
  protected:
    ScratchManagerTest() {
        ScratchManager::imageAccess.size = [](Node*) { return Vec2{4, 2}; };
        ScratchManager::imageAccess.setAlpha = [this](Node* n, float a) { alpha[n->name] = a; };
        manager = ScratchManager::Instance();
        manager->maskResolution = 200;
        Step();  // first active: cards taken
        Card()->brushRadius = 0.2f;
        image = Node::Create("Dirt");
        image->SetPosition({1, 1, 0});
    }
    ~ScratchManagerTest() override { ScratchManager::imageAccess = {}; }

    ScratchSurface* Card() { return manager->scratchCard.Get(); }
    // Rubs a horizontal band of `length` units through the image's centre in one frame.
    void Rub(float length) {
        const Vec3 c = image->Position();
        Card()->SetPointer(true, {c.x - 2 + 0.2f, c.y});
        Step();
        Card()->SetPointer(true, {c.x - 2 + 0.2f + length, c.y});
        Step();
        Card()->SetPointer(false, {});
    }

    ScratchManager* manager;
    Node* image;
    std::map<std::string, float> alpha;
    std::vector<float> reports;
};

TEST_F(ScratchManagerTest, EraseSetUpStartsAfterATenthOfASecondAndReportsTheErasedFraction) {
    manager->InitScratchErase(image);
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    EXPECT_EQ(Card()->GetNode()->Position(), image->Position());
    RunFor(0.05);
    EXPECT_TRUE(reports.empty());
    RunFor(0.1);
    ASSERT_EQ(reports.size(), 1u);  // the clear at set-up
    EXPECT_EQ(reports[0], 0);
    EXPECT_EQ(alpha["Dirt"], 1);
    manager->ChangeBrushSize(5, 5);  // brush radius 1 unit: a band 2 units high, the full picture height
    Rub(3.6f);
    EXPECT_GT(reports.back(), 0.8f);
    EXPECT_GT(manager->lastProgress, 0.8f);
}

TEST_F(ScratchManagerTest, RestoreStartsFullyErasedAndPaintingAFifthGivesAboutPointEight) {
    manager->InitScratchRestore(image);
    EXPECT_EQ(alpha["Dirt"], 0);
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    RunFor(0.15);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), 1);
    EXPECT_EQ(manager->lastProgress, 1);
    // Brush radius 0.5 (scale 2.5) dragged 0.815 units: 0.815 * 1 + pi * 0.25 = 1.6, a fifth of 8.
    manager->ChangeBrushSize(2.5f, 2.5f);
    Card()->SetPointer(true, {0, 1});
    Step();
    Card()->SetPointer(true, {0.815f, 1});
    Step();
    EXPECT_NEAR(reports.back(), 0.8, 0.01);
    EXPECT_LT(manager->lastProgress, 1);
}

TEST_F(ScratchManagerTest, TwoSetUpsInARowLeaveOneSubscriptionAndOnlyTheNewerRuns) {
    Node* other = Node::Create("Steam");
    other->SetPosition({-3, 0, 0});
    manager->InitScratchErase(image);
    RunFor(0.05);
    manager->InitScratchErase(other);
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    RunFor(0.3);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(Card()->OnProgress.Count(), 1u);
    EXPECT_EQ(Card()->GetNode()->Position(), other->Position());
    EXPECT_EQ(alpha.count("Dirt"), 0u);  // the first set-up's delayed half never ran
}

TEST_F(ScratchManagerTest, AFillWithinTheDelayWinsOverThePendingSetUp) {
    manager->InitScratchErase(image);
    RunFor(0.1);
    manager->InitScratchErase(image);
    manager->FillScratch();
    RunFor(0.5);
    EXPECT_EQ(Card()->Progress(), 1);
    EXPECT_FALSE(Card()->inputEnabled);
}

TEST_F(ScratchManagerTest, ADeadImageIsSkippedByTheDelayedSetUp) {
    manager->InitScratchErase(image);
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    Destroy(image);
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
            manager->InitScratchRestore(image);
        } else {
            manager->InitScratchErase(image);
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
    manager->InitScratchErase(image, hand);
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
    manager->InitScratchErase(image);
    manager->OnProgressTrigger1 = [this](float p) { reports.push_back(p); };
    RunFor(0.15);
    manager->OnEndGame();
    manager->canScratch = false;
    Card()->Fill();
    EXPECT_EQ(reports.size(), 1u);
}
