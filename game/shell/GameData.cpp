#include "game/shell/GameData.h"

#include "game/framework/CoroutineManager.h"

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

Engine::Task LoadData::Start(Engine::AssetHandle handle,
                             Engine::Action<const std::shared_ptr<Engine::Asset>&> delivered) {
    Engine::Task task = Engine::Task::Pending();
    std::erase_if(pending_, [](const Engine::Task& t) { return t.IsDone(); });
    pending_.push_back(task);
    // The wait runs on the persistent manager: the loader works for a hidden owner too (a mini-game panel
    // loads its data while it is still deactivated behind the curtain).
    Engine::Component* host = CoroutineManager::Instance();
    if (host == nullptr ||
        !host->StartRoutine(LoadRoutine(this, std::move(handle), task, std::move(delivered)))) {
        Engine::Log::Error("Failed to load data with key:" + namePath);
        task.Complete();
    }
    return task;
}

Engine::Routine LoadData::LoadRoutine(Engine::Ref<LoadData> self, Engine::AssetHandle handle,
                                      Engine::Task task,
                                      Engine::Action<const std::shared_ptr<Engine::Asset>&> delivered) {
    auto loaded = [handle] { return handle->isDone; };
    co_await Engine::Until(loaded);
    // An owner destroyed meanwhile has completed the task already and takes nothing.
    if (!self) co_return;
    if (handle->succeeded) {
        self->HandleLoaded = handle;
        if (delivered) delivered(handle->asset);
    } else {
        Engine::Log::Error("Failed to load data with key:" + self->namePath);
    }
    Engine::Log::Info("LoadData_____________________________" + Engine::Format("{0}", handle->isDone) +
                      "____" + (handle->asset ? handle->asset->name : std::string()) + "_________________");
    task.Complete();
}

void LoadData::RealseHandle() {
    if (!HandleLoaded) return;
    Engine::Log::Info("RealseData_____________________________" +
                      (HandleLoaded->asset ? HandleLoaded->asset->name : std::string()) +
                      "_________________");
    Engine::AssetLoader::Release(HandleLoaded);
    HandleLoaded.reset();
}

void LoadData::OnDestroy() {
    for (Engine::Task& task : pending_) task.Complete();
    pending_.clear();
    // However its owner goes, the asset goes with it.
    RealseHandle();
}

Engine::Task ResourceData::LoadData() {
    ::LoadData* loader = InGameDataLoad.Get();
    if (loader == nullptr) {
        Engine::Log::Error("Failed to load data with key:");
        return Engine::Task::Completed();
    }
    Engine::Ref<ResourceData> self = this;
    return loader->LoadAssestData<InGameDataSO>([self](std::shared_ptr<InGameDataSO> asset) {
        if (ResourceData* data = self.Get()) data->dataSo = std::move(asset);
    });
}
