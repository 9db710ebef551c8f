// TestWorld: a headless world with a fixed frame time, a fresh data directory and a recorder of log
// lines. Tests advance simulated time; nothing sleeps.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"
#include "game/autoplay/ChildDriver.h"
#include "game/autoplay/InputDriver.h"

namespace Testing {

using Autoplay::Child;
using Autoplay::DragGesture;
using Autoplay::InputDriver;

// Gives the screen back its default size (1280 x 720) at the end of its scope, however the test ended:
// a test that sets other sizes holds one.
struct ScreenRestorer {
    ScreenRestorer() = default;
    ScreenRestorer(const ScreenRestorer&) = delete;
    ScreenRestorer& operator=(const ScreenRestorer&) = delete;
    ~ScreenRestorer();
};

// The screen's rectangle in world units.
Engine::Rect ScreenInWorld();
// Whether `outer` covers all of `inner`; the failure names both.
::testing::AssertionResult Covers(const Engine::Rect& outer, const Engine::Rect& inner);

class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<Engine::LogLine>& Lines() const { return lines_; }
    // How many lines at `level` contain `text`.
    int Count(Engine::LogLevel level, const std::string& text) const;
    int Count(const std::string& text) const;  // at any level
    void Clear() { lines_.clear(); }

private:
    uint64_t token_;
    std::vector<Engine::LogLine> lines_;
};

class TestWorld : public ::testing::Test {
protected:
    TestWorld();
    ~TestWorld() override;

    Engine::World& world() { return *world_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }

    // Runs frames until `seconds` of simulated time have passed.
    void RunFor(double seconds) { world_->RunFor(seconds); }
    void RunFrames(int frames) { world_->RunFrames(frames); }
    void Step() { world_->Step(); }
    double Now() const { return world_->Clock().time; }
    // Runs frame by frame until `done` holds; false after `limit` seconds of simulated time.
    bool RunUntil(const std::function<bool()>& done, double limit = 10);
    // The live node at `path`: a loaded scene's root name, then child names separated by '/'.
    Engine::Node* Find(const std::string& path);
    uint64_t Frame() const { return world_->Clock().frameCount; }

    // Touches played into the world (press, move, release, tap, drag).
    InputDriver& input() { return *input_; }
    // Gestures played like a child: tap, drag onto, scrub, spin, follow the tutorial hand.
    Child& child() { return *child_; }

    LogRecorder log;
    // Notes written by test components; it outlives the world, whose teardown may still write to it.
    std::vector<std::string> journal;

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<Engine::World> world_;
    std::unique_ptr<InputDriver> input_;
    std::unique_ptr<Child> child_;
};

}  // namespace Testing
