// The executable as a user runs it: what it says and the status it ends with when a flag cannot be honoured,
// when its files cannot be written, without a display, and the seed it reports for a replay.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
struct Outcome {
    int status = -1;
    std::string output;  // stdout and stderr together
};

Outcome RunCommand(const std::string& command) {
    Outcome o;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return o;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) o.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

std::string Game(const std::string& args, const std::filesystem::path& dataDir) {
    return std::string(RT_EXECUTABLE) + " --data-dir " + dataDir.string() + " " + args;
}

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("rt-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};
}  // namespace

TEST_F(RunTest, WhatCannotBeHonouredIsNamedAndTheRunFails) {
    // A plain file where a folder should be: nothing can be written beneath it.
    std::ofstream(dir / "file") << "x";
    struct Case {
        std::string args;
        int status;
        std::string mentions;
    };
    const Case cases[] = {
        {"--headless --seconds 1 --tap Screens/Nowhere@0.5", 2, "Screens/Nowhere"},
        {"--headless --frames 1 --scene SampleScene", 2, "SampleScene"},
        {"--headless --frames 5 --audio-out " + (dir / "file" / "mix.wav").string(), 1, "mix.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = RunCommand(Game(c.args, dir / "data"));
        EXPECT_EQ(o.status, c.status) << o.output;
        EXPECT_NE(o.output.find(c.mentions), std::string::npos) << o.output;
    }
}

TEST_F(RunTest, ASaveThatCannotBeWrittenIsNotReportedAsSavedAndTheRunFails) {
    std::ofstream(dir / "file") << "x";
    // The album reads the stickers, so the data file is made and written again at quit.
    const std::string visit =
        "--headless --seconds 7 --tap Screens/Intro/PlayButton@3 --tap Screens/Menu/AlbumButton@5";
    const Outcome o = RunCommand(Game(visit, dir / "file" / "data"));
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_EQ(o.output.find("Save data"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("could not be saved"), std::string::npos) << o.output;
    // Where it can be written, it is, and the run succeeds.
    const Outcome fine = RunCommand(Game(visit, dir / "data"));
    EXPECT_EQ(fine.status, 0) << fine.output;
    EXPECT_NE(fine.output.find("Save data"), std::string::npos) << fine.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "data.veko"));
}

TEST_F(RunTest, EachLaunchDrawsItsOwnSeedAndSaysItSoARunCanBeReplayed) {
    auto seedOf = [&](const std::string& args) {
        const Outcome o = RunCommand(Game("--headless --frames 1 " + args, dir / "data"));
        const std::string key = "Random seed: ";
        const size_t at = o.output.find(key);
        if (at == std::string::npos) return std::string("none: ") + o.output;
        return o.output.substr(at + key.size(), o.output.find('\n', at) - at - key.size());
    };
    const std::string first = seedOf(""), second = seedOf("");
    EXPECT_EQ(first.rfind("none", 0), std::string::npos) << first;
    EXPECT_NE(first, second);
    EXPECT_EQ(seedOf("--seed 42"), "42");
}

TEST_F(RunTest, WithoutADisplayTheWindowBuildSaysSoInsteadOfRunningInvisibly) {
    const Outcome o = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + Game("--frames 3", dir / "data"));
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("no display"), std::string::npos) << o.output;
}

TEST_F(RunTest, ExportSkeletonsHelpPrintsUsageAndMakesNoFolder) {
    const Outcome o = RunCommand("cd " + dir.string() + " && " + RT_EXPORT_SKELETONS + " --help");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("usage: export_skeletons"), std::string::npos) << o.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "--help"));
}

// Offline the menu's card still opens its mini-game, and the level's events are not sent; the same run
// online sends them, so the check can tell the two apart.
TEST_F(RunTest, OfflineACardStillOpensItsGameAndTheLevelIsNotReported) {
    for (const bool offline : {true, false}) {
        const Outcome o = RunCommand(
            Game(std::string("--headless --minigame laundry --seconds 9") + (offline ? " --offline" : ""),
                 dir / (offline ? "offline" : "online")));
        EXPECT_EQ(o.status, 0) << o.output;
        EXPECT_NE(o.output.find("Opened the mini-game laundry"), std::string::npos) << o.output;
        EXPECT_EQ(o.output.find("level_start") == std::string::npos, offline) << o.output;
    }
}
