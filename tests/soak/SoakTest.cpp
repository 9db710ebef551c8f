// The short soak that runs with the suite: a few seeds, a minute of simulated play each, nothing found.
// scripts/soak runs it long.
#include <gtest/gtest.h>

#include "tests/soak/Soak.h"

class ShortSoak : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ShortSoak, AMinuteOfRandomPlayFindsNothing) {
    const Testing::SoakReport report = Testing::RunSoak(GetParam(), 1.0);
    EXPECT_GE(report.simulatedMinutes, 1.0);
    EXPECT_GT(report.gestures, 20);
    for (const std::string& finding : report.findings)
        ADD_FAILURE() << "seed " << GetParam() << ": " << finding;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShortSoak, ::testing::Values(1, 2, 3));
