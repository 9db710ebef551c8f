#include "game/shell/GameData.h"

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

Engine::Task LoadData::Start(Engine::AssetHandle handle,
                             Engine::Action<const std::shared_ptr<Engine::Asset>&> delivered) {
    Engine::Task task = Engine::Task::Pending();
    pending_ = task;
    if (!StartRoutine(LoadRoutine(std::move(handle), task, std::move(delivered)))) {
        // An inactive owner cannot wait; report the failure and let the caller go on.
        Engine::Log::Error("Failed to load data with key:" + namePath);
        task.Complete();
    }
    return task;
}

Engine::Routine LoadData::LoadRoutine(Engine::AssetHandle handle, Engine::Task task,
                                      Engine::Action<const std::shared_ptr<Engine::Asset>&> delivered) {
    auto loaded = [handle] { return handle->isDone; };
    co_await Engine::Until(loaded);
    if (handle->succeeded) {
        HandleLoaded = handle;
        if (delivered) delivered(handle->asset);
    } else {
        Engine::Log::Error("Failed to load data with key:" + namePath);
    }
    Engine::Log::Info("LoadData_____________________________" + Engine::Format("{0}", handle->isDone) + "____" +
                      (handle->asset ? handle->asset->name : std::string()) + "_________________");
    task.Complete();
}

void LoadData::RealseHandle() {
    if (!HandleLoaded) return;
    Engine::Log::Info("RealseData_____________________________" +
                      (HandleLoaded->asset ? HandleLoaded->asset->name : std::string()) + "_________________");
    Engine::AssetLoader::Release(HandleLoaded);
    HandleLoaded.reset();
}

void LoadData::OnDestroy() { pending_.Complete(); }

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
