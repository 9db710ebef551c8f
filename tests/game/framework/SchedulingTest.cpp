/*
 * Runs delayed calls, repeats and countdowns in a simulated world that the tests advance frame by
 * frame. A test creates a host component, starts a routine on it through CoroutineManager,
 * StartRoutine or Timer, moves time on with Step, RunFrames or RunFor, and compares what the
 * callbacks recorded. CoroutineManager also keeps a registry of named records beside the routines
 * themselves, and several tests pin down where the two part ways. Moments are compared with a
 * tolerance of one frame, a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include "game/framework/CoroutineManager.h"
#include "game/framework/DelayCallMaster.h"
#include "game/framework/Timer.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Veko::Common::DelayCallMaster;
using Veko::Common::Timer;

class SchedulingTest : public Testing::TestWorld {
protected:
    // Each call makes a new node, so two calls with the default name give different hosts whose
    // routines share one registry name.
    Component* Host(const char* name = "host") { return Node::Create(name)->AddComponent<Component>(); }
    // Counts records, not live routines: a routine can run on after its record is gone, and a
    // record can outlast its routine.
    size_t Registered() { return CoroutineManager::Instance()->RunningCoroutines().size(); }
};

TEST_F(SchedulingTest, AZeroDelayCallsBackOnTheNextFrameNotWithinTheCall) {
    int calls = 0;
    uint64_t frame = 0;
    CoroutineManager::StartNewDelayTime(0, Host(), [&] {
        ++calls;
        frame = Frame();
    });
    EXPECT_EQ(calls, 0);
    const uint64_t started = Frame();
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frame, started + 1);
}

TEST_F(SchedulingTest, ADelayRunsOneFramePlusItsTime) {
    std::vector<double> at;
    CoroutineManager::StartNewDelayTime(1.0f, Host(), [&] { at.push_back(Now()); });
    RunFor(2);
    ASSERT_EQ(at.size(), 1u);
    // The accepted window runs from 1.0 to about 1.033 seconds. It is compared with the absolute
    // clock, so the test relies on that clock standing at zero when the delay starts.
    EXPECT_NEAR(at[0], 1.0 + 1.0 / 60, 1.0 / 60 + 1e-6);
}

TEST_F(SchedulingTest, AnUnscaledDelayRunsWhileTheGameIsFrozen) {
    int scaled = 0, unscaled = 0;
    Component* host = Host();
    // At scale 0 the game clock stands still while RunFor still passes a second of unscaled time,
    // so only the call started with the final true comes due.
    Time::SetTimeScale(0);
    CoroutineManager::StartNewDelayTime(0.5f, host, [&] { ++scaled; });
    CoroutineManager::StartNewDelayTime(
        0.5f, host, [&] { ++unscaled; }, true);
    RunFor(1);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
}

TEST_F(SchedulingTest, AnEndOfFrameCallRunsAtTheEndOfTheFrameAfterTheCall) {
    struct Late : Component {
        std::vector<std::string>* log = nullptr;
        void LateUpdate() override { log->push_back("late " + std::to_string(Time::FrameCount())); }
    };
    // Within this test the local list hides the fixture's own log, which other tests query with
    // Count.
    std::vector<std::string> log;
    auto* late = Node::Create("n")->AddComponent<Late>();
    late->log = &log;
    Step();
    // Drops the lines of the settling frame, so that the log covers just the two frames run after
    // the call is scheduled.
    log.clear();
    CoroutineManager::StartNewDelayEndFrame(
        late, [&] { log.push_back("end " + std::to_string(Time::FrameCount())); });
    RunFrames(2);
    // The first of the two frames. If Frame() is 3 by now, the expected log is "late 2", "end 2",
    // "late 3": the call comes after LateUpdate in its frame and does not repeat in the next.
    const std::string f = std::to_string(Frame() - 1);
    EXPECT_EQ(log, (std::vector<std::string>{"late " + f, "end " + f, "late " + std::to_string(Frame())}));
}

TEST_F(SchedulingTest, AnAbsentHostHandsTheDelayToThePersistentManager) {
    int calls = 0;
    world().RegisterScene("Other", [](Scene&) {});
    CoroutineManager::StartNewDelayTime(0.5f, nullptr, [&] { ++calls; });
    // The scene changes before the half second is over, so the call can fire only if its routine
    // lives on something that outlasts the load.
    world().LoadScene("Other");
    RunFor(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulingTest, RoutinesAreNamedByKindAndNode) {
    Component* host = Host("Soap");
    // No frame is run here, so the five seconds never pass and the null callback is never reached.
    CoroutineManager::StartNewDelayTime(5, host, nullptr);
    auto& registry = CoroutineManager::Instance()->RunningCoroutines();
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry[0].coroutineName, "WaitAndDoIE Name: Soap");
    EXPECT_EQ(registry[0].mono.Get(), host);
}

// Records are removed by name, and both calls are named after the same kind and node name. The
// first finish therefore clears two records, though it ends only one routine.
TEST_F(SchedulingTest, WhenOneOfTwoSameNamedCallsFinishesBothRecordsGoButTheSecondStillFires) {
    std::vector<int> fired;
    Component* host = Host();
    CoroutineManager::StartNewDelayTime(0.5f, host, [&] { fired.push_back(1); });
    CoroutineManager::StartNewDelayTime(1.0f, host, [&] { fired.push_back(2); });
    EXPECT_EQ(Registered(), 2u);
    RunFor(0.6);
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_EQ(Registered(), 0u);
    CoroutineManager::StartNewDelayTime(1.0f, host, [&] { fired.push_back(3); });  // the name again
    EXPECT_EQ(Registered(), 1u);
    // This ends about 1.1 seconds in. The second call was due at about 1.0 and has fired; the
    // third, started at about 0.6, is due at about 1.6 and has not.
    RunFor(0.5);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    EXPECT_EQ(Registered(), 0u);  // the second's finish takes the third's record too
}

TEST_F(SchedulingTest, StoppingByARoutineOfTheSameKindStopsTheNewestOfThatKind) {
    std::vector<int> fired;
    Component* a = Host("a");
    Component* b = Host("b");
    CoroutineManager::StartNewDelayTime(0.5f, a, [&] { fired.push_back(1); });
    CoroutineManager::StartNewDelayTime(0.5f, b, [&] { fired.push_back(2); });
    // The routine passed in serves to tell the kind, so its delay of 9 and its null callback play
    // no part. Both running calls are of that kind, and the later one, on b, is stopped.
    CoroutineManager::Stop_Cur_Coroutine(DelayCallMaster::WaitAndDoIE(9, nullptr));
    EXPECT_EQ(log.Count(LogLevel::Log, "FindRunCor"), 1);
    RunFor(1);
    EXPECT_EQ(fired, std::vector<int>{1});
}

TEST_F(SchedulingTest, StoppingByHandleByNameAndAll) {
    int fired = 0;
    Component* a = Host("a");
    Component* b = Host("b");
    RoutineHandle h = CoroutineManager::StartNewDelayTime(0.5f, a, [&] { ++fired; });
    CoroutineManager::StartNewDelayTime(0.5f, b, [&] { ++fired; });
    CoroutineManager::Stop_Cur_Coroutine(h);
    CoroutineManager::Stop_Cur_Coroutine(std::string("WaitAndDoIE Name: b"));
    // Stopping by handle or by name removes the record along with the routine.
    EXPECT_EQ(Registered(), 0u);
    CoroutineManager::Stop_Cur_Coroutine(h);  // no longer registered: nothing happens
    RunFor(1);
    EXPECT_EQ(fired, 0);
    CoroutineManager::StartNewDelayTime(0.5f, a, [&] { ++fired; });
    CoroutineManager::StartNewDelayTime(0.5f, b, [&] { ++fired; });
    CoroutineManager::Stop_All_Cur_Coroutines();
    EXPECT_EQ(Registered(), 0u);
    RunFor(1);
    EXPECT_EQ(fired, 0);
}

TEST_F(SchedulingTest, StoppingAllOfOneHostLeavesTheRegistryAlone) {
    int fired = 0;
    Component* a = Host("a");
    CoroutineManager::StartNewDelayTime(0.5f, a, [&] { ++fired; });
    CoroutineManager::Stop_All_Cur_Coroutines(a);
    // Stopping through the host ends its routines but leaves their records, so the registry may
    // list more than is running.
    EXPECT_EQ(Registered(), 1u);
    RunFor(1);
    EXPECT_EQ(fired, 0);
}

TEST_F(SchedulingTest, RepeatCallWithACountCallsAtEachIntervalThenFinishes) {
    std::vector<std::pair<int, double>> calls;
    bool finished = false;
    // The outputs are parameters because a coroutine copies its parameters into its own frame,
    // while captures would stay in the lambda object and have to outlive the routine.
    auto body = [](std::vector<std::pair<int, double>>* out, bool* done) -> Routine {
        auto note = [out](int n) { out->push_back({n, Time::TimeSinceStart()}); };
        co_await DelayCallMaster::RepeatCall(1, 3, note);
        *done = true;
    };
    const double t0 = Now();
    Host()->StartRoutine(body(&calls, &finished));
    // The calls come at 0, 1 and 2 seconds with the numbers 0, 1 and 2. The last one is followed
    // by a full interval too, so the routine ends at 3 seconds, not at 2.
    RunFor(2.95);
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[static_cast<size_t>(i)].first, i);
        EXPECT_NEAR(calls[static_cast<size_t>(i)].second - t0, i, 1.0 / 60 + 1e-6);
    }
    EXPECT_FALSE(finished);
    RunFor(0.1);
    EXPECT_TRUE(finished);
}

TEST_F(SchedulingTest, EndlessRepeatsAndFrameWaits) {
    int n = -1, plain = 0, framed = 0;
    Component* host = Host();
    host->StartRoutine(DelayCallMaster::RepeatCall(0.5f, [&](int i) { n = i; }));
    host->StartRoutine(DelayCallMaster::RepeatCall(0.5f, [&] { ++plain; }));
    host->StartRoutine(DelayCallMaster::WaitForFrame([&] { ++framed; }, 3));
    // With zero frames to wait, the callback runs inside StartRoutine itself.
    host->StartRoutine(DelayCallMaster::WaitForFrame([&] { ++framed; }, 0));
    EXPECT_EQ(framed, 1);  // no frames to wait
    RunFrames(2);
    EXPECT_EQ(framed, 1);
    Step();
    EXPECT_EQ(framed, 2);
    // Together with the three frames above, about 2.05 seconds have passed. The repeats came at 0,
    // 0.5, 1, 1.5 and 2 seconds: five calls, the last numbered 4.
    RunFor(2);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(plain, 5);
    int zero = 0;
    // A count of zero suppresses even the immediate first call.
    host->StartRoutine(DelayCallMaster::RepeatCall(1, 0, [&](int) { ++zero; }));
    EXPECT_EQ(zero, 0);
}

TEST_F(SchedulingTest, TimerCountsDownOneSecondApartThenIsDone) {
    Component* host = Host();
    Timer timer(host);
    std::vector<std::pair<int, double>> reports;
    std::vector<double> done;
    // The callbacks must be set before Start, because the first report, the full count, comes at
    // the moment of starting.
    timer.OnTimeChange = [&](int s) { reports.push_back({s, Now()}); };
    timer.OnDone = [&] { done.push_back(Now()); };
    const double t0 = Now();
    timer.Start(3, false);
    EXPECT_TRUE(timer.IsRunning);
    RunFor(3.5);
    // A count of 3 gives four reports, 3, 2, 1 and 0, since both ends are reported.
    ASSERT_EQ(reports.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reports[static_cast<size_t>(i)].first, 3 - i);
        EXPECT_NEAR(reports[static_cast<size_t>(i)].second - t0, i, 1.0 / 60 + 1e-6);
    }
    ASSERT_EQ(done.size(), 1u);
    // OnDone comes at the same moment as the report of 0, not a second later.
    EXPECT_DOUBLE_EQ(done[0], reports.back().second);
    EXPECT_FALSE(timer.IsRunning);
}

TEST_F(SchedulingTest, TimerOfZeroIsDoneAtOnce) {
    Timer timer(Host());
    std::vector<int> reports;
    int done = 0;
    timer.OnTimeChange = [&](int s) { reports.push_back(s); };
    timer.OnDone = [&] { ++done; };
    timer.Start(0, false);
    EXPECT_EQ(reports, std::vector<int>{0});
    EXPECT_EQ(done, 1);
}

TEST_F(SchedulingTest, TimerRestartsWithoutDoneAndPausesAddTheirLengthPlusOneSecond) {
    Timer timer(Host());
    std::vector<int> reports;
    int done = 0;
    timer.OnTimeChange = [&](int s) { reports.push_back(s); };
    timer.OnDone = [&] { ++done; };
    timer.Start(5, false);
    RunFor(1.05);
    // Starting a running timer replaces the old countdown: the count of 5 had reached 4, and the
    // new one reports 2 without OnDone being called for the old.
    timer.Start(2, false);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(reports, (std::vector<int>{5, 4, 2}));
    RunFor(0.5);
    timer.PauseClock = true;
    RunFor(2);
    EXPECT_EQ(timer.CurrentTime(), 2);
    timer.PauseClock = false;
    RunFor(0.9);
    // The half second that ran before the pause is not credited. After resuming, the count still
    // stands at 2 after 0.9 seconds and reaches 1 by 1.1 seconds.
    EXPECT_EQ(timer.CurrentTime(), 2);
    RunFor(0.2);
    EXPECT_EQ(timer.CurrentTime(), 1);
    // Stop(true) counts as finishing: it calls OnDone at once and sets the time to 0. The three
    // seconds below show that the ended countdown does not call it again.
    timer.Stop(true);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(timer.CurrentTime(), 0);
    RunFor(3);
    EXPECT_EQ(done, 1);
}

TEST_F(SchedulingTest, TimerStoppedFromItsOwnReportEndsQuietly) {
    Timer timer(Host());
    int done = 0;
    timer.OnTimeChange = [&](int s) {
        // Stops the timer from inside its own callback, one second in. The run goes on past the
        // second second, where OnDone would otherwise have come.
        if (s == 1) timer.Stop(false);
    };
    timer.OnDone = [&] { ++done; };
    timer.Start(2, false);
    RunFor(3);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(timer.IsRunning);
}

// Routines whose hosts died never reach their end, so nothing removes their records by name; the registry
// reclaims them as it grows instead of keeping one per dead host for the rest of the run.
TEST_F(SchedulingTest, TheRegistryReclaimsTheRecordsOfRoutinesWhoseHostDied) {
    constexpr int kPerRound = 300;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < kPerRound; ++i) {
            auto* host = Node::Create("Visit")->AddComponent<Component>();
            // The 60-second delay is far longer than the few frames run here, so none of these
            // routines can finish and remove its own record.
            CoroutineManager::StartNewDelayTime(60, host, [] {});
            if (i % 2 == 1)
                host->GetNode()->SetActive(false);  // a deactivated host stops its routines too
            else
                Destroy(host->GetNode());
        }
        RunFrames(2);
    }
    auto* live = Node::Create("Live")->AddComponent<Component>();
    int called = 0;
    CoroutineManager::StartNewDelayTime(0.5f, live, [&] { ++called; });
    // The rounds start 1500 routines, half on destroyed hosts and half on deactivated ones.
    // Keeping even the 750 of one half would break the limit of 600, so both kinds must be
    // reclaimed. The limit leaves slack because reclaiming need not happen on every start.
    EXPECT_LT(CoroutineManager::Instance()->RunningCoroutines().size(), size_t(2 * kPerRound));
    RunFor(1);
    EXPECT_EQ(called, 1);  // a live record is kept and runs
}
