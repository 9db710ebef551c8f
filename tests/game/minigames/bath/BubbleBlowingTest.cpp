// The bubble panel: a tap blows and turns the ring for 2 s, taps during the turn do nothing; the panel
// slides in to y 75 and back to where it started.
#include <gtest/gtest.h>

#include <cmath>

#include "game/minigames/bath/BubbleBlowing.h"
#include "tests/game/minigames/bath/BathTestKit.h"
#include "tests/support/TestWorld.h"

using Engine::Node;

namespace {

class BubbleBlowingTest : public Testing::TestWorld {
protected:
    BubbleBlowingTest() {
        Engine::BuildScope build;
        Node* ui = BathTestKit::Canvas();
        Node* n = BathTestKit::Box(ui, "Bubbles", {0, 0, 0}, {600, 600});
        // Set after Box, which places the node by world position and would overwrite it. The start
        // must differ from 75, or the slide could not be seen.
        Engine::RectTransform::Of(n)->SetAnchoredPosition({0, -900});
        panel = n->AddComponent<BubbleBlowing>();
        panel->clickTrigger = n->AddComponent<Engine::Button>();
        panel->rotateLayer =
            Engine::RectTransform::Of(BathTestKit::Box(n, "Ring", {0, 0, 0}, {300, 300}, false));
        panel->bubbleSoap = Node::Create("Rising", n)->AddComponent<Engine::ParticleSystem>();
        panel->onClickTrigger = [this] { journal.push_back("blow"); };
    }
    float Y() const { return panel->thisRect->AnchoredPosition().y; }
    BubbleBlowing* panel = nullptr;
};

// The second tap comes 1.5 s into the turn and adds no entry; the third comes at about 2.1 s, when
// canClick is true again, and does.
TEST_F(BubbleBlowingTest, ANewBlowStartsOnlyOnceTheRingHasTurned) {
    panel->MoveIn([this] { journal.push_back("in"); });
    RunFor(0.35);
    EXPECT_FLOAT_EQ(Y(), 75);
    ASSERT_TRUE(child().Tap("Bubbles"));
    EXPECT_TRUE(panel->bubbleSoap->IsEmitting());
    EXPECT_FALSE(panel->canClick);
    RunFor(1.5);
    ASSERT_TRUE(child().Tap("Bubbles"));  // still turning
    EXPECT_EQ(journal, (std::vector<std::string>{"in", "blow"}));
    RunFor(0.6);
    EXPECT_TRUE(panel->canClick);
    // Adding two turns keeps the value positive before fmod, which keeps the sign of its input. An
    // angle of -360 becomes 360 and leaves 0.
    EXPECT_NEAR(std::fmod(panel->rotateLayer->GetNode()->LocalEulerAngles().z + 720, 360.0f), 0, 0.01f);
    ASSERT_TRUE(child().Tap("Bubbles"));
    EXPECT_EQ(journal, (std::vector<std::string>{"in", "blow", "blow"}));

    // Called right after the third blow, so the panel also has to slide back while its ring is
    // turning.
    panel->MoveOut();
    RunFor(0.35);
    EXPECT_FLOAT_EQ(Y(), -900);
}

}  // namespace
