/*
 * Connects skeleton data, its animation state and a scene node, and produces the quads to draw.
 * Update advances the state, writes its pose into the skeleton and rebuilds the quads in world
 * units, in that order. Skeleton and state are made together from the same data and exist only
 * while there is data.
 */
#include "engine/skeleton/SkeletonComponent.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace Engine {

SkeletonComponent::SkeletonComponent(const SkeletonComponent& other)
    : Component(other), sorting(other.sorting), freeze(other.freeze) {
    // The copy shares the data but gets its own skeleton and animation state, so tracks playing on
    // the other do not carry over.
    SetData(other.data_);
    if (other.skeleton_ && other.skeleton_->Skin()) skeleton_->SetSkin(other.skeleton_->Skin()->name);
}

void SkeletonComponent::SetData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    posed_.clear();
    if (!data_) {
        skeleton_.reset();
        state_.reset();
        return;
    }
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    Pose();
}

bool SkeletonComponent::SetDataByName(const std::string& name) {
    auto asset = Resources::Load<SkeletonDataAsset>("Skeletons/" + name);
    if (!asset || !asset->data) {
        Log::Error(Format("[Skeleton] skeleton data not found: {0}", name));
        return false;
    }
    SetData(asset->data);
    return true;
}

void SkeletonComponent::Update() {
    if (!skeleton_ || freeze) return;
    state_->Update(Time::DeltaTime());
    state_->Apply(*skeleton_);
    Pose();
}

void SkeletonComponent::Pose() {
    if (!skeleton_) return;
    skeleton_->UpdateWorldTransform();
    // The node's transform as a 2D affine map from skeleton space to world units.
    BoneAffine toWorld;
    if (Node* node = GetNode()) {
        const Vec3 o = node->TransformPoint({0, 0, 0});
        const Vec3 ex = node->TransformPoint({1, 0, 0}) - o;
        const Vec3 ey = node->TransformPoint({0, 1, 0}) - o;
        // Subtracting the origin leaves the bare axes: a node at (5, 0) with scale 2 gives a = d =
        // 2 and tx = 5, so (1, 1) lands on (7, 2).
        toWorld = {ex.x, ey.x, ex.y, ey.y, o.x, o.y};
    }
    const SkeletonData& data = skeleton_->Data();
    const auto& bones = skeleton_->Bones();
    const auto& slots = skeleton_->Slots();
    posed_.resize(slots.size());
    size_t count = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        const AttachmentData* a = skeleton_->ShownAttachment(static_cast<int>(i));
        if (a == nullptr || slots[i].color.a <= 0) continue;
        // Applied right to left: attachment to bone, bone to skeleton, skeleton to world.
        const BoneAffine m =
            toWorld * bones[data.slots[i].bone].world * BoneAffine::Compose(a->x, a->y, a->rotation, 1, 1);
        const float hw = a->width * 0.5f, hh = a->height * 0.5f;
        // Shown slots are packed to the front while `order` keeps the slot index: with only slots
        // 0 and 2 shown, quads 0 and 1 get orders 0 and 2.
        SpriteQuad& q = posed_[count++];
        if (q.picture != a->picture) q.picture = a->picture;
        q.corners = {m.Apply({-hw, -hh}), m.Apply({hw, -hh}), m.Apply({hw, hh}), m.Apply({-hw, hh})};
        q.color = slots[i].color;
        q.order = static_cast<int>(i);
    }
    posed_.resize(count);
}

}  // namespace Engine
