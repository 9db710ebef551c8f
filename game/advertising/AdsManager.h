// AdsManager: the advertising host the game's breaks go through. This build shows no adverts: an
// interstitial break ends at once, its callback running exactly once on the next frame, so every caller's
// flow goes on as if a break had been skipped. Persistent; created on first use.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "game/framework/Singleton.h"

class AdsManager : public SingletonFreeAlive<AdsManager> {
public:
    // Moves the manager under `parent` (the bootstrap node) and readies it; called once at start-up.
    void Preload(Engine::Node* parent);
    // Asks for an interstitial break. `callback` runs exactly once, on the next frame (no advert is shown
    // in this build); `onFail` is never called then.
    void ShowInterstitial(Engine::Action<> callback, Engine::Action<> onFail = nullptr);
    bool Preloaded() const { return preloaded_; }

protected:
    void OnDestroy() override;  // a break still pending ends now, so no caller waits for ever

private:
    Engine::Routine EndBreak();
    std::vector<Engine::Action<>> pending_;
    bool preloaded_ = false;
};

// Keeps the advertising host alive across scenes and preloads it at start-up.
class Bootstrap : public Engine::Component {
public:
    bool preloadAds = true;

protected:
    void Awake() override;
};
