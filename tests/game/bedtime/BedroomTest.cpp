// The bedroom with a stand-in for the bedtime's controller above it: the order of the beds, the walks,
// the wait for both to be in bed, the tidy-up scenes, the light, and a quit at every step and in each
// pending window.
#include <gtest/gtest.h>

#include "game/audio/AudioPlayer.h"
#include "tests/game/bedtime/BedroomFixture.h"

namespace {

using namespace BedroomTesting;
using BedroomTest = BedroomFixture;

TEST_F(BedroomTest, TheChildPicksTheOrderOfTheBedsAndTheTidyUpStartsOnceTwoSecondsAfterTheLastLanding) {
    struct Case {
        const char* name;
        CharacterEnum first;
        bool secondWhileWalking;
    };
    const Case cases[] = {{"Tobbin first", CharacterEnum::Tobbin, false},
                          {"Rude first", CharacterEnum::Rude, false},
                          {"second bed while the first walks", CharacterEnum::Tobbin, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new scene brings a controller with empty records, and `fake` and `bedroom` now point
        // into it; pointers taken in an earlier case must not be reused.
        Reload();
        Open();
        EXPECT_EQ(fake->steps, std::vector<std::string>{"choose_bed"});
        // The hand is on Tobbin's bed (the first entry) at once.
        EXPECT_TRUE(HintAt(Entry(CharacterEnum::Tobbin).BedItems->GetNode()->Position()));

        const CharacterEnum second =
            c.first == CharacterEnum::Tobbin ? CharacterEnum::Rude : CharacterEnum::Tobbin;
        ASSERT_TRUE(child().Tap(BedOf(c.first)));
        EXPECT_FALSE(Entry(c.first).BedItems->btnClick->interactable);
        EXPECT_TRUE(Engine::Tweens::IsTweening(Entry(c.first).SleepCharacter->GetNode()));
        EXPECT_FALSE(Engine::Tweens::IsTweening(Entry(second).SleepCharacter->GetNode()));
        // HintAt returns as soon as the hand arrives and gives up after half a second. The paths
        // are 4 to 6 units long at two units a second, so a walk lasts at least 2 s and the first
        // one is still going afterwards.
        EXPECT_TRUE(HintAt(Entry(second).BedItems->GetNode()->Position()))
            << "the hand moves to the other bed";
        // A second tap on the same bed does nothing more.
        ASSERT_TRUE(child().Tap(BedOf(c.first)));
        if (!c.secondWhileWalking) {
            ASSERT_TRUE(RunUntil([&] { return InBed(c.first); }));
        }
        ASSERT_TRUE(child().Tap(BedOf(second)));
        if (c.secondWhileWalking) {
            EXPECT_TRUE(Engine::Tweens::IsTweening(Entry(c.first).SleepCharacter->GetNode()));
            EXPECT_TRUE(Engine::Tweens::IsTweening(Entry(second).SleepCharacter->GetNode()));
        }
        Step();
        EXPECT_EQ(TutorialManager::Instance()->Showing(), nullptr) << "both on their way: no hand";

        ASSERT_TRUE(RunUntil([this] { return BothInBed(); }));
        const double landed = Now();
        ASSERT_TRUE(RunUntil([this] { return fake->Count("clean_bed") > 0; }, 5));
        EXPECT_NEAR(Now() - landed, MainSleepState::kBothInBedWait, 3.0 / 60);
        RunFor(3);
        // The second scene sends this step again, but no toy is touched here to reach it, so a
        // count of 2 would mean that each landing had started a tidy-up of its own.
        EXPECT_EQ(fake->Count("clean_bed"), 1) << "one tidy-up, however the walks overlapped";
        EXPECT_TRUE(Scene(0)->GetNode()->ActiveInHierarchy());
        EXPECT_FALSE(bedroom->mainSleep->ActiveInHierarchy());
    }
}

TEST_F(BedroomTest, AWalkTakesThePathsLengthAtTwoUnitsASecondAndEndsInItsOwnBed) {
    Open();
    for (CharacterEnum who : {CharacterEnum::Tobbin, CharacterEnum::Rude}) {
        const BedMoveHolder& h = Entry(who);
        const float length = h.CustomPaths->TotalLength();
        EXPECT_GE(length, 4.0f);
        EXPECT_LE(length, 6.0f);
        Node* character = h.SleepCharacter->GetNode();
        const Vec3 end = h.CustomPaths->GetPos(1.0f);
        const double started = Now();
        ASSERT_TRUE(child().Tap(BedOf(who)));
        EXPECT_LT(Vec3::Distance(character->Position(), h.CustomPaths->GetPos(0.0f)), 0.1f)
            << "from the path's start";
        Vec3 halfway;
        bool seenHalf = false;
        ASSERT_TRUE(RunUntil([&] {
            // length / 4 is half of the walking time length / 2: a path of 5 units takes 2.5 s and
            // is sampled at 1.25 s. RunUntil calls the condition every frame, and seenHalf keeps
            // the first sample.
            if (!seenHalf && Now() - started >= length / 4) {
                halfway = character->Position();
                seenHalf = true;
            }
            return Vec3::Distance(character->Position(), end) < 1e-3f;
        }));
        const double walked = Now() - started;
        // The 30 straight steps are chords of the curve, a little shorter than it; each may end up to a
        // frame late.
        EXPECT_GT(walked, length / 2 * 0.97);
        // The upper bound adds one frame per point. For a path of 5 units the walk must last more
        // than 2.425 s and, with 30 points, less than 3 s.
        EXPECT_LT(walked, length / 2 + MainSleepState::totalPoint / 60.0);
        EXPECT_GT(Vec3::Distance(halfway, end), 0.5f) << "on its way, not there at once";
        ASSERT_TRUE(RunUntil([&] { return InBed(who); }, 2));
        EXPECT_LT(Vec3::Distance(character->Position(), h.BedItems->CharacterHolder()->Position()), 1e-3f);
        EXPECT_EQ(h.SleepCharacter->controller->CurrentAnim(), Content::kBedSleepy);
    }
}

TEST_F(BedroomTest, TheScenesPlayInOrderThenTheLightComesOnceAndTheNightHandsOverTwoSecondsAfterTheTap) {
    Open();
    ToBed();
    Tidy(0);
    // Tidy returns once the toy list is empty, before the second scene's step is sent. Tidy(1)
    // starts by waiting for its own scene to show, which is why the count is 2 after it.
    EXPECT_EQ(fake->Count("clean_bed"), 1);
    Tidy(1);
    EXPECT_EQ(fake->Count("clean_bed"), 2);
    ASSERT_TRUE(RunUntil([this] { return fake->Count("turn_off_light") == 1; }, 5));
    EXPECT_EQ(fake->progresses.back(), "70");
    ASSERT_TRUE(RunUntil([this] { return bedroom->mainSleep->ActiveInHierarchy(); }, 2));
    EXPECT_FALSE(Scene(0)->GetNode()->ActiveInHierarchy());
    EXPECT_FALSE(Scene(1)->GetNode()->ActiveInHierarchy());

    Node* light = bedroom->lightBtn->GetNode();
    // HintAt would give up after half a second; here the hand has up to 4 s to come. Showing is
    // null while no hand is up, hence the test before its position is read.
    EXPECT_TRUE(RunUntil(
        [light] {
            const auto* shown = TutorialManager::Instance()->Showing();
            return shown != nullptr && Vec3::Distance(shown->pos, light->Position()) < 1e-3f;
        },
        4))
        << "the hand shows the switch";
    ASSERT_TRUE(child().FollowHint());
    const double tapped = Now();
    EXPECT_TRUE(bedroom->LightOff());
    EXPECT_TRUE(light->GetChild(0)->ActiveSelf());
    EXPECT_TRUE(bedroom->nightObject->ActiveSelf());
    for (const BedMoveHolder& h : bedroom->bedMoveHolder)
        EXPECT_EQ(h.SleepCharacter->controller->CurrentAnim(), Content::kBedAsleep);
    bool nightMusic = false;
    for (const auto& music : Veko::Audio::AudioPlayer::Instance()->listCurrentMusic)
        nightMusic = nightMusic || music->NameClip() == "DenNguBat";
    EXPECT_TRUE(nightMusic);
    ASSERT_TRUE(child().Tap("LightSwitch"));  // a second tap changes nothing
    ASSERT_TRUE(RunUntil([this] { return fake->finishes > 0; }, 4));
    // The time runs from the first tap, so a wait started again by the second tap would end too
    // late, and a second wait beside the first would show as two finishes below.
    EXPECT_NEAR(Now() - tapped, MainSleepState::kNightWait, 3.0 / 60);
    RunFor(3);
    EXPECT_EQ(fake->finishes, 1);
}

TEST_F(BedroomTest, TheSwitchDoesNothingBeforeTheTidyUpIsOver) {
    Open();
    // This tap comes before either character is in bed, and the light is read 3 s into the first
    // scene, so a tap kept and acted on later would show too.
    ASSERT_TRUE(child().Tap("LightSwitch"));
    ToBed();
    ASSERT_TRUE(RunUntil([this] { return Scene(0)->GetNode()->ActiveInHierarchy(); }));
    RunFor(3);
    EXPECT_FALSE(bedroom->LightOff());
    EXPECT_FALSE(bedroom->nightObject->ActiveSelf());
}

TEST_F(BedroomTest, AQuitAtEachStepAndInEachPendingWindowEndsTheBedroom) {
    struct Case {
        const char* name;
        std::function<void(BedroomTest&)> reach;
    };
    const Case cases[] = {
        {"choose_bed", [](BedroomTest&) {}},
        {"both in bed, before the curtain",
         [](BedroomTest& t) {
             t.ToBed();
             // One second falls inside the wait between the last landing and the first scene, so a
             // pending start is what the quit has to stop.
             t.Run(1);
         }},
        {"clean_bed",
         [](BedroomTest& t) {
             t.ToBed();
             ASSERT_TRUE(t.RunUntil([&t] { return t.Scene(0)->GetNode()->ActiveInHierarchy(); }));
             t.Run(0.5);
         }},
        {"turn_off_light",
         [](BedroomTest& t) {
             t.ToBed();
             t.Tidy(0);
             t.Tidy(1);
             ASSERT_TRUE(t.RunUntil([&t] { return t.bedroom->mainSleep->ActiveInHierarchy(); }, 5));
         }},
        {"the light out, before the hand-over",
         [](BedroomTest& t) {
             t.ToBed();
             t.Tidy(0);
             t.Tidy(1);
             ASSERT_TRUE(t.RunUntil([&t] { return t.bedroom->mainSleep->ActiveInHierarchy(); }, 5));
             ASSERT_TRUE(t.Kid().FollowHint());
             t.Run(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        Open();
        c.reach(*this);
        // A failed ASSERT in a lambda or helper leaves only that function. Without this check the
        // case would go on from a state it had not reached.
        if (HasFatalFailure()) return;
        const std::vector<std::string> before = fake->steps;
        // The quit does not hide a scene that is already up, so the last check of the loop applies
        // only where none was shown and one could still appear late.
        const bool sceneShown =
            Scene(0)->GetNode()->ActiveInHierarchy() || Scene(1)->GetNode()->ActiveInHierarchy();
        fake->Quit();
        RunFor(6);
        EXPECT_EQ(fake->steps, before) << "no step after the quit";
        EXPECT_EQ(fake->finishes, 0);
        // FinishSleep does not raise finishes once quit is set, so the check above cannot see a
        // late hand-over. afterQuit can: every call to the controller after the quit adds 1 to it.
        EXPECT_EQ(fake->afterQuit, 0) << "nothing of the bedroom runs after the quit";
        EXPECT_EQ(TutorialManager::Instance()->Showing(), nullptr);
        if (!sceneShown) {
            EXPECT_FALSE(Scene(0)->GetNode()->ActiveInHierarchy());
        }
    }
}

}  // namespace
