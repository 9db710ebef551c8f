// The local data stores: the game's (MyLocalData, holding MyData) and the framework's sample
// (DataManagerSample, holding LocalData). Each is the data asset "Data manager"; the first access loads
// its record from the data file, and the record is saved on going to the background and on quit.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/resources/Resources.h"
#include "game/framework/BinaryData.h"

namespace Veko::Common {
class DDOL;
}

namespace Veko::BinaryData {

namespace detail {
// What both stores share: the pause and quit subscriptions on the persistent host.
class StoreHooks {
protected:
    void Subscribe(std::function<void()> save);
    void Unsubscribe();

private:
    Engine::Ref<Common::DDOL> host_;
    uint64_t pauseId_ = 0;
    uint64_t quitId_ = 0;
};
}  // namespace detail

template <class Self, class Record>
class LocalDataStore : public Engine::Asset, protected detail::StoreHooks {
public:
    static constexpr const char* fileNameSO = "Data manager";

    // The store, set up on first use; nullptr (logged) when the asset "Data manager" is missing.
    static Self* Instance() {
        if (!instance) Setup();
        return instance.get();
    }
    Record& LocalData() { return localData; }
    // Writes the record, then logs "Save data"; when the file could not be written it logs that instead
    // and returns false, so a lost save never reads as a saved one.
    bool SaveLocalData();

    std::string dataFileName = "data.veko";
    Record localData;

private:
    static void Setup();
    static inline std::shared_ptr<Self> instance;
};

class MyLocalData : public LocalDataStore<MyLocalData, MyData> {};
class DataManagerSample : public LocalDataStore<DataManagerSample, Veko::BinaryData::LocalData> {};

void LogMissingStoreAsset();
void LogSave(bool saved);

}  // namespace Veko::BinaryData

#include "engine/platform/ProcessState.h"
#include "game/framework/BinaryDataManager.h"

namespace Veko::BinaryData {

template <class Self, class Record>
bool LocalDataStore<Self, Record>::SaveLocalData() {
    const bool saved = BinaryDataManager::SaveData(localData, dataFileName);
    LogSave(saved);
    return saved;
}

template <class Self, class Record>
void LocalDataStore<Self, Record>::Setup() {
    std::shared_ptr<Self> store = Engine::Resources::Load<Self>(fileNameSO);
    if (!store) {
        LogMissingStoreAsset();
        return;
    }
    instance = store;
    Engine::ProcessState::OnReset([] {
        if (instance) instance->Unsubscribe();
        instance.reset();
    });
    store->localData = BinaryDataManager::LoadData<Record>(store->dataFileName);
    store->Subscribe([] {
        if (instance) instance->SaveLocalData();
    });
}

}  // namespace Veko::BinaryData
