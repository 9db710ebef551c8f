/*
 * Ties a data store's save function to the persistent host's pause and quit events, and logs how
 * loading and saving went. The ids kept by Subscribe let Unsubscribe remove exactly those two
 * listeners.
 */
#include "game/framework/MyLocalData.h"

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "game/framework/DDOL.h"

namespace Veko::BinaryData {

void LogMissingStoreAsset() {
    Engine::Log::Error(
        "The data asset \"Data manager\" is missing: local data can be neither loaded nor saved");
}

void LogSave(bool saved) {
    if (saved) {
        Engine::Log::Info("Save data");
    } else {
        Engine::Log::Error("Local data could not be saved");
    }
}

namespace detail {

void StoreHooks::Subscribe(std::function<void()> save) {
    // Drops earlier listeners first, so subscribing again does not save twice per event.
    Unsubscribe();
    Common::DDOL* host = Common::DDOL::Instance();
    // Without a host nothing is hooked up, and only explicit saves write the record.
    if (host == nullptr) return;
    host_ = host;
    pauseId_ = host->OnApplicationPauseE.Add([save](bool pause) {
        Engine::Log::Info(Engine::Format("local data {0}", pause));
        // Returning from a pause is logged but does not save.
        if (pause) save();
    });
    quitId_ = host->OnApplicationQuitE.Add(save);
}

void StoreHooks::Unsubscribe() {
    if (Common::DDOL* host = host_.Get()) {
        host->OnApplicationPauseE.Remove(pauseId_);
        host->OnApplicationQuitE.Remove(quitId_);
    }
    host_.Reset();
}

}  // namespace detail
}  // namespace Veko::BinaryData
