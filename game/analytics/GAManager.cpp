/*
 * Loads the settings asset on first access, keeps it beside the current service in one
 * process-wide state, and passes events on only if the manager is not inert, sendTracking is set
 * and a service exists. Asset and service may arrive in either order: whichever comes second turns
 * collection on.
 */
#include "game/analytics/GAManager.h"

#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"
#include "game/shell/GameData.h"

namespace {
struct State {
    std::shared_ptr<GAManager> instance;
    std::shared_ptr<Analytics::Service> service;
    bool registered = false;
};
State& GA() {
    static State state;
    if (!state.registered) {
        state.registered = true;
        // The flag is cleared last: the next GA() call after that registers the hook again, so
        // clearing it earlier would make the hook re-register itself while resetting.
        Engine::ProcessState::OnReset([] {
            GA().instance.reset();
            GA().service.reset();
            GA().registered = false;
        });
    }
    return state;
}
}  // namespace

GAManager* GAManager::Instance() {
    State& state = GA();
    if (!state.instance) {
        state.instance = Veko::Common::LoadSource::LoadObject<GAManager>(AssetName);
        if (!state.instance) {
            Engine::Log::Error(std::string("The analytics settings asset \"") + AssetName + "\" is missing");
            // The inert manager is stored like a loaded asset, so later calls return it without
            // loading or logging again until a reset.
            state.instance = std::make_shared<GAManager>();
            state.instance->inert_ = true;
            state.instance->debug = false;
            state.instance->sendTracking = false;
        } else if (state.service) {
            state.service->SetCollectionEnabled(true);
        }
    }
    return state.instance.get();
}

void GAManager::SetService(std::shared_ptr<Analytics::Service> service) {
    GA().service = std::move(service);
    if (GA().instance && !GA().instance->inert_ && GA().service) GA().service->SetCollectionEnabled(true);
}

Analytics::Service* GAManager::Service() {
    return GA().service.get();
}

void GAManager::LogEvent(const std::string& name, const std::vector<Analytics::Parameter>& parameters) {
    if (inert_) return;
    if (debug) Engine::Log::Info("<color=yellow>GA log:</color> " + name);
    if (sendTracking && GA().service) GA().service->LogEvent(name, parameters);
}

void GAManager::LogEvent(const std::string& name, const Analytics::Parameter& parameter) {
    if (parameter.first.empty()) {
        // Naming the vector type selects the list overload; a bare {} would be ambiguous between
        // the two.
        LogEvent(name, std::vector<Analytics::Parameter>{});
    } else {
        LogEvent(name, std::vector<Analytics::Parameter>{parameter});
    }
}

void GAManager::SetUserProperties(const std::string& name, const std::string& property) {
    if (inert_) return;
    if (debug) Engine::Log::Info("<color=blue>GA properties:</color> " + name + "_" + property);
    if (sendTracking && GA().service) GA().service->SetUserProperty(name, property);
}
