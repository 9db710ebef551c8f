// A skeleton instance: the current local pose of every bone and slot of one SkeletonData, the skin in
// use, and the world transforms computed from the pose. Animations write the pose; the owner calls
// UpdateWorldTransform once per frame before reading bone transforms or posing attachments.
// Skeleton space is the skeleton component's local space: units, degrees.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace Engine {

// A 2D affine map: (x, y) -> (a x + b y + tx, c x + d y + ty).
struct BoneAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    BoneAffine operator*(const BoneAffine& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
                c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
    // Translation, then rotation in degrees, then scale (applied to points in that reverse order).
    static BoneAffine Compose(float x, float y, float degrees, float sx, float sy);
};

struct Bone {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local pose
    BoneAffine world;                                          // skeleton space
};

struct Slot {
    std::string attachment;  // key resolved through the skin; empty shows nothing
    Color color;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return data_; }
    std::vector<Bone>& Bones() { return bones_; }
    const std::vector<Bone>& Bones() const { return bones_; }
    std::vector<Slot>& Slots() { return slots_; }
    const std::vector<Slot>& Slots() const { return slots_; }
    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    // Switches to the named skin; an unknown name logs an error and keeps the current skin.
    bool SetSkin(std::string_view skinName);
    const SkinData* Skin() const { return skin_; }
    // The attachment slot `slotIndex` shows now, through the skin; null when it shows nothing.
    const AttachmentData* ShownAttachment(int slotIndex) const;

    void UpdateWorldTransform();

private:
    // What a slot's key resolved to through the skin, kept until the key or the skin changes.
    struct Resolved {
        std::string key;
        const SkinData* skin = nullptr;
        const AttachmentData* attachment = nullptr;
        bool valid = false;
    };
    const AttachmentData* Resolve(int slotIndex) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    mutable std::vector<Resolved> resolved_;  // one per slot
    const SkinData* skin_ = nullptr;
};

// Writes `animation`'s pose at `time` (seconds, already wrapped or clamped by the caller) over the
// skeleton's current pose, for the bones and slots the animation keys.
void ApplyAnimation(const AnimationData& animation, Skeleton& skeleton, float time);

}  // namespace Engine
