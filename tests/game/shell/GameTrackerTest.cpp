#include <gtest/gtest.h>

#include "game/shell/GameTracker.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class GameTrackerTest : public Testing::TestWorld {};

TEST_F(GameTrackerTest, MeasuresRealSecondsTruncated) {
    GameTracker* tracker = GameTracker::Instance();
    EXPECT_EQ(tracker->StopTiming(), 0);  // nothing measured yet
    tracker->StartTiming();               // in the frame the tracker was made
    RunFor(2.5);
    tracker->StartTiming();  // already running: no restart
    Time::SetTimeScale(0);
    RunFor(3);
    const float frozenAt = tracker->playTime;
    RunFor(1);
    EXPECT_EQ(tracker->playTime, frozenAt);  // nothing accumulates while frozen
    Time::SetTimeScale(1);
    RunFor(0.6);
    EXPECT_EQ(tracker->StopTiming(), 7);  // real seconds: 2.5 + 4 frozen + 0.6
    EXPECT_FALSE(tracker->isTiming);
    RunFor(2);
    EXPECT_EQ(tracker->StopTiming(), 7);  // the last result again
    tracker->StartTiming();
    RunFor(1.2);
    EXPECT_EQ(tracker->StopTiming(), 1);
}
