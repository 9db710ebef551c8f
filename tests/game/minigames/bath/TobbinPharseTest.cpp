// Tobbin's bath phase played by a child: the puff over his head then the hinted water button, the
// scrubber across his back until the stars, the belly close-up rubbed clean; the confirm then swings in.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/Bath.h"
#include "content/Content.h"
#include "engine/core/Node.h"
#include "engine/render/DrawList.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/InputDriver.h"
#include "game/minigames/bath/BathGameController.h"
#include "game/minigames/bath/BathGame_TobbinPharse_Controller.h"
#include "game/toolkit/ScratchManager.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/game/minigames/bath/BathTestKit.h"
#include "tests/support/TestWorld.h"

using Engine::Node;
using Engine::Vec3;

namespace {

class TobbinPharseTest : public Testing::TestWorld {
protected:
    TobbinPharseTest() {
        Content::RegisterAll(world());
        BathTestKit::UseAudio();
        ScratchManager::Instance();
        RunFor(1.5);  // the scratch surface's warm-up is over before the bath, as after the loading screen
        Node* ui = BathTestKit::Canvas();
        Node* n = Engine::Resources::Instantiate(Content::kTobbinBathTemplate, ui);
        phase = n->GetComponent<BathGame_TobbinPharse_Controller>();
        Step();
        phase->OnInit();
        Step();
    }
    Vec3 At(const std::string& path) {
        Vec3 p;
        EXPECT_TRUE(child().Where(path, p)) << path;
        return p;
    }
    // Presses on `tool` and rubs it round `centre` for `moves` finger moves, then lets go.
    void Rub(const std::string& tool, Vec3 centre, int moves, float radius = 0.5f) {
        input().PressAt(At(tool));
        for (int i = 0; i < moves; ++i) {
            const float a = static_cast<float>(i) * 1.3f;
            input().MoveTo(centre + Vec3{radius * std::cos(a), radius * std::sin(a), 0});
        }
        input().ReleaseAt(centre);
    }
    BathGame_TobbinPharse_Controller* phase = nullptr;
};

TEST_F(TobbinPharseTest, AScrubberPutAwayWhileItsTurnWaitsNeverTurnsHim) {
    ASSERT_NE(phase, nullptr);
    phase->ResiterTaskRunning();  // something else is running: the turn waits
    ASSERT_TRUE(child().Tap("BackScrubber"));
    RunFor(0.4);
    ASSERT_TRUE(child().Tap("BellyScrubber"));  // puts the scrubber away
    phase->RemoveTaskRunning();
    RunFor(1.5);
    EXPECT_NE(phase->character->skeletonController->CurrentAnim(), "back_idle");
    EXPECT_TRUE(phase->character->headHolder->ActiveSelf());
    EXPECT_FALSE(phase->character->IsTurningAround());
}

TEST_F(TobbinPharseTest, QuittingTheBellyDuringItsFinishLeavesItOnce) {
    ASSERT_NE(phase, nullptr);
    phase->listCleanCheck = {true, true, false};
    ASSERT_TRUE(child().Tap("BellyScrubber"));
    RunFor(0.5);
    BellyPharse* belly = phase->bellyPharse.Get();
    std::vector<Vec3> rub{At("Belly/Soap")};
    for (const auto& g : belly->_listViKhuan) rub.push_back(g->GetNode()->Position());
    for (const auto& p : belly->_listDirtyImg)
        for (float dx : {-0.1f, 0.0f, 0.1f}) rub.push_back(p->GetNode()->Position() + Vec3{dx, 0, 0});
    child().Trace(rub);
    ASSERT_TRUE(belly->IsFinishing());
    RunFor(1);
    phase->quitBtn->quitBtn->onClick.Invoke();  // quit in the close-up: back to the bath
    RunFor(3);
    EXPECT_FALSE(phase->BellyShown());
    EXPECT_TRUE(phase->listTaskRunning.empty());  // one exit: its task removed once
    EXPECT_NEAR(phase->bathPharse->LocalScale().x, 1, 1e-3f);
    EXPECT_TRUE(phase->listCleanCheck[2]);
}

TEST_F(TobbinPharseTest, HotThenColdBeforeTheSteamShowsLeavesColdAndTheSprayOnAfterTheWipe) {
    ASSERT_NE(phase, nullptr);
    ShowerAction* shower = phase->shower.Get();
    shower->OnHotClick();
    RunFor(0.2);
    shower->OnColdClick();
    RunFor(3);  // the hot water's own stop came and went
    EXPECT_TRUE(shower->IsColdOn());
    EXPECT_TRUE(shower->isWater);
    // Wipe the steam away: then the cold reaction plays.
    std::vector<Vec3> wipe;
    for (int row = -4; row <= 4; ++row)
        for (int i = 0; i <= 8; ++i)
            wipe.push_back({(row % 2 ? 1.0f : -1.0f) * (-8 + 2.0f * i), 1.0f * row, 0});
    child().Trace(wipe);
    RunFor(0.5);
    EXPECT_FALSE(phase->smokeSteam->GetNode()->ActiveSelf());
    EXPECT_EQ(phase->character->skeletonController->CurrentAnim(), "freeze");
    EXPECT_TRUE(shower->isWater);
    EXPECT_TRUE(shower->IsColdOn());
}

// The water button put away the scrubber: his turn to the front is cut by the idle the same tap asks for.
// He still faces the front, and nothing waits on that turn for ever: confirm reaches the dance.
TEST_F(TobbinPharseTest, TheWaterButtonDuringTheTurnToTheFrontStillLetsConfirmReachTheDance) {
    ASSERT_NE(phase, nullptr);
    ASSERT_TRUE(child().Tap("BackScrubber"));
    RunFor(1);
    ASSERT_EQ(phase->character->skeletonController->CurrentAnim(), "back_idle");
    ASSERT_TRUE(child().Tap("WaterButton"));
    RunFor(1);
    EXPECT_TRUE(phase->character->headHolder->ActiveSelf());
    EXPECT_TRUE(phase->listTaskRunning.empty());
    phase->listCleanCheck = {true, true, true};
    phase->CheckEndRegion();
    RunFor(1.1);
    child().TapAt(Autoplay::InputDriver::CentreOf(phase->confirmBtn->GetNode()));
    RunFor(1);
    EXPECT_EQ(BathGameController::lastStep, "jump_for_joy");
    EXPECT_TRUE(phase->dancePharse->GetNode()->ActiveSelf());
}

// Confirm with the puff in hand: putting it away rinses him, and that rinse is still starting when the
// dance is called. The shower and his water stop all the same, and stay off through the party.
TEST_F(TobbinPharseTest, ConfirmWithThePuffInUseLeavesNoWaterRunningIntoTheDance) {
    ASSERT_NE(phase, nullptr);
    phase->listCleanCheck = {true, true, true};
    phase->CheckEndRegion();
    ASSERT_TRUE(child().Tap("BathPuff"));
    RunFor(1.1);
    child().TapAt(Autoplay::InputDriver::CentreOf(phase->confirmBtn->GetNode()));
    RunFor(1);
    ASSERT_EQ(BathGameController::lastStep, "jump_for_joy");
    RunFor(1);
    EXPECT_FALSE(BathTestKit::Playing("VoiSen"));
    EXPECT_FALSE(phase->shower->isWater);
    EXPECT_FALSE(phase->character->Water()->IsWatering());
}

// Rubbing his hair with the puff: after eight rubs some mud is left and no hand shows; the ninth cleans
// his head, and the hand then shows a tap on the water button; more rubs keep it there.
TEST_F(TobbinPharseTest, TheNinthRubCleansHisHeadAndOnlyThenTheHandShowsTheWaterButton) {
    ASSERT_NE(phase, nullptr);
    ASSERT_TRUE(child().Tap("BathPuff"));
    RunFor(0.4);
    const Vec3 head = At("PuffHolder/Place");
    input().PressAt(At("BathPuff"));
    struct Case {
        int rubs;
        bool clean;
    };
    int done = 0;
    for (Case c : {Case{8, false}, Case{9, true}, Case{12, true}}) {
        for (; done < c.rubs; ++done) input().MoveTo(head + Vec3{done % 2 ? 0.3f : -0.3f, 0, 0});
        RunFor(0.1);
        const auto* hand = Veko::Tutorial::TutorialManager::Instance()->Showing();
        EXPECT_EQ(phase->character->HeadDirt() == 0, c.clean) << c.rubs;
        ASSERT_EQ(hand != nullptr, c.clean) << c.rubs;
        if (hand == nullptr) continue;
        EXPECT_EQ(hand->node.Get(), phase->shower->TriggerShower()) << c.rubs;
        EXPECT_EQ(hand->gesture, Veko::Tutorial::Gesture::Click) << c.rubs;
    }
    input().ReleaseAt(head);
}

// The hint pulses the tool of the first area still dirty, in the order head, back, belly; the belly's
// again once all three are clean.
TEST_F(TobbinPharseTest, TheHintPulsesTheToolOfTheFirstDirtyAreaHeadBackThenBelly) {
    ASSERT_NE(phase, nullptr);
    struct Case {
        std::array<bool, 3> clean;
        const char* pulsing;
    };
    const Case cases[] = {
        {{false, false, false}, "BathPuff"},    {{true, false, false}, "BackScrubber"},
        {{true, true, false}, "BellyScrubber"}, {{false, true, true}, "BathPuff"},
        {{true, false, true}, "BackScrubber"},  {{true, true, true}, "BellyScrubber"},
    };
    for (const Case& c : cases) {
        phase->listCleanCheck = c.clean;
        phase->StartTutorial();
        RunFor(3.25);  // 3 s of quiet, then a quarter of the way up
        for (const auto& item : phase->bathItems) {
            const std::string name = item->GetNode()->name;
            EXPECT_EQ(item->GetNode()->LocalScale().x > 1.01f, name == c.pulsing)
                << name << " for " << c.pulsing;
        }
        phase->StopScale();
    }
}

// Left alone and idle, with nothing running, he is silly every 4 s; not while a task runs nor while he
// plays another animation.
TEST_F(TobbinPharseTest, TheSillyAnimationComesOnlyWhenHeIdlesWithNoTask) {
    ASSERT_NE(phase, nullptr);
    struct Case {
        const char* name;
        bool task;
        bool hot;
        bool silly;
    };
    const Case cases[] = {
        {"idle, nothing running", false, false, true},
        {"a task running", true, false, false},
        {"playing hot", false, true, false},
    };
    for (const Case& c : cases) {
        phase->listTaskRunning.clear();
        phase->character->PlayIdle();
        if (c.task) phase->ResiterTaskRunning();
        if (c.hot) phase->character->PlayHot();
        bool seen = false;
        for (int i = 0; i < 300 && !seen; ++i) {  // 5 s: one idle check at least
            Step();
            seen = phase->character->skeletonController->CurrentAnim() == "silly";
        }
        EXPECT_EQ(seen, c.silly) << c.name;
    }
}

// The wand in use: the bubble panel comes in beside him and leaves every shower button free to tap; the
// wand on the shelf fades to an outline, and comes back whole once it is put away.
TEST_F(TobbinPharseTest, TheBubblePanelLeavesTheShowerButtonsFreeAndTheWandFadesOnTheShelfMeanwhile) {
    ASSERT_NE(phase, nullptr);
    auto* wand = child().Find("BubbleWand")->GetComponent<Engine::Image>();
    ASSERT_TRUE(child().Tap("BubbleWand"));
    RunFor(1.5);
    ASSERT_EQ(BathGameController::lastStep, "blow_bubbles");
    EXPECT_LT(wand->color.a, 0.5f);
    const Engine::Rect panel = Engine::RectTransform::Of(phase->bubbleBlowing->GetNode())->WorldRect();
    for (const char* button : {"HotButton", "ColdButton", "WaterButton"}) {
        const Engine::Rect b = Engine::RectTransform::Of(child().Find(button))->WorldRect();
        const bool apart =
            b.x >= panel.XMax() || b.XMax() <= panel.x || b.y >= panel.YMax() || b.YMax() <= panel.y;
        EXPECT_TRUE(apart) << button;
    }
    // A temperature puts the wand away.
    ASSERT_TRUE(child().Tap("HotButton"));
    EXPECT_TRUE(phase->shower->IsHotOn());
    EXPECT_EQ(wand->color.a, 1);
}

TEST_F(TobbinPharseTest, HeadBackAndBellyCleanedByTheChildBringTheConfirm) {
    ASSERT_NE(phase, nullptr);
    // Head: the puff goes to his head, twelve rubs clean it, the hand shows the water button.
    ASSERT_TRUE(child().Tap("BathPuff"));
    RunFor(0.4);
    Rub("BathPuff", At("PuffHolder/Place"), 14, 0.4f);
    EXPECT_EQ(phase->character->HeadDirt(), 0);
    ASSERT_TRUE(child().FollowHint(5));
    RunFor(0.5);
    EXPECT_TRUE(phase->listCleanCheck[0]);
    EXPECT_EQ(BathGameController::lastStep, "rinse_water");
    EXPECT_FALSE(phase->curChooseitems);

    // Back: he turns, the scrubber wipes the mud until the stars.
    RunFor(1.6);
    ASSERT_TRUE(child().Tap("BackScrubber"));
    RunFor(1);
    EXPECT_EQ(phase->character->skeletonController->CurrentAnim(), "back_idle");
    const Vec3 back = At("ScrubberHolder/Place");
    std::vector<Vec3> path{At("BackScrubber")};
    for (int row = -2; row <= 2; ++row)
        for (int i = 0; i <= 6; ++i)
            path.push_back(back + Vec3{(row % 2 ? 1 : -1) * (-1.5f + 0.5f * i), 0.35f * row - 0.8f, 0});
    child().Trace(path);
    EXPECT_TRUE(phase->listCleanCheck[1]);
    RunFor(2.5);
    EXPECT_TRUE(phase->character->headHolder->ActiveSelf());
    EXPECT_TRUE(phase->listTaskRunning.empty());

    // Belly: every germ and patch rubbed, let go: after the finish the zoom goes back.
    ASSERT_TRUE(child().Tap("BellyScrubber"));
    RunFor(0.5);
    ASSERT_TRUE(phase->BellyShown());
    BellyPharse* belly = phase->bellyPharse.Get();
    std::vector<Vec3> rub{At("Belly/Soap")};
    for (const auto& g : belly->_listViKhuan) rub.push_back(g->GetNode()->Position());
    for (const auto& p : belly->_listDirtyImg)
        for (float dx : {-0.1f, 0.0f, 0.1f}) rub.push_back(p->GetNode()->Position() + Vec3{dx, 0, 0});
    child().Trace(rub);
    RunFor(3);
    EXPECT_FALSE(phase->BellyShown());
    EXPECT_TRUE(phase->listCleanCheck[2]);
    EXPECT_EQ(BathGameController::progress, "50");
    RunFor(1.1);
    EXPECT_NEAR(phase->confirmBtn->GetNode()->LocalEulerAngles().z, 0, 0.5f);
}

}  // namespace
