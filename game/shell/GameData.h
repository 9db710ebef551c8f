// The game's data assets and how they are loaded: LoadSource for the small fixed assets (synchronous, by
// resource path), LoadData for content assets (asynchronous, by key, released when the owner is done),
// and ResourceData, which loads the sticker catalogue during the loading screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/resources/Resources.h"
#include "game/framework/Singleton.h"

namespace Veko::Common {

class LoadSource {
public:
    // A list of pictures, by name.
    struct SpriteArr {
        std::vector<std::string> spriteArr;
    };

    // The asset of type T at resource `path`, or nullptr.
    template <class T>
    static std::shared_ptr<T> LoadObject(const std::string& path) {
        return Engine::Resources::Load<T>(path);
    }
};

}  // namespace Veko::Common

// One sticker of the catalogue; its id is its position in the catalogue. Pictures are named.
struct StickerHolder {
    std::string Sticker;
    std::string StickerMedal;
};

// The game-wide data asset: the sticker catalogue, in id order.
class InGameDataSO : public Engine::Asset {
public:
    std::vector<StickerHolder> StickerList;
};

// Loads one content asset by key for its owner, and releases it when the owner is done.
class LoadData : public Engine::Component {
public:
    std::string namePath;              // the key of the asset to load
    std::string assetReference;        // the same asset as the scene refers to it; not used for loading
    Engine::AssetHandle HandleLoaded;  // the last successful load; empty until then

    // Loads the asset with key `namePath` as a T without blocking the frame loop, calls OndataLoad with it
    // on success, and completes the returned task in every case (a failed load logs an error). A
    // component that has loaded once completes at once and does not call OndataLoad again.
    template <class T>
    Engine::Task LoadAssestData(Engine::Action<std::shared_ptr<T>> OndataLoad = nullptr);

    // Releases the loaded asset; does nothing before a load.
    void RealseHandle();

protected:
    // An owner destroyed mid-load must not leave its waiters waiting for ever; a loaded asset is released.
    void OnDestroy() override;

private:
    static Engine::Routine LoadRoutine(Engine::Ref<LoadData> self, Engine::AssetHandle handle,
                                       Engine::Task task,
                                       Engine::Action<const std::shared_ptr<Engine::Asset>&> delivered);
    Engine::Task Start(Engine::AssetHandle handle,
                       Engine::Action<const std::shared_ptr<Engine::Asset>&> delivered);

    std::vector<Engine::Task> pending_;  // the loads in flight; each completes when its owner dies
};

template <class T>
Engine::Task LoadData::LoadAssestData(Engine::Action<std::shared_ptr<T>> OndataLoad) {
    if (HandleLoaded && HandleLoaded->isDone) return Engine::Task::Completed();
    auto deliver = [OndataLoad](const std::shared_ptr<Engine::Asset>& asset) {
        if (OndataLoad) OndataLoad(std::dynamic_pointer_cast<T>(asset));
    };
    return Start(Engine::AssetLoader::LoadAsync<T>(namePath), deliver);
}

// Persistent; loads the sticker catalogue while the loading screen shows.
class ResourceData : public SingletonFreeAlive<ResourceData> {
public:
    Engine::Ref<::LoadData> InGameDataLoad;  // set in the scene
    std::shared_ptr<InGameDataSO> dataSo;

    const std::shared_ptr<InGameDataSO>& GameDataSO() const { return dataSo; }
    // Starts loading the catalogue; the task completes once it is loaded or has failed.
    Engine::Task LoadData();
    Engine::Task PreInit() { return LoadData(); }
};
