// FirstSceneInit: brings the game up in the scene opened at launch. Sets the frame rate, creates the
// persistent host, raises the scene's set-up listeners, waits for the analytics service's start-up check
// (which may finish on a worker thread) and then loads the next scene.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Veko::Common {

class FirstSceneInit : public Engine::Component {
public:
    std::string nextScene;  // the scene to load once start-up is done; empty: none
    Engine::Event<>& OnSetup() { return onSetup; }
    bool IsDone() const { return check_->done.load(); }

    Engine::Event<> onSetup;

protected:
    void Start() override;

private:
    // Shared with the check's completion, which may outlive this component and runs on another thread:
    // it only stores the status and raises the flag; the main thread logs.
    struct CheckState {
        std::atomic<bool> done{false};
        std::atomic<int> status{0};
    };
    Engine::Routine WaitForCheck();

    std::shared_ptr<CheckState> check_ = std::make_shared<CheckState>();
};

}  // namespace Veko::Common
