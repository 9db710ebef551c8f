/*
 * Checks how sequences place tweens on one timeline and how loops, nesting, killing and early
 * completion act on the children. Most steps are delayed calls that write the current time into a
 * shared map under their name, so a test can compare when a step ended, or see that it never did.
 * Tests that care about values use node moves instead. A sequence is built first and then played
 * by advancing the test world's clock.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

class SequenceTest : public Testing::TestWorld {
protected:
    // Holds an entry for each step that has run; a missing name means the step never finished.
    std::map<std::string, double> endedAt;
    // Makes a tween that does nothing but record its end. The name is captured by value because
    // the callback runs long after the argument is gone. Inside this fixture the name hides any
    // other Step, so the tests advance time with RunFor.
    Tween Step(const std::string& name, float duration) {
        return Tweens::DelayedCall(duration, [this, name] { endedAt[name] = Now(); });
    }
    // Within the frame that reaches `expected` seconds.
    static void ExpectAround(double actual, double expected) {
        // A step can be noticed only in the first frame at or after its time, so up to one frame
        // late is right and early is not.
        EXPECT_GE(actual, expected - 1e-6);
        EXPECT_LE(actual, expected + kFrame + 1e-6);
    }
};

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksLandEachStepOnTime) {
    Sequence s = Tweens::NewSequence();
    // Before the prepend, a runs from 0 to 1 with b beside it, the gap lasts until 1.25, the
    // callback sits there, c ends at 1.75 and d, inserted at 0, ends at 0.25. The half second put
    // in front shifts all of these and brings the length to 2.25.
    s.Append(Step("a", 1))
        .Join(Step("b", 0.5f))
        .AppendInterval(0.25f)
        .AppendCallback([this] { endedAt["callback"] = Now(); })
        .Append(Step("c", 0.5f))
        .Insert(0, Step("d", 0.25f))
        .PrependInterval(0.5f);  // moves everything half a second later
    s.OnComplete([this] { endedAt["sequence"] = Now(); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.25f);
    RunFor(3);
    // Four steps, the callback and the sequence's own completion.
    ASSERT_EQ(endedAt.size(), 6u);
    ExpectAround(endedAt["d"], 0.75);
    ExpectAround(endedAt["b"], 1.0);
    ExpectAround(endedAt["a"], 1.5);
    ExpectAround(endedAt["callback"], 1.75);
    ExpectAround(endedAt["c"], 2.25);
    ExpectAround(endedAt["sequence"], 2.25);
}

TEST_F(SequenceTest, AChildReadsItsStartWhenTheTimelineReachesIt) {
    Node* node = Node::Create("node");
    Sequence s = Tweens::NewSequence();
    // The second move is created while the node is still at the origin. Had it read its start
    // then, x would be back at 0.5 halfway through it instead of holding at 1.
    s.Append(NodeTweens::Move(node, {1, 0, 0}, 0.5f))
        .Append(NodeTweens::Move(node, {1, 1, 0}, 0.5f).SetEase(Ease::Linear));
    RunFor(0.75);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1);
    EXPECT_NEAR(node->LocalPosition().y, 0.5f, 1e-3f);
    RunFor(0.25);
    EXPECT_EQ(node->LocalPosition(), Vec3(1, 1, 0));
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, RestartLoopsRewindTheChildrenAndYoyoPlaysBackwards) {
    struct Case {
        LoopType type;
        Vec3 atQuarterIntoSecondLoop;
        Vec3 final;
    };
    // The sequence lasts 1 s, so 1.25 s is a quarter second into the second loop. Restart puts the
    // node back at the origin and has x halfway again. Yoyo undoes the last child first, so y is
    // halfway down while x is still 1, and it finishes at the origin.
    const Case cases[] = {
        {LoopType::Restart, {0.5f, 0, 0}, {1, 1, 0}},
        {LoopType::Yoyo, {1, 0.5f, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Node* node = Node::Create("node");
        int steps = 0;
        Sequence s = Tweens::NewSequence();
        s.Append(NodeTweens::MoveX(node, 1, 0.5f).SetEase(Ease::Linear))
            .Append(NodeTweens::MoveY(node, 1, 0.5f).SetEase(Ease::Linear));
        // The step callback runs at the end of each loop, the last included, hence 1 during the
        // second loop and 2 when done.
        s.SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
        RunFor(1.25);
        EXPECT_NEAR(node->LocalPosition().x, c.atQuarterIntoSecondLoop.x, 1e-3f);
        EXPECT_NEAR(node->LocalPosition().y, c.atQuarterIntoSecondLoop.y, 1e-3f);
        EXPECT_EQ(steps, 1);
        RunFor(1);
        EXPECT_EQ(node->LocalPosition(), c.final);
        EXPECT_EQ(steps, 2);
        EXPECT_TRUE(s.IsComplete());
    }
}

TEST_F(SequenceTest, SequencesNestAndTheirChildrenCompleteOnTime) {
    Sequence inner = Tweens::NewSequence();
    inner.Append(Step("inner1", 0.25f)).Append(Step("inner2", 0.25f));
    Sequence outer = Tweens::NewSequence();
    // The inner sequence takes up its full 0.5 s like any other child: it starts at 0.5, so its
    // steps end at 0.75 and 1.0, and the last one at 1.5.
    outer.Append(Step("first", 0.5f)).Append(inner).Append(Step("last", 0.5f));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    RunFor(2);
    ExpectAround(endedAt["first"], 0.5);
    ExpectAround(endedAt["inner1"], 0.75);
    ExpectAround(endedAt["inner2"], 1.0);
    ExpectAround(endedAt["last"], 1.5);
    EXPECT_TRUE(outer.IsComplete());
}

TEST_F(SequenceTest, KillingAChildOrTheSequenceStopsAllWithoutCompletions) {
    for (bool killChild : {false, true}) {
        // Both passes share the fixture's map, so entries from the first would hide a failure in
        // the second.
        endedAt.clear();
        Tween child = Step("child", 1);
        Sequence s = Tweens::NewSequence();
        s.Append(Step("first", 0.25f)).Append(child);
        bool killed = false;
        s.OnKill([&] { killed = true; });
        // The first step is over at 0.25 s and the child, due at 1.25 s, is midway, so the kill
        // hits a running child. Killing that child takes the whole sequence down with it.
        RunFor(0.5);
        if (killChild)
            child.Kill();
        else
            s.Kill();
        RunFor(1.5);
        EXPECT_TRUE(killed);
        EXPECT_FALSE(s.IsActive());
        EXPECT_EQ(endedAt.count("first"), 1u);
        EXPECT_EQ(endedAt.count("child"), 0u);
    }
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
    Sequence s = Tweens::NewSequence();
    // The kill happens while the sequence is being updated. It must take effect at once, so b
    // never runs, and a killed sequence does not count as complete.
    s.Append(Step("a", 0.25f)).AppendCallback([&] { s.Kill(); }).Append(Step("b", 0.25f));
    RunFor(1);
    EXPECT_EQ(endedAt.count("a"), 1u);
    EXPECT_EQ(endedAt.count("b"), 0u);
    EXPECT_FALSE(s.IsComplete());
}

TEST_F(SequenceTest, CompleteRunsTheRemainingChildrenToTheirEnds) {
    Node* node = Node::Create("node");
    Sequence s = Tweens::NewSequence();
    s.Append(NodeTweens::MoveX(node, 2, 1)).Append(Step("after", 1));
    RunFor(0.25);
    // No frame runs after this call, so the node's jump to 2 and the callback due at 2 s must both
    // happen inside it.
    s.Complete();
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 2);
    EXPECT_EQ(endedAt.count("after"), 1u);
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, OnlyFreshTweensCanBePlaced) {
    Tween started = Step("started", 1);
    RunFor(0.1);
    Tween placed = Step("placed", 1);
    Sequence a = Tweens::NewSequence();
    Sequence b = Tweens::NewSequence();
    // The first tween is fresh and is accepted; the second has already run for 0.1 s and is left
    // out, so the length stays at 1.
    a.Append(placed).Append(started);
    // A tween belongs to one sequence at most: this one is already placed in a, so b stays empty
    // with length 0.
    b.Append(placed);
    EXPECT_FLOAT_EQ(a.Duration(), 1);
    EXPECT_FLOAT_EQ(b.Duration(), 0);
    RunFor(1.5);
    EXPECT_EQ(endedAt.count("placed"), 1u);
    EXPECT_EQ(endedAt.count("started"), 1u);  // it kept running on its own
}
