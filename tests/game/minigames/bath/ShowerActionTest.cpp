// The shower's buttons and dial, played with taps, and the water on Tobbin with its start delay.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/minigames/bath/ShowerAction.h"
#include "game/minigames/bath/Tobbin_WaterBath.h"
#include "tests/game/minigames/bath/BathTestKit.h"
#include "tests/support/TestWorld.h"

using Engine::Node;
using Engine::Vec3;

namespace {

// Angle in (-180, 180].
float Angle(const Node* n) {
    // std::fmod keeps the sign of its input and returns a value strictly between -360 and 360, so
    // a single correction by 360 is enough. 290 comes out as -70 and -180 as 180, which leaves one
    // value per direction to compare.
    float a = std::fmod(n->LocalEulerAngles().z, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

// Builds a shower from plain nodes and writes its callbacks into the journal. The tests compare
// the journal's whole content, so an extra, lost or misordered report fails them as well.
class ShowerActionTest : public Testing::TestWorld {
protected:
    ShowerActionTest() {
        BathTestKit::UseAudio();
        Engine::BuildScope build;
        Node* ui = BathTestKit::Canvas();
        Node* n = Node::Create("Shower", ui);
        shower = n->AddComponent<ShowerAction>();
        const char* names[] = {"Hot", "Cold", "Water"};
        Engine::Button* buttons[3];
        // The centres land at x -4, 0 and 4. The order of the names must match the assignments
        // below, since only the index ties a box to its role.
        for (int i = 0; i < 3; ++i)
            buttons[i] = BathTestKit::Box(n, names[i], {-4.0f + 4.0f * i, -2, 0}, {200, 200})
                             ->AddComponent<Engine::Button>();
        shower->hotBtn = buttons[0];
        shower->coldBtn = buttons[1];
        shower->showerBtn = buttons[2];
        shower->kim = Node::Create("Needle", n);
        shower->water = Node::Create("Spray", n)->AddComponent<Engine::ParticleSystem>();
        shower->OnTempClick = [this](ShowerTempEnum t) {
            journal.push_back(t == ShowerTempEnum::Hot ? "temp hot" : "temp cold");
        };
        // For a tap on the water button the bool is the state before that tap, so starting the
        // spray is recorded as "water was off".
        shower->OnWaterClick = [this](bool on) { journal.push_back(on ? "water was on" : "water was off"); };
    }
    // A failed ASSERT inside a void helper returns from the helper only, so the calling test
    // carries on after a tap that did not land.
    void Tap(const char* button) { ASSERT_TRUE(child().Tap(button)); }
    Node* Hot() const { return shower->hotBtn->GetNode(); }
    Node* Cold() const { return shower->coldBtn->GetNode(); }
    Node* Needle() const { return shower->kim.Get(); }
    ShowerAction* shower = nullptr;
};

TEST_F(ShowerActionTest, ColdTwiceTurnsItBackQuicklyStopsTheSprayAndSaysTheWaterWentOff) {
    Tap("Cold");
    EXPECT_FALSE(shower->coldBtn->interactable);  // turning: no taps
    EXPECT_EQ(journal, (std::vector<std::string>{"temp cold"}));
    EXPECT_TRUE(shower->isWater);
    EXPECT_TRUE(shower->water->IsEmitting());
    EXPECT_TRUE(BathTestKit::Playing("VoiSen"));
    // The way to 90 degrees is slower than the way back, which takes 0.2 s, and the button accepts
    // taps again once it is over.
    RunFor(1.1);
    EXPECT_NEAR(Angle(Cold()), 90, 0.01f);
    EXPECT_NEAR(Angle(Needle()), 90, 0.01f);
    EXPECT_TRUE(shower->coldBtn->interactable);

    journal.clear();
    Tap("Cold");
    RunFor(0.25);  // the way back takes 0.2 s
    EXPECT_NEAR(Angle(Cold()), 0, 0.01f);
    EXPECT_TRUE(shower->coldBtn->interactable);
    // Now 0.55 s have passed since the tap. The needle is checked later than the button because it
    // has its own, longer allowance.
    RunFor(0.3);
    EXPECT_NEAR(Angle(Needle()), 0, 0.01f);
    // Turning cold off reports no temperature. The false passed here is the state after the spray
    // stopped, unlike the water button's report, which carries the state before the tap.
    EXPECT_EQ(journal, (std::vector<std::string>{"water was off"}));
    EXPECT_FALSE(shower->isWater);
    EXPECT_FALSE(shower->water->IsEmitting());
    EXPECT_FALSE(BathTestKit::Playing("VoiSen"));
}

TEST_F(ShowerActionTest, HotWhileColdIsOnSwapsTheButtonsAndKeepsTheSprayOn) {
    Tap("Cold");
    RunFor(1.1);
    journal.clear();
    Tap("Hot");
    EXPECT_EQ(journal, (std::vector<std::string>{"temp hot"}));
    EXPECT_TRUE(shower->isWater);
    EXPECT_TRUE(shower->IsHotOn());
    EXPECT_FALSE(shower->IsColdOn());
    RunFor(0.25);
    EXPECT_NEAR(Angle(Cold()), 0, 0.01f);  // cold went back over 0.2 s
    // That makes 1.05 s since the tap on hot, enough for the button's slow turn and for the needle
    // to swing from 90 to -70.
    RunFor(0.8);
    EXPECT_NEAR(Angle(Hot()), 90, 0.01f);
    EXPECT_NEAR(Angle(Needle()), -70, 0.01f);

    // Hot off again: back over 0.2 s, the spray stops, the phase hears nothing.
    journal.clear();
    Tap("Hot");
    RunFor(0.6);
    EXPECT_NEAR(Angle(Hot()), 0, 0.01f);
    EXPECT_NEAR(Angle(Needle()), 0, 0.01f);
    EXPECT_FALSE(shower->isWater);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ShowerActionTest, TheWaterButtonReportsTheStateBeforeTheTapAndToggles) {
    Tap("Water");
    EXPECT_TRUE(shower->isWater);
    Tap("Water");
    EXPECT_FALSE(shower->isWater);
    EXPECT_EQ(journal, (std::vector<std::string>{"water was off", "water was on"}));

    // Stopping the spray while cold is on turns cold back (over 0.2 s) and the needle to normal.
    Tap("Cold");
    RunFor(1.1);
    // The spray is already on through cold, so this single tap on the water button stops it.
    Tap("Water");
    RunFor(0.6);
    EXPECT_NEAR(Angle(Cold()), 0, 0.01f);
    EXPECT_NEAR(Angle(Needle()), 0, 0.01f);
    EXPECT_FALSE(shower->IsColdOn());
}

TEST_F(ShowerActionTest, TheNeedleIsNotTurnedWhenItStandsAtTheAngleModulo360) {
    Needle()->SetLocalEulerAngles({0, 0, 290});  // -70 as a tween may leave it
    shower->RoateKim(ShowerTempEnum::Hot);
    EXPECT_FALSE(Engine::Tweens::IsTweening(Needle()));
    // Cold's angle is 90, which differs from 290 by more than full turns, so a tween must start.
    // This shows that the skip above depends on the angle.
    shower->RoateKim(ShowerTempEnum::Cold);
    EXPECT_TRUE(Engine::Tweens::IsTweening(Needle()));
}

class WaterBathTest : public Testing::TestWorld {
protected:
    WaterBathTest() {
        Engine::BuildScope build;
        // The numbers are clip lengths in seconds. The waits in the tests are built on the 0.5 s
        // of "open" and "close", so a change here moves those checks.
        auto* controller = BathTestKit::Skeletal(nullptr, "Water",
                                                 {{"none", 1}, {"open", 0.5f}, {"run", 1}, {"close", 0.5f}});
        water = controller->GetNode()->AddComponent<Tobbin_WaterBath>();
        water->skeletonController = controller;
        water->noneAnim = {"none", {}};
        water->openAnim = {"open", {}};
        water->idleAnim = {"run", {}};
        water->closeAnim = {"close", {}};
    }
    const std::string& Anim() const { return water->skeletonController->CurrentAnim(); }
    Tobbin_WaterBath* water = nullptr;
};

TEST_F(WaterBathTest, StartsAQuarterSecondLaterOpeningThenRunningAndStopsClosingThenNone) {
    Step();
    EXPECT_EQ(Anim(), "none");
    water->PlayWater();
    RunFor(0.2);
    EXPECT_FALSE(water->IsWatering());
    EXPECT_TRUE(water->IsStarting());
    // 0.2 s was still inside the 0.25 s delay, and 0.3 s is just past it, so the two checks
    // bracket the start.
    RunFor(0.1);
    EXPECT_TRUE(water->IsWatering());
    EXPECT_EQ(Anim(), "open");
    // 0.85 s after the call: 0.25 s of delay and 0.5 s of opening end at 0.75 s, so the running
    // loop has taken over.
    RunFor(0.55);
    EXPECT_EQ(Anim(), "run");
    water->PlayWater();  // already running: nothing
    RunFor(0.3);
    EXPECT_EQ(Anim(), "run");
    water->PlayStop();
    EXPECT_FALSE(water->IsWatering());
    EXPECT_EQ(Anim(), "close");
    RunFor(0.55);
    EXPECT_EQ(Anim(), "none");
}

TEST_F(WaterBathTest, AStopWithinTheStartDelayDoesNothingAndTheWaterStillComes) {
    Step();
    water->PlayWater();
    RunFor(0.1);
    water->PlayWater();  // a second start while waiting: still one start
    water->PlayStop();
    EXPECT_EQ(Anim(), "none");
    // 0.3 s after the first call but only 0.2 s after the second. Had the second call restarted
    // the 0.25 s wait, the water would not be running yet.
    RunFor(0.2);
    EXPECT_TRUE(water->IsWatering());
    EXPECT_EQ(Anim(), "open");

    // A start that is dropped never comes.
    water->PlayStop();
    // Outlasts the 0.5 s closing clip, so the start dropped next is requested from "none".
    RunFor(0.6);
    water->PlayWater();
    water->CancelStart();
    RunFor(0.5);
    EXPECT_FALSE(water->IsWatering());
    EXPECT_EQ(Anim(), "none");
}

}  // namespace
