#include "game/advertising/AdsManager.h"

void AdsManager::Preload(Engine::Node* parent) {
    if (parent != nullptr && !parent->IsDestroyed()) GetNode()->SetParent(parent, false);
    preloaded_ = true;
}

void AdsManager::ShowInterstitial(Engine::Action<> callback, Engine::Action<> onFail) {
    (void)onFail;
    pending_.push_back(std::move(callback));
    if (pending_.size() == 1) StartRoutine(EndBreak());
}

Engine::Routine AdsManager::EndBreak() {
    co_await Engine::NextFrame();
    // Callbacks may ask for another break; that one ends on the frame after.
    std::vector<Engine::Action<>> due;
    due.swap(pending_);
    for (auto& callback : due) {
        if (callback) callback();
    }
    if (!pending_.empty()) StartRoutine(EndBreak());
}

void AdsManager::OnDestroy() {
    std::vector<Engine::Action<>> due;
    due.swap(pending_);
    for (auto& callback : due) {
        if (callback) callback();
    }
    SingletonFreeAlive<AdsManager>::OnDestroy();
}

void Bootstrap::Awake() {
    Engine::DontDestroyOnLoad(GetNode());
    if (preloadAds) AdsManager::Instance()->Preload(GetNode());
}
