// FileLib's asynchronous file functions and its picture conversions.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/Node.h"
#include "engine/render/Texture.h"
#include "game/framework/FileLib.h"
#include "tests/support/TestWorld.h"

using Veko::Common::FileLib;

namespace {

class FileLibTest : public Testing::TestWorld {
protected:
    // Waits (in real time, bounded at 10 s) for the file worker.
    template <class Task>
    void Wait(const Task& task) {
        // A steady clock keeps the limit correct when the system time is changed during the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!task.IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A fatal assertion in a helper leaves only the helper: after a timeout the test records a
        // failure but carries on behind the call.
        ASSERT_TRUE(task.IsDone());
    }
};

// A 3 x 2 picture whose every pixel differs, rows top down: (x * 80, y * 120, 7, 255 - x).
Engine::SpritePtr Gradient() {
    Engine::TexturePtr t = Engine::Texture::Create(3, 2, "Gradient");
    SDL_Surface* s = t->Surface();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Rows are stepped by pitch, since a surface may pad them beyond width times 4. Pixel
            // (2, 1) starts at pitch + 8.
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<uint8_t>(x * 80);
            p[1] = static_cast<uint8_t>(y * 120);
            p[2] = 7;
            // Alpha runs 255, 254, 253, so a conversion that dropped or flattened it would show.
            p[3] = static_cast<uint8_t>(255 - x);
        }
    return Engine::Sprites::FromTexture(t, "Gradient");
}

}  // namespace

TEST_F(FileLibTest, AsyncOperationsRunInTheOrderAsked) {
    // Queued back to back without waiting: the load must see the second save, not the first or none.
    auto first = FileLib::SaveFileOnDiskAsync("saves/slot.bin", {1, 2, 3});
    // Shorter than the first save, so a byte left over from {1, 2, 3} would show in the load.
    auto second = FileLib::SaveFileOnDiskAsync("saves/slot.bin", {9, 8});
    auto load = FileLib::LoadFileOnDiskAsync("saves/slot.bin");
    auto missing = FileLib::LoadFileOnDiskAsync("saves/none.bin");
    // Waiting for the last request is enough: if operations run in order, the three before it are
    // finished too, which the next line checks.
    Wait(missing);
    ASSERT_TRUE(first.IsDone() && second.IsDone() && load.IsDone());
    EXPECT_TRUE(first.Result());
    EXPECT_TRUE(second.Result());
    EXPECT_EQ(load.Result(), (std::vector<uint8_t>{9, 8}));
    // A missing file still completes its task; the result is an empty optional.
    EXPECT_FALSE(missing.Result().has_value());
    EXPECT_EQ(FileLib::LoadFileOnDisk("saves/slot.bin"), (std::vector<uint8_t>{9, 8}));
}

TEST_F(FileLibTest, AsyncPathsOutsideTheDataDirectoryAreRefusedAtOnce) {
    auto save = FileLib::SaveFileOnDiskAsync("../outside.bin", {1});
    auto load = FileLib::LoadFileOnDiskAsync("/etc/hostname");
    // There is no Wait here on purpose: a refused path must give a task that is already done when
    // the call returns.
    EXPECT_TRUE(save.IsDone());
    EXPECT_FALSE(save.Result());
    EXPECT_TRUE(load.IsDone());
    EXPECT_FALSE(load.Result().has_value());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Refused a path"), 2);
    EXPECT_FALSE(std::filesystem::exists(DataDir().parent_path() / "outside.bin"));
}

TEST_F(FileLibTest, ARoutineAwaitsALoad) {
    FileLib::SaveFileOnDisk("note.txt", {'h', 'i'});
    struct Host : Engine::Component {};
    auto* host = Engine::Node::Create("Host")->AddComponent<Host>();
    std::optional<std::vector<uint8_t>> got;
    // The lambda captures nothing and takes the output as a parameter. A coroutine keeps its
    // parameters in its own frame, while captures would stay in this temporary closure, which is
    // gone after the statement although the routine is still suspended.
    host->StartRoutine([](std::optional<std::vector<uint8_t>>& out) -> Engine::Routine {
        auto task = FileLib::LoadFileOnDiskAsync("note.txt");
        co_await task;
        out = task.Result();
    }(got));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Step advances the routine, and the sleep gives the file worker real time. If the load never
    // finishes, got stays empty and the comparison below fails.
    while (!got && std::chrono::steady_clock::now() < deadline) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, (std::vector<uint8_t>{'h', 'i'}));
}

TEST_F(FileLibTest, APictureSurvivesTheTripThroughPngBytes) {
    const std::vector<uint8_t> png = FileLib::ConvertSpriteToBytes(Gradient());
    // A PNG signature alone takes 8 bytes. Stopping here also keeps the begin() + 4 below within
    // the vector.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 4),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));

    Engine::SpritePtr back = FileLib::ConvertBytesToSprite(png);
    ASSERT_TRUE(back && back->texture);
    EXPECT_EQ(back->PixelSize(), (Engine::Vec2{3, 2}));
    EXPECT_EQ(back->pivot, (Engine::Vec2{0, 0}));
    const SDL_Surface* s = back->texture->Surface();
    // Exact equality is fair because PNG is lossless; differing rows and columns would reveal a
    // flipped or mirrored picture.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            EXPECT_EQ(p[0], x * 80);
            EXPECT_EQ(p[1], y * 120);
            EXPECT_EQ(p[2], 7);
            EXPECT_EQ(p[3], 255 - x);
        }
}

TEST_F(FileLibTest, BytesThatAreNoPictureGiveNoneAndALogLine) {
    EXPECT_EQ(FileLib::ConvertBytesToSprite({'n', 'o', 't', ' ', 'p', 'n', 'g'}), nullptr);
    EXPECT_EQ(FileLib::ConvertBytesToSprite({}), nullptr);
    EXPECT_TRUE(FileLib::ConvertSpriteToBytes(nullptr).empty());
    // One line for each of the three calls: unreadable bytes, no bytes and a null sprite.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[FileLib]"), 3);
}
