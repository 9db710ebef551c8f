/*
 * Runs start-up in two halves. Start does the immediate set-up, begins the dependency check and
 * launches WaitForCheck, which suspends until the shared CheckState is marked done, then preloads
 * analytics and changes scene. Without a service, Start fills in the state itself, so the routine
 * runs the same way.
 */
#include "game/shell/FirstSceneInit.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "game/analytics/GAManager.h"
#include "game/framework/DDOL.h"

namespace Veko::Common {

void FirstSceneInit::Start() {
    Engine::Application::SetTargetFrameRate(60);
    DDOL::Instance();
    onSetup.Invoke();
    // The engine has no usage reporting of its own to switch off: nothing leaves the device unless the
    // game's analytics service sends it.
    std::shared_ptr<CheckState> check = check_;
    if (Analytics::Service* service = GAManager::Service()) {
        service->CheckDependencies([check](Analytics::DependencyStatus status) {
            // The status goes in before the flag is raised: WaitForCheck reads it once it sees
            // done, and could otherwise pick up the initial 0.
            check->status = static_cast<int>(status);
            check->done = true;
        });
    } else {
        check->status = static_cast<int>(Analytics::DependencyStatus::Unavailable);
        check->done = true;
    }
    StartRoutine(WaitForCheck());
}

Engine::Routine FirstSceneInit::WaitForCheck() {
    std::shared_ptr<CheckState> check = check_;
    auto finished = [check] { return check->done.load(); };
    co_await Engine::Until(finished);
    const auto status = static_cast<Analytics::DependencyStatus>(check->status.load());
    Engine::Log::Info(std::string("Analytics dependency status: ") + Analytics::ToString(status));
    // A failed check is only logged; the preload and scene change still follow.
    if (status != Analytics::DependencyStatus::Available) {
        Engine::Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                           Analytics::ToString(status));
    }
    GAManager::Instance()->Preload();
    if (!nextScene.empty()) Engine::World::Current()->LoadScene(nextScene);
}

}  // namespace Veko::Common
