/*
 * Checks when the world starts, resumes and stops routines, which are coroutines tied to a host
 * component. The helper coroutines report through pointers to locals of the test, so those locals
 * show how far a body has got and must live as long as frames are run. StartRoutine runs a body up
 * to its first wait; from there the test moves time on with Step, RunFrames or RunFor, at 60
 * frames a second, and compares counts, times or logs.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class RoutineTest : public Testing::TestWorld {
protected:
    // A routine is started through a component, so the plainest one on a fresh root node will do;
    // tests that need the node itself take it from the component.
    Component* Host(const char* name = "host") { return Node::Create(name)->AddComponent<Component>(); }
};

namespace {
// Counts before it waits, so after the start and n frames the count is n + 1. It has no end of its
// own: it goes on until something stops it.
Routine CountFrames(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame();
    }
}
// Records unscaled time for both kinds of wait, so that a scaled wait can be measured against the
// real clock.
Routine After(double seconds, bool real, std::vector<double>* at) {
    co_await (real ? RealSeconds(seconds) : Seconds(seconds));
    at->push_back(Time::UnscaledTime());
}
Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner start");
    co_await NextFrame();
    log->push_back("inner end");
}
// Awaiting Inner runs it to its own wait and holds this body back until Inner has ended.
Routine Outer(std::vector<std::string>* log) {
    log->push_back("outer start");
    co_await Inner(log);
    log->push_back("outer end");
}
// Logs depth on the way down and -depth on the way back, with one wait at the bottom. Nest(2)
// gives 2, 1, 0, then a frame later 0, -1, -2.
Routine Nest(int depth, std::vector<int>* order) {
    order->push_back(depth);
    if (depth > 0) {
        co_await Nest(depth - 1, order);
    } else {
        co_await NextFrame();
    }
    order->push_back(-depth);
}
Routine Quick(int* runs) {
    ++*runs;
    co_return;
}
// Quick ends without waiting, so the whole loop runs inside StartRoutine. If each return to the
// loop nested another call, the stack would grow with count.
Routine ManyQuick(int count, int* runs, bool* done) {
    for (int i = 0; i < count; ++i) co_await Quick(runs);
    *done = true;
}
}  // namespace

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    int count = 0;
    Host()->StartRoutine(CountFrames(&count));
    // This one comes from StartRoutine itself, before a frame has run; the three frames then make
    // it 4.
    EXPECT_EQ(count, 1);
    RunFrames(3);
    EXPECT_EQ(count, 4);
}

TEST_F(RoutineTest, SecondsFollowScaledTimeAndRealSecondsDoNot) {
    std::vector<double> scaled, real;
    Component* host = Host();
    // At scale 0 scaled time stands still, so the first wait gets nowhere during the 2 real
    // seconds while the second one ends.
    Time::SetTimeScale(0);
    host->StartRoutine(After(1.0, false, &scaled));
    host->StartRoutine(After(1.0, true, &real));
    RunFor(2.0);
    EXPECT_TRUE(scaled.empty());
    ASSERT_EQ(real.size(), 1u);
    EXPECT_NEAR(real[0], 1.0, 1.0 / 60 + 1e-6);
    Time::SetTimeScale(2);
    // Half a real second at scale 2 is the one scaled second still owed, so the wait ends at 2 +
    // 0.5 = 2.5 s unscaled, give or take a frame.
    RunFor(0.5);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_NEAR(scaled[0], 2.5, 1.0 / 60 + 1e-6);
}

TEST_F(RoutineTest, AWaitEndsOnTheFrameThatReachesItsTime) {
    std::vector<double> at;
    Host()->StartRoutine(After(1.0, false, &at));
    // 59 frames come to 59/60 s, just short of the wait.
    RunFrames(59);
    EXPECT_TRUE(at.empty());
    Step();  // frame 60 reaches 1 s exactly, give or take float sums
    ASSERT_EQ(at.size(), 1u);
}

TEST_F(RoutineTest, UntilResumesOnTheFirstFrameItsConditionHolds) {
    bool open = false;
    bool done = false;
    // The pointers are parameters, not captures: a coroutine copies its parameters into its own
    // frame, while captures stay in the lambda object.
    auto body = [](bool* flag, bool* finished) -> Routine {
        // As a local of the coroutine the condition lives through the wait, even if Until were to
        // keep just a reference to it.
        auto raised = [flag] { return *flag; };
        co_await Until(raised);
        *finished = true;
    };
    Host()->StartRoutine(body(&open, &done));
    RunFrames(5);
    EXPECT_FALSE(done);
    open = true;
    Step();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsInsideTheAwaitingOne) {
    std::vector<std::string> log;
    Host()->StartRoutine(Outer(&log));
    // Both bodies have run within StartRoutine, up to the wait in Inner.
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, AwaitedRoutinesRunOnInTheSameFrameHoweverDeepOrManyTheyAre) {
    // Deep enough to show up a resume that costs a frame for each level.
    constexpr int kDepth = 3000;
    std::vector<int> order;
    Host()->StartRoutine(Nest(kDepth, &order));
    // The way down logs 3000 to 0, which is 3001 entries, before the innermost wait.
    ASSERT_EQ(order.size(), size_t{kDepth + 1});
    EXPECT_EQ(order.front(), kDepth);
    EXPECT_EQ(order.back(), 0);
    Step();  // the innermost ends and every one above it ends in turn, in this frame
    ASSERT_EQ(order.size(), size_t{2 * (kDepth + 1)});
    // The second half starts at index 3001 with 0 and goes on to -3000, so the routines end from
    // the innermost outwards.
    for (int i = 0; i <= kDepth; ++i) ASSERT_EQ(order[kDepth + 1 + i], -i);

    int runs = 0;
    bool done = false;
    RoutineHandle h = Host()->StartRoutine(ManyQuick(200000, &runs, &done));  // none of them waits
    EXPECT_TRUE(done);
    EXPECT_EQ(runs, 200000);
    EXPECT_FALSE(world().Routines().IsRunning(h));
}

TEST_F(RoutineTest, DestroyingTheHostStopsItsRoutines) {
    int count = 0;
    Component* host = Host();
    host->StartRoutine(CountFrames(&count));
    Destroy(host->GetNode());
    RunFrames(3);
    // The 1 dates from the start; none of the three frames resumed the body.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(world().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheHostsNodeStopsItsRoutinesForGood) {
    int count = 0;
    Node* parent = Node::Create("parent");
    // The host sits below the node that is switched, so this also covers deactivation that comes
    // from an ancestor.
    Component* host = Node::Create("host", parent)->AddComponent<Component>();
    RoutineHandle h = host->StartRoutine(CountFrames(&count));
    Step();
    parent->SetActive(false);
    parent->SetActive(true);  // reactivated in the same frame: the routine stays stopped
    RunFrames(3);
    // One from the start and one from the single Step before the deactivation.
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(world().Routines().IsRunning(h));
}

TEST_F(RoutineTest, DisablingTheHostComponentDoesNotStopItsRoutines) {
    int count = 0;
    Component* host = Host();
    host->StartRoutine(CountFrames(&count));
    // Unlike deactivating the node, this leaves the routine running: 1 at the start plus 2 frames
    // makes 3.
    host->SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(count, 3);
}

TEST_F(RoutineTest, StoppingByHandleAndStoppingTwice) {
    int count = 0;
    Component* host = Host();
    RoutineHandle h = host->StartRoutine(CountFrames(&count));
    EXPECT_TRUE(world().Routines().IsRunning(h));
    host->StopRoutine(h);
    host->StopRoutine(h);  // stopping a stopped routine does nothing
    RunFrames(2);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(world().Routines().IsRunning(h));
    std::vector<double> at;
    // A wait of zero seconds does not hold the body until the next frame, so the handle comes back
    // for a routine already over. Stopping it must do no harm.
    RoutineHandle finished = host->StartRoutine(After(0, false, &at));  // finishes at once
    EXPECT_FALSE(world().Routines().IsRunning(finished));
    host->StopRoutine(finished);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndStartOthers) {
    int others = 0;
    Component* host = Host();
    // The stop comes from inside the running body, which carries on to its next wait and must not
    // come back from it. The failure after that wait is reached only if it does.
    auto selfStopping = [](Component* h, int* counter) -> Routine {
        co_await NextFrame();
        h->StartRoutine(CountFrames(counter));
        h->StopAllRoutines();  // also the one just started, and this one
        co_await NextFrame();
        ADD_FAILURE() << "a stopped routine resumed";
    };
    host->StartRoutine(selfStopping(host, &others));
    RunFrames(3);
    // The started counter ran once, inside StartRoutine, before StopAllRoutines caught it.
    EXPECT_EQ(others, 1);
}

TEST_F(RoutineTest, InactiveHostStartsNothing) {
    Component* host = Host();
    host->GetNode()->SetActive(false);
    int count = 0;
    // The refused start gives a handle that tests false, and the body does not run even up to its
    // first wait.
    EXPECT_FALSE(host->StartRoutine(CountFrames(&count)));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "inactive"), 1);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdateOfTheSameFrame) {
    // The log pointer must be set before a frame runs, since LateUpdate uses it unchecked.
    struct Late : Component {
        std::vector<std::string>* log = nullptr;
        void LateUpdate() override { log->push_back("late"); }
    };
    // Hides the fixture's log, which other tests search for errors.
    std::vector<std::string> log;
    Node* n = Node::Create("n");
    n->AddComponent<Late>()->log = &log;
    Step();
    // Drops what the first frame logged, so the comparison below starts from an empty list.
    log.clear();
    auto body = [](std::vector<std::string>* l) -> Routine {
        co_await NextFrame();
        l->push_back("update point");
        co_await EndOfFrame();
        l->push_back("end of frame");
        co_await EndOfFrame();
        l->push_back("next end of frame");
    };
    n->GetComponent<Late>()->StartRoutine(body(&log));
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"update point", "late", "end of frame"}));
    Step();
    // A wait for the end of the frame begun at the end of a frame lasts until the end of the next
    // one; otherwise this entry would have come a Step earlier.
    EXPECT_EQ(log.back(), "next end of frame");
}

TEST_F(RoutineTest, KindNamesTheFunctionThatMadeTheRoutine) {
    int count = 0;
    // Calling the coroutine function only makes the routine. The body waits for StartRoutine, so
    // the count stays at 0.
    EXPECT_EQ(CountFrames(&count).Kind(), "CountFrames");
    EXPECT_EQ(count, 0);  // made, not started
}
