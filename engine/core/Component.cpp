/*
 * Implements the component calls that depend on the owning node and its world. Without either,
 * enabling just stores the flag, and routine calls do nothing or return an empty handle.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace Engine {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (node_ != nullptr && node_->world_ != nullptr) {
        node_->world_->TouchStructure();
        node_->world_->RefreshComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return !IsDestroyed() && enabled_ && node_ != nullptr && node_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    World* world = node_ ? node_->world_ : nullptr;
    if (world == nullptr) return {};
    // Remembered from the first routine on, so StopAllRoutines can skip the world's scheduler for
    // components that have not hosted one.
    hostsRoutines_ = true;
    return world->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (node_ && node_->world_) node_->world_->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (node_ && node_->world_ && hostsRoutines_) node_->world_->Routines().StopAllOf(this);
}

}  // namespace Engine
