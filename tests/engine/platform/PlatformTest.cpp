/*
 * Checks text formatting, seeded random numbers, log sinks and the data directory override. Random
 * and Log are used through static calls, so the random tests seed first and the log test adds its
 * own sink. The directory test alone runs in a test world, from which it takes its folder.
 */
#include <gtest/gtest.h>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

TEST(Format, ReplacesNumberedPlaceholders) {
    struct Case {
        std::string pattern;
        std::string expected;
    };
    const Case cases[] = {
        {"[Singleton] Class {0} not found!", "[Singleton] Class Foo not found!"},
        {"Prefabs/{0}/{1}", "Prefabs/Foo/7"},
        {"{1}{0}{1}", "7Foo7"},
        {"{2} stays", "{2} stays"},
        {"{x} and {} and {", "{x} and {} and {"},
    };
    // {0} is "Foo" and {1} is 7. A number without an argument, and braces without a number, stay
    // as written.
    for (const Case& c : cases) EXPECT_EQ(Format(c.pattern, "Foo", 7), c.expected) << c.pattern;
    EXPECT_EQ(Format("{0}", true), "True");
}

TEST(Random, ASeedReplaysTheSameSequence) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 100));
    Random::Seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 100), first[static_cast<size_t>(i)]);
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random::Seed(7);
    for (int i = 0; i < 2000; ++i) {
        int n = Random::Range(-3, 4);
        EXPECT_GE(n, -3);
        EXPECT_LT(n, 4);
        float f = Random::Range(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Log, SinksSeeEveryLevelAndCanBeRemoved) {
    Log::SetEcho(false);
    std::vector<LogLine> seen;
    uint64_t token = Log::AddSink([&](const LogLine& l) { seen.push_back(l); });
    Log::Info("a");
    Log::Warning("b");
    Log::Error("c");
    // The sink writes to the local `seen`, so it must be removed before that goes out of scope.
    Log::RemoveSink(token);
    Log::Info("d");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].level, LogLevel::Warning);
    EXPECT_EQ(seen[2].text, "c");
}

class DataDirectoryTest : public Testing::TestWorld {};

TEST_F(DataDirectoryTest, TheOverrideIsUsedAndCreated) {
    auto dir = DataDir() / "nested";
    Platform::SetDataDirectory(dir);
    EXPECT_EQ(Platform::DataDirectory(), dir);
    // Checked after DataDirectory() too, so either call may create the folder.
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}
