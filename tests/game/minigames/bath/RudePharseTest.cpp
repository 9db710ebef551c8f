// Rude's bath phase as built by the content, played by a child: the hair lathered with the puff, the
// shower's hot and cold, the toys, the bath bombs and the legs close-up, and the moments between a
// release and its settling where a second touch used to break them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Bath.h"
#include "content/Content.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "game/minigames/bath/BathGameController.h"
#include "game/minigames/bath/BathGame_RudePharse_Controller.h"
#include "game/toolkit/ScratchManager.h"
#include "tests/game/minigames/bath/BathTestKit.h"
#include "tests/support/TestWorld.h"

using Engine::Node;
using Engine::Vec3;

namespace {

class RudePharseTest : public Testing::TestWorld {
protected:
    RudePharseTest() {
        // The content must be registered before the bath template can be instantiated below.
        Content::RegisterAll(world());
        BathTestKit::UseAudio();
        ScratchManager::Instance();
        RunFor(1.5);  // the scratch surface's warm-up is over before the bath, as after the loading screen
        Node* ui = BathTestKit::Canvas();
        Node* n = Engine::Resources::Instantiate(Content::kRudeBathTemplate, ui);
        phase = n->GetComponent<BathGame_RudePharse_Controller>();
        // One frame passes between creating the phase and OnInit, so its components have had their
        // first update before they are set up.
        Step();
        phase->OnInit();
        // Three bombs, each with its own pictures and colour.
        auto data = std::make_shared<BathItemsSO>();
        // The same position in each list describes the same bomb: index 0 is Pink in the tub, the
        // bomb and the tub front, and takes the first colour below.
        for (const char* c : {"Pink", "Sky", "Leaf"}) {
            data->listBathCube.push_back(Engine::Sprites::Get(std::string("Bath/Tubs/") + c));
            data->listBathItems.push_back(Engine::Sprites::Get(std::string("Bath/Bombs/") + c));
            data->listBathItemsLayer.push_back(Engine::Sprites::Get(std::string("Bath/TubFront/") + c));
        }
        // Three colours that differ from each other, so a test can tell which entry was used.
        data->listBathParColor = {Engine::Color::Hex(0x111111), Engine::Color::Hex(0x222222),
                                  Engine::Color::Hex(0x333333)};
        // Replaces the bomb data after OnInit, so the drops in these tests read the three entries
        // made here.
        phase->bathbomData = data;
        Step();
    }
    // A path that is not found records a failure but does not stop the test, which goes on with a
    // default position. The first failure reported is therefore the one to look at.
    Vec3 At(const std::string& path) {
        Vec3 p;
        EXPECT_TRUE(child().Where(path, p)) << path;
        return p;
    }
    std::string Anim() const { return phase->character->skeletonController->CurrentAnim(); }
    Node* Bubble(size_t i) const { return phase->character->soapHolder->GetChild(i); }
    // The toys are used by index throughout: 0 is the beach ball, 1 the duck and 2 the bubble
    // wand. Changing their order in the content breaks Duck() and the tests that call Toy().
    BathItem* Toy(size_t i) const { return phase->bathToyItems[i].Get(); }
    DuckItems* Duck() const { return dynamic_cast<DuckItems*>(Toy(1)); }
    // In bathItems 0 is the hair puff, 1 the legs cloth and 2 the bomb. The cast gives null if
    // another kind of item stands at index 2.
    BathBomItems* Bomb() const { return dynamic_cast<BathBomItems*>(phase->bathItems[2].Get()); }
    // Presses the puff, rubs it `moves` times over lather bubble 0, and lets go.
    void PressAndRub(int moves) {
        // The finger is still down when this returns, so each caller follows it with its own
        // ReleaseAt.
        input().PressAt(At("HairPuff"));
        const Vec3 bubble = Bubble(0)->Position();
        // Alternates between the bubble's centre and 0.02 to its right, so that each step really
        // changes the finger's position and the puff stays on the same bubble.
        for (int i = 0; i < moves; ++i)
            input().MoveTo(bubble + Vec3{0.02f * static_cast<float>(i % 2), 0, 0});
    }
    void DropBomb() {
        // A failed ASSERT in a helper leaves only the helper; the test that called it carries on.
        ASSERT_TRUE(child().Drag("Bomb").To(At("BombLanding")));
        RunFor(1.5);
    }
    void FloatTheDuck() {
        ASSERT_TRUE(child().Tap("RubberDuck"));
        // Long enough for the whole way from the shelf through her hand to the water. The checks
        // below make sure the duck has arrived and is ready for a tap.
        RunFor(7);
        ASSERT_EQ(Duck()->GetNode()->GetParent(), phase->duckPlayholder.Get());
        ASSERT_FALSE(Duck()->isStop);
        // Upright on the water, however her hand had turned it.
        EXPECT_NEAR(std::remainder(Duck()->GetNode()->EulerAngles().z, 360.0f), 0, 0.5f);
    }
    BathGame_RudePharse_Controller* phase = nullptr;
};

// ---- the hair

TEST_F(RudePharseTest, HairTouchesOfTheLatherFadeTheDirtAndNineCleanIt) {
    ASSERT_NE(phase, nullptr);
    RudeBathCharacter* rude = phase->character.Get();
    // Added after the bubbles that are already there, so Bubble(0) still returns the first of
    // them.
    Node* probe = Node::Create("Probe", rude->soapHolder.Get());
    struct Case {
        int touches;
        bool onLather;
        bool clean;
    };
    // Eight touches on the lather are one too few and nine are enough. Twelve away from it change
    // nothing, so it is contact that counts and not the number of calls.
    for (const Case c : {Case{8, true, false}, Case{9, true, true}, Case{12, false, false}}) {
        // The cases share one head, so its dirt is put back to full before InitCleanHead starts a
        // new round.
        rude->diryHeadImg->alpha = 1;
        rude->InitCleanHead();
        probe->SetPosition(c.onLather ? Bubble(0)->Position() : Vec3{-8, -4, 0});
        for (int i = 0; i < c.touches; ++i) rude->OnCleanHead(probe);
        EXPECT_EQ(rude->StopCleanHead(), c.clean) << c.touches << " touches, on lather " << c.onLather;
        if (!c.onLather) {
            EXPECT_FLOAT_EQ(rude->HeadDirt(), 1);
        }
        // Once the head counts as clean its dirt must be exactly 0, with no faint remainder left
        // showing.
        if (c.clean) {
            EXPECT_EQ(rude->HeadDirt(), 0);
        }
    }
}

// Pressed and released on the same spot, the puff never reaches the hair. The release still has to
// clear the chosen tool and record the step, but must not start the shake or mark the hair clean.
TEST_F(RudePharseTest, AQuickPressOnThePuffSetsTheHairCheckFromTheDirtWithoutAShake) {
    ASSERT_NE(phase, nullptr);
    input().PressAt(At("HairPuff"));
    input().ReleaseAt(At("HairPuff"));
    RunFor(0.4);
    EXPECT_FALSE(phase->listCleanCheck[0]);
    EXPECT_NE(Anim(), "shake");
    EXPECT_FALSE(phase->soapHolder->ActiveSelf());
    EXPECT_FALSE(phase->curChooseitems);
    EXPECT_EQ(BathGameController::lastStep, "lather_soap");
}

TEST_F(RudePharseTest, ThePuffLeavesTheShelfFromWhereItIsPickedUpThenKeepsToTheHair) {
    ASSERT_NE(phase, nullptr);
    Node* puff = phase->bathItems[0]->GetNode();
    const Vec3 start = puff->Position();
    input().PressAt(start);
    // A small move near the shelf: the puff follows the finger by the same offset and is not
    // pulled into the hair's bounds yet.
    input().MoveTo(start + Vec3{0.5f, 0.3f, 0});
    EXPECT_NEAR(puff->Position().x, start.x + 0.5f, 1e-3f);
    EXPECT_NEAR(puff->Position().y, start.y + 0.3f, 1e-3f);
    // The bounds come from the first child of the head holder, the same area the puff is expected
    // to stop at below.
    const Boundary hair = Boundary::FromHolder(phase->headHolder->GetChild(0));
    // The puff has to reach the hair before its bounds hold it. The next move then goes far to the
    // right and down, and the puff stops at the right and lower edges.
    input().MoveTo(Bubble(0)->Position());
    input().MoveTo(Bubble(0)->Position() + Vec3{20, -20, 0});
    EXPECT_NEAR(puff->Position().x, hair.Right, 1e-3f);
    EXPECT_NEAR(puff->Position().y, hair.Down, 1e-3f);
    input().ReleaseAt(Bubble(0)->Position());
}

TEST_F(RudePharseTest, LatherGrownPastHalfSizeIsShakenOffIntoTheTub) {
    ASSERT_NE(phase, nullptr);
    // Ten moves, just above the nine touches that clean the hair, so the release can also set the
    // hair check at the end.
    PressAndRub(10);
    RunFor(0.6);  // the bubble grows
    input().ReleaseAt(Bubble(0)->Position());
    Step();
    EXPECT_EQ(Anim(), "shake");
    EXPECT_TRUE(phase->soapHolder->ActiveSelf());
    EXPECT_EQ(phase->listSoapAnim[0]->CurrentState(), "SoapBubble2");
    RunFor(0.3);
    EXPECT_TRUE(phase->listCleanCheck[0]);
}

TEST_F(RudePharseTest, TheHintPulsesTheToolOfTheFirstUncleanAreaAndNothingOnceBothAreClean) {
    ASSERT_NE(phase, nullptr);
    Node* puff = phase->bathItems[0]->GetNode();
    Node* cloth = phase->bathItems[1]->GetNode();
    struct Case {
        std::array<bool, 2> checks;
        Node* pulsing;
    };
    for (const Case c :
         {Case{{false, false}, puff}, Case{{true, false}, cloth}, Case{{true, true}, nullptr}}) {
        // Ends the cycle of the case before, which gives its tool back its rest scale; otherwise a
        // leftover pulse could be taken for this case's.
        phase->StopScale();
        // Index 0 is the hair, whose tool is the puff, and index 1 the legs, whose tool is the
        // cloth.
        phase->listCleanCheck = c.checks;
        phase->StartTutorial();
        RunFor(3.3);  // 3 s of quiet, then the pulse
        // Compares two truths: the tool is visibly larger exactly when it is the expected one.
        // With nullptr expected, both tools must stay at rest.
        EXPECT_EQ(puff->LocalScale().x > 1.01f, c.pulsing == puff) << c.checks[0] << c.checks[1];
        EXPECT_EQ(cloth->LocalScale().x > 1.01f, c.pulsing == cloth) << c.checks[0] << c.checks[1];
    }
}

TEST_F(RudePharseTest, LeavingTheLegsThenTappingAToolLeavesOneHintCycle) {
    ASSERT_NE(phase, nullptr);
    ASSERT_TRUE(child().Tap("LegsCloth"));
    RunFor(0.8);
    phase->quitBtn->quitBtn->onClick.Invoke();
    RunFor(0.8);  // back out: the hint starts over
    input().PressAt(At("HairPuff"));
    input().ReleaseAt(At("HairPuff"));
    RunFor(0.25);  // the puff let go: the hint starts over again
    Node* puff = phase->bathItems[0]->GetNode();
    auto largestFor = [&](double seconds) {
        float largest = 0;
        for (const double end = Now() + seconds; Now() < end;) {
            Step();
            largest = std::max(largest, puff->LocalScale().x);
        }
        return largest;
    };
    // A cycle left over from quitting the legs would be at least 0.25 s old by now, so its pulse
    // would start within 2.75 s and show up in this window.
    EXPECT_FLOAT_EQ(largestFor(2.8), 1.0f);   // the quiet of the one cycle
    EXPECT_NEAR(largestFor(4), 1.2f, 0.01f);  // its pulse
}

// ---- the shower

TEST_F(RudePharseTest, TemperatureTapsToggleTheShowerAndHerReaction) {
    ASSERT_NE(phase, nullptr);
    RudeShowerAction* shower = phase->showerAction.Get();
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, double>> taps;  // button, seconds after
        bool hot, cold, water;
        const char* anim;
        bool steam;
    };
    // The second case shows hot taking over from a cold that has finished turning on. In the
    // third, hot is tapped only 0.4 s into cold's turn, so that tap is ignored and cold stays.
    const Case cases[] = {
        {"cold twice", {{"ColdButton", 1.2}, {"ColdButton", 0.5}}, false, false, false, "idle", false},
        {"hot while cold is on", {{"ColdButton", 1.2}, {"HotButton", 1.2}}, true, false, true, "hot", true},
        {"hot during cold's turn",
         {{"ColdButton", 0.4}, {"HotButton", 1.2}},
         false,
         true,
         true,
         "cold",
         false},
    };
    for (const Case& c : cases) {
        // Turns everything off between cases; the wait gives the buttons time to turn back before
        // the next tap.
        phase->OnStopWater();
        RunFor(1.2);
        for (const auto& [button, after] : c.taps) {
            ASSERT_TRUE(child().Tap(button)) << c.name;
            RunFor(after);
        }
        EXPECT_EQ(shower->IsHotOn(), c.hot) << c.name;
        EXPECT_EQ(shower->IsColdOn(), c.cold) << c.name;
        EXPECT_EQ(shower->isWater, c.water) << c.name;
        EXPECT_EQ(Anim(), c.anim) << c.name;
        EXPECT_EQ(phase->steamPar->IsEmitting(), c.steam) << c.name;
    }
}

TEST_F(RudePharseTest, ForceStopWithTheSprayOffLeavesTheButtons) {
    ASSERT_NE(phase, nullptr);
    RudeShowerAction* shower = phase->showerAction.Get();
    ASSERT_TRUE(child().Tap("ColdButton"));
    RunFor(1.2);
    // The spray and the button are separate states. With the spray already off, ForceStop leaves
    // the button on and turned to 90 degrees; once CallWater has brought the spray back, the same
    // call turns off both.
    shower->StopWater();  // the spray off, the button still on
    shower->ForceStop();
    RunFor(1.2);
    EXPECT_TRUE(shower->IsColdOn());
    EXPECT_NEAR(shower->coldBtn->GetNode()->LocalEulerAngles().z, 90, 0.5f);
    shower->CallWater();
    shower->ForceStop();
    RunFor(1.2);
    EXPECT_FALSE(shower->IsColdOn());
    EXPECT_FALSE(shower->isWater);
}

// ---- the toys

TEST_F(RudePharseTest, ANewToyPutsTheHeldOneAwayButLeavesAFloatingDuckFloating) {
    ASSERT_NE(phase, nullptr);
    // The duck is on the water and no longer held, so picking another toy must not send it home
    // the way it does the ball.
    FloatTheDuck();
    ASSERT_TRUE(child().Tap("BeachBall"));
    RunFor(1);
    EXPECT_EQ(Toy(0)->GetNode()->GetParent(), phase->character->BallHolder());
    EXPECT_EQ(Duck()->GetNode()->GetParent(), phase->duckPlayholder.Get());  // still floating
    EXPECT_EQ(Anim(), "ball");
    EXPECT_TRUE(BathTestKit::Playing("LaughGirls"));
    ASSERT_TRUE(child().Tap("BubbleWand"));
    RunFor(1);
    EXPECT_EQ(Toy(0)->GetNode()->GetParent()->name, "BeachBallSlot");  // the held ball went home
    // A flag left set would make the ball ignore its next tap, unless the item allows a tap while
    // in use.
    EXPECT_FALSE(Toy(0)->clicked);
    EXPECT_EQ(Toy(2)->GetNode()->GetParent(), phase->character->HandHolder());
    EXPECT_EQ(Duck()->GetNode()->GetParent(), phase->duckPlayholder.Get());
}

TEST_F(RudePharseTest, TheWandRisesAndTurnsWithHerHandWhileSheBlows) {
    ASSERT_NE(phase, nullptr);
    ASSERT_TRUE(child().Tap("BubbleWand"));
    Node* wand = Toy(2)->GetNode();
    // Polls for the moment the wand reaches her hand, because the low position has to be read
    // before her arm goes up.
    ASSERT_TRUE(RunUntil([&] { return wand->GetParent() == phase->character->HandHolder(); }, 2));
    Step();  // in her hand, the blow just begun
    const Vec3 low = wand->Position();
    const float lowAngle = wand->EulerAngles().z;
    RunFor(0.4);  // her arm is up, turned 120 degrees from where it hangs
    ASSERT_EQ(Anim(), "blow");
    EXPECT_GT(wand->Position().y - low.y, 1.0f);
    EXPECT_EQ(wand->GetParent(), phase->character->HandHolder());
    // Takes the turn as the shortest signed angle, so a wand passing through 0 degrees still
    // measures about 120 and not 240 the other way.
    const float turned = std::remainder(wand->EulerAngles().z - lowAngle, 360.0f);
    EXPECT_NEAR(turned, 120, 15);
}

TEST_F(RudePharseTest, AToyDroppedAnywhereHopsFromThereAndOnePutAwayInFlightGoesHome) {
    ASSERT_NE(phase, nullptr);
    const Vec3 drop{-3, 2, 0};
    ASSERT_TRUE(child().Drag("BeachBall").To(drop));
    Step();
    const Vec3 start = Toy(0)->GetNode()->Position();
    // The hop has just begun, from where it was let go, far from its shelf.
    EXPECT_NEAR(start.x, drop.x, 0.6f);
    EXPECT_NEAR(start.y, drop.y, 0.6f);
    EXPECT_GT(std::abs(start.x - At("BeachBallSlot").x), 5);
    RunFor(0.15);
    ASSERT_TRUE(child().Tap("ColdButton"));  // the cold reaction puts the ball away mid-flight
    RunFor(0.6);
    Node* ball = Toy(0)->GetNode();
    EXPECT_EQ(ball->GetParent()->name, "BeachBallSlot");
    // Zero offset and full scale inside the slot show that the interrupted hop no longer moves or
    // scales the ball.
    EXPECT_NEAR(ball->LocalPosition().x, 0, 1e-3f);
    EXPECT_NEAR(ball->LocalScale().x, 1, 1e-3f);
    EXPECT_FALSE(ball->GetComponent<BallItems>()->clicked);
}

TEST_F(RudePharseTest, TheDuckSwimsToTheFartherEndFacingItsWayAndIgnoresTapsMeanwhile) {
    ASSERT_NE(phase, nullptr);
    FloatTheDuck();
    Node* duck = Duck()->GetNode();
    // The second holder is the right end and the first the left.
    const float right = phase->moveDuck2Holder->Position().x, left = phase->moveDuck1Holder->Position().x;
    // The duck floats nearer the left end, so its first swim goes right. From there the left end
    // is farther, and the next tap sends it back, facing the other way.
    child().TapAt(duck->Position());
    RunFor(0.3);
    child().TapAt(duck->Position());  // ignored: it is swimming
    RunFor(5);
    EXPECT_NEAR(duck->Position().x, right, 0.05f);
    EXPECT_GT(duck->LocalScale().x, 0);
    child().TapAt(duck->Position());
    RunFor(5.2);
    EXPECT_NEAR(duck->Position().x, left, 0.05f);
    EXPECT_LT(duck->LocalScale().x, 0);
    EXPECT_EQ(BathGameController::lastStep, "interact_toys_duck");
}

TEST_F(RudePharseTest, CheckNearPosPicksTheFartherEndPos2WhenEqual) {
    Node* holder = Node::Create("Ends");
    Node* a = Node::Create("A", holder);
    Node* b = Node::Create("B", holder);
    Node* obj = Node::Create("Obj", holder);
    a->SetPosition({-4, 0, 0});
    b->SetPosition({4, 0, 0});
    struct Case {
        float x;
        Node* expected;
        float sign;
    };
    // At x -3 the ends are 1 and 7 away, so B is farther; at 3 it is A. At 0 both are 4 away, and
    // the tie goes to the second argument.
    for (const Case c : {Case{-3, b, 1}, Case{3, a, -1}, Case{0, b, 1}}) {
        obj->SetPosition({c.x, 1, 0});
        // Starts facing the wrong way at scale 2, so the call has to flip the sign while keeping
        // the size.
        obj->SetLocalScale({-c.sign * 2, 2, 1});
        EXPECT_EQ(BathGame_RudePharse_Controller::CheckNearPos(a, b, obj), c.expected) << c.x;
        EXPECT_FLOAT_EQ(obj->LocalScale().x, c.sign * 2) << c.x;
    }
}

// ---- bath bombs

TEST_F(RudePharseTest, EachBombColoursTheTubAndAsManyDropsAsBombsBringTheFirstBack) {
    ASSERT_NE(phase, nullptr);
    const auto& data = *phase->bathbomData;
    for (size_t drop = 0; drop < 3; ++drop) {
        DropBomb();
        // The bomb on the shelf already shows the next entry while the tub shows the one just
        // dropped. For drops 0, 1 and 2 the next entries are 1, 2 and 0.
        const size_t next = (drop + 1) % 3;
        EXPECT_EQ(phase->bathImg->sprite, data.listBathCube[drop]) << drop;
        EXPECT_EQ(phase->layerBathImg->sprite, data.listBathItemsLayer[drop]) << drop;
        EXPECT_EQ(Bomb()->curImg->sprite, data.listBathItems[next]) << drop;
        EXPECT_EQ(Bomb()->jumpTrans->sprite, data.listBathItems[next]) << drop;
        Node* fizz = phase->bathboomPar[0]->GetNode();
        EXPECT_EQ(fizz->GetChild(1)->GetComponent<Engine::ParticleSystem>()->def.startColor.min,
                  data.listBathParColor[next])
            << drop;
        EXPECT_EQ(Bomb()->GetNode()->GetParent()->name, "BombSlot");
        EXPECT_FALSE(Bomb()->clicked);
    }
    EXPECT_EQ(phase->boomIndex, 0);
    EXPECT_EQ(BathGameController::lastStep, "bath_capsule");
}

// ---- the legs

TEST_F(RudePharseTest, LegsLeftByTheQuitUncleanShowTheirDirtAndStayUnchecked) {
    ASSERT_NE(phase, nullptr);
    ASSERT_TRUE(child().Tap("LegsCloth"));
    RunFor(0.8);
    ASSERT_TRUE(phase->footPharse->GetNode()->ActiveSelf());
    // The bath is enlarged five times for the close-up and must return to 1 after the quit.
    EXPECT_NEAR(phase->bathPharse->LocalScale().x, 5, 1e-3f);
    EXPECT_EQ(BathGameController::lastStep, "wipe_legs");
    phase->quitBtn->quitBtn->onClick.Invoke();
    RunFor(0.8);
    EXPECT_FALSE(phase->FootShown());
    EXPECT_NEAR(phase->bathPharse->LocalScale().x, 1, 1e-3f);
    EXPECT_TRUE(phase->footRect->GetNode()->GetChild(0)->ActiveSelf());
    EXPECT_FALSE(phase->listCleanCheck[1]);
    // Opening the legs holds a task, and leaving must give it back, or whatever waits for the
    // tasks to finish would go on waiting.
    EXPECT_TRUE(phase->listTaskRunning.empty());
    EXPECT_FALSE(phase->bathItems[1]->clicked);
}

// ---- what a second touch used to break

TEST_F(RudePharseTest, ToolsTouchedJustAfterThePuffsReleaseStayUsable) {
    ASSERT_NE(phase, nullptr);
    struct Case {
        const char* name;
        std::function<void()> touch;
    };
    const Case cases[] = {
        {"legs tapped", [&] { ASSERT_TRUE(child().Tap("LegsCloth")); }},
        {"bomb dropped", [&] { ASSERT_TRUE(child().Drag("Bomb").To(At("BombLanding"))); }},
    };
    for (const Case& c : cases) {
        // Three moves are too few to clean the hair, so this is a plain release with no finished
        // area.
        PressAndRub(3);
        input().ReleaseAt(Bubble(0)->Position());
        // Far shorter than the settling after a release, so the second touch lands while the puff
        // is still being put away.
        RunFor(0.05);
        c.touch();
        RunFor(1.5);
        // The early touch has no effect: the legs stay closed, no task is left behind and the bomb
        // is back in its slot.
        EXPECT_FALSE(phase->FootShown()) << c.name;
        EXPECT_TRUE(phase->listTaskRunning.empty()) << c.name;
        EXPECT_EQ(Bomb()->GetNode()->GetParent()->name, "BombSlot") << c.name;
    }
    // Both usable again.
    ASSERT_TRUE(child().Tap("LegsCloth"));
    RunFor(0.8);
    EXPECT_TRUE(phase->FootShown());
    phase->quitBtn->quitBtn->onClick.Invoke();
    RunFor(0.8);
    ASSERT_FALSE(phase->FootShown());
    // Compared with the sprite from before the drop, since only a change matters here and not
    // which bomb it was.
    const auto before = phase->bathImg->sprite;
    DropBomb();
    EXPECT_NE(phase->bathImg->sprite, before);
}

TEST_F(RudePharseTest, QuittingTheLegsDuringTheirFinishLeavesThemOnce) {
    ASSERT_NE(phase, nullptr);
    ASSERT_TRUE(child().Tap("LegsCloth"));
    RunFor(0.8);
    BellyPharse* legs = phase->footPharse.Get();
    // Starts on the soap so the trace picks it up, then crosses each germ once and each patch at
    // three points, one for each touch a patch needs.
    std::vector<Vec3> rub{At("Legs/Soap")};
    for (const auto& g : legs->_listViKhuan) rub.push_back(g->GetNode()->Position());
    for (const auto& p : legs->_listDirtyImg)
        for (float dx : {-0.1f, 0.0f, 0.1f}) rub.push_back(p->GetNode()->Position() + Vec3{dx, 0, 0});
    child().Trace(rub);
    ASSERT_TRUE(legs->IsFinishing());
    RunFor(1);
    phase->quitBtn->quitBtn->onClick.Invoke();  // quit in the finish
    // A fraction of the 0.8 s the other tests allow for leaving, so the puff is used while the
    // zoom is still going back.
    RunFor(0.2);
    PressAndRub(2);  // the puff pressed and let go while the zoom goes back
    input().ReleaseAt(Bubble(0)->Position());
    // Longer than the two-second finish that the quit cut into, so a second exit from it would
    // have happened by now.
    RunFor(3);
    EXPECT_FALSE(phase->FootShown());
    EXPECT_TRUE(phase->listTaskRunning.empty());  // one exit: its task removed once
    EXPECT_NEAR(phase->bathPharse->LocalScale().x, 1, 1e-3f);
    // Quitting during the finish still counts the legs as cleaned, unlike quitting while they are
    // dirty.
    EXPECT_TRUE(phase->listCleanCheck[1]);
}

TEST_F(RudePharseTest, AConfirmMidBlowLeavesNoLaughterBehind) {
    ASSERT_NE(phase, nullptr);
    ASSERT_TRUE(child().Tap("BubbleWand"));
    ASSERT_TRUE(RunUntil([&] { return Anim() == "blow"; }, 3));
    // Sets both areas clean by hand to skip the washing; CheckEndRegion then acts on these flags,
    // so they have to be set first.
    phase->listCleanCheck = {true, true};
    phase->CheckEndRegion();
    phase->ResiterTaskRunning();  // something still running: the dance waits, the blow plays out
    RunFor(0.1);
    phase->confirmBtn->onClick.Invoke();
    RunFor(1.5);  // the blow has ended meanwhile
    EXPECT_FALSE(BathTestKit::Playing("LaughGirls"));
    EXPECT_EQ(Toy(2)->GetNode()->GetParent()->name, "BubbleWandSlot");
    EXPECT_NEAR(Toy(2)->GetNode()->LocalEulerAngles().z, 0, 1e-3f);  // upright on its shelf again
    // Releases the task that held the dance back. The last step shows that it has now started,
    // again without the laughter.
    phase->RemoveTaskRunning();
    RunFor(1.5);
    EXPECT_EQ(BathGameController::lastStep, "jump_for_joy");
    EXPECT_FALSE(BathTestKit::Playing("LaughGirls"));
}

}  // namespace
