/*
 * Boots the start-up component and checks that it runs its set-up once, waits for the analytics
 * dependency check, and then loads the scene named in nextScene. SetUp registers a one-node
 * Loading scene and the GAManager asset; each test installs its service with GAManager::SetService
 * before Boot creates the component. SlowService keeps the check open until the test ends it, so
 * the waiting state can be observed before the scene changes.
 */
#include <gtest/gtest.h>

#include <thread>

#include "game/analytics/GAManager.h"
#include "game/framework/DDOL.h"
#include "game/shell/FirstSceneInit.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Veko::Common::FirstSceneInit;

namespace {
// Finishes its check on a worker thread, some frames after it was asked, as a real service would.
class SlowService : public Testing::RecordingAnalytics {
public:
    void CheckDependencies(std::function<void(Analytics::DependencyStatus)> done) override {
        pendingDone = std::move(done);
    }
    // CheckDependencies must have stored its callback first: calling an empty std::function
    // throws, and an exception that leaves the thread ends the program. The join makes sure the
    // callback has returned before the test goes on.
    void FinishOnWorker(Analytics::DependencyStatus s) {
        std::thread([this, s] { pendingDone(s); }).join();
    }
    std::function<void(Analytics::DependencyStatus)> pendingDone;
};
}  // namespace

class FirstSceneInitTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        world().RegisterScene("Loading", [](Scene&) { Node::Create("loading-root"); });
        Resources::Register(GAManager::AssetName, [] { return std::make_shared<GAManager>(); });
    }
    FirstSceneInit* Boot() {
        auto* init = Node::Create("init")->AddComponent<FirstSceneInit>();
        init->nextScene = "Loading";
        return init;
    }
};

TEST_F(FirstSceneInitTest, WaitsForTheAnalyticsCheckThenLoadsTheNextScene) {
    auto service = std::make_shared<SlowService>();
    GAManager::SetService(service);
    int setups = 0;
    Boot()->onSetup.Add([&] { ++setups; });
    RunFrames(5);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(world().PersistentScene()->Roots().size(), 1u);  // DDOL
    EXPECT_EQ(world().ActiveScene()->Name(), "Untitled");      // still waiting
    service->FinishOnWorker(Analytics::DependencyStatus::Available);
    RunFrames(2);
    EXPECT_EQ(world().ActiveScene()->Name(), "Loading");
    EXPECT_EQ(log.Count(LogLevel::Log, "Analytics dependency status: Available"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "analytics"), 0);
}

TEST_F(FirstSceneInitTest, AFailedCheckIsLoggedAsAnErrorAndStartUpGoesOn) {
    auto service = std::make_shared<SlowService>();
    GAManager::SetService(service);
    Boot();
    Step();
    service->FinishOnWorker(Analytics::DependencyStatus::Unavailable);
    RunFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Error, "Could not resolve all analytics dependencies: Unavailable"), 1);
    EXPECT_EQ(world().ActiveScene()->Name(), "Loading");
}

TEST_F(FirstSceneInitTest, AnEmptyNextSceneStaysPut) {
    GAManager::SetService(std::make_shared<Testing::RecordingAnalytics>());
    // Boot fills in Loading, so the name is cleared before any frame is stepped. With no scene to
    // load, the active one stays.
    Boot()->nextScene.clear();
    RunFrames(3);
    EXPECT_EQ(world().ActiveScene()->Name(), "Untitled");
}
