/*
 * Exercises interstitial breaks and the lifetime of the manager that runs them. A request returns
 * at once and its callback runs on a later frame, so the tests step the world and compare call
 * counts or frame numbers.
 */
#include <gtest/gtest.h>

#include "game/advertising/AdsManager.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class AdsManagerTest : public Testing::TestWorld {};

TEST_F(AdsManagerTest, ABreakCallsBackExactlyOnceOnTheNextFrame) {
    int calls = 0, fails = 0;
    AdsManager::Instance()->ShowInterstitial([&] { ++calls; }, [&] { ++fails; });
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    RunFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fails, 0);
}

// The inner request is made while callbacks are being run, so it must wait: if the outer one ends
// on frame 10, the inner ends on frame 11.
TEST_F(AdsManagerTest, ABreakAskedFromABreakCallbackEndsOnTheFrameAfter) {
    std::vector<uint64_t> frames;
    AdsManager::Instance()->ShowInterstitial([&] {
        frames.push_back(Frame());
        AdsManager::Instance()->ShowInterstitial([&] { frames.push_back(Frame()); });
    });
    AdsManager::Instance()->ShowInterstitial(nullptr);  // an absent callback is skipped
    RunFrames(3);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(AdsManagerTest, BootstrapKeepsTheManagerUnderItsPersistentNode) {
    Node* boot = Node::Create("Bootstrap");
    boot->AddComponent<Bootstrap>();
    AdsManager* ads = AdsManager::Instance();
    EXPECT_TRUE(ads->Preloaded());
    EXPECT_EQ(ads->GetNode()->GetParent(), boot);
    EXPECT_TRUE(boot->SurvivesSceneLoad());
    world().RegisterScene("Next", [](Scene&) {});
    world().LoadScene("Next");
    Step();
    EXPECT_EQ(AdsManager::Instance(), ads);
}

TEST_F(AdsManagerTest, AManagerDestroyedWithABreakPendingStillCallsBack) {
    int calls = 0;
    AdsManager::Instance()->ShowInterstitial([&] { ++calls; });
    // The break is still pending when its manager goes; the callback must run all the same, and
    // once.
    Destroy(AdsManager::Instance()->GetNode());
    RunFrames(2);
    EXPECT_EQ(calls, 1);
}
