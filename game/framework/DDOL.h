// DDOL: the one persistent host node. Managers hang their own persistent nodes under it, and it relays
// the application's pause, quit and per-frame notifications to whoever subscribes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Veko::Common {

class DDOL : public Engine::Component {
public:
    // Creates the host on first use.
    static DDOL* Instance();
    static void Setup();
    // Does nothing; DDOL::Instance()->Preload() only forces the host's creation.
    void Preload() {}

    Engine::Event<bool> OnApplicationPauseE;  // true when going to the background
    Engine::Event<> OnApplicationQuitE;
    Engine::Event<> OnUpdateE;  // once each frame

protected:
    void Update() override { OnUpdateE.Invoke(); }
    void OnApplicationPause(bool paused) override { OnApplicationPauseE.Invoke(paused); }
    void OnApplicationQuit() override { OnApplicationQuitE.Invoke(); }

private:
    static inline Engine::Ref<DDOL> _instance;
};

}  // namespace Veko::Common
