// What both bath phases share: the task counter others wait on, the pulsing hint (its timing, one cycle at
// a time, the rest scale it gives back) and the confirm button's swing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/minigames/bath/BathWashPharse.h"
#include "tests/support/TestWorld.h"
#include "tests/support/UiCanvas.h"

namespace {

// A phase whose hint points at whatever node the test names.
class HintPhase : public BathWashPharse {
public:
    Engine::Ref<Engine::Node> next;
    void OnInit() override {}
    void StartTutorial() override { StartScaleObj(next.Get()); }

protected:
    CharacterEnum Who() const override { return CharacterEnum::Tobbin; }
    BathDisco* Dance() const override { return nullptr; }
    void InitDance() override {}
    void PlayDancing() override {}
    void OnConfirm() override {}
};

class BathWashPharseTest : public Testing::TestWorld {
protected:
    BathWashPharseTest() {
        phase = ui.Add<HintPhase>("Phase");
        tool = Engine::Node::Create("Tool", ui.root);
        other = Engine::Node::Create("Other", ui.root);
        phase->next = tool;
    }
    // The largest x scale `node` shows over `seconds`, frame by frame.
    float Largest(Engine::Node* node, double seconds) {
        float most = node->LocalScale().x;
        const double end = Now() + seconds;
        while (Now() < end) {
            Step();
            most = std::max(most, node->LocalScale().x);
        }
        return most;
    }

    Testing::UiCanvas ui;
    HintPhase* phase = nullptr;
    Engine::Node* tool = nullptr;
    Engine::Node* other = nullptr;
};

TEST_F(BathWashPharseTest, TheTaskCounterNeverGoesBelowEmpty) {
    phase->RemoveTaskRunning();
    EXPECT_TRUE(phase->listTaskRunning.empty());
    phase->ResiterTaskRunning();
    phase->ResiterTaskRunning();
    phase->RemoveTaskRunning();
    EXPECT_EQ(phase->listTaskRunning.size(), 1u);
    phase->RemoveTaskRunning();
    phase->RemoveTaskRunning();
    EXPECT_TRUE(phase->listTaskRunning.empty());
    // One registration after the extra removal is one task again.
    phase->ResiterTaskRunning();
    EXPECT_EQ(phase->listTaskRunning.size(), 1u);
}

TEST_F(BathWashPharseTest, AWaitOnTheTasksChecksFromTheNextFrameAndRunsOnce) {
    int calls = 0;
    phase->WaitUntilTaskFinish([&] { ++calls; });
    EXPECT_EQ(calls, 0);  // empty already, but not in the frame it was asked
    RunFrames(3);
    EXPECT_EQ(calls, 1);

    calls = 0;
    phase->ResiterTaskRunning();
    phase->WaitUntilTaskFinish([&] { ++calls; });
    RunFor(2);
    EXPECT_EQ(calls, 0);
    phase->RemoveTaskRunning();
    RunFrames(3);
    EXPECT_EQ(calls, 1);
    phase->ResiterTaskRunning();
    phase->RemoveTaskRunning();
    RunFor(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(BathWashPharseTest, TheHintRestsThreeSecondsPulsesFiveAndStartsAgain) {
    phase->StartTutorial();
    EXPECT_FLOAT_EQ(Largest(tool, 2.9), 1.0f);
    const float pulse = Largest(tool, 5.0);
    EXPECT_NEAR(pulse, 1.2f, 0.01f);
    RunFor(0.2);
    EXPECT_FLOAT_EQ(tool->LocalScale().x, 1.0f);  // resting again, at its own scale
    EXPECT_FLOAT_EQ(Largest(tool, 2.7), 1.0f);
    EXPECT_NEAR(Largest(tool, 1.0), 1.2f, 0.05f);  // the next cycle
}

TEST_F(BathWashPharseTest, StopScaleEndsTheWholeCycleWhereverItIs) {
    // Mid-pulse, and during the quiet wait: either way nothing pulses any more.
    for (double stopAt : {4.0, 1.0}) {
        phase->StartTutorial();
        RunFor(stopAt);
        phase->StopScale();
        EXPECT_FLOAT_EQ(tool->LocalScale().x, 1.0f) << stopAt;
        EXPECT_FLOAT_EQ(Largest(tool, 12), 1.0f) << stopAt;
    }
}

TEST_F(BathWashPharseTest, StartingAHintEndsTheRunningOneWithItsRestScale) {
    tool->SetLocalScale({0.8f, 0.8f, 1});
    phase->StartTutorial();
    RunFor(4);  // the tool is pulsing, somewhere above 0.8
    phase->next = other;
    phase->StartTutorial();
    EXPECT_FLOAT_EQ(tool->LocalScale().x, 0.8f);
    EXPECT_FLOAT_EQ(Largest(tool, 12), 0.8f);  // the old cycle is gone for good
    phase->StopScale();

    // A new cycle on the node that is pulsing keeps the scale from before any pulse.
    phase->next = tool;
    phase->StartTutorial();
    RunFor(4);
    phase->StartTutorial();
    RunFor(3.1);
    EXPECT_NEAR(Largest(tool, 4), 0.8f * 1.2f, 0.01f);
    phase->StopScale();
    EXPECT_FLOAT_EQ(tool->LocalScale().x, 0.8f);
}

TEST_F(BathWashPharseTest, TheConfirmButtonTakesNoTapWhileItSwings) {
    Engine::Node* n = Engine::Node::Create("Confirm", ui.root);
    Engine::RectTransform::Ensure(n);
    n->SetLocalEulerAngles({0, 0, 90});
    phase->confirmBtn = n->AddComponent<Engine::Button>();
    struct Swing {
        bool in;  // CallBtn, else HideBtn
        float angle;
    };
    for (Swing swing : {Swing{true, 0}, Swing{false, 90}}) {
        if (swing.in)
            phase->CallBtn();
        else
            phase->HideBtn();
        RunFor(0.5);
        EXPECT_FALSE(phase->confirmBtn->interactable) << swing.angle;
        RunFor(0.6);
        EXPECT_TRUE(phase->confirmBtn->interactable) << swing.angle;
        EXPECT_NEAR(n->LocalEulerAngles().z, swing.angle, 0.01f);
    }
}

}  // namespace
