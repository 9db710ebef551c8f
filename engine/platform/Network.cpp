#include "engine/platform/Network.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Host.h"
#include "engine/platform/ProcessState.h"

namespace Engine {

namespace {
std::optional<bool>& ReachabilityOverride() {
    static std::optional<bool> value;
    return value;
}
}  // namespace

namespace {
// The last answer of the system, and when it was given (real seconds of the current world's clock).
struct Asked {
    bool answer = false;
    double at = 0;
    const World* world = nullptr;  // the clock it was read from; a new world asks again
};
Asked& LastAsked() {
    static Asked asked;
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset([] {
            LastAsked() = {};
            registered = false;
        });
    }
    return asked;
}
}  // namespace

bool Network::IsReachable() {
    if (ReachabilityOverride()) return *ReachabilityOverride();
    // The watch asks every fixed step; the system is asked at most about once a second of real time.
    const World* world = World::Current();
    Asked& last = LastAsked();
    const double now = world != nullptr ? Time::RealtimeSinceStartup() : 0;
    if (world != nullptr && last.world == world && now >= last.at && now - last.at < kAskSeconds) {
        return last.answer;
    }
    last = {AskSystem(), now, world};
    return last.answer;
}

bool Network::AskSystem() {
    return Host::NetworkUp();
}

void Network::SetReachabilityOverride(std::optional<bool> reachable) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset([] {
            ReachabilityOverride().reset();
            registered = false;
        });
    }
    ReachabilityOverride() = reachable;
    LastAsked() = {};  // without an override the system is asked afresh
}

}  // namespace Engine
