/*
 * Holds the callback of each requested break in one queue and runs the queue from a routine a
 * frame later. ShowInterstitial fills it, EndBreak empties it, and OnDestroy runs what is left.
 * Bootstrap finds or creates the manager at start-up.
 */
#include "game/advertising/AdsManager.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

void AdsManager::Preload(Engine::Node* parent) {
    if (parent != nullptr && !parent->IsDestroyed()) GetNode()->SetParent(parent, false);
    preloaded_ = true;
}

void AdsManager::ShowInterstitial(Engine::Action<> callback, Engine::Action<> onFail) {
    (void)onFail;
    pending_.push_back(std::move(callback));
    // Only the request that finds the queue empty starts a routine here: a second one in the same
    // frame makes the size 2 and shares the first one's EndBreak.
    if (pending_.size() == 1) StartRoutine(EndBreak());
}

Engine::Routine AdsManager::EndBreak() {
    co_await Engine::NextFrame();
    // Callbacks may ask for another break; that one ends on the frame after.
    std::vector<Engine::Action<>> due;
    // The loop walks a local list, so a callback that pushes onto pending_ cannot invalidate it.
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
    if (!preloadAds) return;
    // Made here, at start-up, rather than found missing on first use.
    AdsManager* ads = Engine::FindObjectOfType<AdsManager>();
    if (ads == nullptr) ads = Engine::Node::Create("AdsManager", GetNode())->AddComponent<AdsManager>();
    ads->Preload(GetNode());
}
