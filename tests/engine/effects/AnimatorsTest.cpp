/*
 * Checks two players that run on frame time: one steps through a list of pictures, the other
 * blends a node's pose and alpha between keys. Each test gives a component its clips or states,
 * starts one by name, runs time forward and reads what is shown at that moment.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/effects/Animators.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class AnimatorsTest : public Testing::TestWorld {};

TEST_F(AnimatorsTest, AFrameClipAdvancesLoopsAndHoldsWhenStopped) {
    auto* player = Node::Create("Arrow")->AddComponent<FrameAnimationPlayer>();
    // At 10 pictures a second, 0.25 s is 2.5 pictures in and shows a2; at 0.55 s it is 5.5, and 5
    // modulo 4 gives a1.
    player->clips = {{"SpinArrow", {"a0", "a1", "a2", "a3"}, 10, true},
                     {"SpinArrowFlat", {"f0", "f1"}, 10, false}};
    EXPECT_EQ(player->CurrentPicture(), "");
    ASSERT_TRUE(player->Play("SpinArrow"));
    RunFor(0.25);
    EXPECT_EQ(player->CurrentPicture(), "a2");
    RunFor(0.3);  // 0.55 s: wrapped to frame 1
    EXPECT_EQ(player->CurrentPicture(), "a1");
    player->Stop();
    RunFor(0.3);
    EXPECT_EQ(player->CurrentPicture(), "a1");
    EXPECT_FALSE(player->IsPlaying());

    std::vector<std::string> ended;
    player->OnClipEnd.Add([&](const std::string& n) { ended.push_back(n); });
    player->Play("SpinArrowFlat");
    // The two pictures last 0.2 s. The clip then holds the last one, and its end is reported once
    // although time runs on.
    RunFor(1);
    EXPECT_EQ(player->CurrentPicture(), "f1");
    EXPECT_EQ(ended, (std::vector<std::string>{"SpinArrowFlat"}));
}

TEST_F(AnimatorsTest, UnknownClipsAndStatesLogAndChangeNothing) {
    auto* player = Node::Create("Arrow")->AddComponent<FrameAnimationPlayer>();
    player->clips = {{"SpinArrow", {"a0"}, 10, true}};
    player->Play("SpinArrow");
    // A refused name must leave the clip that is already playing as it was.
    EXPECT_FALSE(player->Play("Twirl"));
    EXPECT_EQ(player->CurrentClip(), "SpinArrow");
    auto* animator = Node::Create("Bubble")->AddComponent<StateAnimator>();
    EXPECT_FALSE(animator->Play("SoapBubble3"));
    EXPECT_EQ(log.Count(LogLevel::Error, "clip not found: Twirl"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "state not found: SoapBubble3"), 1);
}

TEST_F(AnimatorsTest, AStateMovesItsNodeFromTheRestPoseAndStopsWhenDisabled) {
    Node* hand = Node::Create("Hand");
    hand->SetLocalPosition({1, 1, 0});
    auto* animator = hand->AddComponent<StateAnimator>();
    AnimatorState move;
    move.name = "SteamMove";
    move.loop = false;
    // The keys are offsets from the rest pose (1,1). Half way through the 2 s, x is 1 + 2 = 3,
    // scale is 1.5 and alpha is 0.5.
    move.keys = {{0, {0, 0}, {1, 1}, 0, 1}, {2, {4, 0}, {2, 2}, 90, 0}};
    animator->states = {move};
    animator->Play("SteamMove");
    RunFor(1);
    EXPECT_NEAR(hand->LocalPosition().x, 3, 0.05);
    EXPECT_NEAR(hand->LocalScale().x, 1.5, 0.02);
    EXPECT_NEAR(animator->Alpha(), 0.5, 0.02);
    // Time does not count while disabled. Once enabled again, the second that was left plays out
    // and x ends at 1 + 4 = 5.
    animator->SetEnabled(false);
    RunFor(1);
    EXPECT_NEAR(hand->LocalPosition().x, 3, 0.05);
    animator->SetEnabled(true);
    RunFor(2);
    EXPECT_NEAR(hand->LocalPosition().x, 5, 1e-4);  // a one-shot state holds its end
}
