// Nodes: the scene graph. A node has a name, an active flag, an ordered list of children it owns, the
// components it owns, and a transform (position in world units, Euler rotation in degrees, scale).
// A root node belongs to a scene; a node marked to survive scene loads lives in the persistent scene.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"

namespace Engine {

class Scene;
class World;

class alignas(64) Node final : public Object {
public:
    // Creates an active node under `parent`, or as a root of the active scene of the current world.
    static Node* Create(std::string name, Node* parent = nullptr);

    ~Node() override;

    // ---- hierarchy
    Node* GetParent() const { return parent_; }
    // Moves this node under `parent` (nullptr: a root of its scene). With `worldPositionStays`, the
    // world position, rotation and scale are kept; otherwise the local values are.
    void SetParent(Node* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return children_.size(); }
    Node* GetChild(size_t index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/' ("Body/Head"). Skips destroyed nodes.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;  // true for the node itself too
    Node* Root();
    Scene* GetScene() const;
    World* GetWorld() const { return world_; }

    // ---- activity
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // ---- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    size_t ComponentCount() const { return components_.size(); }
    Component* GetComponentAt(size_t index) const { return components_[index].get(); }

    // ---- transform (world units, degrees)
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Vec3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 degrees);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 Position() const;  // world
    void SetPosition(Vec3 world);
    Quat Rotation() const;  // world
    void SetRotation(Quat world);
    Vec3 EulerAngles() const;  // world, each in [0, 360)
    void SetEulerAngles(Vec3 worldDegrees);
    Vec3 LossyScale() const;  // world scale, ignoring skew

    Vec3 TransformPoint(Vec3 local) const;  // local -> world
    // TransformPoint of each point in place, the chain of parents walked once for all of them.
    void TransformPoints(Vec3* points, size_t count) const;
    Vec3 InverseTransformPoint(Vec3 world) const;  // world -> local; a zero scale axis maps to 0
    Vec3 TransformVector(Vec3 local) const;        // direction with scale, no translation
    Vec3 InverseTransformVector(Vec3 world) const;

    // Bumped whenever this node's or an ancestor's transform changes (for caches of derived values).
    uint64_t TransformVersion() const;
    // The maps from this node's units to world units and back (the way back sends an axis of zero scale
    // to 0), kept until this node or an ancestor changes.
    const Affine3& LocalToWorld() const;
    const Affine3& WorldToLocal() const;

    // Persistent nodes survive scene loads (set through DontDestroyOnLoad).
    bool SurvivesSceneLoad() const;

    // One remembered answer to a component look-up asked many times a frame (the rect transform): the
    // asker stores what it found and checks its type itself. Cleared when that component is freed.
    Component* LookupMemo() const { return lookupMemo_; }
    void SetLookupMemo(Component* component) const { lookupMemo_ = component; }

private:
    friend class World;
    friend class Scene;
    friend class Component;

    Node() = default;
    Component* AddComponentObject(std::unique_ptr<Component> component, const std::string* typeName,
                                  Component::CloneFn clone);
    void RefreshActiveInHierarchy();
    void NotifyParentChanged();
    void TouchTransform();
    void MarkWorldStale();
    template <class T>
    static void CollectInChildren(const Node* node, bool includeInactive, std::vector<T*>& out, bool first);

    // What a frame reads of every drawn node comes first, a cache line each (the node is aligned to
    // one): the way to the world with its flag and the world, then the way back with its own.
    // The maps are derived from the local transforms of the chain of parents. A stale node's
    // descendants are all stale, so marking stops at a node already stale; the way back is derived on
    // first use after the way there, so a fresh way back means a fresh way there.
    mutable Affine3 localToWorld_;
    mutable bool worldStale_ = true;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    World* world_ = nullptr;
    mutable Affine3 worldToLocal_;
    mutable bool inverseStale_ = true;
    mutable uint64_t worldVersion_ = 0;  // the largest stamp on the chain when localToWorld_ was derived
    mutable Component* lookupMemo_ = nullptr;

    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children read it from their root

    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    uint64_t transformStamp_ = 0;
};

// ---- template definitions

namespace detail {
template <class T>
Component* CloneComponent(const Component& original) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return new T(static_cast<const T&>(original));
    } else {
        (void)original;
        return nullptr;
    }
}
template <class T>
const std::string* InternedTypeName() {
    static const std::string name = FullTypeName<T>();
    return &name;
}
}  // namespace detail

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AddComponentObject(std::move(component), detail::InternedTypeName<T>(), &detail::CloneComponent<T>);
    // The component may have destroyed itself (a duplicate singleton); report it as absent then.
    return raw->IsDestroyed() ? nullptr : raw;
}

template <class T>
T* Node::GetComponent() const {
    for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
void Node::CollectInChildren(const Node* node, bool includeInactive, std::vector<T*>& out, bool first) {
    if (node->IsDestroyed()) return;
    if (!includeInactive && !node->activeInHierarchy_) return;
    for (const auto& c : node->components_) {
        if (c->IsDestroyed()) continue;
        if (T* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (first) return;
        }
    }
    for (const auto& child : node->children_) {
        CollectInChildren(child.get(), includeInactive, out, first);
        if (first && !out.empty()) return;
    }
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(this, includeInactive, out, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(this, includeInactive, out, false);
    return out;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (T* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return node_ ? node_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return node_ ? node_->GetComponentInParent<T>() : nullptr;
}

}  // namespace Engine
