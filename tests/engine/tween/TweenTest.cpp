#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

class TweenTest : public Testing::TestWorld {
protected:
    float value = 0;
    Tween FloatTo(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    // Records every callback of `tween` into the journal as "<name>:<callback>".
    void Record(Tween& tween, const std::string& name) {
        tween.OnStart([this, name] { journal.push_back(name + ":start"); })
            .OnStepComplete([this, name] { journal.push_back(name + ":step"); })
            .OnComplete([this, name] { journal.push_back(name + ":complete"); })
            .OnKill([this, name] { journal.push_back(name + ":kill"); });
    }
};

TEST_F(TweenTest, RunsItsDurationWithTheDefaultEaseAndCompletesOnce) {
    Tween t = FloatTo(1, 1);
    Record(t, "t");
    int updates = 0;
    t.OnUpdate([&] { ++updates; });
    RunFor(0.5);
    EXPECT_NEAR(value, 0.75f, 1e-4f);  // OutQuad at half time
    EXPECT_TRUE(t.IsActive());
    RunFor(0.5);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    RunFor(0.5);
    EXPECT_EQ(updates, 60);  // one per frame of its second
    EXPECT_EQ(journal, (std::vector<std::string>{"t:start", "t:step", "t:complete", "t:kill"}));
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        float atQuarterIntoSecond;  // value 1.25 s in: a quarter into the second loop
        float final;
    };
    const Case cases[] = {
        {LoopType::Restart, 0.25f, 1},      // jumps back to the start
        {LoopType::Yoyo, 0.75f, 0},         // comes back
        {LoopType::Incremental, 1.25f, 2},  // adds up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        value = 0;
        int steps = 0;
        Tween t = FloatTo(1, 1).SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
        RunFor(1.25);
        EXPECT_NEAR(value, c.atQuarterIntoSecond, 1e-3f);
        EXPECT_EQ(steps, 1);
        RunFor(1);
        EXPECT_NEAR(value, c.final, 1e-5f);
        EXPECT_EQ(steps, 2);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompleteEndsTheCurrentLoop) {
    Tween t = FloatTo(1, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    RunFor(10.25);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.CompletedLoops(), 20);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    t.Complete();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(value, 1);  // the 21st loop runs forwards, and ends at 1
}

TEST_F(TweenTest, StartValueIsCapturedWhenTheDelayEnds) {
    Tween t = FloatTo(10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    RunFor(0.25);
    EXPECT_FALSE(t.IsStarted());
    value = 5;  // changed during the delay: the tween starts from here
    RunFor(0.25);
    EXPECT_TRUE(t.IsStarted());
    EXPECT_NEAR(value, 5, 1e-3f);
    RunFor(0.25);
    EXPECT_NEAR(value, 7.5f, 1e-3f);
    RunFor(0.25);
    EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(TweenTest, ZeroDurationReadsItsStartAtTheNextUpdate) {
    Tween t = FloatTo(10, 0).SetRelative();
    value = 3;
    EXPECT_TRUE(t.IsActive());
    Step();
    EXPECT_FLOAT_EQ(value, 13);
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, FromRunsFromTheGivenValueToTheCurrentOne) {
    value = 4;
    FloatTo(0, 1).From().SetEase(Ease::Linear);
    Step();
    EXPECT_NEAR(value, 4 * kFrame, 1e-4);
    RunFor(1);
    EXPECT_FLOAT_EQ(value, 4);
}

TEST_F(TweenTest, UnscaledTweensAndDelayedCallsRunWhileTheTimeScaleIsZero) {
    Time::SetTimeScale(0);
    float scaled = 0;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.5f);
    Tween unscaled = FloatTo(1, 0.5f).SetUpdate(UpdateType::Unscaled);
    bool scaledCall = false, realCall = false;
    Tweens::DelayedCall(0.5f, [&] { scaledCall = true; });
    Tweens::DelayedCall(
        0.5f, [&] { realCall = true; }, UpdateType::Unscaled);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_TRUE(unscaled.IsComplete());
    EXPECT_TRUE(realCall);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_FALSE(scaledCall);
}

TEST_F(TweenTest, KillLeavesTheValueAndRunsOnlyOnKillWhileCompleteJumpsToTheEnd) {
    Tween killed = FloatTo(1, 1).SetEase(Ease::Linear);
    Record(killed, "killed");
    float other = 0;
    Tween completed = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1);
    Record(completed, "completed");
    RunFor(0.5);
    killed.Kill();
    completed.Complete();
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(other, 1);
    RunFor(1);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    EXPECT_EQ(journal, (std::vector<std::string>{"killed:start", "completed:start", "killed:kill",
                                                 "completed:step", "completed:complete", "completed:kill"}));
    killed.Kill();  // a second kill, and a complete after the kill, do nothing
    killed.Complete();
    EXPECT_EQ(journal.size(), 6u);
}

TEST_F(TweenTest, KillByTargetStopsEveryTweenOfThatNodeOnly) {
    Node* node = Node::Create("node");
    Node* other = Node::Create("other");
    int kills = 0;
    NodeTweens::Move(node, {5, 0, 0}, 1).OnKill([&] { ++kills; });
    NodeTweens::Scale(node, 2.0f, 1).OnKill([&] { ++kills; });
    NodeTweens::Rotate(node, {0, 0, 90}, 1).OnKill([&] { ++kills; });
    Tween elsewhere = NodeTweens::Move(other, {5, 0, 0}, 1);
    RunFor(0.5);
    EXPECT_TRUE(Tweens::IsTweening(node));
    Vec3 heldAt = node->LocalPosition();
    EXPECT_EQ(Tweens::Kill(node), 3);
    EXPECT_EQ(kills, 3);
    EXPECT_FALSE(Tweens::IsTweening(node));
    RunFor(1);
    EXPECT_EQ(node->LocalPosition(), heldAt);
    EXPECT_TRUE(elsewhere.IsComplete());
    EXPECT_FLOAT_EQ(other->LocalPosition().x, 5);
}

TEST_F(TweenTest, TargetsAreAnyObjectOrAnyAddress) {
    auto* component = Node::Create("host")->AddComponent<Component>();
    int token = 0;
    Tween byObject = FloatTo(1, 1).SetTarget(component);
    Tween byAddress = Tweens::DelayedCall(1, [] {}).SetTarget(static_cast<const void*>(&token));
    EXPECT_TRUE(Tweens::IsTweening(component));
    EXPECT_TRUE(Tweens::IsTweening(static_cast<const void*>(&token)));
    EXPECT_FALSE(Tweens::IsTweening(component->GetNode()));
    EXPECT_EQ(Tweens::Kill(static_cast<const void*>(&token)), 1);
    EXPECT_FALSE(byAddress.IsActive());
    EXPECT_TRUE(byObject.IsActive());
}

TEST_F(TweenTest, ATweenWhoseNodeIsDestroyedEndsQuietly) {
    Node* node = Node::Create("node");
    Tween t = NodeTweens::Move(node, {5, 0, 0}, 1);
    Record(t, "t");
    Tween delayed = Tweens::DelayedCall(
        1, [this] { journal.push_back("delayed:called"); }, UpdateType::Scaled, node);
    RunFor(0.5);
    Destroy(node);
    RunFor(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsComplete());
    EXPECT_FALSE(delayed.IsActive());
    EXPECT_EQ(journal, (std::vector<std::string>{"t:start"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenWhoseOwnerDiesDuringItsDelayNeverStarts) {
    Node* node = Node::Create("node");
    bool read = false;
    Tween t = Tweens::To<float>(
                  node,
                  [&] {
                      read = true;
                      return 0.0f;
                  },
                  [](float) {}, 1, 1)
                  .SetDelay(0.5f);
    RunFor(0.25);
    DestroyImmediate(node);
    RunFor(1);
    EXPECT_FALSE(read);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ACompletionMayStartANewTweenOnTheSameTarget) {
    Node* node = Node::Create("node");
    Tween second;
    NodeTweens::Move(node, {1, 0, 0}, 0.5f).OnComplete([&] {
        second = NodeTweens::Move(node, {1, 2, 0}, 0.5f);
        EXPECT_TRUE(Tweens::IsTweening(node));
    });
    RunFor(0.5);
    ASSERT_TRUE(second.IsActive());
    EXPECT_FALSE(second.IsStarted());  // made during the tween update: first step next frame
    RunFor(0.5);
    EXPECT_TRUE(second.IsComplete());
    EXPECT_EQ(node->LocalPosition(), Vec3(1, 2, 0));
}

TEST_F(TweenTest, KillAllFromInsideACallbackStopsEveryTweenWithoutCompletion) {
    Tween a = FloatTo(1, 1);
    float b = 0;
    Tween bt = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1, 1);
    Record(bt, "b");
    Tween killer = Tweens::DelayedCall(0.5f, [this] {
        journal.push_back("killer:called");
        EXPECT_EQ(Tweens::KillAll(), 2);  // itself is completing, and does not count
    });
    Record(a, "a");
    RunFor(2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(bt.IsActive());
    EXPECT_FALSE(a.IsComplete());
    EXPECT_TRUE(killer.IsComplete());
    EXPECT_LT(value, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:start", "b:start", "killer:called", "a:kill", "b:kill"}));
}

TEST_F(TweenTest, ACallbackMayKillOrCompleteItsOwnTween) {
    Tween self = FloatTo(1, 1);
    int completes = 0, kills = 0;
    self.OnUpdate([&] {
            if (value > 0.5f) self.Complete();
        })
        .OnComplete([&] {
            ++completes;
            self.Kill();
        })
        .OnKill([&] { ++kills; });
    RunFor(2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FLOAT_EQ(value, 1);

    Tween killsItself = Tweens::Float(0, 1, 1, [](float) {});
    killsItself.OnStart([&] { killsItself.Kill(); });
    RunFor(1);
    EXPECT_FALSE(killsItself.IsActive());
    EXPECT_FALSE(killsItself.IsComplete());
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween t = FloatTo(1, 1).SetEase(Ease::Linear);
    RunFor(0.25);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    RunFor(1);
    EXPECT_NEAR(value, 0.25f, 1e-3f);
    t.Play();
    RunFor(0.75);
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, IdsFindTweensAndKilledDelayedCallsNeverCall) {
    bool called = false;
    Tween call = Tweens::DelayedCall(0.5f, [&] { called = true; }).SetId("hint");
    EXPECT_TRUE(Tweens::IsTweeningId("hint"));
    EXPECT_EQ(Tweens::KillId("hint"), 1);
    RunFor(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(Tweens::IsTweeningId("hint"));
}

TEST_F(TweenTest, FloatReportsEveryValueAndACurveCanReplaceTheEase) {
    std::vector<float> seen;
    Tweens::Float(2, 4, 0.5f, [&](float v) {
        seen.push_back(v);
    }).SetEase(AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}}));
    RunFor(0.25);
    EXPECT_NEAR(seen.back(), 4, 1e-3f);  // the curve reaches its end halfway
    RunFor(0.25);
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_FLOAT_EQ(seen.back(), 4);
    Tweens::Float(0, 1, 1, nullptr);  // no callback: runs, calls nothing
    RunFor(1.1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ClearDropsEveryTweenWithoutCallbacks) {
    bool called = false;
    Tweens::DelayedCall(0.1f, [&] { called = true; });
    Tweens::Clear();
    RunFor(0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

namespace {
// Writes its node's x in Update and notes what LateUpdate sees: the tween phase lies between the two.
struct FrameProbe : Component {
    std::vector<float>* seenInLateUpdate = nullptr;
    void Update() override { GetNode()->SetLocalPosition({100, 0, 0}); }
    void LateUpdate() override { seenInLateUpdate->push_back(GetNode()->LocalPosition().x); }
};
}  // namespace

TEST_F(TweenTest, TweensStepAfterUpdateAndBeforeLateUpdate) {
    std::vector<float> seen;
    Node* node = Node::Create("node");
    node->AddComponent<FrameProbe>()->seenInLateUpdate = &seen;
    NodeTweens::MoveX(node, 0, 1).SetEase(Ease::Linear);
    Step();
    ASSERT_EQ(seen.size(), 1u);
    // The tween started from the 100 that Update wrote this frame, and moved one frame's worth.
    EXPECT_NEAR(seen[0], 100 * (1 - kFrame), 1e-3);
}

TEST_F(TweenTest, OfTwoTweensWritingOneValueTheLaterMadeWinsEveryFrame) {
    // Different eases, the earlier one's listed later among the eases: the frame still goes in the
    // order the tweens were made.
    Tweens::To([] { return 0.0f; }, [this](float v) { value = v; }, 10, 2).SetEase(Ease::OutElastic);
    Tween later =
        Tweens::To([] { return 0.0f; }, [this](float v) { value = v; }, -10, 2).SetEase(Ease::Linear);
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        ASSERT_NEAR(value, -10 * later.Elapsed() / 2, 1e-4f) << "frame " << frame;
    }
}

TEST_F(TweenTest, ACallbackChangesALaterRunningTweenWithinTheSameFrame) {
    float paused = 0, killed = 0, reeased = 0;
    float seenElapsed = -1;
    Tween pausedTween, killedTween, reeasedTween;
    // Made first, so that in its frame it runs before the three tweens it changes.
    Tweens::DelayedCall(0.5f, [&] {
        pausedTween.Pause();
        seenElapsed = pausedTween.Elapsed();
        killedTween.Kill();
        reeasedTween.SetEase(Ease::InQuad);
    });
    auto linear = [](float& v) {
        return Tweens::To([] { return 0.0f; }, [&v](float x) { v = x; }, 1, 2).SetEase(Ease::Linear);
    };
    pausedTween = linear(paused);
    killedTween = linear(killed);
    reeasedTween = linear(reeased);
    RunFor(0.75);
    ASSERT_GT(seenElapsed, 0.4f);
    // Paused before its step: it holds the last frame's time and value.
    EXPECT_FLOAT_EQ(pausedTween.Elapsed(), seenElapsed);
    EXPECT_NEAR(paused, seenElapsed / 2, 1e-6f);
    EXPECT_NEAR(killed, seenElapsed / 2, 1e-6f);
    EXPECT_FALSE(killedTween.IsActive());
    // The new ease holds from that frame on.
    const float t = reeasedTween.Elapsed() / 2;
    EXPECT_NEAR(reeased, t * t, 1e-6f);
    pausedTween.Play();
    RunFor(0.25);
    EXPECT_NEAR(paused, pausedTween.Elapsed() / 2, 1e-6f);
    EXPECT_NEAR(pausedTween.Elapsed(), seenElapsed + 0.25f, 1e-4f);
}

TEST_F(TweenTest, ATweenWhoseOwnerIsDestroyedEarlierInTheFrameIsNotSetAgain) {
    // The destroyer runs just before the tween in the frame: a delayed call, or the setter of another
    // owned tween set in the same stretch of the frame's fast lane.
    for (const bool bySetter : {false, true}) {
        SCOPED_TRACE(bySetter ? "by a setter" : "by a delayed call");
        Node* node = Node::Create("node");
        Node* host = Node::Create("host");
        int setsAfterDestroy = 0;
        bool destroyed = false;
        auto destroy = [&] {
            if (destroyed) return;
            DestroyImmediate(node);
            destroyed = true;
        };
        if (bySetter) {
            Tweens::To<float>(
                host, [] { return 0.0f; },
                [&](float v) {
                    if (v > 0.25f) destroy();
                },
                1, 2)
                .SetEase(Ease::Linear);
        } else {
            Tweens::DelayedCall(0.5f, destroy);
        }
        Tween t = Tweens::To<float>(
            node, [] { return 0.0f; }, [&](float) { setsAfterDestroy += destroyed ? 1 : 0; }, 1, 2);
        RunFor(1);
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(setsAfterDestroy, 0);
        EXPECT_FALSE(t.IsActive());
        Tweens::KillAll();
        DestroyImmediate(host);
    }
}

namespace {
struct MadeCounts {
    int made = 0;
    float value = 0;
};
void MakeFiftyDelayedCalls(MadeCounts* counts) {
    for (int i = 0; i < 50; ++i) Tweens::DelayedCall(10, [] {});
    counts->made += 50;
}
}  // namespace

TEST_F(TweenTest, ASetterMayMakeManyTweensWhileTheFrameRuns) {
    // The setter captures only pointers: the frame calls a copy of it (one pointer), or the setter kept
    // in the tween (two), which must survive the lists growing under it; the tween after it is still set.
    for (const bool onePointer : {true, false}) {
        SCOPED_TRACE(onePointer ? "one pointer" : "two pointers");
        MadeCounts counts;
        MadeCounts* countsPtr = &counts;
        float* valuePtr = &counts.value;
        if (onePointer) {
            Tweens::To([] { return 0.0f; },
                       [countsPtr](float v) {
                           MakeFiftyDelayedCalls(countsPtr);
                           countsPtr->value = v;
                       },
                       1, 1)
                .SetEase(Ease::Linear);
        } else {
            Tweens::To([] { return 0.0f; },
                       [countsPtr, valuePtr](float v) {
                           MakeFiftyDelayedCalls(countsPtr);
                           *valuePtr = v;
                       },
                       1, 1)
                .SetEase(Ease::Linear);
        }
        // The same kind of setter as the first: set in the same stretch, unless the stretch ends.
        MadeCounts after;
        MadeCounts* afterPtr = &after;
        Tweens::To([] { return 0.0f; }, [afterPtr](float v) { afterPtr->value = v; }, 2, 1)
            .SetEase(Ease::Linear);
        RunFor(0.25);
        EXPECT_EQ(counts.made, 50 * 15);
        EXPECT_NEAR(counts.value, 0.25f, 1e-3f);
        EXPECT_NEAR(after.value, 0.5f, 1e-3f);
        EXPECT_EQ(Tweens::ActiveCount(), 2 + counts.made);
        Tweens::KillAll();
        Step();
    }
}

TEST_F(TweenTest, ASetterChangesALaterTweenOfItsOwnStretchWithinTheSameFrame) {
    // Four tweens whose setters are one small lambda type, set one after the other in the frame's fast
    // lane: the first one's setter pauses the second, kills the third and re-eases the fourth once it
    // passes 0.25.
    struct Cell {
        float value = 0;
        std::function<void(float)> onSet;
    };
    Cell cells[4];
    auto linear = [](Cell* cell) {
        return Tweens::To([] { return 0.0f; },
                          [cell](float v) {
                              cell->value = v;
                              if (cell->onSet) cell->onSet(v);
                          },
                          1, 2)
            .SetEase(Ease::Linear);
    };
    Tween tweens[4];
    for (int i = 0; i < 4; ++i) tweens[i] = linear(&cells[i]);
    float seenElapsed = -1;
    cells[0].onSet = [&](float v) {
        if (v < 0.25f || seenElapsed >= 0) return;
        tweens[1].Pause();
        seenElapsed = tweens[1].Elapsed();
        tweens[2].Kill();
        tweens[3].SetEase(Ease::InQuad);
    };
    RunFor(1);
    ASSERT_GT(seenElapsed, 0.4f);
    // Paused before its step: it holds the last frame's time and value.
    EXPECT_FLOAT_EQ(tweens[1].Elapsed(), seenElapsed);
    EXPECT_NEAR(cells[1].value, seenElapsed / 2, 1e-6f);
    EXPECT_NEAR(cells[2].value, seenElapsed / 2, 1e-6f);
    EXPECT_FALSE(tweens[2].IsActive());
    const float t = tweens[3].Elapsed() / 2;
    EXPECT_NEAR(cells[3].value, t * t, 1e-6f);
}

TEST_F(TweenTest, ALoopThatRestartsWithoutCallbacksStepsExactlyAsOneWithAStepCallback) {
    // A restart loop with no step callback starts its next loop inside the frame's fast lane; one with
    // a step callback takes the full update there. Both must give the same values, times and counts.
    struct Case {
        Ease ease;
        float duration;
        int loops;
    };
    const Case cases[] = {
        {Ease::Linear, 0.29f, -1},
        {Ease::OutElastic, 0.31f, -1},
        {Ease::OutBounce, 0.2f, 4},
        {Ease::InOutSine, 0.45f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.ease));
        float plainValue = 0, watchedValue = 0;
        float* plainPtr = &plainValue;
        float* watchedPtr = &watchedValue;
        int steps = 0, plainCompletes = 0;
        Tween plain = Tweens::To([] { return 0.0f; }, [plainPtr](float v) { *plainPtr = v; }, 3, c.duration)
                          .SetEase(c.ease)
                          .SetLoops(c.loops)
                          .OnComplete([&] { ++plainCompletes; });
        Tween watched =
            Tweens::To([] { return 0.0f; }, [watchedPtr](float v) { *watchedPtr = v; }, 3, c.duration)
                .SetEase(c.ease)
                .SetLoops(c.loops)
                .OnStepComplete([&] { ++steps; });
        for (int frame = 1; frame <= 120; ++frame) {
            Step();
            ASSERT_EQ(plainValue, watchedValue) << "frame " << frame;
            ASSERT_EQ(plain.Elapsed(), watched.Elapsed()) << "frame " << frame;
            ASSERT_EQ(plain.CompletedLoops(), watched.CompletedLoops()) << "frame " << frame;
            ASSERT_EQ(plain.IsActive(), watched.IsActive()) << "frame " << frame;
        }
        if (c.loops < 0) {
            EXPECT_GE(plain.CompletedLoops(), 5);
            EXPECT_EQ(steps, plain.CompletedLoops());
        } else {
            EXPECT_TRUE(plain.IsComplete());
            EXPECT_EQ(plainCompletes, 1);
            EXPECT_NEAR(plainValue, 3, 1e-5f);
            EXPECT_EQ(steps, c.loops);
        }
        Tweens::KillAll();
    }
}

TEST_F(TweenTest, ALaterTweenWhoseLoopRestartsThisFrameReadsAsItWasUntilItIsSet) {
    // `watcher` runs before `later` in every frame and notes what it sees of it: always the state
    // `later` had at the end of the frame before, loop count included, across its loop restarts. In
    // the frame of the first restart the watcher pauses it: it holds that state.
    constexpr float kDuration = 0.29f;  // the first loop ends in frame 18
    std::vector<int> seenLoops, afterLoops;
    std::vector<float> seenElapsed, afterElapsed;
    Tween later;
    bool pauseAtFirstRestart = true;
    Tween watcher = Tweens::Float(0, 1, 100, [](float) {}).OnUpdate([&] {
        seenLoops.push_back(later.CompletedLoops());
        seenElapsed.push_back(later.Elapsed());
        if (pauseAtFirstRestart && seenLoops.size() == 18) later.Pause();
    });
    float laterValue = 0;
    float* laterPtr = &laterValue;
    later = Tweens::To([] { return 0.0f; }, [laterPtr](float v) { *laterPtr = v; }, 1, kDuration)
                .SetEase(Ease::Linear)
                .SetLoops(-1);
    auto note = [&] {
        afterLoops.push_back(later.CompletedLoops());
        afterElapsed.push_back(later.Elapsed());
    };
    RunFrames(17);
    for (int f = 0; f < 17; ++f) note();  // the states at the end of the frames do not matter before 17
    const float valueAt17 = laterValue;
    Step();  // the watcher pauses `later` before its first restart is set
    EXPECT_FALSE(later.IsPlaying());
    EXPECT_EQ(later.CompletedLoops(), 0);
    EXPECT_EQ(later.Elapsed(), seenElapsed.back());
    EXPECT_EQ(laterValue, valueAt17);
    pauseAtFirstRestart = false;
    later.Play();
    seenLoops.clear();
    seenElapsed.clear();
    afterLoops.clear();
    afterElapsed.clear();
    note();
    for (int frame = 0; frame < 90; ++frame) {
        Step();
        note();
        ASSERT_EQ(seenLoops.back(), afterLoops[afterLoops.size() - 2]) << "frame " << frame;
        ASSERT_EQ(seenElapsed.back(), afterElapsed[afterElapsed.size() - 2]) << "frame " << frame;
        const float loopTime = later.Elapsed() - static_cast<float>(later.CompletedLoops()) * kDuration;
        ASSERT_NEAR(laterValue, loopTime / kDuration, 1e-4f) << "frame " << frame;
    }
    EXPECT_GE(later.CompletedLoops(), 5);
}

TEST_F(TweenTest, ManyTweensOfEveryEaseKeepTheirOwnValuesThroughLoopsKillsAndPauses) {
    constexpr int kCount = 4 * kEaseCount;
    std::vector<float> values(kCount, 0);
    std::vector<Tween> tweens;
    for (int i = 0; i < kCount; ++i) {
        float* slot = &values[static_cast<size_t>(i)];
        tweens.push_back(Tweens::To([] { return 0.0f; }, [slot](float v) { *slot = v; },
                                    1.0f + static_cast<float>(i), 0.2f + 0.05f * static_cast<float>(i % 7))
                             .SetEase(static_cast<Ease>(i % kEaseCount))
                             .SetLoops(-1)
                             .SetUpdate(i % 5 == 0 ? UpdateType::Unscaled : UpdateType::Scaled));
    }
    for (int frame = 1; frame <= 240; ++frame) {
        Step();
        if (frame % 17 == 0) tweens[static_cast<size_t>(frame * 7 % kCount)].Kill();
        if (frame % 23 == 0) tweens[static_cast<size_t>(frame * 11 % kCount)].TogglePause();
        for (int i = 0; i < kCount; ++i) {
            const Tween& t = tweens[static_cast<size_t>(i)];
            if (!t.IsActive()) continue;
            const float loopTime = t.Elapsed() - static_cast<float>(t.CompletedLoops()) * t.Duration();
            // At a loop's end the tween shows its end or its start; the expo eases jump there.
            if (loopTime < 1e-3f || loopTime > t.Duration() - 1e-3f) continue;
            const float expected = (1.0f + static_cast<float>(i)) *
                                   EvaluateEase(static_cast<Ease>(i % kEaseCount), loopTime / t.Duration());
            ASSERT_NEAR(values[static_cast<size_t>(i)], expected, 2e-3f * (1.0f + static_cast<float>(i)))
                << "tween " << i << " (" << ToString(static_cast<Ease>(i % kEaseCount)) << "), frame "
                << frame;
        }
    }
    EXPECT_EQ(Tweens::ActiveCount(), kCount - 240 / 17);
}
