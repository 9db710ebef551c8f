/*
 * Implements the node tree: lookup, ordering, re-parenting, activation and transforms. A parent,
 * or the scene for a root, owns its nodes through unique_ptr, and structural changes are reported
 * to the world. Setters store local values and mark the subtree stale; the matrices are rebuilt on
 * the next read, parents first. Activation also runs from parent to child, since each node reads
 * its parent's finished state.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {
// One counter serves all nodes, so stamps from different nodes can be compared and a later change
// has the larger stamp.
uint64_t NextTransformStamp() {
    static uint64_t stamp = 0;
    return ++stamp;
}
Vec3 SafeDivide(Vec3 v, Vec3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
}  // namespace

Node* Node::Create(std::string name, Node* parent) {
    World* world = parent ? parent->world_ : World::Current();
    if (world == nullptr) {
        Log::Error("Node::Create needs a current world");
        return nullptr;
    }
    return world->CreateNode(std::move(name), parent);
}

Node::~Node() = default;

Node* Node::GetChild(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

Scene* Node::GetScene() const {
    const Node* n = this;
    while (n->parent_ != nullptr) n = n->parent_;
    // Only the root's scene_ is read; SetParent clears it on a node that gains a parent.
    return n->scene_;
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_ != nullptr) n = n->parent_;
    return n;
}

bool Node::SurvivesSceneLoad() const {
    Scene* scene = GetScene();
    return scene != nullptr && scene->IsPersistent();
}

bool Node::IsChildOf(const Node* ancestor) const {
    // The walk starts at this node, so a node counts as its own child. SetParent relies on that to
    // refuse a node as its own parent.
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (n == ancestor) return true;
    }
    return false;
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Node* next = nullptr;
        // The first live child with the name is taken and there is no going back: if two children
        // are called "a" and only the second holds "b", "a/b" gives null. An empty path also gives
        // null.
        for (const auto& child : current->children_) {
            if (!child->IsDestroyed() && child->name == head) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<Node*>(current);
}

int Node::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : GetScene()->roots_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : GetScene()->roots_;
    int current = GetSiblingIndex();
    if (current < 0) return;
    int last = static_cast<int>(list.size()) - 1;
    index = std::clamp(index, 0, last);
    if (index == current) return;
    // Ownership is taken out first, as erasing the slot would otherwise destroy the node. The
    // index is the final position: moving A to 2 in A, B, C, D gives B, C, A, D.
    std::unique_ptr<Node> self = std::move(list[static_cast<size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(self));
    world_->TouchStructure();
}

void Node::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : GetScene()->roots_;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent != nullptr && parent->IsChildOf(this)) {
        Log::Error("Cannot make a node a child of itself or of its own descendant: " + name);
        return;
    }
    if (parent != nullptr && parent->world_ != world_) {
        Log::Error("Cannot move a node into another world: " + name);
        return;
    }
    // The world placement has to be read before the links change, because these calls go through
    // the old parent.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    Scene* oldScene = GetScene();
    auto& from = parent_ ? parent_->children_ : oldScene->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    std::unique_ptr<Node> self = std::move(*it);
    from.erase(it);

    if (parent != nullptr) {
        parent->children_.push_back(std::move(self));
        scene_ = nullptr;
    } else {
        // A detached node becomes a root of the scene it was already in, which is why oldScene is
        // fetched while the old parent link still stands.
        oldScene->roots_.push_back(std::move(self));
        scene_ = oldScene;
    }
    parent_ = parent;
    world_->TouchStructure();

    if (worldPositionStays) {
        if (parent_ != nullptr) {
            // Expresses the old world placement in the new parent's space. Under an unrotated
            // parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = parent_->Rotation().Inverse() * worldRot;
            localScale_ = SafeDivide(worldScale, parent_->LossyScale());
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
        localEuler_ = localRotation_.ToEuler();
    }
    // Needed even when the local values are kept, since a new parent alone changes the world
    // matrix. Activation is settled next, so the parent-changed callbacks see the final active
    // state.
    TouchTransform();
    RefreshActiveInHierarchy();
    NotifyParentChanged();
}

void Node::NotifyParentChanged() {
    // Loops by index because a callback may add components or children, which would invalidate
    // iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->IsDestroyed() && c->awoken_) c->OnTransformParentChanged();
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyParentChanged();
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void Node::RefreshActiveInHierarchy() {
    const bool now = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    // Stops the descent where nothing changes: a child switched off by itself stays inactive when
    // its parent is activated, and its subtree is not visited.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    world_->TouchStructure();
    if (IsDestroyed()) return;
    if (!now) world_->OnNodeDeactivated(*this);
    // Index loops: a notification may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) world_->RefreshComponent(*components_[i]);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActiveInHierarchy();
}

Component* Node::AddComponentObject(std::unique_ptr<Component> component, const std::string* typeName,
                                    Component::CloneFn clone) {
    // The node link and type data are set and the component stored before RefreshComponent, which
    // may call into it. The node keeps ownership; the returned pointer is only a view.
    component->node_ = this;
    component->typeName_ = typeName;
    component->clone_ = clone;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    world_->TouchStructure();
    if (!IsDestroyed()) world_->RefreshComponent(*raw);
    return raw;
}

// ---- transform

void Node::TouchTransform() {
    transformStamp_ = NextTransformStamp();
    MarkWorldStale();
}

void Node::MarkWorldStale() {
    // A stale node has only stale descendants, because LocalToWorld refreshes the parent before
    // clearing its own flag, so the walk can end here. The inverse must be stale too, which holds
    // because WorldToLocal refreshes the forward matrix first.
    if (worldStale_) return;
    worldStale_ = true;
    inverseStale_ = true;
    for (const auto& child : children_) child->MarkWorldStale();
}

const Affine3& Node::LocalToWorld() const {
    if (!worldStale_) return localToWorld_;
    const Affine3 local = Affine3::TRS(localPosition_, localRotation_, localScale_);
    if (parent_ != nullptr) {
        localToWorld_ = parent_->LocalToWorld() * local;
        // Read after the parent's LocalToWorld call, which brings its version up to date. With an
        // own stamp of 5 and a parent version of 9 the result is 9, so an ancestor's move shows
        // here too.
        worldVersion_ = std::max(transformStamp_, parent_->worldVersion_);
    } else {
        localToWorld_ = local;
        worldVersion_ = transformStamp_;
    }
    worldStale_ = false;
    return localToWorld_;
}

const Affine3& Node::WorldToLocal() const {
    if (!inverseStale_) return worldToLocal_;
    LocalToWorld();  // a fresh way back needs a fresh way there (see MarkWorldStale)
    const Affine3 local = Affine3::InverseTRS(localPosition_, localRotation_, localScale_);
    worldToLocal_ = parent_ != nullptr ? local * parent_->WorldToLocal() : local;
    inverseStale_ = false;
    return worldToLocal_;
}

uint64_t Node::TransformVersion() const {
    // The version is only valid once the matrix is, so any pending rebuild happens first.
    LocalToWorld();
    return worldVersion_;
}

void Node::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    TouchTransform();
}

void Node::SetLocalEulerAngles(Vec3 degrees) {
    // The angles are kept as given, so 450 stays 450 here, whereas SetLocalRotation derives them
    // from the quaternion and gets values in [0, 360).
    localEuler_ = degrees;
    localRotation_ = Quat::Euler(degrees);
    TouchTransform();
}

void Node::SetLocalRotation(Quat q) {
    localRotation_ = q;
    localEuler_ = q.ToEuler();
    TouchTransform();
}

void Node::SetLocalScale(Vec3 s) {
    localScale_ = s;
    TouchTransform();
}

Vec3 Node::Position() const {
    return parent_ ? LocalToWorld().t : localPosition_;
}

void Node::SetPosition(Vec3 world) {
    // If the parent's scale is zero on an axis, the inverse gives 0 there, and that part of the
    // requested position is lost.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    TouchTransform();
}

Quat Node::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Node::SetRotation(Quat world) {
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * world : world);
}

Vec3 Node::EulerAngles() const {
    // A root answers from its stored angles, wrapped so that 450 reads as 90. This avoids the
    // quaternion round trip, which can return a different but equivalent triple.
    if (parent_ == nullptr)
        return {Repeat(localEuler_.x, 360), Repeat(localEuler_.y, 360), Repeat(localEuler_.z, 360)};
    return Rotation().ToEuler();
}

void Node::SetEulerAngles(Vec3 worldDegrees) {
    if (parent_ == nullptr) {
        SetLocalEulerAngles(worldDegrees);
        return;
    }
    SetRotation(Quat::Euler(worldDegrees));
}

Vec3 Node::LossyScale() const {
    Vec3 s = localScale_;
    // Multiplies scales axis by axis and ignores the rotations in between, so with uneven scales
    // above a rotated node it differs from the matrix's real stretch.
    for (const Node* n = parent_; n != nullptr; n = n->parent_) s = Vec3::Scale(s, n->localScale_);
    return s;
}

Vec3 Node::TransformPoint(Vec3 local) const {
    return LocalToWorld().Point(local);
}

void Node::TransformPoints(Vec3* points, size_t count) const {
    const Affine3 m = LocalToWorld();  // a copy: the points cannot alias it, so it stays in registers
    for (size_t i = 0; i < count; ++i) points[i] = m.Point(points[i]);
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
    return WorldToLocal().Point(world);
}

Vec3 Node::TransformVector(Vec3 local) const {
    return LocalToWorld().Vector(local);
}

Vec3 Node::InverseTransformVector(Vec3 world) const {
    // Uses the linear part alone, so directions and offsets are unaffected by where the node
    // stands.
    return WorldToLocal().Vector(world);
}

}  // namespace Engine
