/*
 * Exercises loading an asset by key through LoadData, from the returned Task and the hand-over
 * callback to the release, and then ResourceData, which loads its catalogue through a LoadData of
 * its own. A test registers a factory under a key, makes a loader with that key, starts the load
 * and steps frames until the task is done. The last test awaits a Task in a coroutine.
 */
#include <gtest/gtest.h>

#include "game/shell/GameData.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
struct BathItemsSO : Asset {
    int items = 4;
};
}  // namespace

class GameDataTest : public Testing::TestWorld {
protected:
    LoadData* Loader(const std::string& key) {
        auto* l = Node::Create("panel")->AddComponent<LoadData>();
        l->namePath = key;
        return l;
    }
};

TEST_F(GameDataTest, ALoadHandsOverTheAssetOnceAndCompletesItsTask) {
    AssetLoader::Register("Bath", [] { return std::make_shared<BathItemsSO>(); });
    LoadData* loader = Loader("Bath");
    int delivered = 0;
    Task task = loader->LoadAssestData<BathItemsSO>([&](std::shared_ptr<BathItemsSO> a) {
        ++delivered;
        EXPECT_EQ(a->items, 4);
    });
    EXPECT_FALSE(task.IsDone());
    RunFrames(3);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(loader->HandleLoaded);
    EXPECT_EQ(log.Count(LogLevel::Log, "LoadData_____________________________True____Bath_________________"),
              1);
    // Loading again completes at once without handing the asset over again.
    Task again = loader->LoadAssestData<BathItemsSO>([&](std::shared_ptr<BathItemsSO>) { ++delivered; });
    EXPECT_TRUE(again.IsDone());
    RunFrames(3);
    EXPECT_EQ(delivered, 1);
}

TEST_F(GameDataTest, AFailedLoadLogsTheKeyAndStillCompletes) {
    LoadData* loader = Loader("Nope");
    bool called = false;
    // IsDone is true after a failure as well, so that a waiter is not stuck. The outcome has to be
    // read from HandleLoaded, or from whether the callback ran.
    Task task = loader->LoadAssestData<BathItemsSO>([&](std::shared_ptr<BathItemsSO>) { called = true; });
    RunFrames(3);
    EXPECT_TRUE(task.IsDone());
    EXPECT_FALSE(called);
    EXPECT_FALSE(loader->HandleLoaded);
    EXPECT_EQ(log.Count(LogLevel::Error, "Failed to load data with key:Nope"), 1);
}

TEST_F(GameDataTest, ReleaseLogsOnlyAfterALoadAndLetsTheLoaderDropTheAsset) {
    AssetLoader::Register("Bath", [] { return std::make_shared<BathItemsSO>(); });
    LoadData* loader = Loader("Bath");
    loader->RealseHandle();
    EXPECT_EQ(log.Count("RealseData"), 0);
    loader->LoadAssestData<BathItemsSO>();
    RunFrames(2);
    // The finished load counts as live until RealseHandle; the 0 below shows that the asset is
    // given up, not just that the release was logged.
    EXPECT_EQ(AssetLoader::LiveLoads("Bath"), 1);
    loader->RealseHandle();
    EXPECT_EQ(log.Count(LogLevel::Log, "RealseData_____________________________Bath_________________"), 1);
    EXPECT_EQ(AssetLoader::LiveLoads("Bath"), 0);
}

TEST_F(GameDataTest, AnOwnerDestroyedMidLoadDoesNotLeaveItsTaskWaiting) {
    AssetLoader::Register("Bath", [] { return std::make_shared<BathItemsSO>(); });
    // Ten frames of latency against the two stepped below: neither load can have finished by
    // itself, so the tasks can only be done because the owner was destroyed.
    AssetLoader::SetLatencyFrames(10);
    LoadData* loader = Loader("Bath");
    Task task = loader->LoadAssestData<BathItemsSO>();
    Task second = loader->LoadAssestData<BathItemsSO>();  // two loads in flight: each has a waiter
    Destroy(loader->GetNode());
    RunFrames(2);
    EXPECT_TRUE(task.IsDone());
    EXPECT_TRUE(second.IsDone());
}

TEST_F(GameDataTest, ResourceDataKeepsTheStickerCatalogue) {
    AssetLoader::Register("InGameData", [] {
        auto d = std::make_shared<InGameDataSO>();
        d->StickerList = {{"sticker_0", "medal_0"}, {"sticker_1", "medal_1"}};
        return d;
    });
    Node* node = Node::Create("ResourceData");
    auto* loader = node->AddComponent<LoadData>();
    loader->namePath = "InGameData";
    auto* data = node->AddComponent<ResourceData>();
    // ResourceData loads through this reference, so it has to be set before LoadData is called.
    data->InGameDataLoad = loader;
    Task task = ResourceData::Instance()->LoadData();
    RunFrames(2);
    EXPECT_TRUE(task.IsDone());
    ASSERT_NE(data->GameDataSO(), nullptr);
    EXPECT_EQ(data->GameDataSO()->StickerList[1].StickerMedal, "medal_1");
    EXPECT_TRUE(node->SurvivesSceneLoad());
}

TEST_F(GameDataTest, ATaskIsAwaitableInARoutine) {
    Task task = Task::Pending();
    bool resumed = false;
    // The task and the flag's address are passed as parameters because a coroutine copies those
    // into its frame. Captures would stay in the lambda object and be valid only as long as it
    // lives.
    auto body = [](Task t, bool* r) -> Routine {
        co_await t;
        *r = true;
    };
    Node::Create("n")->AddComponent<Component>()->StartRoutine(body(task, &resumed));
    RunFrames(2);
    EXPECT_FALSE(resumed);
    // Completing the task lets the routine continue; the flag is checked after one more step.
    task.Complete();
    Step();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(Task::Completed().IsDone());
}
