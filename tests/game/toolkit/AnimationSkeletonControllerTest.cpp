/*
 * Plays animations on a small test skeleton through AnimationSkeletonController and checks what is
 * reported, when, and what pose or skin is left behind. The fixture subscribes to the start, end
 * and event signals and writes them into one list, so the tests can check their order as well as
 * their number. A typical test starts an animation, runs the world for a stretch of game time,
 * then compares that list, the time of the completion callback and the skeleton's state. InitValue
 * has to come before the first PlayAnimation, and the fixture calls it for the shared controller.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "tests/engine/skeleton/TestSkeleton.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Veko::Animation::AnimationSkeletonController;
using Anim = AnimationSkeletonController::SkeletonAnim;

class ControllerTest : public Testing::TestWorld {
protected:
    ControllerTest() {
        Node* node = Node::Create("Tester");
        skel = node->AddComponent<WorldSkeleton>();
        skel->SetData(Testing::TestSkeletonData());
        ctrl = node->AddComponent<AnimationSkeletonController>();
        // The controller is never handed the skeleton and has to find it for itself, so the
        // skeleton component and its data are in place before this call.
        ctrl->InitValue();
        ctrl->OnStartAnim.Add([this](std::string n) { notes.push_back("start " + n); });
        ctrl->OnEndAnim.Add([this](std::string n, bool interrupted) {
            notes.push_back("end " + n + (interrupted ? " interrupted" : ""));
        });
        ctrl->OnEvent.Add([this](std::string n, int i) {
            notes.push_back("event " + n + " " + std::to_string(i));
            eventAt.push_back(Now());
        });
    }
    WorldSkeleton* skel;
    AnimationSkeletonController* ctrl;
    // Signals in the order they arrived, such as "start wave", "event wave 0" or "end wave
    // interrupted".
    std::vector<std::string> notes;
    // The time of each event signal, in step with the "event" entries in notes.
    std::vector<double> eventAt;
};

TEST_F(ControllerTest, AOneShotCompletesAfterItsDurationThenGoesIdle) {
    // A negative time means the completion has not run yet; the check at 0.9 s relies on it.
    double doneAt = -1;
    const double started = Now();
    ctrl->PlayAnimation(Anim{"wave", {}}, false, false, [&] { doneAt = Now(); });
    EXPECT_EQ(ctrl->CurrentAnim(), "wave");
    RunFor(0.9);
    EXPECT_LT(doneAt, 0);
    RunFor(0.5);
    // "wave" lasts one second. The tolerance is a frame and a half at 60 frames a second, as the
    // end can only be noticed on a frame.
    EXPECT_NEAR(doneAt - started, 1.0, 1.5 / 60);
    EXPECT_EQ(ctrl->CurrentAnim(), "");
    EXPECT_EQ(ctrl->AnimationState()->GetCurrent(0), nullptr);
    EXPECT_EQ(notes, (std::vector<std::string>{"start wave", "end wave"}));
    // The skeleton holds its last pose once the tracks are cleared.
    const float x = ctrl->Skeleton()->FindBone("body")->x;
    RunFor(0.5);
    // The body starts at 0, so a value above 1.8 shows that it stayed near the end of the movement
    // and did not jump back to the setup pose.
    EXPECT_GT(x, 1.8f);
    EXPECT_EQ(ctrl->Skeleton()->FindBone("body")->x, x);
}

TEST_F(ControllerTest, ALoopNeverEndsByItselfNorCallsBack) {
    int done = 0;
    ctrl->PlayAnimation(Anim{"wave", {}}, true, false, [&] { ++done; });
    // Long enough for three full rounds of the one-second animation, none of which may be reported
    // as an end.
    RunFor(3.5);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(ctrl->CurrentAnim(), "wave");
    EXPECT_EQ(notes, (std::vector<std::string>{"start wave"}));
}

TEST_F(ControllerTest, ReplacingAOneShotInterruptsItAndDropsItsCompletion) {
    int firstDone = 0, secondDone = 0;
    ctrl->PlayAnimation(Anim{"wave", {}}, false, false, [&] { ++firstDone; });
    RunFor(0.5);
    ctrl->PlayAnimation(Anim{"blink", {}}, false, false, [&] { ++secondDone; });
    // Runs well past the 1 s mark where the first animation would have completed, so a timer left
    // over from it would show up in firstDone.
    RunFor(2);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(notes,
              (std::vector<std::string>{"start wave", "end wave interrupted", "start blink", "end blink"}));
}

TEST_F(ControllerTest, ChainingTheNextAnimationFromTheCompletionWorks) {
    ctrl->PlayAnimation(Anim{"blink", {}}, false, false, [&] {
        // The controller has to finish clearing the old animation before it calls back. Clearing
        // afterwards would wipe out the "wave" started here, and CurrentAnim would come back
        // empty.
        ctrl->PlayAnimation(Anim{"wave", {}}, true);
    });
    RunFor(1.5);
    EXPECT_EQ(ctrl->CurrentAnim(), "wave");
    EXPECT_EQ(notes, (std::vector<std::string>{"start blink", "end blink", "start wave"}));
}

TEST_F(ControllerTest, PausingDelaysTheCompletionByThePause) {
    double doneAt = -1;
    const double started = Now();
    ctrl->PlayAnimation(Anim{"wave", {}}, false, false, [&] { doneAt = Now(); });
    RunFor(0.5);
    ctrl->PauseAnim(true);
    const float frozen = ctrl->AnimationState()->GetCurrent(0)->TrackTime();
    RunFor(3);
    EXPECT_LT(doneAt, 0);
    EXPECT_EQ(ctrl->AnimationState()->GetCurrent(0)->TrackTime(), frozen);
    ctrl->PauseAnim(false);
    RunFor(1);
    // Half a second played, three seconds paused and the remaining half second make 4.0.
    EXPECT_NEAR(doneAt - started, 4.0, 2.0 / 60);
}

TEST_F(ControllerTest, EventTimesAreRaisedAtTheirGaps) {
    const double started = Now();
    // Event times count from the start of the animation, not from the previous event: 0.2 and 0.5
    // leave a gap of 0.3. The run stops at 1 s, before the loop's second round could reach 0.2
    // again.
    ctrl->PlayAnimation(Anim{"wave", {0.2f, 0.5f}}, true, true);
    RunFor(1);
    ASSERT_EQ(eventAt.size(), 2u);
    EXPECT_NEAR(eventAt[0] - started, 0.2, 1.5 / 60);
    EXPECT_NEAR(eventAt[1] - eventAt[0], 0.3, 1.5 / 60);
    // Entry 0 is the start signal, so the events follow from 1; their own numbers count from 0.
    EXPECT_EQ(notes[1], "event wave 0");
    EXPECT_EQ(notes[2], "event wave 1");
}

// Whatever waits on a one-shot (an idle after it, a button re-enabled at its end, a phase step) goes on
// when the animation is missing: it logs, and completes on the next frame without starting anything.
TEST_F(ControllerTest, AMissingOneShotLogsAndCompletesOnTheNextFrameWithoutStartingAnything) {
    int done = 0;
    ctrl->PlayAnimation(Anim{"moonwalk", {0.1f}}, false, true, [&] { ++done; });
    // The completion must not run inside PlayAnimation itself, so the caller can finish its own
    // work first.
    EXPECT_EQ(done, 0);
    Step();
    EXPECT_EQ(done, 1);
    RunFor(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "animation not found: moonwalk"), 1);
    EXPECT_EQ(ctrl->CurrentAnim(), "");
    EXPECT_TRUE(notes.empty());  // no start, end or event
    // A completion that plays the missing animation again goes round once a frame, not within one.
    int chained = 0;
    std::function<void()> again = [&] {
        // The limit of five ends the chain. If completions ran inside the call, chained would
        // reach 5 before PlayAnimation returned; at one a frame it is 2 after two frames.
        if (++chained < 5) ctrl->PlayAnimation(Anim{"moonwalk", {}}, false, false, again);
    };
    ctrl->PlayAnimation(Anim{"moonwalk", {}}, false, false, again);
    RunFrames(2);
    EXPECT_EQ(chained, 2);
    // A missing loop has nothing to complete.
    int looped = 0;
    ctrl->PlayAnimation(Anim{"moonwalk", {}}, true, false, [&] { ++looped; });
    RunFor(1);
    EXPECT_EQ(looped, 0);
}

TEST_F(ControllerTest, StartingAnAnimationBeginsFromTheSetupPose) {
    ctrl->PlayAnimation(Anim{"wave", {}}, false);
    RunFor(0.5);
    // Makes sure the body has really moved; otherwise finding it at 0 later would prove nothing.
    ASSERT_GT(ctrl->Skeleton()->FindBone("body")->x, 0.4f);
    // "blink" keys only the eyes slot: the body must be back at its setup place.
    ctrl->PlayAnimation(Anim{"blink", {}}, true);
    RunFor(0.1);
    EXPECT_EQ(ctrl->Skeleton()->FindBone("body")->x, 0);
    EXPECT_EQ(ctrl->Skeleton()->FindBone("arm")->rotation, 0);
}

TEST_F(ControllerTest, SetSkinSwitchesAtOnceAndAnUnknownSkinLogs) {
    ctrl->SetSkin("dirty");
    const int body = ctrl->Skeleton()->Data().FindSlot("body");
    EXPECT_EQ(ctrl->Skeleton()->ShownAttachment(body)->picture, "Tester/body_dirty");
    ctrl->SetSkin("sparkly");
    EXPECT_EQ(log.Count(LogLevel::Error, "skin not found: sparkly"), 1);
    EXPECT_EQ(ctrl->Skeleton()->ShownAttachment(body)->picture, "Tester/body_dirty");
    // The skin was checked above with no frame run. These frames show that updating the skeleton
    // does not bring the old skin back.
    RunFor(0.1);
    EXPECT_EQ(skel->Posed()[0].picture, "Tester/body_dirty");
}

TEST_F(ControllerTest, BeforeSetUpNothingPlaysAndASecondSetUpChangesNothing) {
    auto* fresh = Node::Create("Fresh");
    fresh->AddComponent<WorldSkeleton>()->SetData(Testing::TestSkeletonData());
    auto* late = fresh->AddComponent<AnimationSkeletonController>();
    late->PlayAnimation(Anim{"wave", {}}, true);
    late->StopCurrentAnimation();
    EXPECT_EQ(late->CurrentAnim(), "");
    EXPECT_FALSE(late->isInit);

    auto* host = Node::Create("Host")->AddComponent<Component>();
    // The fixture's InitValue() named no host, which made the controller its own timer host. A
    // second call with another host must leave that as it is.
    ctrl->InitValue(host);
    EXPECT_TRUE(ctrl->mono.Targets(ctrl));
}

TEST_F(ControllerTest, TimersOnAHostStopWithItAndLoseTheCompletion) {
    auto* fresh = Node::Create("Tub");
    fresh->AddComponent<WorldSkeleton>()->SetData(Testing::TestSkeletonData());
    auto* hosted = fresh->AddComponent<AnimationSkeletonController>();
    Node* hostNode = Node::Create("Host");
    // The timers run on this component instead of the controller. If its node goes, the
    // animation's completion goes too, so nothing vital should wait on it beyond the host's life.
    hosted->InitValue(hostNode->AddComponent<Component>());
    int done = 0;
    hosted->PlayAnimation(Anim{"wave", {}}, false, false, [&] { ++done; });
    RunFor(0.3);
    Destroy(hostNode);
    RunFor(2);
    EXPECT_EQ(done, 0);
}

TEST_F(ControllerTest, GameTimeScaleStretchesTheEndTimer) {
    double doneAt = -1;
    // Measured on the unscaled clock: at half speed, one second of animation takes 1 / 0.5 = 2
    // seconds.
    const double started = world().Clock().unscaledTime;
    Time::SetTimeScale(0.5f);
    ctrl->PlayAnimation(Anim{"wave", {}}, false, false, [&] { doneAt = world().Clock().unscaledTime; });
    RunFor(3);
    EXPECT_NEAR(doneAt - started, 2.0, 2.0 / 60);
    // The scale is set through a static call and not on the fixture, so it is put back here.
    Time::SetTimeScale(1);
}

TEST_F(ControllerTest, OnAUserInterfaceSkeletonASkinChangeIsDrawnAtOnce) {
    Node* node = Node::Create("UITester");
    auto* ui = node->AddComponent<UISkeleton>();
    ui->SetData(Testing::TestSkeletonData());
    auto* c = node->AddComponent<AnimationSkeletonController>();
    c->InitValue();
    // Just one of the two skeleton references is filled, depending on which kind of skeleton
    // shares the node.
    EXPECT_FALSE(c->skeletonAnimation);
    EXPECT_TRUE(c->skeletonGraphic.Targets(ui));
    c->SetSkin("dirty");
    EXPECT_EQ(ui->Posed()[0].picture, "Tester/body_dirty");  // no frame has run
    c->SetAnimOrder("Front", 3);                             // world skeletons only: ignored here
    EXPECT_EQ(ui->sorting.layer, "Default");
    ctrl->SetAnimOrder("Front", 3);
    // Without a second argument only the layer changes; the order stays at the 3 set just before.
    ctrl->SetAnimOrder("Back");
    EXPECT_EQ(skel->sorting.layer, "Back");
    EXPECT_EQ(skel->sorting.order, 3);
}
