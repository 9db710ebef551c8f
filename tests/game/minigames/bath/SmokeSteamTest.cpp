// The steam: it fades in, the hand shows the wipe without clearing it, the finger clears it at half
// wiped wherever it wipes, and the wide brush stays afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Effects.h"
#include "game/minigames/bath/SmokeSteam.h"
#include "game/toolkit/ScratchManager.h"
#include "tests/game/minigames/bath/BathTestKit.h"
#include "tests/support/TestWorld.h"

using Engine::Node;
using Engine::Vec3;

namespace {

// Sets up steam over a fog image with a hand animator, and wipes it through simulated presses. The
// scratch manager is reached through its Instance, so the mask and brush settings live outside the
// steam node.
class SmokeSteamTest : public Testing::TestWorld {
protected:
    SmokeSteamTest() {
        BathTestKit::UseAudio();
        scratch = ScratchManager::Instance();
        scratch->maskResolution = 128;
        Step();
        Engine::BuildScope build;
        Node* ui = BathTestKit::Canvas();
        Node* n = Node::Create("Steam", ui);
        steam = n->AddComponent<SmokeSteam>();
        // About 6 x 3 world units round the origin.
        steam->steamImg = BathTestKit::Box(n, "Fog", {0, 0, 0}, {745, 373})->GetComponent<Engine::Image>();
        Node* hand = Node::Create("Hand", n);
        auto* animator = hand->AddComponent<Engine::StateAnimator>();
        animator->states.push_back(Content::SteamMoveState());
        steam->handMove = animator;
    }
    Engine::ScratchSurface* Card() const { return scratch->scratchCard.Get(); }
    bool Foggy() const { return steam->steamImg->GetNode()->ActiveInHierarchy(); }
    // Horizontal strokes a brush width apart, from `from` to `to` (world x) at each y.
    void Wipe(float from, float to, const std::vector<float>& rows) {
        for (float y : rows) {
            input().PressAt({from, y, 0});
            // Twelve equal moves, the last landing exactly on `to`. From -3 to 0.2 each is about
            // 0.27 units, so the stroke arrives as a drag and not as one jump.
            for (int i = 1; i <= 12; ++i) input().MoveTo({from + (to - from) * i / 12.0f, y, 0});
            input().ReleaseAt({to, y, 0});
        }
    }
    ScratchManager* scratch = nullptr;
    SmokeSteam* steam = nullptr;
};

TEST_F(SmokeSteamTest, FadesInThenTheHandAloneLeavesItAndHalfWipedAnywhereClearsIt) {
    struct Case {
        const char* where;
        float from, to;
        std::vector<float> rows;
    };
    // The fog spans about -3 to 3 in x and -1.5 to 1.5 in y. The left strokes cover 3.2 of its 6
    // units of width; the bottom ones run the full width but leave the top alone. Both must pass
    // half, wherever the wiped part lies.
    const Case cases[] = {{"left", -3, 0.2f, {-1.2f, 0, 1.2f}}, {"bottom", -3, 3, {-1.2f, -0.2f}}};
    for (const Case& c : cases) {
        // Finishing switches the steam's node off, so the second case has to switch it on again
        // before calling.
        steam->GetNode()->SetActive(true);
        bool finished = false;
        steam->Call([&finished] { finished = true; });
        Step();
        EXPECT_TRUE(Foggy()) << c.where;
        EXPECT_NEAR(steam->steamImg->color.a, 0, 1e-3f);
        RunFor(1.5);
        EXPECT_GT(steam->steamImg->color.a, 0.2f);
        RunFor(1.5);  // faded in, the hand has shown the wipe for 0.3 s
        ASSERT_NE(Card(), nullptr);
        EXPECT_FALSE(Card()->autoScratch);
        EXPECT_EQ(Card()->follow.Get(), nullptr);
        EXPECT_GT(Card()->Progress(), 0) << "the hand wiped a little";
        EXPECT_LT(Card()->Progress(), 0.2f);
        EXPECT_TRUE(Foggy());

        Wipe(c.from, c.to, c.rows);
        EXPECT_GE(Card()->Progress(), 0.5f) << c.where;
        EXPECT_FALSE(Foggy()) << c.where;
        // The fog goes as soon as half is wiped, while the callback and the node's switch-off
        // follow within 0.35 s. Code that relies on the callback must not assume it comes with the
        // last stroke.
        EXPECT_FALSE(finished);
        RunFor(0.35);
        EXPECT_TRUE(finished) << c.where;
        EXPECT_FALSE(steam->GetNode()->ActiveSelf());
        EXPECT_EQ(Card()->brushScale.x, 2.5f);
        EXPECT_EQ(Card()->brushScale.y, 2.5f);
    }
}

TEST_F(SmokeSteamTest, LessThanHalfWipedKeepsTheSteamAndWipingSoundsLikeWiping) {
    steam->Call();
    RunFor(3);
    // One stroke through the middle of the left half: enough to count as real wiping, yet below
    // the 0.5 that clears the fog.
    Wipe(-3, 0, {0});
    EXPECT_GT(Card()->Progress(), 0.1f);
    EXPECT_LT(Card()->Progress(), 0.5f);
    EXPECT_TRUE(BathTestKit::Playing("LauKinh"));
    // Well beyond the 0.35 s a finish needs, so a late clearing would show up here.
    RunFor(1);
    EXPECT_TRUE(Foggy());
    EXPECT_TRUE(steam->GetNode()->ActiveSelf());
}

}  // namespace
