// The tutorial pointer on simulated real time: when it shows, what keeps it hidden, what it shows and how
// a drag demonstration moves, stopping, the focus overlay, and the manager left by missing content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "content/TutorialCanvas.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialMoveDirection.h"
#include "tests/support/TestWorld.h"

using Engine::Vec3;
using Veko::Tutorial::Gesture;
using Veko::Tutorial::TutorialManager;

namespace {

// Slack for timing checks, as a pointer can only appear on a frame.
constexpr double kFrame = 1.0 / 60.0;

// Drives the manager as a game would: arm a pointer, let frames pass or touch the screen, then
// look at the hand, the arrow and Showing(). The helpers measure in unscaled seconds, so they keep
// working when a test sets the time scale to zero.
class TutorialTest : public Testing::TestWorld {
protected:
    TutorialTest() {
        // Must precede Instance(): asked for without its assets, the manager comes up not ready,
        // as the MissingTutorialTest cases show.
        Content::RegisterTutorialAssets();
        tutorial = TutorialManager::Instance();
    }
    Engine::Node* Hand() const { return tutorial->pointerTrans.Get(); }
    Engine::Node* Arrow() const { return tutorial->spinArrowTrans.Get(); }
    bool Shown() const { return tutorial->Showing() != nullptr; }
    // Steps frames until the pointer shows; the seconds it took, or -1 within `limit` seconds.
    double ShowsWithin(double limit) {
        const double start = Real();
        while (Real() - start < limit) {
            // Checked before stepping, so a pointer that is already up reports 0 and not one
            // frame.
            if (Shown()) return Real() - start;
            Step();
        }
        return Shown() ? Real() - start : -1;
    }
    // Unscaled seconds since the world started: the pointer waits on real time.
    double Real() const { return Engine::World::Current()->Clock().unscaledTime; }
    // A tap on an empty place of the screen.
    void Touch() {
        input().PressAt({-6, -4, 0});
        input().ReleaseAt({-6, -4, 0});
    }
    // Runs `seconds` and reports whether the pointer showed on any frame.
    bool ShowsDuring(double seconds) {
        const double end = Real() + seconds;
        bool shown = false;
        while (Real() < end) {
            Step();
            // Latched, so a pointer that shows and hides again within the span still counts.
            shown = shown || Shown();
        }
        return shown;
    }

    TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialTest, TheFirstShowComesAfterTheDelayOnRealTime) {
    ASSERT_TRUE(tutorial->IsReady());
    Engine::Time::SetTimeScale(0);  // a paused game still gets its hint
    tutorial->StartPointer(Vec3{1, 2, 0}, Gesture::Click);
    // Set until the first show. While it is set the wait is the 3 s start delay; afterwards a
    // touch brings the 5 s wait checked in the next test.
    EXPECT_TRUE(tutorial->isFirstTime);
    const double shownAfter = ShowsWithin(10);
    EXPECT_NEAR(shownAfter, 3.0, 2 * kFrame);
    EXPECT_FALSE(tutorial->isFirstTime);
    ASSERT_TRUE(Hand()->ActiveInHierarchy());
    // Hand and arrow are alternatives: a click gesture uses the hand and leaves the arrow hidden.
    EXPECT_FALSE(Arrow()->ActiveSelf());
    EXPECT_NEAR(Hand()->Position().x, 1, 1e-4f);
    EXPECT_NEAR(Hand()->Position().y, 2, 1e-4f);
    EXPECT_EQ(tutorial->pointerAnim->CurrentAnim(), "click");
}

TEST_F(TutorialTest, TouchingEveryTwoSecondsKeepsItHiddenAndItReturnsAfterTheLastTouch) {
    tutorial->StartPointer(Vec3{0, 0, 0}, Gesture::PointAt);
    // Eight gaps of 2 s make 16 s, far beyond the 3 s delay. The pointer can stay hidden that long
    // only because a touch restarts the wait.
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(ShowsDuring(2.0)) << "touch " << i;
        Touch();
    }
    // Never shown yet, so the first show still waits delayStartTime after the last touch.
    EXPECT_NEAR(ShowsWithin(10), 3.0, 3 * kFrame);

    // Shown once: a touch hides it, and it comes back noReactTime after the last touch.
    Touch();
    EXPECT_FALSE(Shown());
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(ShowsDuring(2.0));
        Touch();
    }
    // The limit of 10 s exceeds both waits, and a pointer that never shows returns -1, which fails
    // the comparison.
    EXPECT_NEAR(ShowsWithin(10), 5.0, 3 * kFrame);
}

TEST_F(TutorialTest, OnlyTheSecondOfTwoPointersShows) {
    tutorial->StartPointer(Vec3{-2, 0, 0}, Gesture::Click);
    tutorial->StartPointer(Vec3{2, 1, 0}, Gesture::PointAt);
    ASSERT_GT(ShowsWithin(10), 0);
    // Arming replaces the earlier pointer rather than queueing behind it, so the gesture and
    // position are those of the second call.
    EXPECT_EQ(tutorial->Showing()->gesture, Gesture::PointAt);
    EXPECT_NEAR(Hand()->Position().x, 2, 1e-4f);
    EXPECT_EQ(tutorial->pointerAnim->CurrentAnim(), "idle");

    // A pointer armed while another shows takes it away at once and waits its own delay.
    tutorial->StartPointer(Vec3{-3, 0, 0}, Gesture::Hold);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Hand()->ActiveSelf());
    // 3 s and not 5, although a pointer has been shown already: a newly armed one waits the start
    // delay again.
    EXPECT_NEAR(ShowsWithin(10), 3.0, 2 * kFrame);
    EXPECT_NEAR(Hand()->Position().x, -3, 1e-4f);
    EXPECT_EQ(tutorial->pointerAnim->CurrentAnim(), "hold");
}

// Even with no delay the pointer is not up inside StartPointer; it appears on the step that
// follows.
TEST_F(TutorialTest, ADelayOfZeroShowsOnTheFirstFrame) {
    tutorial->Setting()->SetDelayStartTime(0);
    Step();
    tutorial->StartPointer(Vec3{0, 1, 0}, Gesture::Click);
    Step();
    EXPECT_TRUE(Shown());
}

TEST_F(TutorialTest, ASpinPointerShowsTheArrowAndMirroringDoesNotStick) {
    tutorial->Setting()->SetDelayStartTime(0);
    Step();
    // The final false mirrors the picture, which shows as a negative x scale on the arrow.
    tutorial->StartPointer(Vec3{1, 0, 0}, Gesture::Spin, false);
    Step();
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(Arrow()->ActiveSelf());
    EXPECT_FALSE(Hand()->ActiveSelf());
    EXPECT_EQ(tutorial->spinAnimation->CurrentClip(), "SpinArrow");
    EXPECT_TRUE(tutorial->spinAnimation->IsPlaying());
    EXPECT_LT(Arrow()->LocalScale().x, 0);
    RunFrames(2);
    // The flip-book's picture is what the arrow shows.
    ASSERT_TRUE(tutorial->arrowImage[0]->sprite);
    EXPECT_EQ(tutorial->arrowImage[0]->sprite->name, tutorial->spinAnimation->CurrentPicture());

    Touch();
    EXPECT_FALSE(Arrow()->ActiveSelf());
    // Armed unmirrored right after a mirrored one: the sign has to be set afresh for a new
    // pointer, or the arrow would stay flipped.
    tutorial->StartPointer(Vec3{1, 0, 0}, Gesture::SpinFlat, true);
    Step();
    EXPECT_EQ(tutorial->spinAnimation->CurrentClip(), "SpinArrowFlat");
    EXPECT_GT(Arrow()->LocalScale().x, 0);
    tutorial->StartPointer(Vec3{1, 0, 0}, Gesture::Click, true);
    Step();
    EXPECT_GT(Hand()->LocalScale().x, 0);
    // Mirroring concerns x only, so hand and arrow are expected to share the same y scale.
    EXPECT_FLOAT_EQ(Hand()->LocalScale().y, Arrow()->LocalScale().y);
}

TEST_F(TutorialTest, ADragPassTakesTheDistanceOverThePointerVelocity) {
    tutorial->Setting()->SetDelayStartTime(0);
    Step();
    const Vec3 from{-2, 0, 0}, to{1.5f, 0, 0};  // 3.5 units at 7 units a second: 0.5 s a pass
    tutorial->StartPointer(from, to, Gesture::PointAt);
    Step();
    ASSERT_TRUE(Shown());
    // A pass ends on the frame the next one starts back at `from`: the gaps between starts are passes.
    std::vector<double> starts;
    float last = Hand()->Position().x, furthest = last;
    const double begin = Real();
    while (Real() - begin < 1.6) {
        Step();
        const float x = Hand()->Position().x;
        // Travel is to the right, so x can only drop when a new pass jumps back to the start.
        if (x < last) starts.push_back(Real() - begin);
        furthest = std::max(furthest, x);
        last = x;
    }
    // At 0.5 s a pass, 1.6 s has room for restarts near 0.5, 1.0 and 1.5 s.
    ASSERT_GE(starts.size(), 3u);
    EXPECT_NEAR(starts[0], 0.5, 2 * kFrame);
    EXPECT_NEAR(starts[1] - starts[0], 0.5, 2 * kFrame);
    EXPECT_NEAR(starts[2] - starts[1], 0.5, 2 * kFrame);
    // The exact end may fall between two frames. One frame covers 7 / 60, about 0.12 units, which
    // the 0.2 allows for.
    EXPECT_NEAR(furthest, to.x, 0.2f);  // within one frame's travel of the end
    EXPECT_TRUE(tutorial->pars[0]->IsEmitting());
}

TEST_F(TutorialTest, ANodePairIsReadAgainOnEveryPassAndYoyoGoesBack) {
    tutorial->Setting()->SetDelayStartTime(0);
    Engine::Node* a = Engine::Node::Create("A");
    Engine::Node* b = Engine::Node::Create("B");
    a->SetPosition({0, 0, 0});
    b->SetPosition({0, 3.5f, 0});
    Step();
    tutorial->StartPointer(a, b, Gesture::PointAt);
    // 3.5 units at 7 a second is a 0.5 s pass, so at 0.3 s the hand is about 2 units up.
    RunFor(0.3);  // the first pass goes up
    EXPECT_NEAR(Hand()->Position().x, 0, 1e-3f);
    EXPECT_GT(Hand()->Position().y, 1.5f);
    b->SetPosition({3.5f, 0, 0});  // the pass under way keeps its end; the next one takes the new place
    // At 0.45 s the first pass is still running, so y must keep climbing towards the old end in
    // spite of the move.
    RunFor(0.15);
    EXPECT_GT(Hand()->Position().y, 2.5f);
    // At 0.65 s the second pass is about 0.15 s old: it starts from A again and runs along x, with
    // y back at 0.
    RunFor(0.2);
    EXPECT_NEAR(Hand()->Position().y, 0, 1e-3f);
    EXPECT_GT(Hand()->Position().x, 0.3f);

    // With Yoyo the second half second travels back from -3.5 to 0 instead of jumping to the
    // start. The tolerance of 0.15 covers one frame of travel.
    tutorial->StartPointer(Vec3{0, 0, 0}, Vec3{0, -3.5f, 0}, Gesture::PointAt, true, Engine::LoopType::Yoyo);
    Step();
    RunFor(0.5);
    EXPECT_NEAR(Hand()->Position().y, -3.5f, 0.15f);
    RunFor(0.5);
    EXPECT_NEAR(Hand()->Position().y, 0, 0.15f);
}

TEST_F(TutorialTest, ANodeThatDiesUnderThePointerEndsItsDemonstrationQuietly) {
    tutorial->Setting()->SetDelayStartTime(0);
    Engine::Node* a = Engine::Node::Create("A");
    Engine::Node* b = Engine::Node::Create("B");
    b->SetPosition({3.5f, 0, 0});
    Step();
    tutorial->StartPointer(a, b, Gesture::PointAt);
    RunFor(0.2);
    // Destroyed 0.2 s into a 0.5 s pass, while a tween is still moving the hand towards it.
    Engine::Destroy(b);
    RunFor(1.5);  // the pass under way ends; no next pass starts towards a dead node
    EXPECT_FALSE(Engine::Tweens::IsTweening(Hand()));
    tutorial->StartPointer(a, Gesture::Click);
    // No frame runs between arming and destroying, so the node is gone before the pointer could
    // first show on it.
    Engine::Destroy(a);
    RunFor(1);
    Touch();
    EXPECT_FALSE(Shown());
}

TEST_F(TutorialTest, APointerOnANodeFollowsIt) {
    tutorial->Setting()->SetDelayStartTime(0);
    Engine::Node* soap = Engine::Node::Create("Soap");
    Step();
    tutorial->StartPointer(soap, Gesture::Click);
    Step();
    // Moved after the pointer is up, so the hand can only get there by reading the node's position
    // again in later frames.
    soap->SetPosition({2, -1, 0});
    RunFrames(2);
    EXPECT_NEAR(Hand()->Position().x, 2, 1e-4f);
    EXPECT_NEAR(Hand()->Position().y, -1, 1e-4f);
}

// Calls Stop in its Update, optionally re-arms in the same frame, and notes the hand in LateUpdate.
class StopProbe : public Engine::Component {
public:
    // Runs once: Update clears it after the call, and a test assigns it again for another round.
    std::function<void()> duringUpdate;
    bool handUpInLateUpdate = false;

protected:
    void Update() override {
        if (duringUpdate) duringUpdate();
        duringUpdate = nullptr;
    }
    // Overwritten in each LateUpdate, so after a step it tells how the hand stood late in that
    // very frame.
    void LateUpdate() override {
        auto* hand = TutorialManager::Instance()->pointerTrans.Get();
        handUpInLateUpdate = hand != nullptr && hand->ActiveSelf();
    }
};

TEST_F(TutorialTest, StopHidesTheHandAtTheEndOfTheFrameAndCatchesAPointerArmedAfterIt) {
    tutorial->Setting()->SetDelayStartTime(0);
    Step();
    tutorial->StartPointer(Vec3{0, 0, 0}, Vec3{3, 0, 0}, Gesture::PointAt);
    Step();
    ASSERT_TRUE(Shown());
    auto* probe = Engine::Node::Create("Probe")->AddComponent<StopProbe>();
    probe->duringUpdate = [this] { tutorial->Stop(); };
    Step();
    // Stop was called in Update, yet the hand is still up in LateUpdate and down once the step
    // returns: hiding is put off to the end of the frame.
    EXPECT_TRUE(probe->handUpInLateUpdate);
    EXPECT_FALSE(Hand()->ActiveSelf());
    EXPECT_FALSE(Engine::Tweens::IsTweening(Hand()));
    // The wait routine has to end as well, or it could bring the pointer back later.
    EXPECT_FALSE(Engine::World::Current()->Routines().IsRunning(tutorial->waitUserNoReactCorou));

    // The pending stop takes effect after both calls, so it also removes the pointer armed behind
    // it. With a delay of zero that pointer would otherwise show almost at once.
    probe->duringUpdate = [this] {
        tutorial->Stop();
        tutorial->StartPointer(Vec3{1, 1, 0}, Gesture::Click);
    };
    EXPECT_FALSE(ShowsDuring(10));
}

TEST_F(TutorialTest, FocusDimsAroundTheTargetByTheFormulaAndFadesOut) {
    Engine::Node* ui = Engine::Node::Create("UI");
    ui->AddComponent<Engine::CanvasScaler>()->referenceResolution = {2208, 1242};
    ui->AddComponent<Engine::Canvas>();
    Engine::Node* target = Engine::Node::Create("Button", ui);
    Engine::RectTransform::Ensure(target)->SetSizeDelta({200, 100});
    target->SetPosition({2, 1, 0});
    int done = 0;
    tutorial->StartFocus(target, true, [&done] { ++done; });
    auto* focus = tutorial->focusController.Get();
    ASSERT_TRUE(focus->GetNode()->ActiveSelf());
    // The blocking panel is up while the overlay opens and goes down when the opening ends, by
    // which time the callback has run once.
    EXPECT_TRUE(focus->blockPanel->ActiveSelf());
    RunFor(0.3);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(focus->blockPanel->ActiveSelf());
    EXPECT_NEAR(focus->canvasGroup->alpha, 0.66f, 1e-4f);
    const Engine::Vec2 hole = focus->center->Size();
    // The hole is the target plus 50 on each axis: 200 x 100 becomes 250 x 150.
    EXPECT_NEAR(hole.x, 250, 1e-3f);
    EXPECT_NEAR(hole.y, 150, 1e-3f);
    const Engine::Vec2 full = focus->parentCanvas->Size();
    const Engine::Vec2 at = focus->center->AnchoredPosition();
    // The hole's position counts from the canvas middle. On a canvas 2208 wide with the hole at x
    // 100, the left panel is 1104 + 100 - 125 = 879 + 200 = 1079 and the right one 1104 - 100 -
    // 125 = 879; with the hole's 250 they add up to 2208.
    EXPECT_NEAR(focus->left->Size().x, full.x / 2 + at.x - hole.x / 2, 1e-2f);
    EXPECT_NEAR(focus->left->Size().y, hole.y, 1e-2f);
    EXPECT_NEAR(focus->topRight->Size().x, full.x / 2 - at.x - hole.x / 2, 1e-2f);
    EXPECT_NEAR(focus->topRight->Size().y, full.y / 2 - at.y - hole.y / 2, 1e-2f);
    EXPECT_NEAR(focus->bottom->Size().y, full.y / 2 + at.y - hole.y / 2, 1e-2f);
    // The hole sits on the target.
    EXPECT_NEAR(focus->center->GetNode()->Position().x, 2, 1e-3f);

    tutorial->StopFocus(true, [&done] { ++done; });
    // Still inside the fade, so the overlay has to remain active; it is switched off, and the
    // callback run, by 0.35 s.
    RunFor(0.1);
    EXPECT_TRUE(focus->GetNode()->ActiveSelf());
    RunFor(0.25);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(focus->GetNode()->ActiveSelf());
}

TEST_F(TutorialTest, PanelsNeverGoNegativeWhenTheHoleLeavesTheCanvas) {
    auto* focus = tutorial->focusController.Get();
    // Far off the right edge. On a canvas 2208 wide the right panel would come to 1104 - 5000 -
    // 150, a negative width, which must end as 0.
    focus->center->SetAnchoredPosition({5000, 0});
    focus->SetSize({300, 300});
    // The panels are derived from the hole, so this call follows the new position and size.
    focus->UpdateOutSize();
    EXPECT_EQ(focus->right->Size().x, 0);
    EXPECT_GT(focus->left->Size().x, 0);
}

TEST_F(TutorialTest, TheSwipeHelperArmsADragBetweenItsPoints) {
    tutorial->Setting()->SetDelayStartTime(0);
    Step();
    auto* swipe = Engine::Node::Create("Swipe")->AddComponent<Veko::Tutorial::TutorialMoveDirection>();
    const Vec3 places[] = {{0, 0, 0}, {0, 2, 0}, {0, -2, 0}, {-2, 0, 0}, {2, 0, 0}};
    // Same order as the places above, since the loop pairs them by index: centre, up, down, left,
    // right. Addresses of the references are kept so the loop can assign the fields themselves.
    Engine::Ref<Engine::Node>* points[] = {&swipe->tutPoint, &swipe->upPoint, &swipe->downPoint,
                                           &swipe->leftPoint, &swipe->rightpPoint};
    for (int i = 0; i < 5; ++i) {
        Engine::Node* n = Engine::Node::Create("Point", swipe->GetNode());
        n->SetPosition(places[i]);
        *points[i] = n;
    }
    // Tilted beforehand, so the later check for 0 shows that a swipe to the right sets the angle
    // itself.
    swipe->tutPoint->SetEulerAngles({0, 0, 30});
    swipe->StartTut(Veko::Common::Direction::Right);
    Step();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(tutorial->Showing()->loopType, Engine::LoopType::Restart);
    EXPECT_NEAR(tutorial->Showing()->endPos.x, 2, 1e-4f);
    EXPECT_NEAR(swipe->tutPoint->EulerAngles().z, 0, 1e-3f);

    // A direction gives a one-way drag that restarts from the centre; an orientation gives a drag
    // back and forth between the two outer points, here up to down.
    swipe->StartTut(Veko::Common::Orientation::Vertical);
    Step();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(tutorial->Showing()->loopType, Engine::LoopType::Yoyo);
    EXPECT_NEAR(tutorial->Showing()->startPos.y, 2, 1e-4f);
    EXPECT_NEAR(tutorial->Showing()->endPos.y, -2, 1e-4f);
}

// Derives straight from the world, not from TutorialTest, whose constructor would register the
// assets these cases need to be absent.
class MissingTutorialTest : public Testing::TestWorld {};

TEST_F(MissingTutorialTest, AMissingTemplateLeavesAManagerThatDoesNothing) {
    TutorialManager* tutorial = TutorialManager::Instance();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[TutorialManager] Missing template: Tutorial Canvas"), 1);
    EXPECT_FALSE(tutorial->IsReady());
    tutorial->StartPointer(Vec3{0, 0, 0}, Gesture::Click);
    tutorial->StartFocus(nullptr);
    tutorial->Stop();
    // Longer than the 3 s start delay, so a pointer that had been armed after all would have
    // appeared.
    RunFor(5);
    EXPECT_EQ(tutorial->Showing(), nullptr);
    EXPECT_EQ(TutorialManager::Instance(), tutorial);
}

TEST_F(MissingTutorialTest, MissingSettingsLeaveTheCanvasHiddenAndTheCallsEmpty) {
    Content::RegisterTutorialAssets();
    // Only the settings are taken away. The template remains, so the canvas is built and
    // pointerTrans can be read at the end, unlike in the case above.
    Engine::Resources::Unregister(Veko::Tutorial::TutorialSettings::AssetName);
    TutorialManager* tutorial = TutorialManager::Instance();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[TutorialManager] Missing asset: Tutorial setting"), 1);
    EXPECT_FALSE(tutorial->IsReady());
    tutorial->StartPointer(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Gesture::PointAt);
    RunFor(5);
    EXPECT_EQ(tutorial->Showing(), nullptr);
    EXPECT_FALSE(tutorial->pointerTrans->ActiveSelf());
}

}  // namespace
