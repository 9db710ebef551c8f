// A child process saves the sticker file in a loop and is killed with SIGKILL at random moments; after
// each kill the file must load, holding every sticker of the last save the child saw complete.
// RT_KILL_RUNS sets the number of kills (default 40).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "game/framework/BinaryDataManager.h"
#include "tests/support/TestWorld.h"

using Veko::BinaryData::BinaryDataManager;
using Veko::BinaryData::MyData;

namespace {

// Each child continues from the file: it reports how many stickers it loaded (it is ready), then
// appends the next sticker ids and reports each completed save.
[[noreturn]] void SaveForever(int reportFd) {
    MyData d = BinaryDataManager::LoadData<MyData>("data.veko");
    int next = static_cast<int>(d.listStickerOwner.size());
    int32_t ready = next;
    if (write(reportFd, &ready, sizeof ready) != sizeof ready) _exit(4);
    for (;;) {
        d.listStickerOwner.push_back(next++);
        if (!BinaryDataManager::SaveData(d, "data.veko")) _exit(3);
        int32_t saved = next;
        if (write(reportFd, &saved, sizeof saved) != sizeof saved) _exit(4);
    }
}

int KillRuns() {
    const char* env = std::getenv("RT_KILL_RUNS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 40;
}

}  // namespace

class CrashSafetyTest : public Testing::TestWorld {};

TEST_F(CrashSafetyTest, AKilledSaveLeavesTheLastCompletedSaveLoadable) {
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> pauseMicros(0, 3000);
    const int runs = KillRuns();
    int lastReported = 0;
    int killsAfterASave = 0;
    for (int run = 0; run < runs; ++run) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(fds[1]);
        }
        close(fds[1]);
        int32_t saved = 0;
        ASSERT_EQ(read(fds[0], &saved, sizeof saved), static_cast<ssize_t>(sizeof saved))
            << "the child never started";
        // Every other run first waits for one completed save, so a loaded machine (slow saves) still
        // gives kills that land after a save; the random pause then lands inside a later save.
        int reportedThisRun = 0;
        if (run % 2 == 1) {
            ASSERT_EQ(read(fds[0], &saved, sizeof saved), static_cast<ssize_t>(sizeof saved));
            reportedThisRun = saved;
        }
        usleep(static_cast<useconds_t>(pauseMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: status " << status;

        while (read(fds[0], &saved, sizeof saved) == sizeof saved) reportedThisRun = saved;
        close(fds[0]);
        if (reportedThisRun > 0) {
            lastReported = reportedThisRun;
            ++killsAfterASave;
        }

        log.Clear();
        MyData d = BinaryDataManager::LoadData<MyData>("data.veko");
        ASSERT_EQ(log.Count(Engine::LogLevel::Error, ""), 0) << "run " << run << ": the file did not load";
        ASSERT_FALSE(std::filesystem::exists(DataDir() / "data.veko.corrupt")) << "run " << run;
        // The save after the last report may have completed too; none before it may be missing.
        ASSERT_GE(static_cast<int>(d.listStickerOwner.size()), lastReported) << "run " << run;
        for (size_t i = 0; i < d.listStickerOwner.size(); ++i)
            ASSERT_EQ(d.listStickerOwner[i], static_cast<int>(i));
        lastReported = static_cast<int>(d.listStickerOwner.size());
    }
    std::printf("kills: %d, of which after at least one completed save: %d; stickers at the end: %d\n", runs,
                killsAfterASave, lastReported);
    EXPECT_GT(killsAfterASave, runs / 8) << "too few kills landed after a save to test anything";
}
