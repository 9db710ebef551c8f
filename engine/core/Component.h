// Components: behaviour attached to a node. The node owns its components; everyone else holds Ref<T>.
//
// Notifications, each at most once per transition:
//   Awake      when added to an active hierarchy, or when its node first becomes active;
//   OnEnable   when it becomes enabled and active in the hierarchy;
//   Start      once, before its first Update;
//   Update / FixedUpdate / LateUpdate   each frame / fixed step, while enabled and active;
//   OnDisable  when it stops being enabled and active (also before destruction);
//   OnDestroy  when destroyed, if it was awoken;
//   OnApplicationPause(bool) / OnApplicationQuit   to every live component.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class Node;
class World;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);  // copies the enabled flag; node and lifecycle are fresh
    ~Component() override = default;

    Node* GetNode() const { return node_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on a node active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;

    // The qualified name of the component's class ("Veko::Common::DDOL").
    const std::string& TypeName() const { return *typeName_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines hosted by this component: they stop when it is destroyed or its node is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    // The node's parent changed (this node or an ancestor was re-parented).
    virtual void OnTransformParentChanged() {}

private:
    friend class Node;
    friend class World;

    using CloneFn = Component* (*)(const Component&);

    Node* node_ = nullptr;
    const std::string* typeName_ = nullptr;
    CloneFn clone_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableNotified_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyNotified_ = false;
    bool hostsRoutines_ = false;
    int64_t tickIndex_ = -1;  // slot in the world's list of awoken components
};

}  // namespace Engine
