/*
 * Gives each test an engine of its own: the TestWorld constructor wipes process-wide state, fixes
 * the random seed, points the platform at an empty folder and only then creates the world, the
 * input driver and the child, each built on the ones before. RunUntil and Find work on that world
 * while the test runs, LogRecorder gathers lines through a log sink, and the destructor takes it
 * all down in reverse.
 */
#include "tests/support/TestWorld.h"

#include <unistd.h>
#include <atomic>
#include <string>

#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProcessState.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

namespace Testing {

ScreenRestorer::~ScreenRestorer() {
    Engine::Screen::SetSize(1280, 720);
}

Engine::Rect ScreenInWorld() {
    const Engine::Vec3 low = Engine::Camera::ScreenToWorld({0, 0});
    const Engine::Vec3 high = Engine::Camera::ScreenToWorld(
        {static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

::testing::AssertionResult Covers(const Engine::Rect& outer, const Engine::Rect& inner) {
    auto text = [](const Engine::Rect& r) {
        return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") to (" + std::to_string(r.XMax()) +
               ", " + std::to_string(r.YMax()) + ")";
    };
    if (outer.x <= inner.x && outer.y <= inner.y && outer.XMax() >= inner.XMax() &&
        outer.YMax() >= inner.YMax())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(outer) << " does not cover " << text(inner);
}

LogRecorder::LogRecorder() {
    // The sink holds `this`, so it has to be removed before the recorder goes, or a later log line
    // would be written into a dead vector.
    token_ = Engine::Log::AddSink([this](const Engine::LogLine& line) { lines_.push_back(line); });
}
LogRecorder::~LogRecorder() {
    Engine::Log::RemoveSink(token_);
}

int LogRecorder::Count(Engine::LogLevel level, const std::string& text) const {
    int n = 0;
    for (const auto& line : lines_)
        n += (line.level == level && line.text.find(text) != std::string::npos) ? 1 : 0;
    return n;
}

int LogRecorder::Count(const std::string& text) const {
    int n = 0;
    for (const auto& line : lines_) n += line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

TestWorld::TestWorld() {
    static std::atomic<int> counter{0};
    Engine::Log::SetEcho(false);
    Engine::ProcessState::ResetAll();
    Engine::Resources::Clear();
    Engine::AssetLoader::Clear();
    Engine::Random::Seed(1234);
    // The process id keeps test processes running side by side apart and the counter keeps worlds
    // within one process apart; a folder left by an earlier process with the same id is emptied
    // first.
    dataDir_ = std::filesystem::temp_directory_path() /
               ("rt-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    Engine::Platform::SetDataDirectory(dataDir_);
    world_ = std::make_unique<Engine::World>(Engine::WorldConfig{true, 1.0f / 60.0f});
    input_ = std::make_unique<InputDriver>(*world_);
    child_ = std::make_unique<Child>(*world_, *input_);
}

bool TestWorld::RunUntil(const std::function<bool()>& done, double limit) {
    const double end = Now() + limit;
    while (!done()) {
        // Checked after `done`, so a condition met on the very last frame still counts.
        if (Now() > end) return false;
        Step();
    }
    return true;
}

Engine::Node* TestWorld::Find(const std::string& path) {
    const size_t slash = path.find('/');
    for (Engine::Scene* scene : world_->LoadedScenes()) {
        for (Engine::Node* root : scene->Roots()) {
            if (root->IsDestroyed() || root->name != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return root;
            // A miss goes on to the next root, as several roots may share a name.
            if (Engine::Node* n = root->Find(path.substr(slash + 1))) return n;
        }
    }
    return nullptr;
}

TestWorld::~TestWorld() {
    child_.reset();
    input_.reset();
    world_.reset();
    Engine::ProcessState::ResetAll();
    // The error code keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

}  // namespace Testing
